// help_browser_test.cpp -- the help browser on a view of its own, driven frame by frame: topics, Esc and exit
#include <gtest/gtest.h>

#include <algorithm>
#include <allegro.h>
#include <filesystem>
#include <iterator>
#include <string>

#include "core/frame.h"
#include "core/settings.h"
#include "screens/help_browser.h"
#include "support.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"

namespace {

// Each test builds its own view and gets its own scratch folder and back buffer. The language, the
// font slots and the widget pools are put back in TearDown, so later tests see the program's state
// unchanged.
struct HelpBrowser : ::testing::Test {
    ScratchDir dir;
    ScratchBackBuffer buffer;
    // Initialised when the fixture is constructed, before SetUp sets "SW", so this holds the
    // language from before the test.
    std::string saved_language = language;
    FontSheet saved_fonts[FONT_SLOTS];
    HelpView view{};

    void SetUp() override
    {
        // The whole slot table is copied first. TearDown frees the three synthetic sheets and only
        // then copies this back, so the original sheets survive and the synthetic ones are not
        // leaked.
        std::copy(std::begin(font_sheets), std::end(font_sheets), saved_fonts);
        int widths[GLYPH_COUNT];
        std::fill(std::begin(widths), std::end(widths), 8);
        // Clearing the slot first means the original sheet, kept only in saved_fonts, is neither
        // drawn over nor destroyed by TearDown.
        for (int font : {FONT_SMALL, FONT_LARGE, FONT_MEDIUM}) {
            font_sheets[font].sheet = NULL;
            make_synthetic_font(font, 8, 8, widths);
        }
        std::filesystem::create_directories("system/images/buttons");
        // One flat picture is saved under all three suffixes of button sml_01, before
        // build_help_browser runs.
        BITMAP *picture = create_bitmap_ex(24, 112, 32);
        clear_to_color(picture, makecol24(90, 60, 30));
        for (const char *suffix : {"_u.png", "_d.png", "_h.png"})
            ASSERT_EQ(save_bitmap((std::string("system/images/buttons/sml_01") + suffix).c_str(), picture, NULL), 0);
        destroy_bitmap(picture);
        language = "SW";
        // Texts use the table format read back at the end of the first test: a key in brackets,
        // then the value up to "^".
        dir.write("system/text/SW/html.txt", "[exit]St\xE4ng^[home]Hem^[tile]Brickor^[about]Om^");
        // Each topic page has a different title, so the frame test can tell which page is shown
        // from the title label alone.
        dir.write("system/text/SW/manual/index.txt", "<title>Kom ig\xE5ng</title><p>Text</p>");
        dir.write("system/text/SW/manual/vave_rodiz.txt", "<title>Brickor</title><p>Text</p>");
        dir.write("system/text/SW/manual/about.txt", "<title>Om guiden</title><p>Text</p>");
        // Pools are reset on both sides so the check that every slot is inactive after closing
        // counts only this test's widgets.
        reset_screen_widgets();
    }
    void TearDown() override
    {
        reset_screen_widgets();
        for (int font : {FONT_SMALL, FONT_LARGE, FONT_MEDIUM})
            destroy_bitmap(font_sheets[font].sheet);
        std::copy(std::begin(saved_fonts), std::end(saved_fonts), font_sheets);
        language = saved_language;
    }
};

// Esc closes the browser: everything it built is gone again, the view keeps the page's folder
// and title, and the release is used up.
TEST_F(HelpBrowser, WorksOnTheViewItIsGivenAndLeavesNothingOpen)
{
    // Recorded so the test can show that the browser worked only on the view it was given.
    std::string global_base = help_view.base_path;
    build_help_browser(view, "index");
    // A latched Esc release for one frame. Handling it returns false, meaning the browser is done,
    // and key_released(KEY_ESC) being false afterwards shows the latch was used up.
    key_release_latch[KEY_ESC] = 1;
    EXPECT_FALSE(handle_help_browser_input(view));
    close_help_browser(view);

    EXPECT_EQ(view.base_path, "system/text/SW/manual/");
    EXPECT_EQ(view.title[0], "Kom ig\xE5ng");
    EXPECT_EQ(view.page[0], nullptr) << "the page image is freed on closing";
    EXPECT_EQ(view.width[0], 416);
    EXPECT_EQ(help_view.base_path, global_base) << "the program's own view is not touched";
    EXPECT_EQ(get_text(screen_text, "exit"), "St\xE4ng") << "the browser's texts are loaded";
    EXPECT_FALSE(key_released(KEY_ESC));
    for (int slot = 0; slot < BUTTON_SLOTS; slot++)
        EXPECT_FALSE(button_pool[slot].active) << "button " << slot;
    for (int slot = 0; slot < LABEL_SLOTS; slot++)
        EXPECT_FALSE(label_pool[slot].active) << "label " << slot;
}

// Frame by frame: a topic button lays out its page, whose title the next frame shows; the
// tile button opens "vave_rodiz". Only exit and Esc close the browser.
TEST_F(HelpBrowser, TopicButtonsOpenTheirPagesAndExitCloses)
{
    // Frames run in this order. After "home" the index title is back, and "exit" closes the
    // browser while the label still shows that last page's title.
    const struct {
        const char *what;
        int button;  // clicked in the frame, or -1
        bool open;
        const char *title;
    } frames[] = {
        {"nothing clicked", -1, true, "Kom ig\xE5ng"},
        {"tile", HELP_TILES, true, "Brickor"},
        {"about", HELP_ABOUT, true, "Om guiden"},
        {"home", HELP_HOME, true, "Kom ig\xE5ng"},
        {"exit", HELP_EXIT, false, "Kom ig\xE5ng"},
    };
    build_help_browser(view, "index");
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        // Each frame draws, then sets a click straight on the button's pool slot, handles input,
        // and draws again. The second draw is what puts the newly laid-out page's title in the
        // label.
        draw_help_browser(view);
        if (f.button >= 0)
            button_pool[f.button].clicked = 1;
        EXPECT_EQ(handle_help_browser_input(view), f.open);
        draw_help_browser(view);
        EXPECT_EQ(label_pool[HELP_TITLE].text, std::string("Quillbrook Help - ") + f.title);
    }
    close_help_browser(view);
}

}  // namespace
