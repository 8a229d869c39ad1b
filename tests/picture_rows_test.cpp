// picture_rows_test.cpp -- pictures brought into the display's depth row by row give the very bytes of a pixel-by-pixel conversion
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/picture.h"

namespace {

const int HALF_OPAQUE = 128;

// The conversion as it was first written, one library call per pixel: the reference.
BITMAP *converted_pixel_by_pixel(BITMAP *decoded, const PictureColour *palette, bool has_alpha)
{
    int from = bitmap_color_depth(decoded), depth = get_color_depth();
    BITMAP *picture = create_bitmap_ex(depth, decoded->w, decoded->h);
    int mask = bitmap_mask_color(picture);
    bool alpha = false;
    if (from == 32 && has_alpha)
        for (int y = 0; y < decoded->h; y++)
            for (int x = 0; x < decoded->w; x++)
                if (geta32(getpixel(decoded, x, y)) != 0)
                    alpha = true;
    for (int y = 0; y < decoded->h; y++) {
        for (int x = 0; x < decoded->w; x++) {
            int c = getpixel(decoded, x, y);
            int colour;
            if (from == 8)
                colour = makecol_depth(depth, palette[c].r, palette[c].g, palette[c].b);
            else if (alpha && geta32(c) < HALF_OPAQUE)
                colour = mask;
            else
                colour = makecol_depth(depth, getr_depth(from, c), getg_depth(from, c), getb_depth(from, c));
            putpixel(picture, x, y, colour);
        }
    }
    return picture;
}

BITMAP *copy_of(BITMAP *bitmap)
{
    BITMAP *copy = create_bitmap_ex(bitmap_color_depth(bitmap), bitmap->w, bitmap->h);
    blit(bitmap, copy, 0, 0, 0, 0, bitmap->w, bitmap->h);
    return copy;
}

// Where the two first differ, or "" when they hold the same bytes.
std::string first_difference(BITMAP *a, BITMAP *b)
{
    if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b))
        return "sizes or depths differ";
    int bytes = a->w * ((bitmap_color_depth(a) + 7) / 8);
    for (int y = 0; y < a->h; y++)
        if (memcmp(a->line[y], b->line[y], bytes) != 0)
            return "row " + std::to_string(y);
    return "";
}

// Runs both conversions on a copy of decoded at the given depth; returns where they differ.
std::string compare_at(int depth, BITMAP *decoded, const PictureColour *palette, bool has_alpha)
{
    set_color_depth(depth);
    BITMAP *expected = converted_pixel_by_pixel(decoded, palette, has_alpha);
    BITMAP *rows = in_current_depth(copy_of(decoded), palette, has_alpha);
    std::string difference = rows ? first_difference(rows, expected) : "no picture";
    destroy_bitmap(expected);
    if (rows)
        destroy_bitmap(rows);
    set_color_depth(32);
    return difference;
}

const int DISPLAY_DEPTHS[] = {32, 16, 24, 15};

// Every shipped picture, decoded by the program's own loader: asked for 24 bits, the depth its
// files decode to, it hands the decoding over as it is.
TEST(PictureRows, EveryShippedPictureConvertsAsPixelByPixel)
{
    PictureColour palette[PICTURE_PALETTE_SIZE] = {};
    int pictures = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("system/images")) {
        std::string path = entry.path().string(), extension = entry.path().extension().string();
        if (extension != ".png" && extension != ".bmp" && extension != ".jpg")
            continue;
        set_color_depth(24);
        std::string why;
        BITMAP *decoded = load_picture(path.c_str(), "%s", why);
        set_color_depth(32);
        ASSERT_NE(decoded, nullptr) << why;
        for (int depth : {32, 16})
            EXPECT_EQ(compare_at(depth, decoded, palette, false), "") << path << " at " << depth << " bits";
        destroy_bitmap(decoded);
        pictures++;
    }
    EXPECT_GT(pictures, 20);
}

// Decodings of every depth with every bit pattern, an odd width and a palette of all colours.
TEST(PictureRows, EveryDecodedDepthConvertsAsPixelByPixel)
{
    std::mt19937 random(24);
    PictureColour palette[PICTURE_PALETTE_SIZE];
    for (PictureColour &c : palette)
        c = {(unsigned char)random(), (unsigned char)random(), (unsigned char)random()};
    const struct {
        const char *name;
        int depth;
        bool has_alpha;
        bool alpha_cleared;  // every alpha byte 0, as Allegro saves its own 32-bit bitmaps
    } cases[] = {
        {"8-bit indices", 8, false, false},          {"15-bit colour", 15, false, false},
        {"16-bit colour", 16, false, false},         {"24-bit colour", 24, false, false},
        {"32 bits, alpha in use", 32, true, false},  {"32 bits, alpha not asked for", 32, false, false},
        {"32 bits, alpha all 0", 32, true, true},
    };
    for (const auto &c : cases) {
        BITMAP *decoded = create_bitmap_ex(c.depth, 37, 23);
        for (int y = 0; y < decoded->h; y++)
            for (int x = 0; x < decoded->w; x++) {
                unsigned value = random();
                if (c.depth < 32)
                    value &= (1u << c.depth) - 1;
                if (c.alpha_cleared)
                    value &= 0xFFFFFF;
                putpixel(decoded, x, y, (int)value);
            }
        for (int depth : DISPLAY_DEPTHS)
            EXPECT_EQ(compare_at(depth, decoded, palette, c.has_alpha), "") << c.name << " at " << depth << " bits";
        destroy_bitmap(decoded);
    }
}

}  // namespace
