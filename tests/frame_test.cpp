// frame_test.cpp -- the key release latch, frame-tick dropping and the frame-rate count
#include <gtest/gtest.h>

#include <allegro.h>
#include <atomic>
#include <chrono>
#include <cstring>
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
    Restore<bool> debug_guard{debug_mode, false};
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
    ScratchFonts fonts;
    Restore<bool> debug_guard{debug_mode, true};  // the frame-rate overlay is drawn
    const int background = makecol(100, 100, 100);
    const int button_colour = makecol(50, 150, 50);

    void SetUp() override
    {
        for (int font : {FONT_SMALL, FONT_LARGE})
            fonts.synthetic(font, 8, 8, 8);
        dir.write_button("plate", 64, 32, button_colour);

        display_driver.w = SCREEN_WIDTH;
        display_driver.h = SCREEN_HEIGHT;
        gfx_driver = &display_driver;
        screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        set_trans_blender(0, 0, 0, DEFAULT_TRANS_ALPHA);
        reset_screen_widgets();
        mouse_x = 600;
        mouse_y = 20;
        mouse_b = 0;
    }
    void TearDown() override
    {
        reset_screen_widgets();
        destroy_bitmap(screen);
        screen = NULL;
        gfx_driver = NULL;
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

// The pointer is the top layer, its focus at the mouse position, its mask colour see-through,
// and it is taken out of back_buffer after the copy, wherever it stands, half off the edge too.
TEST_F(FrameLayers, ThePointerIsDrawnOnTopForTheCopyAndThenTakenOut)
{
    create_panel(panel_pool, 0, "default", 0, 400, 200, 80);
    BITMAP *saved_pointer = mouse_pointer;
    int saved_focus_x = mouse_focus_x, saved_focus_y = mouse_focus_y;
    BITMAP *sprite = create_bitmap(12, 10);
    clear_to_color(sprite, makecol(200, 30, 30));
    rectfill(sprite, 0, 0, 3, 3, bitmap_mask_color(sprite));  // a see-through corner
    mouse_focus_x = 5;
    mouse_focus_y = 4;
    BITMAP *without = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);

    const struct {
        const char *where;
        int x, y;
    } spots[] = {{"over the overlay and the panel", 20, 465}, {"at the top left", 0, 0}, {"at the bottom right", 639, 479}};
    for (const auto &spot : spots) {
        SCOPED_TRACE(spot.where);
        mouse_x = spot.x;
        mouse_y = spot.y;
        mouse_pointer = NULL;
        clear_to_color(back_buffer, background);
        frame_ticks = 1;
        refresh_frame();
        blit(screen, without, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);

        mouse_pointer = sprite;
        clear_to_color(back_buffer, background);
        frame_ticks = 1;
        refresh_frame();
        int shown = 0, left_in_back_buffer = 0, wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                int sx = x - (spot.x - mouse_focus_x), sy = y - (spot.y - mouse_focus_y);
                bool on_sprite = sx >= 0 && sy >= 0 && sx < sprite->w && sy < sprite->h &&
                                 getpixel(sprite, sx, sy) != bitmap_mask_color(sprite);
                int expected = on_sprite ? getpixel(sprite, sx, sy) : getpixel(without, x, y);
                shown += on_sprite;
                wrong += getpixel(screen, x, y) != expected;
                left_in_back_buffer += getpixel(back_buffer, x, y) != getpixel(without, x, y);
            }
        EXPECT_GT(shown, 10);
        EXPECT_EQ(wrong, 0) << "pixels of the display that are not the frame with the pointer on top";
        EXPECT_EQ(left_in_back_buffer, 0) << "pixels of back_buffer that still differ after the copy";
    }
    destroy_bitmap(without);
    destroy_bitmap(sprite);
    mouse_pointer = saved_pointer;
    mouse_focus_x = saved_focus_x;
    mouse_focus_y = saved_focus_y;
}

}  // namespace
