// support.cpp -- scratch folders, pictures, bitmaps and font slots for the unit tests
#include "support.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "core/frame.h"
#include "core/paths.h"
#include "core/startup.h"
#include "text/font.h"
#include "widgets/button.h"

// mkdtemp creates the folder and rewrites the six X's in place, so the pattern must be a writable
// array. The working directory then moves into the folder, so relative paths such as
// "system/text/..." used by the code under test resolve inside it.
ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/qb_test_XXXXXX";
    path = mkdtemp(pattern);
    old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
}

ScratchDir::~ScratchDir()
{
    // The old directory comes back before the removal, so the folder being deleted is never the
    // current one.
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(path);
}

void ScratchDir::write(const std::string &relative, const std::string &content) const
{
    // The path is joined to the absolute scratch path rather than the working directory, and
    // missing parent folders are made first; binary mode keeps the bytes exactly as given.
    std::filesystem::path file = std::filesystem::path(path) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

void ScratchDir::write_picture(const std::string &relative, int width, int height, int colour) const
{
    std::filesystem::path file = std::filesystem::path(path) / relative;
    std::filesystem::create_directories(file.parent_path());
    // The picture is always 24 bits, whatever depth main set, so makecol's colour is split into
    // red, green and blue and rebuilt with makecol24; save_bitmap returns 0 on success.
    BITMAP *picture = create_bitmap_ex(24, width, height);
    clear_to_color(picture, makecol24(getr(colour), getg(colour), getb(colour)));
    EXPECT_EQ(save_bitmap(file.c_str(), picture, NULL), 0) << file;
    destroy_bitmap(picture);
}

void ScratchDir::write_button(const std::string &name, int width, int height, int up, int down, int hover) const
{
    // The two folder macros and the name form the stem, and the suffixes _u, _d and _h give the
    // up, down and hover pictures.
    std::string stem = DATA_FOLDER BUTTON_FOLDER + name;
    write_picture(stem + "_u.png", width, height, up);
    write_picture(stem + "_d.png", width, height, down);
    write_picture(stem + "_h.png", width, height, hover);
}

void ScratchDir::write_button(const std::string &name, int width, int height, int colour) const
{
    write_button(name, width, height, colour, colour, colour);
}

// saved takes the old back_buffer before it is replaced, and text drawing is pointed at the new
// bitmap, so the destructor can free this one and put both back.
ScratchBackBuffer::ScratchBackBuffer() : saved(back_buffer)
{
    back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_bitmap(back_buffer);
    set_text_target(back_buffer);
}

ScratchBackBuffer::~ScratchBackBuffer()
{
    destroy_bitmap(back_buffer);
    back_buffer = saved;
    set_text_target(back_buffer);
}

// The glyph number rides in red, with green 100 and blue 50 as a tag; glyph 65 is drawn as
// makecol(65, 100, 50) and glyph_at reads back 65.
int glyph_colour(int g)
{
    return makecol(g, 100, 50);
}

int glyph_at(BITMAP *bitmap, int x, int y)
{
    // Any pixel without the green and blue tag, such as background or a marker, answers -1.
    int c = getpixel(bitmap, x, y);
    if (getg(c) != 100 || getb(c) != 50)
        return -1;
    return getr(c);
}

// The first and last tagged pixels are found from the two ends of the row. Reading then steps by
// advance and stops at the first untagged pixel, so a gap ends the text while ink_right still
// reaches past it. With advance 8 and glyphs at x=10 and 18, it reads two characters.
std::string text_on_row(BITMAP *bitmap, int y, int advance, int left, int *ink_left, int *ink_right)
{
    int x = left;
    while (x < bitmap->w && glyph_at(bitmap, x, y) < 0)
        x++;
    int last = bitmap->w - 1;
    while (last >= x && glyph_at(bitmap, last, y) < 0)
        last--;
    if (ink_left)
        *ink_left = x;
    if (ink_right)
        *ink_right = last;
    std::string text;
    for (; x < bitmap->w && glyph_at(bitmap, x, y) >= 0; x += advance)
        text += (char)glyph_at(bitmap, x, y);
    return text;
}

void make_synthetic_font(int font, int cell_width, int cell_height, const int widths[GLYPH_COUNT], int ink)
{
    FontSheet &f = font_sheets[font];
    if (f.sheet)
        destroy_bitmap(f.sheet);
    // The sheet is magenta everywhere no glyph is drawn; glyph_cell gives each glyph's top-left
    // corner within it.
    f.sheet = create_bitmap(17 * cell_width, 17 * cell_height + 16);
    clear_to_color(f.sheet, makecol(255, 0, 255));
    for (int g = 0; g < GLYPH_COUNT; g++) {
        auto [x, y] = glyph_cell(cell_width, cell_height, g);
        if (ink == EACH_GLYPH_COLOUR)
            rectfill(f.sheet, x, y, x + cell_width - 1, y + cell_height - 1, glyph_colour(g));
        else if (g != ' ' && widths[g] > 0)
            rectfill(f.sheet, x, y, x + widths[g] - 1, y + cell_height - 1, ink);
        // A glyph narrower than its cell gets a blue pixel one row above the cell at its width,
        // which measure_glyph_widths reads back; a full-width glyph has none.
        if (widths[g] < cell_width)
            putpixel(f.sheet, x + widths[g], y - 1, makecol(0, 0, 255));
    }
    f.cell_width = cell_width;
    f.cell_height = cell_height;
    measure_glyph_widths(f);
}

ScratchFonts::ScratchFonts()
{
    // Only the FontSheet records are copied, so the bitmaps they point to are shared with the
    // slots, not duplicated.
    std::copy(std::begin(font_sheets), std::end(font_sheets), saved);
}

ScratchFonts::~ScratchFonts()
{
    // A sheet still equal to the saved one belonged to the slot before the test and is kept; any
    // other was made or loaded during the test and is freed.
    for (int font = 0; font < FONT_SLOTS; font++)
        if (font_sheets[font].sheet && font_sheets[font].sheet != saved[font].sheet)
            destroy_bitmap(font_sheets[font].sheet);
    std::copy(std::begin(saved), std::end(saved), font_sheets);
}

void ScratchFonts::synthetic(int font, int cell_width, int cell_height, const int widths[GLYPH_COUNT], int ink)
{
    // Clearing the pointer stops make_synthetic_font from destroying the pre-test sheet; a sheet
    // the test made earlier is still freed there.
    if (font_sheets[font].sheet == saved[font].sheet)
        font_sheets[font].sheet = NULL;  // the saved sheet is not ours to free
    make_synthetic_font(font, cell_width, cell_height, widths, ink);
}

void ScratchFonts::synthetic(int font, int cell_width, int cell_height, int advance, int ink)
{
    int widths[GLYPH_COUNT];
    std::fill(std::begin(widths), std::end(widths), advance);
    synthetic(font, cell_width, cell_height, widths, ink);
}

void latch_frame_input(int button, bool escape)
{
    if (button != NO_BUTTON)
        button_pool[button].clicked = 1;
    // Esc is assigned rather than only set, so passing false clears a release left over from an
    // earlier frame.
    key_release_latch[KEY_ESC] = escape;
}

std::string test_name_of(const std::string &text)
{
    std::string name;
    bool word_start = true;
    // Bytes are read as unsigned char so isalnum and toupper get valid values for bytes above 127.
    // "map_editor" gives MapEditor; characters other than '#', letters and digits are dropped but
    // start a new word.
    for (unsigned char c : text) {
        if (c == '#') {
            name += "Hash";
            word_start = true;
        } else if (isalnum(c)) {
            name += word_start ? (char)toupper(c) : (char)c;
            word_start = false;
        } else {
            word_start = true;
        }
    }
    return name;
}

Image image_of(BITMAP *bitmap)
{
    // Channels are read at the bitmap's own depth, so 24-bit and 32-bit bitmaps both come out
    // right. Pixels are stored row by row from the top, with alpha always 255.
    int depth = bitmap_color_depth(bitmap);
    Image image;
    image.w = bitmap->w;
    image.h = bitmap->h;
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++) {
            int c = getpixel(bitmap, x, y);
            image.px.push_back({(unsigned char)getr_depth(depth, c), (unsigned char)getg_depth(depth, c),
                                (unsigned char)getb_depth(depth, c), 255});
        }
    return image;
}
