// widgets_test.cpp -- labels, buttons, panels and text fields driven frame by frame
#include <gtest/gtest.h>

#include <allegro.h>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/startup.h"
#include "support.h"
#include "text/font.h"
#include "text/label.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/text_field.h"

namespace {

// ---- labels ----

struct RevealCase {
    const char *name;
    int speed;
    std::string text;
    std::vector<int> shown;  // characters shown in the first frames
};

// A positive speed adds that many characters per frame, up to the text's length; speed 0 shows
// everything at once; at speed -2 one more character appears every third frame; an empty text
// stays at 0.
const RevealCase reveal_cases[] = {
    {"speed 0 shows all at once", 0, "Hello", {5, 5}},
    {"speed 1", 1, "Hello", {1, 2, 3, 4, 5, 5}},
    {"speed 3", 3, "abcdefghij", {3, 6, 9, 10, 10}},
    {"speed minus 2", -2, "abc", {1, 1, 1, 2, 2, 2, 3, 3}},
    {"empty text", 2, "", {0, 0}},
};

class LabelReveal : public ::testing::TestWithParam<RevealCase> {};

TEST_P(LabelReveal, ShowsTheExpectedCharactersFrameByFrame)
{
    const RevealCase &c = GetParam();
    // The arguments are slot 0 at 0,0 with no wrap and left alignment; only the speed and the text
    // differ from case to case.
    create_label(0, 0, 0, c.text, FONT_SMALL, NO_WRAP, ALIGN_LEFT, c.speed);
    std::vector<int> shown;
    // One reveal_label call per frame, with the shown count recorded after each call.
    for (size_t i = 0; i < c.shown.size(); i++) {
        reveal_label(label_pool[0]);
        shown.push_back(label_pool[0].shown);
    }
    EXPECT_EQ(shown, c.shown) << "speed " << c.speed;
    clear_labels();
}

INSTANTIATE_TEST_SUITE_P(Speeds, LabelReveal, ::testing::ValuesIn(reveal_cases),
                         case_name<RevealCase>);

TEST(Labels, ANewTextDuringARevealIsShownWhole)
{
    // At speed -5 the first frame shows only part of "abcdef", so the new text arrives in the
    // middle of a reveal.
    create_label(3, 0, 0, "abcdef", FONT_SMALL, NO_WRAP, ALIGN_LEFT, -5);
    reveal_label(label_pool[3]);
    set_label_text(3, "xyz");
    // The very next frame already shows all 3 characters of the replacement rather than carrying
    // on slowly.
    reveal_label(label_pool[3]);
    EXPECT_EQ(label_pool[3].shown, 3);
    clear_labels();
}

const int SPARE_FONT = 7;  // a slot no real font uses

class LabelDrawing : public ::testing::Test {
protected:
    ScratchBackBuffer buffer;
    ScratchFonts fonts;
    void SetUp() override { fonts.synthetic(SPARE_FONT, 8, 10, 5); }
    void TearDown() override { clear_labels(); }
};

TEST_F(LabelDrawing, AlignmentAndSlotOrderDecideWhatIsSeen)
{
    create_label(3, 100, 0, "aaaa", SPARE_FONT, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);
    // Slots 3 and 7 start at the same point; "bb" covers only the start of "aaaa", so 'a' still
    // shows at x 115.
    create_label(7, 100, 0, "bb", SPARE_FONT, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);
    create_label(8, 100, 20, "cccc", SPARE_FONT, NO_WRAP, ALIGN_CENTRE, REVEAL_AT_ONCE);
    // 2 is neither of the named alignments; the label stays active but draws nothing.
    create_label(9, 100, 40, "dddd", SPARE_FONT, NO_WRAP, 2, REVEAL_AT_ONCE);
    draw_labels();
    EXPECT_EQ(glyph_at(back_buffer, 100, 0), 'b') << "the higher slot is drawn over the lower";
    EXPECT_EQ(glyph_at(back_buffer, 115, 0), 'a');
    EXPECT_EQ(glyph_at(back_buffer, 90, 20), 'c') << "centred on x";
    EXPECT_EQ(glyph_at(back_buffer, 100, 40), -1) << "align 2 is not drawn";
    EXPECT_TRUE(label_pool[9].active);
}

TEST_F(LabelDrawing, AClearedSlotDrawsNothingUntilCreatedAgain)
{
    create_label(4, 0, 0, "old", SPARE_FONT, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);
    clear_labels();
    draw_labels();
    EXPECT_EQ(glyph_at(back_buffer, 0, 0), -1);
    create_label(4, 0, 0, "new", SPARE_FONT, NO_WRAP, ALIGN_LEFT, REVEAL_AT_ONCE);
    draw_labels();
    EXPECT_EQ(glyph_at(back_buffer, 0, 0), 'n');
}

// ---- buttons ----

class Buttons : public ::testing::Test {
protected:
    ScratchDir dir;
    ScratchBackBuffer buffer;
    void SetUp() override
    {
        picture("big_01", 256, 32);
        picture("small", 16, 8);
        // Buttons read the mouse globals, so they are zeroed before and after each test to keep a
        // press from carrying over.
        mouse_x = mouse_y = mouse_b = 0;
    }
    void TearDown() override
    {
        destroy_buttons();
        mouse_x = mouse_y = mouse_b = 0;
    }
    // Three pictures in three colours, so the drawn state can be told apart.
    void picture(const std::string &name, int w, int h)
    {
        // As the drawing test reads them, (10,20,30) is the normal picture, (110,20,30) the
        // pressed one and (210,20,30) the hovered one.
        dir.write_button(name, w, h, makecol(10, 20, 30), makecol(110, 20, 30), makecol(210, 20, 30));
    }
    // Sets the mouse and runs a single update, standing for one frame of input.
    void frame(int x, int y, bool down)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_b = down ? 1 : 0;
        update_buttons();
    }
};

TEST_F(Buttons, TheHitAreaIncludesTheFarEdges)
{
    // Worked bounds: 352 plus 256 gives 608 and 232 plus 32 gives 264, and both still hover, so
    // the hit area runs one pixel past the last drawn column and row; 351, 609, 231 and 265 are
    // outside.
    create_button(1, 352, 232, "big_01", NO_MARGIN);
    EXPECT_EQ(button_pool[1].width, 256);
    EXPECT_EQ(button_pool[1].height, 32);
    struct { int x, y; bool on; } points[] = {
        {352, 232, true}, {608, 264, true}, {609, 264, false}, {351, 232, false}, {400, 231, false}, {400, 265, false},
    };
    for (auto p : points) {
        frame(p.x, p.y, false);
        EXPECT_EQ(button_pool[1].hovered, p.on) << p.x << "," << p.y;
    }
}

TEST_F(Buttons, AMarginWidensTheHitArea)
{
    // A margin of 3 on a 16 by 8 button at 100,100 gives a hit area from 97 to 119 across and 97
    // to 111 down, so x 120 falls just outside.
    create_button(1, 100, 100, "small", 3);
    frame(97, 97, false);
    EXPECT_TRUE(button_pool[1].hovered);
    frame(120, 111, false);
    EXPECT_FALSE(button_pool[1].hovered);
}

struct MouseStep {
    int x, y;
    bool down;
};

struct ClickCase {
    const char *name;
    std::vector<MouseStep> steps;
    bool clicked;
};

// The small button covers 110,105. Pressing elsewhere and moving onto it still counts, so what
// matters is being seen pressed over the button and then released there. The last case has the
// same steps as hover only, because a press that happens between two updates is never seen.
const ClickCase click_cases[] = {
    {"press and release on the button", {{110, 105, true}, {110, 105, false}}, true},
    {"press on, move off, release", {{110, 105, true}, {200, 200, true}, {200, 200, false}}, false},
    {"press elsewhere, move on, release", {{200, 200, true}, {110, 105, true}, {110, 105, false}}, true},
    {"press on, release off", {{110, 105, true}, {200, 200, false}}, false},
    {"hover only", {{110, 105, false}, {110, 105, false}}, false},
    {"press and release between two frames", {{110, 105, false}, {110, 105, false}}, false},
};

class ButtonClicks : public Buttons, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, AClickIsAReleaseOverAButtonSeenPressed)
{
    create_button(2, 100, 100, "small", NO_MARGIN);
    for (const MouseStep &s : GetParam().steps)
        frame(s.x, s.y, s.down);
    // Reading the click consumes it, so the second call always reports false.
    EXPECT_EQ(button_clicked(2), GetParam().clicked) << GetParam().name;
    EXPECT_FALSE(button_clicked(2)) << "a click is reported once";
}

INSTANTIATE_TEST_SUITE_P(Sequences, ButtonClicks, ::testing::ValuesIn(click_cases),
                         case_name<ClickCase>);

// Both buttons start at 100,100: the lower slot 4 wins the hover, while slot 5, created first, is
// drawn over it; x 200 lies only inside the big picture, so it shows slot 4's state.
TEST_F(Buttons, TheLowerSlotTakesTheMouseAndTheHigherIsDrawnOnTop)
{
    create_button(5, 100, 100, "small", NO_MARGIN);
    create_button(4, 100, 100, "big_01", NO_MARGIN);
    frame(105, 105, false);
    EXPECT_TRUE(button_pool[4].hovered);
    EXPECT_FALSE(button_pool[5].hovered);
    draw_buttons();
    EXPECT_EQ(getpixel(back_buffer, 105, 105), makecol(10, 20, 30)) << "slot 5's normal picture on top";
    EXPECT_EQ(getpixel(back_buffer, 200, 105), makecol(210, 20, 30)) << "slot 4 hovered";
    frame(105, 105, true);
    draw_buttons();
    EXPECT_EQ(getpixel(back_buffer, 200, 105), makecol(110, 20, 30)) << "slot 4 pressed";
}

TEST_F(Buttons, DestroyingDropsAPendingClickAndRecreatingLoadsAfresh)
{
    create_button(2, 100, 100, "small", NO_MARGIN);
    // A press and then a release over the button leave a click pending, which destroying the
    // button must drop.
    frame(105, 105, true);
    frame(105, 105, false);
    destroy_button(2);
    EXPECT_FALSE(button_clicked(2));
    EXPECT_EQ(button_pool[2].image_up, nullptr);
    create_button(2, 100, 100, "small", NO_MARGIN);
    // Creating over an active slot loads the new picture, so the size comes from big_01 and not
    // from "small".
    create_button(2, 100, 100, "big_01", NO_MARGIN);  // over an active slot: the old pictures are released
    EXPECT_EQ(button_pool[2].width, 256);
}

TEST_F(Buttons, AMissingPictureEndsTheProgramWithItsName)
{
    // The path is built from the name as system/images/buttons/<name>_u.png.
    EXPECT_FATAL(create_button(0, 0, 0, "nothing", NO_MARGIN), 255, "system/images/buttons/nothing_u\\.png");
}

// ---- panels ----

TEST(Panels, DarkenOncePerPanelAndLeaveTheBlenderAt127)
{
    ScratchBackBuffer buffer;
    clear_to_color(back_buffer, makecol(200, 200, 200));
    // The panels overlap from 20 to 29 on both axes; each darkening keeps about 63/255 of the red,
    // so 200 becomes about 49 under one panel and about 12 where the two overlap.
    create_panel(panel_pool, 0, "window", 10, 10, 20, 20);
    create_panel(panel_pool, 1, "default", 20, 20, 20, 20);
    draw_panels(panel_pool);
    int outside = getr(getpixel(back_buffer, 5, 5));
    int once = getr(getpixel(back_buffer, 12, 12));
    int twice = getr(getpixel(back_buffer, 25, 25));
    EXPECT_EQ(outside, 200);
    EXPECT_NEAR(once, 200 * 63 / 255, 2);
    EXPECT_NEAR(twice, once * 63 / 255, 2);
    // 10 plus 20 minus 1 is 29, the last darkened column; column 30 is untouched.
    EXPECT_EQ(getr(getpixel(back_buffer, 29, 12)), once) << "the right edge is x + width - 1";
    EXPECT_EQ(getr(getpixel(back_buffer, 30, 12)), 200);

    // The blender is back at 127: a translucent black fill halves the brightness.
    drawing_mode(DRAW_MODE_TRANS, NULL, 0, 0);
    putpixel(back_buffer, 5, 5, makecol(0, 0, 0));
    solid_mode();
    EXPECT_NEAR(getr(getpixel(back_buffer, 5, 5)), 100, 2);
    clear_panels(panel_pool);

    clear_to_color(back_buffer, makecol(200, 200, 200));
    // With no panels left, drawing must still put the blender back from 30 to 127.
    set_trans_blender(0, 0, 0, 30);
    draw_panels(panel_pool);
    EXPECT_EQ(getr(getpixel(back_buffer, 12, 12)), 200) << "no panel, nothing drawn";
    drawing_mode(DRAW_MODE_TRANS, NULL, 0, 0);
    putpixel(back_buffer, 5, 5, makecol(0, 0, 0));
    solid_mode();
    EXPECT_NEAR(getr(getpixel(back_buffer, 5, 5)), 100, 2) << "blender reset also with no panel";
}

// ---- text fields ----

class TextFields : public ::testing::Test {
protected:
    ScratchBackBuffer buffer;
    ScratchFonts fonts;
    std::string one_line, six_lines;
    void SetUp() override
    {
        // Every glyph is 10 wide except the 5-pixel space, 16 tall, so the wrap points below can
        // be worked out by hand.
        int widths[GLYPH_COUNT];
        for (int &w : widths)
            w = 10;
        widths[' '] = 5;
        fonts.synthetic(FONT_LARGE, 16, 16, widths);
        clear_text_fields(text_field_pool);
        // Slot 5 is one 16-pixel line, 100 wide; slot 7 is 96 tall, six lines; each field is bound
        // to the string passed in, and the string follows every edit.
        create_text_field(text_field_pool, 5, FONT_LARGE, one_line, 272, 128, 100, 16);
        create_text_field(text_field_pool, 7, FONT_LARGE, six_lines, 272, 168, 100, 96);
        mouse_b = 0;
    }
    void TearDown() override
    {
        clear_text_fields(text_field_pool);
        mouse_x = mouse_y = mouse_b = 0;
    }
    // Press, let focus follow the mouse, then release, so each click is a single frame held down.
    void click(int x, int y)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_b = 1;
        focus_text_field_under_mouse(text_field_pool);
        mouse_b = 0;
    }
    void type(const std::string &keys)
    {
        for (unsigned char c : keys)
            type_into_text_field(text_field_pool, c);
    }
    // Special keys travel as their scancode shifted up by 8 bits, plain characters as their code.
    void press(int scancode) { type_into_text_field(text_field_pool, scancode << 8); }
    const std::string &text(int slot) { return text_field_pool.text[slot]; }
};

TEST_F(TextFields, TypingGoesToTheFocusedFieldOnly)
{
    type("lost");
    EXPECT_EQ(text(5), "");
    click(272, 128);
    EXPECT_EQ(text_field_pool.focused, 5);
    type("ab");
    EXPECT_EQ(text(5), "ab");
    EXPECT_EQ(one_line, "ab") << "every change reaches the bound string";
    // 10,10 lies outside both fields.
    click(10, 10);
    EXPECT_EQ(text_field_pool.focused, 5) << "a click outside every field keeps the focus";
}

TEST_F(TextFields, AOneLineFieldRefusesWhatWouldWrap)
{
    click(300, 130);
    type("aaaa bbbbbbbbbb");  // 40 + 5 + 100 would need a second line at the second word's last letter
    EXPECT_EQ(text(5), "aaaa bbbbb");
    type("cccccccccccccc");
    // Appending c's lengthens the last word past the 100-pixel width, so it would wrap and each
    // letter is refused.
    EXPECT_EQ(text(5), "aaaa bbbbb") << "a word that stays on its line is not refused, a wrapping one is";
    std::string unbroken;
    clear_text_fields(text_field_pool);
    create_text_field(text_field_pool, 0, FONT_LARGE, unbroken, 0, 0, 50, 16);
    click(1, 1);
    // 20 letters of 10 pixels are 200 pixels, four times the field's 50-pixel width.
    type("xxxxxxxxxxxxxxxxxxxx");
    EXPECT_EQ(text(0).size(), 20u) << "a text without spaces is never refused";
}

TEST_F(TextFields, TheSlashNEscapeNeedsASecondLine)
{
    click(300, 130);
    // "/n" would start a second line, which a one-line field lacks, so the 'n' is refused; the
    // six-line field takes it.
    type("a/n");
    EXPECT_EQ(text(5), "a/");
    click(300, 170);
    type("a/n b");
    EXPECT_EQ(text(7), "a/n b");
}

TEST_F(TextFields, ASixLineFieldTakesSixLines)
{
    click(300, 170);
    // Each "aaaaaaaaa " is 90 plus 5, 95 pixels, so one fits per line; after six lines one more
    // 5-pixel space reaches exactly 100, and anything after that would need a seventh line.
    for (int i = 0; i < 10; i++)
        type("aaaaaaaaa ");
    EXPECT_EQ(text_height(FONT_LARGE, text(7), 100, WHOLE_TEXT), 96);
    std::string six_words;
    for (int i = 0; i < 6; i++)
        six_words += "aaaaaaaaa ";
    EXPECT_EQ(text(7), six_words + " ") << "spaces are taken while they fit on the sixth line";
}

TEST_F(TextFields, IgnoredKeysBackspaceAndLeaving)
{
    click(300, 130);
    // Ignored here: Tab, DEL and the code 0xE9, which is above 127.
    type("ab\t\xe9\x7f");
    EXPECT_EQ(text(5), "ab") << "Tab, DEL and codes above 127 are ignored";
    press(KEY_BACKSPACE);
    EXPECT_EQ(text(5), "a");
    press(KEY_BACKSPACE);
    // A backspace on an empty field leaves it empty.
    press(KEY_BACKSPACE);
    EXPECT_EQ(text(5), "");
    EXPECT_EQ(one_line, "");
    press(KEY_ENTER_PAD);
    EXPECT_EQ(text_field_pool.focused, 5) << "the keypad's Enter does not leave";
    press(KEY_ENTER);
    EXPECT_EQ(text_field_pool.focused, -1);
    click(300, 130);
    press(KEY_ESC);
    EXPECT_EQ(text_field_pool.focused, -1);
}

TEST_F(TextFields, DraggingMovesTheFocusAndTheHighestSlotWins)
{
    // While the button stays held, each call moves the focus to whichever field is now under the
    // mouse.
    mouse_b = 1;
    mouse_x = 300, mouse_y = 130;
    focus_text_field_under_mouse(text_field_pool);
    EXPECT_EQ(text_field_pool.focused, 5);
    mouse_y = 200;
    focus_text_field_under_mouse(text_field_pool);
    EXPECT_EQ(text_field_pool.focused, 7);
    std::string s;
    // Slot 9 overlaps slot 5 at 275,130; the higher slot gets the focus.
    create_text_field(text_field_pool, 9, FONT_LARGE, s, 272, 128, 10, 10);
    mouse_x = 275, mouse_y = 130;
    focus_text_field_under_mouse(text_field_pool);
    EXPECT_EQ(text_field_pool.focused, 9);
}

TEST_F(TextFields, ARecreatedFieldShowsItsBoundStringAndBadSlotsAreRefused)
{
    click(300, 130);
    type("name");
    clear_text_fields(text_field_pool);
    // The cleared field is recreated from the same bound string, so the typed "name" comes back.
    create_text_field(text_field_pool, 5, FONT_LARGE, one_line, 272, 128, 100, 16);
    EXPECT_EQ(text(5), "name");
    std::string fresh;
    create_text_field(text_field_pool, 5, FONT_LARGE, fresh, 272, 128, 100, 16);
    EXPECT_EQ(text(5), "") << "a field shows the string it is bound to";
    // Slot 50 is refused and -1 is returned.
    EXPECT_EQ(create_text_field(text_field_pool, 50, FONT_LARGE, fresh, 0, 0, 1, 1), -1);
}

TEST_F(TextFields, TheOutlineAndCaretShowTheFocus)
{
    click(300, 130);
    type("a");
    draw_text_fields(text_field_pool);
    // The outline runs from two pixels above and left of the field, 270,126, to 373,144; the
    // unfocused slot 7 starts at 270,166 in white, and the caret stands at 272 plus the 10-pixel
    // 'a'.
    EXPECT_EQ(getpixel(back_buffer, 270, 126), makecol(255, 255, 0)) << "focused outline is yellow";
    EXPECT_EQ(getpixel(back_buffer, 373, 144), makecol(255, 255, 0)) << "to x + width + 1, y + height";
    EXPECT_EQ(getpixel(back_buffer, 270, 166), makecol(255, 255, 255));
    EXPECT_EQ(glyph_at(back_buffer, 282, 128), '|') << "the caret follows the text";
}

}  // namespace
