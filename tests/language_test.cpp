// language_test.cpp -- the first-run language screen: its fixed texts, its buttons and what a click stores
#include <gtest/gtest.h>

#include <algorithm>
#include <allegro.h>
#include <utility>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/frame.h"
#include "core/settings.h"
#include "core/startup.h"
#include "picture_files.h"
#include "screens/language.h"
#include "support.h"
#include "text/font.h"
#include "text/label.h"
#include "widgets/button.h"

namespace {

struct Flag {
    const char *name;
    int colour;
};

// Each language its own colour, so a test can tell whose pictures a button shows.
const Flag FLAGS[] = {{"en", 0xC01010}, {"du", 0x1010C0}, {"sw", 0xE0C000}, {"sp", 0x10A010}};

struct LanguageScreen : ::testing::Test {
    ScratchDir dir;

    void SetUp() override
    {
        for (const Flag &flag : FLAGS)
            dir.write_button(flag.name, 96, 64, flag.colour);
        reset_screen_widgets();
        build_language_selection();
    }
    void TearDown() override { reset_screen_widgets(); }

    // Active button slots, left to right on screen.
    std::vector<int> slots_by_x() const
    {
        std::vector<int> slots;
        for (int slot = 0; slot < BUTTON_SLOTS; ++slot)
            if (button_pool[slot].active)
                slots.push_back(slot);
        std::sort(slots.begin(), slots.end(),
                  [](int a, int b) { return button_pool[a].x < button_pool[b].x; });
        return slots;
    }
};

TEST_F(LanguageScreen, ButtonsLeftToRightStoreEnDuSwSpWithTheirOwnPictures)
{
    const struct {
        int x;
        const char *code;
        int colour;
    } row[] = {{16, "EN", 0xC01010}, {120, "DU", 0x1010C0}, {224, "SW", 0xE0C000}, {328, "SP", 0x10A010}};

    std::vector<int> slots = slots_by_x();
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(chosen_language(), "");
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(row[i].code);
        Button &button = button_pool[slots[i]];
        EXPECT_EQ(button.x, row[i].x);
        EXPECT_EQ(button.y, 250);
        EXPECT_EQ(button.width, 96);
        EXPECT_EQ(button.height, 64);
        ASSERT_NE(button.image_up, nullptr);
        int pixel = getpixel(button.image_up, 10, 10);
        EXPECT_EQ(makecol(getr(pixel), getg(pixel), getb(pixel)),
                  makecol(getr32(row[i].colour), getg32(row[i].colour), getb32(row[i].colour)));

        button.clicked = 1;
        EXPECT_EQ(chosen_language(), row[i].code);
        EXPECT_EQ(chosen_language(), "") << "a click is taken once";
    }
}

// One frame's input at a time: a click stores its language and ends the screen, as does Esc
// held down, which keeps the language unchosen.
TEST_F(LanguageScreen, AClickOrHeldEscapeEndsTheScreen)
{
    const struct {
        const char *what;
        int button;  // clicked in the frame
        bool escape;  // held in the frame
        bool open;
        const char *language;
    } frames[] = {
        {"nothing", NO_BUTTON, false, true, "XX"},
        {"escape held", NO_BUTTON, true, false, "XX"},
        {"the second flag from the left", LANGUAGE_DU, false, false, "DU"},
        {"a flag with escape held", LANGUAGE_SP, true, false, "SP"},
    };
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        Restore<std::string> language_guard(language, "XX");
        if (f.button != NO_BUTTON)
            button_pool[f.button].clicked = 1;
        key[KEY_ESC] = f.escape;
        EXPECT_EQ(handle_language_selection_input(), f.open);
        key[KEY_ESC] = 0;
        EXPECT_EQ(language, f.language);
    }
}

// No language is chosen yet, so the screen speaks English of its own: drawn in synthetic fonts
// whose every glyph is 8 pixels wide, each line reads back whole and on the screen.
TEST_F(LanguageScreen, ShowsItsFixedEnglishTextsWhole)
{
    ScratchBackBuffer buffer;
    ScratchFonts fonts;
    for (auto [font, height] : {std::pair{FONT_SMALL, 8}, std::pair{FONT_LARGE, 16}})
        fonts.synthetic(font, 8, height, 8);
    draw_labels();

    const struct {
        int row;
        bool centred;  // on the screen's middle column
        const char *text;
    } lines[] = {
        {104, true, "Welcome to Corvane!"},
        {136, true, "Please select a language."},
        {152, true, "You may change this setting later by selecting \"Options\" from the main menu."},
        {444, false, "Corvane"},
        {452, false, "Ver. 0.3.1"},
        {460, false, "(c) 2025-2026 The Quillbrook developers"},
    };
    for (const auto &line : lines) {
        SCOPED_TRACE(line.text);
        int left, right;
        EXPECT_EQ(text_on_row(back_buffer, line.row, 8, 0, &left, &right), line.text);
        EXPECT_GE(left, 0);
        EXPECT_LT(right, SCREEN_WIDTH - 1);
        if (line.centred) {
            EXPECT_NEAR((left + right + 1) / 2, 320, 1);
        } else {
            EXPECT_EQ(left, 16);
        }
    }
}

// Held Esc ends the screen before its first frame (no display is set up here to take one), and
// the release still to come is held over, away from the title menu.
TEST_F(LanguageScreen, EscHeldAtTheStartEndsItBeforeItsFirstFrame)
{
    dir.write("system/images/bg/generic_01.jpg", flat_jpeg(640, 480, {40, 90, 140, 255}));
    std::string saved_language = language;
    language = "XX";
    reset_screen_widgets();
    key[KEY_ESC] = 1;
    run_language_selection();
    key[KEY_ESC] = 0;
    EXPECT_EQ(language, "XX");
    EXPECT_TRUE(escape_held_over);
    for (int slot = 0; slot < BUTTON_SLOTS; ++slot)
        EXPECT_FALSE(button_pool[slot].active) << "button " << slot;
    for (int slot = 0; slot < LABEL_SLOTS; ++slot)
        EXPECT_FALSE(label_pool[slot].active) << "label " << slot;
    update_key_latches();
    EXPECT_FALSE(escape_held_over) << "over once Esc is up";
    EXPECT_FALSE(key_released(KEY_ESC));
    language = saved_language;
}

TEST_F(LanguageScreen, MissingOrBrokenBackgroundEndsNamingTheFile)
{
    reset_screen_widgets();
    EXPECT_FATAL(run_language_selection(), 255, "system/images/bg/generic_01\\.jpg");
    dir.write("system/images/bg/generic_01.jpg", "\xFF\xD8 truncated");
    EXPECT_FATAL(run_language_selection(), 255, "system/images/bg/generic_01\\.jpg");
}

}  // namespace
