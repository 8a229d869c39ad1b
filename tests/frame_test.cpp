// frame_test.cpp -- the key release latch, frame-tick dropping and the frame-rate count
#include <gtest/gtest.h>

#include <algorithm>
#include <allegro.h>
#include <atomic>
#include <iterator>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/frame.h"
#include "core/settings.h"
#include "core/startup.h"
#include "map_fixture.h"
#include "support.h"
#include "text/font.h"
#include "text/label.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/text_field.h"

namespace {

class KeyLatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset((void *)key, 0, KEY_MAX);
        memset(key_held, 0, sizeof key_held);
        clear_key_latches();
        escape_held_over = false;
    }
    void TearDown() override { SetUp(); }
    // One frame's scan with the given key down or up.
    void frame(int code, bool down)
    {
        key[code] = down;
        update_key_latches();
    }
};

TEST_F(KeyLatch, AReleaseIsReportedOnceAfterTheFrameThatSawIt)
{
    frame(KEY_G, true);
    EXPECT_FALSE(key_released(KEY_G));
    frame(KEY_G, true);
    EXPECT_FALSE(key_released(KEY_G));
    frame(KEY_G, false);
    EXPECT_TRUE(key_released(KEY_G));
    EXPECT_FALSE(key_released(KEY_G));
    frame(KEY_G, false);
    EXPECT_FALSE(key_released(KEY_G));
}

TEST_F(KeyLatch, APressBetweenTwoScansIsNeverSeen)
{
    frame(KEY_G, false);
    frame(KEY_G, false);
    EXPECT_FALSE(key_released(KEY_G));
}

TEST_F(KeyLatch, TwoReleasesBeforeTheScreenAsksCountAsOne)
{
    frame(KEY_ESC, true);
    frame(KEY_ESC, false);
    frame(KEY_ESC, true);
    frame(KEY_ESC, false);
    EXPECT_TRUE(key_released(KEY_ESC));
    EXPECT_FALSE(key_released(KEY_ESC));
}

TEST_F(KeyLatch, ClearingDropsReleasesButNotHeldKeys)
{
    frame(KEY_A, true);
    frame(KEY_A, false);
    frame(KEY_B, true);
    clear_key_latches();
    EXPECT_FALSE(key_released(KEY_A));
    frame(KEY_B, false);
    EXPECT_TRUE(key_released(KEY_B)) << "a key held across a screen change gives its release to the new screen";
}

// The Esc that ended the screen before is still down: its release reaches nobody, and the next
// press of Esc is an Esc like any other. (A key the library learns of only late is known to the
// X server meanwhile; the end-to-end tests hold Esc from before the start for that.)
TEST_F(KeyLatch, AnEscHeldOverFromTheScreenBeforeGivesNoRelease)
{
    const struct {
        const char *what;
        std::vector<bool> held;  // Esc as the library sees it, frame by frame, after the screen ended
    } cases[] = {
        {"seen down, released later", {true, true, false, false}},
        {"never seen down", {false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        frame(KEY_ESC, true);
        key_held[KEY_ESC] = c.held.front();
        hold_over_escape();
        for (bool down : c.held) {
            frame(KEY_ESC, down);
            EXPECT_FALSE(key_released(KEY_ESC));
        }
        EXPECT_FALSE(escape_held_over);
        frame(KEY_ESC, true);
        frame(KEY_ESC, false);
        EXPECT_TRUE(key_released(KEY_ESC)) << "the next Esc is latched";
    }
}

TEST_F(KeyLatch, KeysAreLatchedIndependently)
{
    key[KEY_MINUS] = key[KEY_MINUS_PAD] = 1;
    update_key_latches();
    key[KEY_MINUS] = key[KEY_MINUS_PAD] = 0;
    update_key_latches();
    EXPECT_TRUE(key_released(KEY_MINUS_PAD));
    EXPECT_TRUE(key_released(KEY_MINUS));
}

TEST(FrameTicks, PiledUpTicksAreDroppedAndTheNextFrameWaitsForAFreshOne)
{
    frame_ticks = 3;
    wait_for_frame_tick();
    EXPECT_EQ(frame_ticks, 0);

    std::atomic<bool> ticked(false);
    std::thread timer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ticked = true;
        frame_timer_tick();
    });
    wait_for_frame_tick();
    EXPECT_TRUE(ticked) << "returned before the timer ticked";
    EXPECT_EQ(frame_ticks, 0);
    timer.join();
}

TEST(FrameRate, TheShownCountIsTheFramesOfTheLastWholeSecond)
{
    // The overlay is off, so each call only counts its frame.
    debug_mode = false;
    clear_key_latches();
    second_ticks = 0;
    fps_frame_count = 0;
    fps_shown = 0;
    for (int i = 0; i < 5; i++)
        draw_fps_overlay();
    EXPECT_EQ(fps_shown, 0) << "nothing shown during the first second";
    second_timer_tick();
    draw_fps_overlay();
    EXPECT_EQ(fps_shown, 5);
    EXPECT_EQ(fps_frame_count, 1) << "the frame that closes a second is the first of the next";
    draw_fps_overlay();
    draw_fps_overlay();
    second_timer_tick();
    second_timer_tick();
    second_timer_tick();
    draw_fps_overlay();
    EXPECT_EQ(fps_shown, 3) << "a long pause still closes only one second";
    EXPECT_FALSE(second_elapsed());
}

// refresh_frame with a memory bitmap for a display: a driver record that knows only the
// display's size, so that vsync does nothing and the copy to the display can be read back.
struct FrameLayers : ::testing::Test {
    ScratchDir dir;
    ScratchBackBuffer buffer;
    GFX_DRIVER display_driver{};
    FontSheet saved_fonts[FONT_SLOTS];
    bool saved_debug = debug_mode;
    const int background = makecol(100, 100, 100);
    const int button_colour = makecol(50, 150, 50);

    void SetUp() override
    {
        std::copy(std::begin(font_sheets), std::end(font_sheets), saved_fonts);
        int widths[GLYPH_COUNT];
        std::fill(std::begin(widths), std::end(widths), 8);
        for (int font : {FONT_SMALL, FONT_LARGE}) {
            font_sheets[font].sheet = NULL;
            make_synthetic_font(font, 8, 8, widths);
        }
        std::filesystem::create_directories("system/images/buttons");
        BITMAP *picture = create_bitmap_ex(24, 64, 32);
        clear_to_color(picture, makecol24(50, 150, 50));
        for (const char *suffix : {"_u.png", "_d.png", "_h.png"})
            ASSERT_EQ(save_bitmap((std::string("system/images/buttons/plate") + suffix).c_str(), picture, NULL), 0);
        destroy_bitmap(picture);

        display_driver.w = SCREEN_WIDTH;
        display_driver.h = SCREEN_HEIGHT;
        gfx_driver = &display_driver;
        screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        set_trans_blender(0, 0, 0, DEFAULT_TRANS_ALPHA);
        reset_screen_widgets();
        mouse_x = 600;
        mouse_y = 20;
        mouse_b = 0;
        debug_mode = true;
    }
    void TearDown() override
    {
        reset_screen_widgets();
        destroy_bitmap(screen);
        screen = NULL;
        gfx_driver = NULL;
        for (int font : {FONT_SMALL, FONT_LARGE})
            destroy_bitmap(font_sheets[font].sheet);
        std::copy(std::begin(saved_fonts), std::end(saved_fonts), font_sheets);
        debug_mode = saved_debug;
    }
};

// Bottom to top: the screen's own drawing, panels, text fields, buttons, labels, the frame-rate
// overlay. Each pair of neighbouring layers overlaps at one spot, where the upper one must show.
TEST_F(FrameLayers, EachDrawingStepCoversTheOneBelow)
{
    std::string field_text;
    create_panel(panel_pool, 0, "default", 0, 400, 200, 80);
    create_text_field(text_field_pool, 0, FONT_LARGE, field_text, 20, 410, 60, 20);  // outline x 18 to 81
    create_button(0, 70, 415, "plate", NO_MARGIN);                                     // covers x 70 to 133
    create_label(0, 100, 420, "A", FONT_LARGE, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);    // on the button
    create_label(1, 20, 469, "B", FONT_LARGE, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);     // in the overlay's box, below its text
    clear_to_color(back_buffer, background);
    frame_ticks = 1;
    refresh_frame();

    int white = makecol(255, 255, 255);
    set_trans_blender(0, 0, 0, 192);
    int under_panel = blend_once(background, makecol(0, 0, 0));
    set_trans_blender(0, 0, 0, DEFAULT_TRANS_ALPHA);
    struct {
        const char *what;
        int x, y;
        int colour;
    } spots[] = {
        {"the panel over the screen's drawing", 10, 405, under_panel},
        {"the text field's outline over the panel", 18, 420, white},
        {"the button over the text field's outline", 81, 420, button_colour},
        {"the label over the button", 103, 423, glyph_colour('A')},
        {"the overlay's box over the label", 22, 470, blend_once(glyph_colour('B'), makecol(0, 0, 0))},
    };
    for (const auto &spot : spots) {
        SCOPED_TRACE(spot.what);
        int expected = spot.colour;
        EXPECT_EQ(getpixel(screen, spot.x, spot.y), expected);
        EXPECT_EQ(getpixel(back_buffer, spot.x, spot.y), expected) << "the display shows the finished frame";
    }
}

}  // namespace
