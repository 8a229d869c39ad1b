// title_test.cpp -- the title menu's layout, its text tables, its buttons and its fatal conditions
#include <gtest/gtest.h>

#include <allegro.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/frame.h"
#include "core/settings.h"
#include "core/startup.h"
#include "screens/title.h"
#include "support.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"
#include "widgets/panel.h"

namespace {

// Builds the contents of the menu's title.txt: each caption sits between its bracketed key and a
// closing '^', and only the welcome text changes from case to case; the "ver" caption comes back
// on screen followed by the version number, as the drawn test reads it.
std::string title_file(const std::string &welcome)
{
    return "# captions for the layout tests\n"
           "[welcome]" + welcome + "^\n"
           "[campaign]Cam^ [multi]Mul^ [tutorial]Tut^ [editor]Edi^\n"
           "[options]Opt^ [help]Hlp^ [quit]Qui^ [ver]Versie^\n";
}

// Every glyph 8 pixels wide in 12-pixel cells: 34 characters fill the 272-pixel wrap exactly.
struct TitleLayout : ::testing::Test {
    ScratchDir dir;
    // The menu looks under system/text/XX/ and the failure messages name that folder, so every
    // path the tests write or expect depends on this value.
    Restore<std::string> language_guard{language, "XX"};
    ScratchFonts fonts;

    void SetUp() override
    {
        fonts.synthetic(FONT_MEDIUM, 12, 12, 8);
        // The menu's buttons use the big_01 picture, here 256 by 32 in one colour, so a pixel of
        // that colour can be told from a caption or the background.
        dir.write_button("big_01", 256, 32, makecol(90, 60, 30));
        // Slots left active by another test would otherwise stay in the pools, so the menu is
        // always built from empty pools and cleared again afterwards.
        reset_screen_widgets();
    }
    void TearDown() override { reset_screen_widgets(); }
};

struct WelcomeCase {
    const char *what;
    std::string text;
    int lines;
};

TEST_F(TitleLayout, WelcomePanelGrowsUpwardsAndEndsAt447)
{
    // Worked widths at 8 pixels per glyph: 32 'a's, a space and 'b' make 34 characters, exactly
    // 272 pixels, so they fit on one line; 33 'a's make 280 pixels, so 'b' wraps; three 30-letter
    // words are 240 pixels each, so no two can share a line; "/n" forces a break.
    const WelcomeCase cases[] = {
        {"one short line", "Welcome.", 1},
        {"a word that just fits the 272 pixels", std::string(32, 'a') + " b", 1},
        {"one pixel beyond 272 wraps", std::string(33, 'a') + " b", 2},
        {"line-break escapes", "One/n two/n three", 3},
        {"three words too wide to share a line", std::string(30, 'a') + " " + std::string(30, 'b') + " " +
                                                     std::string(30, 'c'), 3},
    };
    for (const WelcomeCase &c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("system/text/XX/title.txt", title_file(c.text));
        // Each case writes its own file and rebuilds the menu, so the welcome text read is always
        // the one just written.
        reset_screen_widgets();
        build_title_menu();

        // The panel's bottom stays fixed and its top moves up by 12 per line; for two lines the
        // height is 24, the panel starts at 408, the label at 416, and the panel is 40 tall so
        // that it ends at 447.
        int height = 12 * c.lines;
        EXPECT_TRUE(panel_pool.active[TITLE_WELCOME_PANEL]);
        EXPECT_EQ(panel_pool.x[TITLE_WELCOME_PANEL], 32);
        EXPECT_EQ(panel_pool.y[TITLE_WELCOME_PANEL], 432 - height);
        EXPECT_EQ(panel_pool.width[TITLE_WELCOME_PANEL], 288);
        EXPECT_EQ(panel_pool.y[TITLE_WELCOME_PANEL] + panel_pool.height[TITLE_WELCOME_PANEL] - 1, 447);

        const TextLabel &welcome = label_pool[TITLE_WELCOME];
        EXPECT_TRUE(welcome.active);
        EXPECT_EQ(welcome.x, 40);
        EXPECT_EQ(welcome.y, 440 - height);
        EXPECT_EQ(welcome.text, c.text);
        EXPECT_EQ(welcome.font, FONT_MEDIUM);
        EXPECT_EQ(welcome.wrap_width, 272);
        EXPECT_EQ(welcome.align, ALIGN_LEFT);
        // All characters are shown at once, with no gradual reveal on the title menu.
        EXPECT_EQ(welcome.shown, int(c.text.size()));
    }
}

// The menu as drawn, in synthetic fonts whose every glyph is 8 pixels wide, so that the
// captions and the version line can be read back from the picture.
struct TitleDrawn : TitleLayout {
    ScratchBackBuffer buffer;

    void SetUp() override
    {
        TitleLayout::SetUp();
        // All three fonts get 8-pixel glyphs so that text_on_row can read back any caption or the
        // version line, whatever font the menu picks for it.
        const int heights[][2] = {{FONT_SMALL, 8}, {FONT_LARGE, 16}, {FONT_MEDIUM, 12}};
        for (auto [font, height] : heights)
            fonts.synthetic(font, 8, height, 8);
    }
    void draw_menu()
    {
        // A plain grey fill lets the final scan count any pixel that the menu changed outside its
        // own places.
        clear_to_color(back_buffer, makecol(60, 60, 60));
        draw_panels(panel_pool);
        draw_buttons();
        draw_labels();
    }
};

TEST_F(TitleDrawn, EachButtonShowsItsOwnCaptionWhollyInsideIt)
{
    dir.write("system/text/XX/title.txt", title_file("Hello."));
    // Whatever screen ran before left its own table behind; the menu must read its own.
    clear_text_table(screen_text);
    // If the menu reused this leftover table, the quit button would show "Left over" instead of
    // "Qui".
    add_text_entry(screen_text, "quit", "Left over");
    build_title_menu();
    draw_menu();

    const struct {
        TitleSlot slot;
        const char *caption;
    } column[] = {{TITLE_CAMPAIGN, "Cam"}, {TITLE_MULTI, "Mul"},   {TITLE_TUTORIAL, "Tut"}, {TITLE_EDITOR, "Edi"},
                  {TITLE_OPTIONS, "Opt"},  {TITLE_HELP, "Hlp"},    {TITLE_QUIT, "Qui"}};
    // Holds the previous button's last row, so each button must start strictly below the one
    // before it.
    int last_bottom = 0;
    for (const auto &e : column) {
        SCOPED_TRACE(e.caption);
        const Button &button = button_pool[e.slot];
        ASSERT_TRUE(button.active);
        EXPECT_GT(button.y, last_bottom) << "the buttons stand in a column, top to bottom, apart";
        last_bottom = button.y + button.height - 1;
        int right = button.x + button.width - 1, bottom = button.y + button.height - 1;
        int middle = button.y + button.height / 2;
        int ink_left, ink_right;
        EXPECT_EQ(text_on_row(back_buffer, middle, 8, 0, &ink_left, &ink_right), e.caption);
        EXPECT_GE(ink_left, button.x);
        EXPECT_LE(ink_right, right);
        // The two margins may differ by at most one 8-pixel glyph.
        EXPECT_NEAR(ink_left - button.x, right - ink_right, 8) << "centred on the button";
        for (int y : {button.y, bottom})
            for (int x = button.x; x <= right; x++)
                ASSERT_LT(glyph_at(back_buffer, x, y), 0) << "the caption keeps off the button's rim at " << x
                                                          << "," << y;
        // Two pixels in from the left edge on the middle row the caption has not started, so the
        // button's own picture shows there.
        EXPECT_EQ(getpixel(back_buffer, button.x + 2, middle), makecol(90, 60, 30)) << "the button's picture";
    }

    int ink_left;
    EXPECT_EQ(text_on_row(back_buffer, 464, 8, 0, &ink_left), "Versie 0.3.1");
    EXPECT_LT(ink_left, button_pool[TITLE_QUIT].x) << "the version line stands left of the column";

    // Nothing else is drawn: outside the column, the welcome panel (one line here) and the
    // version line the background shows untouched.
    const int shown[][4] = {{352, 232, 607, 455}, {32, 420, 319, 447}, {32, 460, 32 + 8 * 12 - 1, 467}};
    int stray = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            bool inside = false;
            for (const auto &box : shown)
                inside = inside || (box[0] <= x && x <= box[2] && box[1] <= y && y <= box[3]);
            if (!inside && getpixel(back_buffer, x, y) != makecol(60, 60, 60))
                stray++;
        }
    EXPECT_EQ(stray, 0) << "pixels drawn outside the menu's own places";
}

// One frame's input at a time. The four buttons of things still to come do nothing and their
// clicks are left pending; quit ends the menu before Esc is asked for.
TEST_F(TitleLayout, OnlyQuitAndEscapeCloseTheMenu)
{
    const struct {
        const char *what;
        int button;  // clicked in the frame
        bool escape;  // released in the frame
        bool open;
        bool escape_left;  // the release still latched afterwards
    } frames[] = {
        {"nothing", NO_BUTTON, false, true, false},
        {"campaign", TITLE_CAMPAIGN, false, true, false},
        {"multi", TITLE_MULTI, false, true, false},
        {"tutorial", TITLE_TUTORIAL, false, true, false},
        {"options", TITLE_OPTIONS, false, true, false},
        {"escape", NO_BUTTON, true, false, false},
        {"quit", TITLE_QUIT, false, false, false},
        {"quit and escape", TITLE_QUIT, true, false, true},
    };
    dir.write("system/text/XX/title.txt", title_file("Hello."));
    // The menu is rebuilt for every frame, so a click left pending in one frame cannot affect the
    // next.
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        reset_screen_widgets();
        build_title_menu();
        latch_frame_input(f.button, f.escape);
        // The return value says whether the menu stays open; in the last frame quit closes it
        // before Esc is looked at, so the Esc release is still latched afterwards.
        EXPECT_EQ(handle_title_menu_input(), f.open);
        EXPECT_EQ(key_release_latch[KEY_ESC] != 0, f.escape_left);
        if (f.open && f.button != NO_BUTTON) {
            EXPECT_TRUE(button_pool[f.button].clicked) << "never asked for";
        }
    }
    // Closing must free every button slot and the welcome panel, not just the ones the frames
    // touched.
    close_title_menu();
    for (int slot = 0; slot < BUTTON_SLOTS; slot++)
        EXPECT_FALSE(button_pool[slot].active) << "button " << slot;
    EXPECT_FALSE(panel_pool.active[TITLE_WELCOME_PANEL]);
}

TEST_F(TitleLayout, MissingTitleTextEndsWithItsMessage)
{
    // No title.txt was written in this test; the dots are escaped because the message is matched
    // as a pattern.
    EXPECT_FATAL(build_title_menu(), 255,
                 "Cannot find the system/text/XX/title\\.txt file\\.  Check and make sure that it is present\\.");
}

TEST_F(TitleLayout, MissingOrBrokenBackgroundEndsNamingTheFile)
{
    dir.write("system/text/XX/title.txt", title_file("Hello."));
    // Nothing is loaded yet, so run_title_menu has to load the background itself; both a missing
    // file and one that does not decode end with status 255 and the file's path.
    ASSERT_EQ(title_background, nullptr);
    EXPECT_FATAL(run_title_menu(), 255, "system/images/bg/title_01\\.jpg");
    dir.write("system/images/bg/title_01.jpg", "not a picture at all");
    EXPECT_FATAL(run_title_menu(), 255, "system/images/bg/title_01\\.jpg");
}

}  // namespace
