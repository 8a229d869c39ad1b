// test_main.cpp -- runs the unit tests with Allegro up but no display: memory bitmaps only
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "picture_files.h"
#include "support.h"

namespace {

// Lets the tests write their pictures with save_bitmap as plain RGB PNGs; the program itself
// never saves a picture.
int save_png(const char *path, BITMAP *bitmap, const RGB *)
{
    std::string bytes = png_file(image_of(bitmap), COLOUR_RGB, 8, false, [](const Rgba &p) {
        return std::string{(char)p.r, (char)p.g, (char)p.b};
    });
    FILE *file = fopen(path, "wb");
    if (!file)
        return 1;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(32);
    register_bitmap_file_type("png", NULL, save_png);
    return RUN_ALL_TESTS();
}
