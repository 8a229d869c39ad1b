// support.h -- small helpers shared by the unit tests
#ifndef QB_TEST_SUPPORT_H
#define QB_TEST_SUPPORT_H

#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "picture_files.h"
#include "text/font.h"

// A scratch folder that the test works in; removed with everything in it afterwards.
struct ScratchDir {
    std::string path;
    std::string old_cwd;
    ScratchDir();
    ~ScratchDir();
    void write(const std::string &relative, const std::string &content) const;
    // A picture of one colour (as makecol gives it), saved as a paint program would: 24 bits.
    void write_picture(const std::string &relative, int width, int height, int colour) const;
    // The normal, pressed and hovered pictures of button `name`, where create_button looks for them.
    void write_button(const std::string &name, int width, int height, int up, int down, int hover) const;
    void write_button(const std::string &name, int width, int height, int colour) const;
};

// Keeps a global's value and puts it back when it goes; given a value, sets the global to it meanwhile.
template <class T>
struct Restore {
    T &global;
    const T saved;
    explicit Restore(T &global) : global(global), saved(global) {}
    Restore(T &global, const T &value) : Restore(global) { this->global = value; }
    ~Restore() { global = saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;
};

// Gives back_buffer (and the text target) a fresh 640x480 memory bitmap for one test.
struct ScratchBackBuffer {
    BITMAP *saved;
    ScratchBackBuffer();
    ~ScratchBackBuffer();
};

const int EACH_GLYPH_COLOUR = -1;  // a synthetic sheet's ink: glyph_colour(g) for each glyph g

// Puts a generated sheet into font slot `font`, freeing the one there: glyph g advances widths[g]
// pixels, its blue marker there when narrower than the cell. With EACH_GLYPH_COLOUR every glyph g
// is a block of glyph_colour(g) filling its cell; with a colour, every glyph but the space is a
// block of that colour as wide as its advance.
void make_synthetic_font(int font, int cell_width, int cell_height, const int widths[GLYPH_COUNT],
                         int ink = EACH_GLYPH_COLOUR);
int glyph_colour(int g);

// The font slots for one test: saved when it is made and put back when it goes, with the sheets
// made or loaded in between freed. Meanwhile the test fills slots as it likes: synthetic sheets,
// load_font_sheet, load_shipped_fonts.
struct ScratchFonts {
    FontSheet saved[FONT_SLOTS];
    ScratchFonts();
    ~ScratchFonts();
    ScratchFonts(const ScratchFonts &) = delete;
    ScratchFonts &operator=(const ScratchFonts &) = delete;
    // A generated sheet in slot `font`, as make_synthetic_font makes it.
    void synthetic(int font, int cell_width, int cell_height, const int widths[GLYPH_COUNT],
                   int ink = EACH_GLYPH_COLOUR);
    // The same with every glyph `advance` pixels wide.
    void synthetic(int font, int cell_width, int cell_height, int advance, int ink = EACH_GLYPH_COLOUR);
};

// The glyph whose colour is at (x, y) of the bitmap, or -1.
int glyph_at(BITMAP *bitmap, int x, int y);
// Reads back a line of synthetic glyphs that all advance by `advance`: from the first glyph
// pixel of row y (from x = left on), one glyph every advance pixels while there is one.
// ink_left and ink_right, when given, receive the first and last glyph pixel of the row.
std::string text_on_row(BITMAP *bitmap, int y, int advance, int left = 0, int *ink_left = nullptr,
                        int *ink_right = nullptr);

const int NO_BUTTON = -1;
// What one frame leaves for a screen to handle, as refresh_frame latches it: a click on button
// (or NO_BUTTON) and, when escape is set, a release of Esc.
void latch_frame_input(int button, bool escape);

// A test name made of the words of text, each capitalised ("lone # starts" gives
// LoneHashStarts), so that CTest names stay the same from build to build.
std::string test_name_of(const std::string &text);

// Names a parameterised case after its `name` field.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case> &info)
{
    return test_name_of(info.param.name);
}

// Expects statement to end the process with code and a message matching regex.
// Without a display the message goes to standard output, so it is sent to
// standard error, where the death test looks.
#define EXPECT_FATAL(statement, code, regex) \
    EXPECT_EXIT({ dup2(2, 1); statement; }, ::testing::ExitedWithCode(code), regex)

// The pixels of a bitmap of any depth, each opaque.
Image image_of(BITMAP *bitmap);

#endif
