// support.h -- small helpers shared by the unit tests
#ifndef QB_TEST_SUPPORT_H
#define QB_TEST_SUPPORT_H

#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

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

// Gives back_buffer (and the text target) a fresh 640x480 memory bitmap for one test.
struct ScratchBackBuffer {
    BITMAP *saved;
    ScratchBackBuffer();
    ~ScratchBackBuffer();
};

// Puts a generated sheet into font slot `font`: every glyph g is a solid block of
// glyph_colour(g) filling its cell, with its blue width marker at widths[g].
void make_synthetic_font(int font, int cell_width, int cell_height, const int widths[256]);
int glyph_colour(int g);
// The glyph whose colour is at (x, y) of the bitmap, or -1.
int glyph_at(BITMAP *bitmap, int x, int y);
// Reads back a line of synthetic glyphs that all advance by `advance`: from the first glyph
// pixel of row y (from x = left on), one glyph every advance pixels while there is one.
// ink_left and ink_right, when given, receive the first and last glyph pixel of the row.
std::string text_on_row(BITMAP *bitmap, int y, int advance, int left = 0, int *ink_left = nullptr,
                        int *ink_right = nullptr);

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
#endif
