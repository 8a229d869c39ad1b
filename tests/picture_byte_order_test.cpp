// picture_byte_order_test.cpp -- pictures keep their colours whatever order the display packs red, green and blue in
#include <gtest/gtest.h>

#include <allegro.h>
#include <string>
#include <vector>

#include "core/picture.h"
#include "picture_files.h"
#include "support.h"

namespace {

// Where the library puts each channel in 24 and 32-bit pixels; displays set these. Both orders
// keep magenta, the mask colour, where it is.
struct Shifts {
    const char *name;
    int r24, g24, b24, r32, g32, b32;
};

const Shifts USUAL = {"blue first", 16, 8, 0, 16, 8, 0};
const Shifts LAYOUTS[] = {
    {"red first", 0, 8, 16, 0, 8, 16},
    {"blue first in 24 bits, red first in 32", 16, 8, 0, 0, 8, 16},
};

void use(const Shifts &s)
{
    _rgb_r_shift_24 = s.r24, _rgb_g_shift_24 = s.g24, _rgb_b_shift_24 = s.b24;
    _rgb_r_shift_32 = s.r32, _rgb_g_shift_32 = s.g32, _rgb_b_shift_32 = s.b32;
}

// Each pixel's colour as the library reads it back under the shifts in force, the mask colour as -1.
std::vector<int> colours_of(BITMAP *b)
{
    std::vector<int> colours;
    int depth = bitmap_color_depth(b);
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            int c = getpixel(b, x, y);
            colours.push_back(c == bitmap_mask_color(b) ? -1
                                                        : getr_depth(depth, c) << 16 | getg_depth(depth, c) << 8 |
                                                              getb_depth(depth, c));
        }
    return colours;
}

std::vector<int> loaded(const std::string &path, int depth)
{
    set_color_depth(depth);
    std::string why;
    BITMAP *b = load_picture(path.c_str(), "cannot load %s", why);
    set_color_depth(32);
    EXPECT_NE(b, nullptr) << why;
    if (!b)
        return {};
    std::vector<int> colours = colours_of(b);
    destroy_bitmap(b);
    return colours;
}

// Every kind of decoding: JPEG colour and grey, PNG colour and with alpha, a 24-bit BMP.
TEST(PictureByteOrder, EveryLayoutGivesTheColoursOfTheUsualOne)
{
    ScratchDir dir;
    Image image;
    image.w = 5;
    image.h = 3;
    for (int i = 0; i < 15; i++)
        image.px.push_back({(unsigned char)(17 * i), (unsigned char)(250 - 9 * i), (unsigned char)(60 + 13 * i),
                            (unsigned char)(i % 3 ? 255 : 40)});
    dir.write("alpha.png", png_file(image, COLOUR_RGBA, 8, false, [](const Rgba &p) {
        return std::string{(char)p.r, (char)p.g, (char)p.b, (char)p.a};
    }));
    dir.write("grey.jpg", flat_jpeg(9, 7, {90, 90, 90, 255}, 1));
    const std::string shipped = QB_SOURCE_DIR "/system/images/";
    const std::string paths[] = {shipped + "bg/title_01.jpg", shipped + "tilesets/001.png",
                                 shipped + "fonts/standard.bmp", "alpha.png", "grey.jpg"};
    Restore<int> shifts[] = {Restore<int>(_rgb_r_shift_24), Restore<int>(_rgb_g_shift_24),
                             Restore<int>(_rgb_b_shift_24), Restore<int>(_rgb_r_shift_32),
                             Restore<int>(_rgb_g_shift_32), Restore<int>(_rgb_b_shift_32)};
    for (const std::string &path : paths)
        for (int depth : {32, 24, 16, 15}) {
            use(USUAL);
            std::vector<int> expected = loaded(path, depth);
            ASSERT_FALSE(expected.empty());
            for (const Shifts &s : LAYOUTS) {
                use(s);
                EXPECT_EQ(loaded(path, depth), expected) << path << " at " << depth << " bits, " << s.name;
            }
        }
}

}  // namespace
