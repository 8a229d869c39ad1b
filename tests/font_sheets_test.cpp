// font_sheets_test.cpp -- the shipped glyph sheets hold every printable Latin-1 glyph, cleanly masked
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "support.h"
#include "text/font.h"

// A case is shown in failure messages by its sheet's file.
static void PrintTo(const FontFile &sheet, std::ostream *out)
{
    *out << sheet.file;
}

namespace {

const int SLOT = 9;  // a slot the program never loads, so the real fonts stay as other tests left them

bool printable(int g)
{
    return (g >= 32 && g <= 126) || g >= 160;
}

bool blank(int g)
{
    return g == 32 || g == 160;  // space and no-break space
}

// Loads one shipped sheet into the spare slot and puts the slot back afterwards.
class ShippedSheet : public ::testing::TestWithParam<FontFile> {
protected:
    ScratchFonts fonts;
    FontSheet *font = nullptr;
    void SetUp() override
    {
        const FontFile &c = GetParam();
        std::string path = std::string(DATA_FOLDER FONT_FOLDER) + c.file;
        ASSERT_TRUE(exists(path.c_str())) << path << " is made by tools/make_fonts.py";
        load_font_sheet(SLOT, path.c_str(), c.cell_width, c.cell_height);
        font = &font_sheets[SLOT];
    }
    int cell_left(int g) const { return glyph_cell(font->cell_width, font->cell_height, g).x; }
    int cell_top(int g) const { return glyph_cell(font->cell_width, font->cell_height, g).y; }
    bool masked(int colour) const { return colour == makecol(255, 0, 255); }
    // Ink columns of glyph g: the leftmost and rightmost column holding a non-mask pixel, or -1.
    void ink_columns(int g, int &first, int &last) const
    {
        first = last = -1;
        for (int j = 0; j < font->cell_height; j++)
            for (int i = 0; i < font->cell_width; i++)
                if (!masked(getpixel(font->sheet, cell_left(g) + i, cell_top(g) + j))) {
                    if (first < 0 || i < first)
                        first = i;
                    if (i > last)
                        last = i;
                }
    }
};

TEST_P(ShippedSheet, HasTheGridSize)
{
    EXPECT_EQ(font->sheet->w, 17 * font->cell_width);
    EXPECT_EQ(font->sheet->h, 17 * font->cell_height + 16);
}

// Every printable glyph has ink and an advance that clears its ink, so neighbours never overlap;
// the blanks move the pen without ink, and control codes neither draw nor move it.
TEST_P(ShippedSheet, PrintableGlyphsHaveInkAndAnAdvanceBeyondIt)
{
    for (int g = 0; g < GLYPH_COUNT; g++) {
        SCOPED_TRACE(g);
        int width = font->glyph_widths[g];
        int first, last;
        ink_columns(g, first, last);
        if (!printable(g)) {
            EXPECT_EQ(width, 0);
            EXPECT_EQ(last, -1) << "a control code has ink";
        } else if (blank(g)) {
            EXPECT_GT(width, 0);
            EXPECT_LT(width, font->cell_width / 2);
            EXPECT_EQ(last, -1) << "a blank has ink";
        } else {
            EXPECT_GE(width, 1);
            EXPECT_LE(width, font->cell_width);
            if (last < 0) {
                ADD_FAILURE() << "no ink";
                continue;
            }
            EXPECT_LE(first, 1) << "ink starts late in its cell";
            EXPECT_TRUE(last < width || width == font->cell_width) << "ink reaches column " << last;
        }
    }
}

// Masked drawing copies every other colour as it is, so a blended fringe pixel would show as a
// tinted halo; blue belongs only on marker lines, and only once on each.
TEST_P(ShippedSheet, UsesOnlyMaskMarkerAndGlyphColours)
{
    const int w = font->cell_width, h = font->cell_height;
    const int blue = makecol(0, 0, 255);
    const int fill = makecol(255, 246, 222), rim = makecol(22, 16, 12);
    int blue_on_line[GLYPH_COUNT] = {};
    int tones[2] = {0, 0};
    for (int y = 0; y < font->sheet->h; y++)
        for (int x = 0; x < font->sheet->w; x++) {
            int colour = getpixel(font->sheet, x, y);
            if (masked(colour))
                continue;
            bool in_grid = x >= w && y >= h;
            bool marker_line = in_grid && (y + 1) % (h + 1) == 0;
            int g = in_grid ? ((y + 1) / (h + 1) - 1) * 16 + (x / w - 1) : -1;
            if (colour == blue && marker_line) {
                blue_on_line[g]++;
            } else if ((colour == fill || colour == rim) && in_grid && !marker_line) {
                tones[colour == rim]++;
            } else {
                ADD_FAILURE() << "stray colour " << std::hex << colour << std::dec << " at " << x << ","
                              << y;
                return;
            }
        }
    for (int g = 0; g < GLYPH_COUNT; g++)
        EXPECT_EQ(blue_on_line[g], font->glyph_widths[g] < w ? 1 : 0) << "marker line of glyph " << g;
    EXPECT_GT(tones[0], 0) << "no fill pixels";
    EXPECT_GT(tones[1], 0) << "no outline pixels";
}

// The light fill of one glyph as rows of booleans; the outline is left out, since it is what
// separates a mark from its letter.
struct Shape {
    int width = 0, height = 0;
    std::vector<std::vector<bool>> ink;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[y][x]; }
    int top() const
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (ink[y][x])
                    return y;
        return -1;
    }
    int bottom() const
    {
        for (int y = height - 1; y >= 0; y--)
            for (int x = 0; x < width; x++)
                if (ink[y][x])
                    return y;
        return -1;
    }
    // The separate runs of ink along row y, as first columns.
    std::vector<int> runs(int y) const
    {
        std::vector<int> starts;
        for (int x = 0; x < width; x++)
            if (at(x, y) && !at(x - 1, y))
                starts.push_back(x);
        return starts;
    }
    double mean_x(int y) const
    {
        double sum = 0;
        int n = 0;
        for (int x = 0; x < width; x++)
            if (at(x, y)) {
                sum += x;
                n++;
            }
        return n ? sum / n : -1;
    }
    // The highest row holding a hole: a pixel without ink that cannot reach the cell's edge
    // through other pixels without ink. -1 when there is none.
    int highest_hole() const
    {
        std::vector<std::vector<bool>> open(height, std::vector<bool>(width, false));
        std::vector<std::pair<int, int>> todo;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (!ink[y][x] && (x == 0 || y == 0 || x == width - 1 || y == height - 1)) {
                    open[y][x] = true;
                    todo.push_back({x, y});
                }
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto &d : step) {
                int nx = x + d[0], ny = y + d[1];
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && !ink[ny][nx] && !open[ny][nx]) {
                    open[ny][nx] = true;
                    todo.push_back({nx, ny});
                }
            }
        }
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (!ink[y][x] && !open[y][x])
                    return y;
        return -1;
    }
    // Pieces of ink that touch along an edge or a corner, as (top, bottom, pixel count).
    std::vector<std::vector<int>> pieces() const
    {
        std::vector<std::vector<bool>> seen(height, std::vector<bool>(width, false));
        std::vector<std::vector<int>> found;
        for (int y0 = 0; y0 < height; y0++)
            for (int x0 = 0; x0 < width; x0++) {
                if (!ink[y0][x0] || seen[y0][x0])
                    continue;
                std::vector<int> piece = {y0, y0, 0};
                std::vector<std::pair<int, int>> todo = {{x0, y0}};
                seen[y0][x0] = true;
                while (!todo.empty()) {
                    auto [x, y] = todo.back();
                    todo.pop_back();
                    piece[0] = std::min(piece[0], y);
                    piece[1] = std::max(piece[1], y);
                    piece[2]++;
                    for (int dy = -1; dy <= 1; dy++)
                        for (int dx = -1; dx <= 1; dx++)
                            if (at(x + dx, y + dy) && !seen[y + dy][x + dx]) {
                                seen[y + dy][x + dx] = true;
                                todo.push_back({x + dx, y + dy});
                            }
                }
                found.push_back(piece);
            }
        return found;
    }
    bool operator==(const Shape &o) const { return ink == o.ink; }
};

class ShippedGlyphs : public ShippedSheet {
protected:
    Shape shape(int g) const
    {
        Shape s;
        s.width = font->cell_width;
        s.height = font->cell_height;
        s.ink.assign(s.height, std::vector<bool>(s.width, false));
        const int fill = makecol(255, 246, 222);
        for (int y = 0; y < s.height; y++)
            for (int x = 0; x < s.width; x++)
                s.ink[y][x] = getpixel(font->sheet, cell_left(g) + x, cell_top(g) + y) == fill;
        return s;
    }
};

enum Mark { GRAVE, ACUTE, CIRCUMFLEX, TILDE, DIAERESIS, RING, CEDILLA };

struct AccentCase {
    int code;
    char letter;
    Mark mark;
};

const AccentCase ACCENTED[] = {
    {192, 'A', GRAVE},      {193, 'A', ACUTE},      {194, 'A', CIRCUMFLEX}, {195, 'A', TILDE},
    {196, 'A', DIAERESIS},  {197, 'A', RING},       {199, 'C', CEDILLA},    {200, 'E', GRAVE},
    {201, 'E', ACUTE},      {202, 'E', CIRCUMFLEX}, {203, 'E', DIAERESIS},  {204, 'I', GRAVE},
    {205, 'I', ACUTE},      {206, 'I', CIRCUMFLEX}, {207, 'I', DIAERESIS},  {209, 'N', TILDE},
    {210, 'O', GRAVE},      {211, 'O', ACUTE},      {212, 'O', CIRCUMFLEX}, {213, 'O', TILDE},
    {214, 'O', DIAERESIS},  {217, 'U', GRAVE},      {218, 'U', ACUTE},      {219, 'U', CIRCUMFLEX},
    {220, 'U', DIAERESIS},  {221, 'Y', ACUTE},      {224, 'a', GRAVE},      {225, 'a', ACUTE},
    {226, 'a', CIRCUMFLEX}, {227, 'a', TILDE},      {228, 'a', DIAERESIS},  {229, 'a', RING},
    {231, 'c', CEDILLA},    {232, 'e', GRAVE},      {233, 'e', ACUTE},      {234, 'e', CIRCUMFLEX},
    {235, 'e', DIAERESIS},  {236, 'i', GRAVE},      {237, 'i', ACUTE},      {238, 'i', CIRCUMFLEX},
    {239, 'i', DIAERESIS},  {241, 'n', TILDE},      {242, 'o', GRAVE},      {243, 'o', ACUTE},
    {244, 'o', CIRCUMFLEX}, {245, 'o', TILDE},      {246, 'o', DIAERESIS},  {249, 'u', GRAVE},
    {250, 'u', ACUTE},      {251, 'u', CIRCUMFLEX}, {252, 'u', DIAERESIS},  {253, 'y', ACUTE},
    {255, 'y', DIAERESIS},
};

// The code of the same letter carrying the other mark, or 0.
int sibling(char letter, Mark mark)
{
    for (const AccentCase &c : ACCENTED)
        if (c.letter == letter && c.mark == mark)
            return c.code;
    return 0;
}

// The letter whose top a mark must clear: the small i's marks take the place of its dot, so they
// need only rise over the other small letters.
char clears(char letter)
{
    return letter == 'i' ? 'u' : letter;
}

// Each accented letter is its plain letter with a mark of the right kind in the right place: above
// it (below for the cedilla), and told apart from the other marks the same letter takes.
TEST_P(ShippedGlyphs, AccentedLettersCarryTheirMark)
{
    for (const AccentCase &c : ACCENTED) {
        SCOPED_TRACE(c.code);
        Shape glyph = shape(c.code), plain = shape(c.letter);
        EXPECT_FALSE(glyph == plain) << "drawn as the plain letter";
        for (const AccentCase &other : ACCENTED) {
            if (other.letter == c.letter && other.code != c.code) {
                EXPECT_FALSE(glyph == shape(other.code)) << "drawn like " << other.code;
            }
        }
        if (c.mark == CEDILLA) {
            EXPECT_GT(glyph.bottom(), plain.bottom()) << "no mark under the letter";
            continue;
        }
        int top = glyph.top();
        ASSERT_LT(top, shape(clears(c.letter)).top()) << "no mark over the letter";
        switch (c.mark) {
        case GRAVE:
            EXPECT_LT(glyph.mean_x(top), glyph.mean_x(top + 1)) << "the grave must fall to the right";
            break;
        case ACUTE:
            EXPECT_GT(glyph.mean_x(top), glyph.mean_x(top + 1)) << "the acute must fall to the left";
            break;
        case CIRCUMFLEX: {
            std::vector<int> peak = glyph.runs(top), feet = glyph.runs(top + 1);
            EXPECT_EQ(peak.size(), 1u) << "a circumflex has one peak";
            EXPECT_EQ(feet.size(), 2u) << "and two feet";
            break;
        }
        case TILDE:
            EXPECT_EQ(glyph.runs(top).size(), 2u) << "a tilde waves";
            EXPECT_EQ(glyph.runs(top + 1).size(), 2u) << "a tilde waves";
            break;
        case DIAERESIS:
            EXPECT_EQ(glyph.runs(top).size(), 2u) << "a diaeresis has two dots";
            break;
        case RING: {
            // The ring stands as high as the letter's other marks, not in the letter's own apex.
            int hole = glyph.highest_hole();
            int dots = shape(sibling(c.letter, DIAERESIS)).top();
            EXPECT_GE(hole, 0) << "a ring has a hole";
            EXPECT_LE(hole, dots + 1) << "the ring's hole lies in the letter, not over it";
            break;
        }
        default:
            break;
        }
    }
}

// The Spanish opening marks are the closing ones turned over, with their dot on top, and the
// guillemets point the way they should.
TEST_P(ShippedGlyphs, InvertedMarksAndGuillemetsFaceTheRightWay)
{
    const struct {
        int code;
        bool dot_on_top;
    } dotted[] = {{'!', false}, {'?', false}, {161, true}, {191, true}};
    for (const auto &c : dotted) {
        SCOPED_TRACE(c.code);
        std::vector<std::vector<int>> pieces = shape(c.code).pieces();
        ASSERT_EQ(pieces.size(), 2u);
        const std::vector<int> &dot = pieces[0][2] < pieces[1][2] ? pieces[0] : pieces[1];
        const std::vector<int> &body = pieces[0][2] < pieces[1][2] ? pieces[1] : pieces[0];
        if (c.dot_on_top) {
            EXPECT_LT(dot[1], body[0]);
        } else {
            EXPECT_GT(dot[0], body[1]);
        }
    }
    for (int code : {171, 187}) {
        SCOPED_TRACE(code);
        Shape s = shape(code);
        int top = s.top(), middle = (s.top() + s.bottom()) / 2;
        ASSERT_GE(top, 0) << "no ink";
        ASSERT_FALSE(s.runs(middle).empty()) << "no ink across the middle";
        if (code == 171) {
            EXPECT_LT(s.runs(middle).front(), s.runs(top).front()) << "points left";
        } else {
            EXPECT_GT(s.runs(middle).back(), s.runs(top).back()) << "points right";
        }
    }
}

// Cases are named after the sheet's file, so their names stay the same in every build.
std::string sheet_name(const ::testing::TestParamInfo<FontFile> &info)
{
    std::string file = info.param.file;
    return file.substr(0, file.rfind('.'));
}

INSTANTIATE_TEST_SUITE_P(Fonts, ShippedSheet, ::testing::ValuesIn(shipped_fonts), sheet_name);
INSTANTIATE_TEST_SUITE_P(Fonts, ShippedGlyphs, ::testing::ValuesIn(shipped_fonts), sheet_name);

}  // namespace
