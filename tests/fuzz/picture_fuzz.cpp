// picture_fuzz.cpp -- loads arbitrary bytes as a PNG, a BMP and a JPEG, and puts each picture to the uses
// the screens make of it: font sheet, pointer and tileset (BMP), button and tileset (PNG), background (JPEG)
#include <allegro.h>
#include <unistd.h>
#include <cstdio>
#include <string>

#include "core/picture.h"
#include "core/startup.h"
#include "editor/map.h"
#include "fuzz_input.h"
#include "text/colour.h"
#include "text/font.h"

namespace {

const int FONT = 9;        // a slot no shipped font uses
const int FONT_CELL = 12;  // the middle font's cells; its grid needs 204 by 220 pixels
const char *const EXTENSIONS[] = {".png", ".bmp", ".jpg"};

std::string scratch;  // the folder the input is written into

void write_input(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *file = fopen(path.c_str(), "wb");
    FUZZ_CHECK(file && fwrite(data, 1, size, file) == size);
    fclose(file);
}

// What the font sheet, pointer, tileset, button and background code do with a picture once it is loaded.
void use_picture(BITMAP *picture, const std::string &extension)
{
    int pink = makecol(255, 128, 255), magenta = makecol(255, 0, 255);
    clear_bitmap(back_buffer);
    if (extension == ".jpg") {
        blit(picture, back_buffer, 0, 0, 0, 0, picture->w, picture->h);
        return;
    }
    draw_sprite(back_buffer, picture, 0, 0);  // a button, or the pointer
    replace_colour(picture, pink, magenta);
    if (extension == ".bmp" && picture->w >= 17 * FONT_CELL && picture->h >= 17 * FONT_CELL + 16) {
        FontSheet &f = font_sheets[FONT];
        f.sheet = picture;
        f.cell_width = f.cell_height = FONT_CELL;
        measure_glyph_widths(f);
        std::string glyphs;
        for (int g = 0; g < GLYPH_COUNT; g++)
            glyphs += (char)g;
        draw_text(FONT, 0, 0, glyphs, SCREEN_WIDTH, WHOLE_TEXT);
        f.sheet = NULL;
    }
    // The tileset code refuses a picture without every tile the editor offers.
    if (picture->w >= TILESET_COLUMN_X + TILE_SIZE && picture->h >= TILE_IMAGE_HEIGHT * (HIGHEST_TILE + 1)) {
        current_map.tileset = picture;
        for (int c = 0; c < MAP_MAX_CELLS; c++)
            for (int r = 0; r < MAP_MAX_CELLS; r++)
                current_map.cells[0][c][r] = (c + r) % (HIGHEST_TILE + 1);
        draw_map(current_map, 0, 0, 0, 0);
        current_map.tileset = NULL;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    char folder[] = "/tmp/qb-picture-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(folder));
    scratch = folder;
    set_color_depth(32);
    back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    set_text_target(back_buffer);
    current_map.width = MAP_MAX_CELLS;
    current_map.height = MAP_MAX_CELLS;
    return 0;
}

// A picture or a message, never both and never neither; the picture in the display's depth and
// within the size limit. Inputs of odd length load at 16 bits, the depth after a fallback.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int depth = size % 2 ? 16 : 32;
    for (const char *extension : EXTENSIONS) {
        std::string path = scratch + "/input" + extension;
        write_input(path, data, size);
        set_color_depth(depth);
        std::string why;
        BITMAP *picture = load_picture(path.c_str(), "cannot load %s", why);
        set_color_depth(32);
        if (!picture) {
            FUZZ_CHECK(!why.empty());
            continue;
        }
        FUZZ_CHECK(why.empty());
        FUZZ_CHECK(bitmap_color_depth(picture) == depth);
        FUZZ_CHECK(picture->w >= 1 && picture->w <= PICTURE_MAX_SIDE);
        FUZZ_CHECK(picture->h >= 1 && picture->h <= PICTURE_MAX_SIDE);
        if (depth == 32)
            use_picture(picture, extension);
        destroy_bitmap(picture);
        unlink(path.c_str());
    }
    return 0;
}
