// font_test.cpp -- glyph widths, wrapping, escapes and centring, checked by where glyphs land
#include <gtest/gtest.h>

#include <string>

#include "core/startup.h"
#include "support.h"
#include "text/font.h"

namespace {

const int F = 9;  // a slot no real font uses
// The cell is 8 by 10, so a glyph 5 wide leaves 3 columns of its cell unused; H is also the step
// between lines in every height check.
const int W = 8, H = 10;

// Every glyph 5 wide, the space 4; a few special widths.
struct SyntheticFont : public ::testing::Test {
    ScratchBackBuffer buffer;
    ScratchFonts fonts;
    // One advance per glyph code, handed to fonts.synthetic to build the sheet the tests draw
    // from.
    int widths[256];
    void SetUp() override
    {
        // The default of 5 lets line_at step by 5 per glyph and makes most expected positions
        // plain multiples of 5.
        for (int &w : widths)
            w = 5;
        widths[' '] = 4;
        // The zero-width glyph is drawn but gives the case where the pen does not move.
        widths['0'] = 0;
        widths['W'] = W;  // no marker: full cell
        widths['i'] = 2;
        fonts.synthetic(F, W, H, widths);
        // Each test starts from an empty back buffer, so at() finds only what that test drew.
        clear_bitmap(back_buffer);
    }
    int at(int x, int y) { return glyph_at(back_buffer, x, y); }
    // The glyphs whose cells start at the pen positions of one line.
    std::string line_at(int x, int y, int count)
    {
        std::string s;
        // Valid only for runs of 5-wide glyphs; a space (4) or 'i' (2) would put later positions
        // off.
        for (int i = 0; i < count; i++, x += 5)
            s += (char)at(x, y);
        return s;
    }
};

TEST_F(SyntheticFont, WidthsComeFromTheBlueMarkers)
{
    EXPECT_EQ(font_sheets[F].glyph_widths['0'], 0);
    EXPECT_EQ(font_sheets[F].glyph_widths['i'], 2);
    EXPECT_EQ(font_sheets[F].glyph_widths['W'], W);
    // 2 + 8 + 0 + 4 = 14: each glyph adds its own advance, the zero-width one nothing.
    EXPECT_EQ(text_width(F, "iW0 "), 2 + W + 0 + 4);
    EXPECT_EQ(text_width(F, "/n"), 10) << "no escapes when measuring a width";
}

TEST_F(SyntheticFont, AZeroWidthGlyphIsDrawnButDoesNotMoveThePen)
{
    draw_text(F, 20, 30, "0", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(at(20, 30), '0');
    // The 'a' lands on the same pen position as the '0' and covers it, so the '0' took no width.
    draw_text(F, 20, 50, "0a", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(at(20, 50), 'a');
}

TEST_F(SyntheticFont, PinkAndMagentaAreLeftOutWhenLoadedFromAFile)
{
    ScratchDir dir;
    // A sheet of the same 17 by 17 grid plus 16 rows, copied from the synthetic one so every
    // marker stays in place.
    BITMAP *sheet = create_bitmap(17 * W, 17 * H + 16);
    blit(font_sheets[F].sheet, sheet, 0, 0, 0, 0, sheet->w, sheet->h);
    auto [ax, ay] = glyph_cell(W, H, 'A');
    // Three pixels in a row of 'A': pink, magenta and a pink one step off in green.
    putpixel(sheet, ax + 1, ay + 1, makecol(255, 128, 255));
    putpixel(sheet, ax + 2, ay + 1, makecol(255, 0, 255));
    putpixel(sheet, ax + 3, ay + 1, makecol(255, 129, 255));
    ASSERT_EQ(save_bitmap("sheet.bmp", sheet, NULL), 0);
    destroy_bitmap(sheet);
    load_font_sheet(8, "sheet.bmp", W, H);
    // The stray pixels leave the marker-derived advance of 5 as it was.
    EXPECT_EQ(font_sheets[8].glyph_widths['A'], 5);
    clear_to_color(back_buffer, makecol(1, 2, 3));
    int background = makecol(1, 2, 3);
    draw_text(8, 0, 0, "A", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(getpixel(back_buffer, 1, 1), background) << "pink is transparent";
    EXPECT_EQ(getpixel(back_buffer, 2, 1), background) << "magenta is transparent";
    EXPECT_EQ(getpixel(back_buffer, 3, 1), makecol(255, 129, 255)) << "only exact pink is replaced";
    // The glyph's own pixels still draw, so only the mask colours went see-through.
    EXPECT_EQ(getpixel(back_buffer, 0, 0), glyph_colour('A'));
}

TEST_F(SyntheticFont, TheEscapeStartsANewLineAndIsNotDrawn)
{
    // The escape takes "/n" and the space after it, so "world" starts at the left margin.
    draw_text(F, 10, 20, "Hello /n world", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(line_at(10, 20, 5), "Hello");
    EXPECT_EQ(at(35, 20), ' ');
    EXPECT_EQ(at(43, 20), -1) << "nothing after the space on the first line";
    EXPECT_EQ(line_at(10, 20 + H, 5), "world");
}

TEST_F(SyntheticFont, EscapeCases)
{
    draw_text(F, 0, 0, "a/b", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(line_at(0, 0, 3), "a/b") << "a slash without n is drawn";
    clear_bitmap(back_buffer);
    // The escape always swallows the character after "/n", here the X.
    draw_text(F, 0, 0, "/nXYZ", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(at(0, 0), -1);
    EXPECT_EQ(line_at(0, H, 2), "YZ") << "the X is the escape's third character";
    clear_bitmap(back_buffer);
    // An escape at the very end still opens an empty second line, counted by text_height.
    draw_text(F, 0, 0, "ab/n", NO_WRAP, WHOLE_TEXT);
    draw_text(F, 0, 50, "ab/nX", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(line_at(0, 0, 2), "ab");
    EXPECT_EQ(at(0, H), -1);
    EXPECT_EQ(at(0, 50 + H), -1);
    EXPECT_EQ(text_height(F, "ab/n", NO_WRAP, WHOLE_TEXT), 2 * H);
}

TEST_F(SyntheticFont, HighCodesUseTheirOwnGlyphAlsoAtTheStartOfALine)
{
    // Wrap 8: after the escape é is at 0; " é" would reach 14, so the last é wraps to a third
    // line.
    draw_text(F, 0, 0, "\xe9/n \xe9 \xe9", 8, WHOLE_TEXT);
    EXPECT_EQ(at(0, 0), 233);
    EXPECT_EQ(at(0, H), 233) << "after an escape";
    EXPECT_EQ(at(0, 2 * H), 233) << "after a wrap";
}

TEST_F(SyntheticFont, WrapBreaksBeforeTheFirstWordThatWouldPassTheMargin)
{
    // "aaa bb" = 15 + 4 + 10 = 29: fits 29, not 28.
    EXPECT_EQ(text_height(F, "aaa bb", 29, WHOLE_TEXT), H);
    EXPECT_EQ(text_height(F, "aaa bb", 28, WHOLE_TEXT), 2 * H);
    // "   bb" is 12 + 10 = 22, and 15 + 22 passes 28, so "bb" goes to line two without its spaces.
    draw_text(F, 100, 0, "aaa   bb c", 28, WHOLE_TEXT);
    EXPECT_EQ(line_at(100, 0, 3), "aaa");
    EXPECT_EQ(at(100, H), 'b') << "the spaces at the break are skipped";
    EXPECT_EQ(at(110, H), ' ');
    EXPECT_EQ(at(114, H), 'c');
}

TEST_F(SyntheticFont, AWordWiderThanTheWrapStaysWhole)
{
    // At 50 wide the first word passes 20, but it is kept whole on the first line.
    draw_text(F, 0, 0, "aaaaaaaaaa b", 20, WHOLE_TEXT);
    EXPECT_EQ(at(45, 0), 'a');
    EXPECT_EQ(at(0, H), 'b');
    EXPECT_EQ(text_height(F, "aaaaaaaaaa", 20, WHOLE_TEXT), H) << "the first word is never moved";
}

TEST_F(SyntheticFont, APartlyShownTextBreaksWhereTheWholeTextDoes)
{
    // Count 5 draws "aaa b", yet the b is placed on line two, where the break falls for the whole
    // text.
    draw_text(F, 0, 0, "aaa bbbb", 20, 5);
    EXPECT_EQ(at(0, H), 'b');
    EXPECT_EQ(at(8, H), -1);
    EXPECT_EQ(text_height(F, "aaa bbbb", 20, 5), 2 * H);
}

TEST_F(SyntheticFont, CountLimitsWhatIsDrawn)
{
    draw_text(F, 0, 0, "abc", NO_WRAP, 0);
    EXPECT_EQ(at(0, 0), -1);
    draw_text(F, 0, 0, "abc", NO_WRAP, WHOLE_TEXT);
    EXPECT_EQ(line_at(0, 0, 3), "abc");
    clear_bitmap(back_buffer);
    draw_text(F, 0, 0, "abcdef", NO_WRAP, 2);
    EXPECT_EQ(at(13, 0), -1);
}

TEST_F(SyntheticFont, HeightOfAnEmptyTextOrASpaceIsOneLine)
{
    EXPECT_EQ(text_height(F, "", NO_WRAP, WHOLE_TEXT), H);
    EXPECT_EQ(text_height(F, " ", 100, WHOLE_TEXT), H);
    EXPECT_EQ(text_height(F, "a/n b/n c", NO_WRAP, WHOLE_TEXT), 3 * H);
}

TEST_F(SyntheticFont, CentredWithoutWrapKeepsThePlaceOfTheWholeText)
{
    // Centring uses the width of all 6 glyphs, 30, even though count 3 draws only "ABC".
    draw_text_centred(F, 100, 0, "ABCDEF", NO_WRAP, 3);
    EXPECT_EQ(at(85, 0), 'A') << "100 - 30 / 2";
    EXPECT_EQ(at(95, 0), 'C');
    EXPECT_EQ(at(103, 0), -1);
}

TEST_F(SyntheticFont, CentredWithWrapCentresEachLineByItsOwnWidth)
{
    // Lines "aa bb" (24 wide) and "ccc d" (24): centre 100.
    draw_text_centred(F, 100, 0, "aa bb ccc d", 25, WHOLE_TEXT);
    EXPECT_EQ(at(88, 0), 'a');
    EXPECT_EQ(at(110, 0), 'b');
    EXPECT_EQ(at(88, H), 'c') << "leading spaces of the word that begins a line are dropped";
    EXPECT_EQ(at(108, H), 'd');
}

TEST_F(SyntheticFont, CentredWrapAlwaysKeepsTheLastWordOnTheLine)
{
    // "ccc" would pass 25, but as the last word it joins the line: 24 + 4 + 15 = 43.
    draw_text_centred(F, 100, 0, "aa bb ccc", 25, WHOLE_TEXT);
    EXPECT_EQ(at(79, 0), 'a') << "one line 43 wide";
    EXPECT_EQ(at(79, H), -1);
}

TEST_F(SyntheticFont, CentredWithAWordWiderThanTheWrapGivesItALineAndEnds)
{
    // " bbbbbbbbbb" passes 20, so the b's get a line of their own, centred at 100 - 50 / 2 = 75.
    draw_text_centred(F, 100, 0, "a bbbbbbbbbb c", 20, WHOLE_TEXT);
    EXPECT_EQ(at(98, 0), 'a');
    EXPECT_EQ(at(75, H), 'b');
    EXPECT_EQ(at(100, 2 * H), 'c') << "the last word keeps its leading space when centred";
    draw_text_centred(F, 100, 100, "bbbbbbbbbb", 20, 0);
    EXPECT_EQ(at(75, 100), -1) << "count 0 draws nothing";
}

TEST_F(SyntheticFont, CentredWrapWithLeadingSpaces)
{
    // "   ccc" is 27 wide and does not fit 20: an empty first line, then "ccc" (15), then
    // "dd e" (19), the last word joining its line.
    draw_text_centred(F, 100, 0, "   ccc dd e", 20, WHOLE_TEXT);
    // The whole first row is scanned, as an empty line shows nothing anywhere.
    for (int x = 0; x < 200; x++)
        ASSERT_EQ(at(x, 0), -1) << "the first line is empty; x " << x;
    EXPECT_EQ(at(92, H), -1);
    EXPECT_EQ(at(93, H), 'c');
    EXPECT_EQ(at(91, 2 * H), 'd');
    // Spaces that fit with their word stay on the line and count in its centring: 32 wide.
    draw_text_centred(F, 100, 100, "  ab cd", 40, WHOLE_TEXT);
    // The line is 8 + 10 + 4 + 10 = 32 wide, so it starts at 100 - 16 = 84 with the first space.
    EXPECT_EQ(at(83, 100), -1);
    EXPECT_EQ(at(84, 100), ' ');
    EXPECT_EQ(at(92, 100), 'a');
    // d is at 84 + 8 + 10 + 4 + 5 = 111.
    EXPECT_EQ(at(111, 100), 'd');
}

}  // namespace
