// help_page_test.cpp -- help page layout checked by where ink lands in the page image
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/settings.h"
#include "core/startup.h"
#include "screens/help_page.h"
#include "support.h"
#include "text/font.h"

namespace {

// Synthetic sheets: every glyph but the space is a solid block as wide as its advance,
// in a colour of its own per font, so each inked rectangle tells which font drew what.
struct SyntheticFont {
    // One synthetic font: its slot, cell size, the inked width of every glyph but the space, and
    // its ink colour.
    int font;
    int cell_width;
    int cell_height;
    int advance;
    int red, green, blue;
};

// Inked glyph widths are 5, 10 and 6 pixels, and inked heights are the cell heights 8, 16 and 12.
// So two large glyphs make a 20 by 16 block and two medium ones a 12 by 12 block.
const SyntheticFont synthetic_fonts[] = {
    {FONT_SMALL, 8, 8, 5, 255, 0, 0},
    {FONT_LARGE, 16, 16, 10, 0, 255, 0},
    {FONT_MEDIUM, 12, 12, 6, 255, 255, 0},
};

// No synthetic font uses slot 0, so ink_colour(WHITE) falls through to white, the colour the
// heading rule is checked against.
const int WHITE = 0;  // the heading rule, in place of a font number

int ink_colour(int font)
{
    for (const SyntheticFont &f : synthetic_fonts)
        if (f.font == font)
            return makecol(f.red, f.green, f.blue);
    return makecol(255, 255, 255);
}

// Puts the synthetic sheets (or the shipped ones) in font slots 1 to 3 for one test.
class HelpPageTest : public ::testing::Test {
protected:
    ScratchFonts fonts;
    // With debug mode off, every pixel the layout leaves is magenta (checked at the end of the
    // render test), and ink_count counts everything else as ink.
    Restore<bool> debug_guard{debug_mode, false};
    HelpView view{};
    ScratchBackBuffer back;

    void SetUp() override
    {
        // Page 0 gets an image 416 pixels wide with a text margin of 10, so text runs in a
        // 396-pixel column from x 10 to 406.
        init_help_page(view, 0, 160, 64, 416, 384, 10);
    }

    void TearDown() override
    {
        // The test that runs without an image destroys it itself and leaves NULL, so this does not
        // free it twice.
        if (view.page[0])
            destroy_bitmap(view.page[0]);
    }

    void load_synthetic_fonts()
    {
        for (const SyntheticFont &f : synthetic_fonts)
            fonts.synthetic(f.font, f.cell_width, f.cell_height, f.advance, ink_colour(f.font));
    }

    int lay_out(const std::string &markup)
    {
        // A read-only stream straight over the string's bytes. It is closed before returning,
        // while the markup it reads is still alive.
        FILE *file = fmemopen(const_cast<char *>(markup.data()), markup.size(), "r");
        int y = lay_out_help_page(view, 0, file);
        fclose(file);
        return y;
    }

    // Counts every non-magenta pixel from row from_y to the bottom. From 0 it measures all ink;
    // from 384 it finds ink below the rows the browser shows.
    int ink_count(int from_y) const
    {
        BITMAP *page = view.page[0];
        int mask = makecol(255, 0, 255);
        int count = 0;
        for (int y = from_y; y < page->h; y++)
            for (int x = 0; x < page->w; x++)
                count += getpixel(page, x, y) != mask;
        return count;
    }
};

struct Ink {
    int font;  // WHITE for the heading rule
    int x, y, w, h;
};

struct LayoutCase {
    const char *name;
    std::string markup;
    std::vector<Ink> ink;  // exactly these rectangles are inked, nothing else
    int end_y;
    const char *title;
};

// The word fills the column to the last pixel, so the " b" after it must wrap. The "b" lands on
// the next 12-pixel line at y 22, the next paragraph at 22 + 24 = 46, and the end at 70.
const std::string long_word(66, 'a');  // 66 glyphs of 6 pixels fill the 396-pixel column exactly

// Headings are centred in the column. For example, h1 "ab" is 20 wide, so it sits at 10 + (396 −
// 20) / 2 = 198. Its rule sits just under the 16-pixel line at y 26, 397 pixels wide, and the
// paragraph follows at 42. A medium paragraph advances 24, which is why the second paragraph sits
// at 34. Unknown or empty tags are dropped, while their text is kept.
const LayoutCase layout_cases[] = {
    {"h1 with its line", "<h1>ab</h1><p>c</p>",
     {{FONT_LARGE, 198, 10, 20, 16}, {WHITE, 10, 26, 397, 1}, {FONT_MEDIUM, 10, 42, 6, 12}}, 66, ""},
    {"two paragraphs", "<p>ab</p>\n<p>cd</p>\n",
     {{FONT_MEDIUM, 10, 10, 12, 12}, {FONT_MEDIUM, 10, 34, 12, 12}}, 58, ""},
    {"br in a paragraph", "<p>ab<br>cd</p>", {{FONT_LARGE, 10, 10, 20, 16}, {FONT_MEDIUM, 10, 26, 12, 12}}, 50, ""},
    {"capitals are other tags", "<TITLE>x</TITLE><p>ab</P>cd</p>", {{FONT_MEDIUM, 10, 10, 24, 12}}, 34, ""},
    {"title stored, nothing drawn", "<title>Map tiles</title>", {}, 10, "Map tiles"},
    {"h6 advances by the 16-pixel line", "<h6>ab</h6><p>c</p>",
     {{FONT_SMALL, 203, 10, 10, 8}, {FONT_MEDIUM, 10, 34, 6, 12}}, 58, ""},
    {"empty elements still advance", "<p></p><br><h2></h2><h1></h1><p>a<>b</p>",
     {{WHITE, 10, 98, 397, 1}, {FONT_MEDIUM, 10, 114, 12, 12}}, 138, ""},
    {"tag with a space, stray >", "<p class=x>a>b</p junk>", {{FONT_MEDIUM, 10, 10, 18, 12}}, 34, ""},
    {"end of file inside a tag", "<p>ab</p><br", {{FONT_MEDIUM, 10, 10, 12, 12}}, 34, ""},
    {"end of file after a name and space", "<p>ab</p><br x", {{FONT_MEDIUM, 10, 10, 12, 12}}, 34, ""},
    {"unclosed content is never drawn", "<p>ab</p", {}, 10, ""},
    {"line end drawn as a glyph, no break", "<p>a\nb</p>", {{FONT_MEDIUM, 10, 10, 18, 12}}, 34, ""},
    {"text outside elements dropped", "ab<p>cd</p>ef<h2>gh</h2>",
     {{FONT_MEDIUM, 10, 10, 12, 12}, {FONT_LARGE, 198, 34, 20, 16}}, 66, ""},
    {"closing tag takes all since the last", "<p>ab<h2>cd</h2>ef</p>", {{FONT_LARGE, 188, 10, 40, 16}}, 66, ""},
    {"wrapped paragraph moves the next block", "<p>" + long_word + " b</p><p>c</p>",
     {{FONT_MEDIUM, 10, 10, 396, 12}, {FONT_MEDIUM, 10, 22, 6, 12}, {FONT_MEDIUM, 10, 46, 6, 12}}, 70, ""},
};

// Every expected rectangle must be solid in its font's colour, and the page's whole ink count must
// equal their summed areas. Since no two expected rectangles overlap, equal totals prove nothing
// is inked outside them.
TEST_F(HelpPageTest, InkLandsWhereTheMarkupSays)
{
    load_synthetic_fonts();
    for (const LayoutCase &c : layout_cases) {
        SCOPED_TRACE(c.name);
        view.title[0].clear();
        EXPECT_EQ(lay_out(c.markup), c.end_y);
        EXPECT_EQ(view.title[0], c.title);
        int area = 0;
        for (const Ink &ink : c.ink) {
            int colour = ink_colour(ink.font);
            int wrong = 0;
            for (int y = ink.y; y < ink.y + ink.h; y++)
                for (int x = ink.x; x < ink.x + ink.w; x++)
                    wrong += getpixel(view.page[0], x, y) != colour;
            EXPECT_EQ(wrong, 0) << "rectangle at " << ink.x << "," << ink.y;
            area += ink.w * ink.h;
        }
        EXPECT_EQ(ink_count(0), area) << "ink outside the expected rectangles";
        // Laying out a page must leave text drawing aimed at the back buffer again.
        EXPECT_EQ(text_target, back_buffer);
    }
}

TEST_F(HelpPageTest, RenderReadsTheTopicAndRedrawsThePage)
{
    load_synthetic_fonts();
    ScratchDir dir;
    // The second topic has no title, to check that the title from the earlier page survives.
    dir.write("manual/first.txt", "<title>First</title><p>ab</p>");
    dir.write("manual/second.txt", "<h2>c</h2>");
    view.base_path = "manual/";
    EXPECT_EQ(view.page[0]->w, 416);
    EXPECT_EQ(view.page[0]->h, HELP_PAGE_HEIGHT);

    // The topic is read from the view's base path plus the topic name plus ".txt", here
    // "manual/first.txt".
    render_help_page(view, 0, "first");
    EXPECT_EQ(getpixel(view.page[0], 10, 10), ink_colour(FONT_MEDIUM));
    render_help_page(view, 0, "second");
    EXPECT_EQ(view.title[0], "First") << "a page without a title keeps the one before";
    EXPECT_EQ(getpixel(view.page[0], 203, 10), ink_colour(FONT_LARGE));
    // 10 × 16 is exactly the one large "c", so the page is cleared before each layout and the
    // first page's "ab" is gone.
    EXPECT_EQ(ink_count(0), 10 * 16) << "the first page's ink is gone";

    // The bottom row is black in debug mode and magenta without it, which shows the clear reaches
    // the page's last row in both modes.
    debug_mode = true;
    render_help_page(view, 0, "second");
    EXPECT_EQ(getpixel(view.page[0], 0, HELP_PAGE_HEIGHT - 1), makecol(0, 0, 0));
    debug_mode = false;
    render_help_page(view, 0, "second");
    EXPECT_EQ(getpixel(view.page[0], 0, HELP_PAGE_HEIGHT - 1), makecol(255, 0, 255));
}

// Without memory for the page image the page is still read, for its title, and nothing is drawn.
TEST_F(HelpPageTest, APageWithoutItsImageIsReadButNotDrawn)
{
    load_synthetic_fonts();
    // Set to NULL after freeing, so layout finds no image and TearDown skips it.
    destroy_bitmap(view.page[0]);
    view.page[0] = NULL;
    int y = lay_out("<title>Alone</title><h1>a</h1><p>ab</p>");
    EXPECT_EQ(view.title[0], "Alone");
    EXPECT_GT(y, 10);
    EXPECT_EQ(text_target, back_buffer);
    // 203 is where a centred large "a" would land: 10 + (396 − 10) / 2. Its absence shows the text
    // was not redirected to the screen buffer.
    EXPECT_EQ(getpixel(back_buffer, 203, 10), 0) << "nothing lands on the screen instead";
}

TEST_F(HelpPageTest, MissingPageEndsTheProgram)
{
    ScratchDir dir;
    // Writing a file inside "folder.txt/" makes that name a directory. So the topic "folder" names
    // something that exists but is not a readable page, and it must end the program exactly as a
    // missing file does.
    dir.write("manual/folder.txt/inside.txt", "");
    view.base_path = "manual/";
    const char *message = "Cannot find the requested file for the help guide, or it may be corrupt\\.";
    for (const char *topic : {"nowhere", "folder"}) {
        SCOPED_TRACE(topic);
        EXPECT_FATAL(render_help_page(view, 0, topic), 255, message);
    }
}

// The browser shows only the top 384 rows of a page: every shipped page must fit in them.
TEST_F(HelpPageTest, ShippedPagesFitTheBrowser)
{
    // An empty prefix reads the shipped fonts relative to the working folder, the same folder the
    // page paths below start from.
    load_shipped_fonts("");
    const char *dump = getenv("QB_HELP_DUMP");  // a folder: each page is saved there as a PNG to look at
    // Five languages times three topics make 15 pages, each of which must open, have a title, draw
    // some ink, and draw none at or below row 384.
    for (const char *code : {"EN", "DU", "SW", "SP", "XX"})
        for (const char *topic : {"index", "vave_rodiz", "about"}) {
            SCOPED_TRACE(std::string(code) + "/" + topic);
            view.base_path = std::string("system/text/") + code + "/manual/";
            view.title[0].clear();
            std::string path = view.base_path + topic + ".txt";
            FILE *file = fopen(path.c_str(), "rt");
            ASSERT_TRUE(file) << path;
            int end_y = lay_out_help_page(view, 0, file);
            fclose(file);
            EXPECT_FALSE(view.title[0].empty()) << "the browser's title bar names the page";
            EXPECT_EQ(ink_count(384), 0) << "ink below the shown part; the last block ends at " << end_y;
            EXPECT_GT(ink_count(0), 0);
            if (dump) {
                // The dump re-renders in debug mode so unused space is black. A red line at row
                // 384 marks where the browser cuts the page off.
                debug_mode = true;
                render_help_page(view, 0, topic);
                debug_mode = false;
                BITMAP *shot = create_bitmap(416, 420);
                blit(view.page[0], shot, 0, 0, 0, 0, 416, 420);
                hline(shot, 0, 384, 415, makecol(255, 0, 0));
                save_bitmap((std::string(dump) + "/" + code + "_" + topic + ".png").c_str(), shot, NULL);
                destroy_bitmap(shot);
            }
        }
}

}  // namespace
