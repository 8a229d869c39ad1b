// map_properties_test.cpp -- the map properties dialog: size clicks, typed texts in the map, no leaks
#include <gtest/gtest.h>

#include <allegro.h>
#include <malloc.h>
#include <string>

#include "core/frame.h"
#include "core/settings.h"
#include "core/startup.h"
#include "editor/map.h"
#include "editor/map_properties.h"
#include "support.h"
#include "text/font.h"
#include "text/label.h"
#include "text/text_table.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/text_field.h"

namespace {

// Large blocks such as a screen-sized bitmap are mapped, not taken from the heap proper.
size_t heap_in_use()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Every glyph 9 pixels wide in 16-pixel lines, like the shipped font 2's lower case.
struct PropertiesDialog : ::testing::Test {
    ScratchDir dir;
    ScratchBackBuffer buffer;
    ScratchFonts fonts;

    void SetUp() override
    {
        fonts.synthetic(FONT_LARGE, 16, 16, 9);
        dir.write_button("up", 16, 8, makecol(90, 60, 30));
        dir.write_button("down", 16, 8, makecol(90, 60, 30));
        dir.write_button("sml_01", 112, 32, makecol(90, 60, 30));
        clear_text_table(screen_text);
        for (const char *key : {"prop", "name", "author", "desc", "wide", "high", "okay"})
            add_text_entry(screen_text, key, std::string("<") + key + ">");
        reset_screen_widgets();
        reset_map(current_map);
    }
    void TearDown() override
    {
        if (properties_dialog.backdrop)
            close_map_properties(properties_dialog);
        reset_screen_widgets();
        reset_map(current_map);
    }
    void click(int slot)
    {
        button_pool[slot].clicked = 1;
        handle_map_properties_input();
    }
    void type(const std::string &text)
    {
        for (unsigned char c : text)
            type_into_text_field(text_field_pool, c);
    }
};

TEST_F(PropertiesDialog, SizesChangeByOneAClickWithinTheirLimits)
{
    struct {
        const char *what;
        int button;
        int clicks;
        int Map::*size;
        int label;
        int expected;
    } cases[] = {
        {"width down from 20", PROPERTIES_WIDTH_DOWN, 3, &Map::width, PROPERTIES_WIDTH, 20},
        {"height down from 15", PROPERTIES_HEIGHT_DOWN, 3, &Map::height, PROPERTIES_HEIGHT, 15},
        {"width up 100 times", PROPERTIES_WIDTH_UP, 100, &Map::width, PROPERTIES_WIDTH, 120},
        {"width up once more", PROPERTIES_WIDTH_UP, 1, &Map::width, PROPERTIES_WIDTH, 120},
        {"height up 105 times", PROPERTIES_HEIGHT_UP, 105, &Map::height, PROPERTIES_HEIGHT, 120},
        {"height up once more", PROPERTIES_HEIGHT_UP, 1, &Map::height, PROPERTIES_HEIGHT, 120},
        {"width down from 120", PROPERTIES_WIDTH_DOWN, 1, &Map::width, PROPERTIES_WIDTH, 119},
        {"height down from 120", PROPERTIES_HEIGHT_DOWN, 1, &Map::height, PROPERTIES_HEIGHT, 119},
    };
    build_map_properties(properties_dialog);
    EXPECT_EQ(label_pool[PROPERTIES_WIDTH].text, "20");
    EXPECT_EQ(label_pool[PROPERTIES_HEIGHT].text, "15");
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.clicks; i++)
            click(c.button);
        EXPECT_EQ(current_map.*c.size, c.expected);
        EXPECT_EQ(label_pool[c.label].text, std::to_string(c.expected));
        EXPECT_FALSE(button_pool[c.button].clicked);  // each click is used up
    }
}

// The click is seen inside one frame's refresh; the label drawn in that frame still shows the old number.
TEST_F(PropertiesDialog, TheNumberChangesAfterTheClicksOfTheFrame)
{
    build_map_properties(properties_dialog);
    button_pool[PROPERTIES_WIDTH_UP].clicked = 1;
    button_pool[PROPERTIES_HEIGHT_UP].clicked = 1;
    EXPECT_EQ(label_pool[PROPERTIES_WIDTH].text, "20");
    handle_map_properties_input();
    EXPECT_EQ(label_pool[PROPERTIES_WIDTH].text, "21");
    EXPECT_EQ(label_pool[PROPERTIES_HEIGHT].text, "16");
    EXPECT_EQ(current_map.width, 21);
    EXPECT_EQ(current_map.height, 16);
}

// Modal: Esc and Enter only leave a text field, and the arrows change sizes; okay alone closes it.
TEST_F(PropertiesDialog, OnlyOkayClosesIt)
{
    build_map_properties(properties_dialog);
    for (int code : {KEY_ESC, KEY_ENTER})
        key_release_latch[code] = 1;
    button_pool[PROPERTIES_WIDTH_UP].clicked = 1;
    EXPECT_TRUE(handle_map_properties_input());
    button_pool[PROPERTIES_OKAY].clicked = 1;
    EXPECT_FALSE(handle_map_properties_input());
    EXPECT_EQ(current_map.width, 21) << "the sizes stand when the dialog closes";
}

TEST_F(PropertiesDialog, TypedTextsAreTheMapsAndShowWhenReopened)
{
    build_map_properties(properties_dialog);
    const struct {
        int slot;
        std::string text;
        std::string Map::*field;
    } fields[] = {
        {PROPERTIES_NAME, "Isle", &Map::name}, {PROPERTIES_AUTHOR, "Ana", &Map::author}, {PROPERTIES_DESCRIPTION, "Two shores", &Map::description}};
    for (auto &f : fields) {
        text_field_pool.focused = f.slot;
        type(f.text + "x");
        type_into_text_field(text_field_pool, KEY_BACKSPACE << 8);
        EXPECT_EQ(current_map.*f.field, f.text);
    }
    close_map_properties(properties_dialog);

    build_map_properties(properties_dialog);
    for (auto &f : fields)
        EXPECT_EQ(text_field_pool.text[f.slot], f.text);
    close_map_properties(properties_dialog);

    // A new visit to the editor resets the map, and the fields follow it.
    reset_map(current_map);
    build_map_properties(properties_dialog);
    for (auto &f : fields)
        EXPECT_EQ(text_field_pool.text[f.slot], "");
}

// The name field holds one line of 222 pixels, the description six.
TEST_F(PropertiesDialog, FieldsHoldOneLineForNamesAndSixForTheDescription)
{
    build_map_properties(properties_dialog);
    const struct {
        int slot, lines;
    } fields[] = {{PROPERTIES_NAME, 1}, {PROPERTIES_AUTHOR, 1}, {PROPERTIES_DESCRIPTION, 6}};
    for (auto [slot, lines] : fields) {
        text_field_pool.focused = slot;
        for (int i = 0; i < 60; i++)
            type("word ");
        const std::string &text = text_field_pool.text[slot];
        EXPECT_EQ(text_height(FONT_LARGE, text, 222, WHOLE_TEXT), 16 * lines) << slot;
        EXPECT_EQ(text_height(FONT_LARGE, text + "word", 222, WHOLE_TEXT), 16 * (lines + 1))
            << slot << ": the field is full";
    }
}

// A leaked backdrop would be 1.2 MB a visit, leaked button pictures some 100 kB.
TEST_F(PropertiesDialog, OpeningAndClosingAHundredTimesLeavesNothingBehind)
{
    build_map_properties(properties_dialog);
    close_map_properties(properties_dialog);
    size_t before = heap_in_use();
    for (int i = 0; i < 100; i++) {
        build_map_properties(properties_dialog);
        ASSERT_NE(properties_dialog.backdrop, nullptr);
        close_map_properties(properties_dialog);
        ASSERT_EQ(properties_dialog.backdrop, nullptr);
    }
    EXPECT_LT(heap_in_use(), before + 256 * 1024);

    // Nothing of the dialog is drawn once it is closed.
    int grey = makecol(60, 60, 60);
    clear_to_color(back_buffer, grey);
    draw_panels(panel_pool);
    draw_text_fields(text_field_pool);
    draw_buttons();
    draw_labels();
    int drawn = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            drawn += getpixel(back_buffer, x, y) != grey;
    EXPECT_EQ(drawn, 0);
}

}  // namespace
