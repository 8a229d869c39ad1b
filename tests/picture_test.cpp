// picture_test.cpp -- pictures as paint programs save them, made from the shipped ones, loaded in every role
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/picture.h"
#include "core/startup.h"
#include "editor/map.h"
#include "picture_files.h"
#include "support.h"
#include "text/font.h"
#include "widgets/button.h"

namespace {

// Written by keyed() over every magenta pixel. The expected drawing keeps magenta, so a keyed file
// only matches if the role masks pink the way it masks magenta.
const Rgba PINK = {255, 128, 255, 255};

// Alpha is not looked at, so a magenta pixel of any alpha matches.
bool is_magenta(const Rgba &p)
{
    return p.r == 255 && p.g == 0 && p.b == 255;
}

unsigned char grey_of(const Rgba &p)
{
    // Integer luma with weights of 299, 587 and 114 per thousand. Magenta (255, 0, 255) gives
    // (76245 + 0 + 29070) / 1000 = 105, and white gives 255.
    return (unsigned char)((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
}

Image read_shipped(const char *path)
{
    std::string why;
    BITMAP *b = load_picture(path, "cannot load %s", why);
    // A failed read drops the message in why and gives an empty Image. The parameterised test
    // checks that its width is above 0 before using it.
    if (!b)
        return Image();
    Image image = image_of(b);
    // The bitmap is freed once image_of has made the Image from it; only the Image is kept.
    destroy_bitmap(b);
    return image;
}

Image cropped(const Image &image, int w, int h)
{
    // Takes the top-left w by h pixels, row by row, through at(); the callers pass sizes no larger
    // than the source.
    Image out;
    out.w = w;
    out.h = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            out.px.push_back(image.at(x, y));
    return out;
}

// Every magenta pixel recoloured; alpha as given.
Image with_magenta_as(Image image, Rgba replacement)
{
    // Only the colour decides. A replacement of {0, 0, 0, 0} makes those pixels fully transparent
    // in an RGBA or palette file.
    for (Rgba &p : image.px)
        if (is_magenta(p))
            p = replacement;
    return image;
}

Image greyed(Image image, bool keep_magenta)
{
    // With keep_magenta set, magenta pixels survive so they can still be keyed or made transparent
    // afterwards. Every other pixel becomes opaque grey, whatever its alpha was.
    for (Rgba &p : image.px)
        if (!(keep_magenta && is_magenta(p))) {
            unsigned char l = grey_of(p);
            p = {l, l, l, 255};
        }
    return image;
}

// ---- the sample layouts of the PNG colour types

std::string rgb8(const Rgba &p)
{
    // 8-bit samples in PNG's order; the casts keep values above 127 as the same byte.
    return {(char)p.r, (char)p.g, (char)p.b};
}

std::string rgba8(const Rgba &p)
{
    return {(char)p.r, (char)p.g, (char)p.b, (char)p.a};
}

std::string rgb16(const Rgba &p)
{
    // Each 8-bit sample is written twice, high byte first, so v becomes v * 257: 128 is stored as
    // 0x8080, whose high byte is 128 again.
    return {(char)p.r, (char)p.r, (char)p.g, (char)p.g, (char)p.b, (char)p.b};
}

std::string rgba16(const Rgba &p)
{
    // The alpha sample is doubled the same way, after the three colour samples.
    return rgb16(p) + std::string{(char)p.a, (char)p.a};
}

std::string grey8(const Rgba &p)
{
    // Only red is written, so callers pass pictures whose channels are already equal, as greyed()
    // and flat grey pictures are.
    return {(char)p.r};
}

std::string grey_alpha8(const Rgba &p)
{
    // Grey, then alpha, one byte each.
    return {(char)p.r, (char)p.a};
}

std::string plain_png(const Image &image)
{
    // The reference encoding: 8-bit RGB, not interlaced, without alpha or extra chunks. Expected
    // pictures are drawn from this form or from a 24-bit BMP.
    return png_file(image, COLOUR_RGB, 8, false, rgb8);
}

// A palette PNG; entries whose alpha is below 255 go into a tRNS chunk.
std::string palette_png(const Image &image)
{
    // Each colour's position in this list is its palette index, and the map finds that index again
    // for each pixel.
    std::vector<Rgba> colours = colours_of(image);
    std::map<Rgba, int> index;
    std::string plte, trns;
    for (size_t i = 0; i < colours.size(); i++) {
        index[colours[i]] = (int)i;
        plte += rgb8(colours[i]);
        // One tRNS byte per entry, even when it is 255, so the tRNS entries line up with PLTE.
        trns += (char)colours[i].a;
    }
    // tRNS is written only when some entry has alpha other than 255; a fully opaque palette
    // carries PLTE alone.
    bool transparent = trns.find_first_not_of('\xFF') != std::string::npos;
    std::string chunks = png_chunk("PLTE", plte) + (transparent ? png_chunk("tRNS", trns) : "");
    // Each pixel is written as the one-byte index of its colour.
    return png_file(image, COLOUR_PALETTE, 8, false, [&](const Rgba &p) { return std::string(1, (char)index[p]); },
                    chunks);
}

// ---- the roles a picture can take, each loaded and drawn the way the program does

enum Role { TILESET, BUTTON, FONT_SHEET };

const char *const TILESET_PNG = "system/images/tilesets/001.png";
const char *const TILESET_BMP = "system/images/tilesets/001.bmp";
const char *const BUTTON_UP = "system/images/buttons/t_u.png";
const char *const FONT_PATH = "system/images/fonts/lat16w.bmp";
const int FONT = 9;  // a slot no real font uses
// Glyph cells are 16 by 16, and the sheet is drawn as 16 lines of 16 glyphs, each line spaced by
// the same amount.
const int FONT_CELL = 16;

const char *path_of(Role role, bool bmp)
{
    // Only a tileset comes in either format. A font sheet always loads from the BMP path, and a
    // button always from the PNG path.
    return role == FONT_SHEET ? FONT_PATH : role == BUTTON ? BUTTON_UP : bmp ? TILESET_BMP : TILESET_PNG;
}

// Loads the file in its role and draws it over a backdrop as the screens do.
void load_and_draw(Role role)
{
    if (role == TILESET) {
        // Clears whatever an earlier load left, then loads the tileset named "001", the name the
        // tileset paths share.
        reset_map(current_map);
        load_tileset(current_map, "001");
        // Fills cells[0] with (c + 7 * r) modulo the tile count, so many tile indices appear
        // across the map. For example, cell (3, 2) gets 17 when HIGHEST_TILE is at least 17.
        for (int c = 0; c < MAP_MAX_CELLS; c++)
            for (int r = 0; r < MAP_MAX_CELLS; r++)
                current_map.cells[0][c][r] = (c + 7 * r) % (HIGHEST_TILE + 1);
    } else if (role == BUTTON) {
        // A button named "t" at (8, 8). place() writes the same file for its t_u, t_d and t_h
        // pictures.
        create_button(0, 8, 8, "t", NO_MARGIN);
    } else {
        load_font_sheet(FONT, FONT_PATH, FONT_CELL, FONT_CELL);
    }
    // The backdrop is what masked pixels leave showing, and the parameterised test checks that
    // some of it survives the drawing.
    clear_to_color(back_buffer, makecol(0, 90, 90));
    if (role == TILESET) {
        draw_map(current_map, 0, 0, 0, 0);
    } else if (role == BUTTON) {
        // Moves the pointer off the screen, so it is over no button while they are drawn.
        mouse_x = mouse_y = -100;
        draw_buttons();
    } else {
        // Sixteen lines of sixteen characters draw each code from 0 to 255 once. Line row starts
        // at code 16 * row, so row 3 holds codes 48 to 63.
        for (int row = 0; row < 16; row++) {
            std::string line;
            for (int g = 16 * row; g < 16 * row + 16; g++)
                line += (char)g;
            draw_text(FONT, 4, 4 + FONT_CELL * row, line, NO_WRAP, WHOLE_TEXT);
        }
    }
}

std::vector<int> snapshot()
{
    std::vector<int> pixels;
    // Row by row, so index i is pixel (i % width, i / width); the failure message turns an index
    // back into a position that way.
    for (int y = 0; y < back_buffer->h; y++)
        for (int x = 0; x < back_buffer->w; x++)
            pixels.push_back(getpixel(back_buffer, x, y));
    return pixels;
}

struct Shipped {
    Image tileset, button, font_sheet;
};

const Shipped &shipped()
{
    // A function-local static, so the three pictures are read once, on the first call, and shared
    // by every case. The button's source is big_01_u.png, although the role loads t_u.png.
    static Shipped s = {read_shipped("system/images/tilesets/001.png"),
                        read_shipped("system/images/buttons/big_01_u.png"),
                        read_shipped("system/images/fonts/lat16w.bmp")};
    return s;
}

const Image &shipped_for(Role role)
{
    // Any role other than tileset or button gets the font sheet.
    return role == TILESET ? shipped().tileset : role == BUTTON ? shipped().button : shipped().font_sheet;
}

// One file made from a shipped picture. The expected picture, saved as a plain RGB file, must
// draw the same; a refused file ends the program with message and status 255 instead.
struct Made {
    std::string file;
    Image expected;  // empty when the file is refused
};

struct PictureCase {
    const char *name;
    Role role;
    bool bmp;  // saved as BMP; a PNG otherwise
    // Makes the file from the shipped picture; pink tells whether the role keys out pink.
    Made (*make)(const Image &shipped, bool pink);
    const char *refusal;  // pattern of the message, or NULL
};

// Pink turns into the mask colour in tilesets and font sheets only; the other roles draw it.
Image keyed(const Image &image, bool pink)
{
    return pink ? with_magenta_as(image, PINK) : image;
}

// Each entry pairs a role and a format with how its file is made. Where the expected picture is
// the shipped one, the loader must reproduce it exactly. A refusal pattern is a regular expression
// matched against the fatal message.
const PictureCase CASES[] = {
    {"rgba_keeps_magenta", TILESET, false,
     [](const Image &s, bool) { return Made{png_file(s, COLOUR_RGBA, 8, false, rgba8), s}; }, NULL},
    {"rgba_keeps_magenta", BUTTON, false,
     [](const Image &s, bool) { return Made{png_file(s, COLOUR_RGBA, 8, false, rgba8), s}; }, NULL},
    {"rgba_clear_where_magenta_was", TILESET, false,
     [](const Image &s, bool) { return Made{png_file(with_magenta_as(s, {0, 0, 0, 0}), COLOUR_RGBA, 8, false, rgba8), s}; },
     NULL},
    {"rgba_clear_where_magenta_was", BUTTON, false,
     [](const Image &s, bool) { return Made{png_file(with_magenta_as(s, {0, 0, 0, 0}), COLOUR_RGBA, 8, false, rgba8), s}; },
     NULL},
    // Below half opaque is left out, from half on drawn in its own colour.
    {"rgba_half_opaque_is_drawn", BUTTON, false,
     [](const Image &s, bool) {
         // Every pixel keeps its colour at alpha 128, while magenta becomes green at alpha 127.
         // The drawing matches the original only if 128 is drawn and 127 is left out.
         Image faint = s;
         for (Rgba &p : faint.px)
             p = is_magenta(p) ? Rgba{10, 200, 10, 127} : Rgba{p.r, p.g, p.b, 128};
         return Made{png_file(faint, COLOUR_RGBA, 8, false, rgba8), s};
     },
     NULL},
    {"palette_with_pink_key", TILESET, false,
     [](const Image &s, bool pink) { return Made{palette_png(keyed(s, pink)), s}; }, NULL},
    {"palette_keeps_exact_colours", BUTTON, false,
     [](const Image &s, bool pink) { return Made{palette_png(keyed(s, pink)), s}; }, NULL},
    {"palette_with_a_transparent_entry", TILESET, false,
     [](const Image &s, bool) { return Made{palette_png(with_magenta_as(s, {0, 0, 0, 0})), s}; }, NULL},
    {"grey", TILESET, false,
     [](const Image &s, bool) {
         Image grey = greyed(s, false);
         // The expected picture is the greyed one, since a grey file cannot hold the shipped
         // colours.
         return Made{png_file(grey, COLOUR_GREY, 8, false, grey8), grey};
     },
     NULL},
    {"grey_with_alpha", BUTTON, false,
     [](const Image &s, bool) {
         Image grey = greyed(s, true);
         // Magenta, kept through greying, becomes transparent in the file, while the expected grey
         // picture still holds magenta. So transparency must mask exactly the pixels magenta does.
         return Made{png_file(with_magenta_as(grey, {0, 0, 0, 0}), COLOUR_GREY_ALPHA, 8, false, grey_alpha8), grey};
     },
     NULL},
    {"interlaced", TILESET, false,
     [](const Image &s, bool pink) { return Made{png_file(keyed(s, pink), COLOUR_RGB, 8, true, rgb8), s}; }, NULL},
    {"interlaced", BUTTON, false,
     [](const Image &s, bool pink) { return Made{png_file(keyed(s, pink), COLOUR_RGB, 8, true, rgb8), s}; }, NULL},
    {"sixteen_bit", TILESET, false,
     [](const Image &s, bool pink) { return Made{png_file(keyed(s, pink), COLOUR_RGB, 16, false, rgb16), s}; }, NULL},
    {"sixteen_bit_with_alpha", BUTTON, false,
     [](const Image &s, bool) {
         return Made{png_file(with_magenta_as(s, {0, 0, 0, 0}), COLOUR_RGBA, 16, false, rgba16), s};
     },
     NULL},
    // A gamma of 1.0 in the file must not change any colour.
    {"gamma_chunk", TILESET, false,
     [](const Image &s, bool pink) {
         return Made{png_file(keyed(s, pink), COLOUR_RGB, 8, false, rgb8, png_chunk("gAMA", std::string("\0\1\x86\xA0", 4))),
                     s};
     },
     NULL},
    {"truncated", TILESET, false,
     [](const Image &s, bool) {
         std::string whole = plain_png(s);
         // Half of a well-formed file. For a tileset, the refusal names a damaged file.
         return Made{whole.substr(0, whole.size() / 2), {}};
     },
     "^Cannot read the map tiles in system/images/tilesets/001\\.png\\.\nThe file is damaged or not an image\\.$"},
    {"truncated", BUTTON, false,
     [](const Image &s, bool) {
         std::string whole = plain_png(s);
         // The same cut, made for a button, gets the button's general message instead.
         return Made{whole.substr(0, whole.size() / 2), {}};
     },
     "^Cannot find the button picture system/images/buttons/t_u\\.png, or it may be corrupt\\.$"},
    {"too_short_for_one_tile", TILESET, false,
     [](const Image &s, bool) { return Made{plain_png(cropped(s, 64, 95)), {}}; },
     "^The map tiles in system/images/tilesets/001\\.png are too small\\.\nThe picture is 64 by 95 pixels; "
     "a tileset needs at least 64 by 96, to hold its first tile\\.$"},
    {"too_narrow_for_one_tile", TILESET, true,
     [](const Image &s, bool) { return Made{bmp_file(cropped(s, 63, 1248), 24), {}}; },
     "^The map tiles in system/images/tilesets/001\\.bmp are too small\\."},
    {"too_large", BUTTON, false,
     [](const Image &s, bool) {
         // A single row 4097 pixels wide, one past the 4096 limit, filled with the first shipped
         // pixel; grey8 writes only its red channel.
         Image wide = cropped(s, 1, 1);
         wide.w = 4097;
         wide.px.assign(4097, s.px[0]);
         return Made{png_file(wide, COLOUR_GREY, 8, false, grey8), {}};
     },
     "^The picture system/images/buttons/t_u\\.png is too large: it is 4097 by 1 pixels, and pictures of at most "
     "4096 by 4096 can be loaded\\.$"},
    {"a_jpeg_named_png", BUTTON, false,
     [](const Image &, bool) { return Made{flat_jpeg(16, 16, {1, 2, 3, 255}), {}}; },
     "^Cannot find the button picture system/images/buttons/t_u\\.png, or it may be corrupt\\.$"},

    {"bmp_palette_with_pink_key", FONT_SHEET, true,
     [](const Image &s, bool pink) { return Made{bmp_file(keyed(s, pink), 8), s}; }, NULL},
    {"bmp_palette_with_pink_key", TILESET, true,
     [](const Image &s, bool pink) { return Made{bmp_file(keyed(s, pink), 8), s}; }, NULL},
    {"bmp_sixteen_colours", FONT_SHEET, true,
     [](const Image &s, bool pink) { return Made{bmp_file(keyed(s, pink), 4), s}; }, NULL},
    {"bmp_run_length_coded", FONT_SHEET, true,
     [](const Image &s, bool pink) { return Made{bmp_file(keyed(s, pink), 8, true), s}; }, NULL},
    {"bmp_32_bit", FONT_SHEET, true,
     [](const Image &s, bool pink) { return Made{bmp_file(keyed(s, pink), 32), s}; }, NULL},
    {"bmp_os2_header", FONT_SHEET, true,
     [](const Image &s, bool pink) { return Made{bmp_file(keyed(s, pink), 24, false, 12), s}; }, NULL},
    {"bmp_truncated", FONT_SHEET, true,
     [](const Image &s, bool) {
         std::string whole = bmp_file(s, 24);
         // Half of a 24-bit BMP.
         return Made{whole.substr(0, whole.size() / 2), {}};
     },
     "^Cannot find the font sheet system/images/fonts/lat16w\\.bmp, or it may be corrupt\\.$"},
    {"bmp_run_length_coded_truncated", FONT_SHEET, true,
     [](const Image &s, bool) {
         std::string whole = bmp_file(s, 8, true);
         // Half of an 8-bit run-length coded BMP, so its coded runs end early.
         return Made{whole.substr(0, whole.size() / 2), {}};
     },
     "^Cannot find the font sheet system/images/fonts/lat16w\\.bmp, or it may be corrupt\\.$"},
    {"bmp_without_its_last_byte", FONT_SHEET, true,
     [](const Image &s, bool) {
         std::string whole = bmp_file(s, 24);
         // Only the final byte is missing, so even a shortfall of one byte must be refused.
         return Made{whole.substr(0, whole.size() - 1), {}};
     },
     "^Cannot find the font sheet system/images/fonts/lat16w\\.bmp, or it may be corrupt\\.$"},
    {"too_small_for_the_glyph_grid", FONT_SHEET, true,
     [](const Image &s, bool) { return Made{bmp_file(cropped(s, 271, s.h), 24), {}}; },
     "^Cannot find the font sheet system/images/fonts/lat16w\\.bmp, or it may be corrupt\\.$"},
    {"bmp_top_down", FONT_SHEET, true,
     [](const Image &s, bool) { return Made{bmp_file(s, 24, false, 40, true), {}}; },
     "^The picture system/images/fonts/lat16w\\.bmp is not a supported BMP: its rows are stored top to bottom\\.$"},
    {"bmp_newer_header", FONT_SHEET, true,
     [](const Image &s, bool) { return Made{bmp_file(s, 24, false, 124), {}}; },
     "^The picture system/images/fonts/lat16w\\.bmp is not a supported BMP: its header is 124 bytes long"},
    {"too_large", FONT_SHEET, true,
     [](const Image &s, bool) {
         // 4097 rows at the sheet's own width, one row past the limit; the refusal pattern shows
         // that this width is 272.
         Image tall = s;
         tall.h = 4097;
         tall.px.assign((size_t)tall.w * tall.h, s.px[0]);
         // Saved run-length coded, so the size limit must also hold for that reader.
         return Made{bmp_file(tall, 8, true), {}};
     },
     "^The picture system/images/fonts/lat16w\\.bmp is too large: it is 272 by 4097 pixels"},
};

// Indexed by Role, so its order must follow the enum's order.
const char *const ROLE_NAMES[] = {"tileset", "button", "font_sheet"};

std::string case_title(const ::testing::TestParamInfo<PictureCase> &info)
{
    // Names repeat across roles, such as "rgba_keeps_magenta", so the role prefix keeps each
    // parameter name unique, as in "tileset_rgba_keeps_magenta".
    return std::string(ROLE_NAMES[info.param.role]) + "_" + info.param.name;
}

// Keeps the listed test names free of the case's bytes, which change from build to build.
void PrintTo(const PictureCase &c, std::ostream *out)
{
    *out << ROLE_NAMES[c.role] << " " << c.name;
}

// What loading pictures in their roles leaves behind, let go when it goes: the map's tileset and
// cells, the buttons and the font sheet.
struct LoadedPictures {
    // The destructor body runs before members are destroyed, so the map and buttons are let go
    // before the fonts.
    ScratchFonts fonts;
    LoadedPictures() = default;
    ~LoadedPictures()
    {
        reset_map(current_map);
        destroy_buttons();
    }
    // Copying is deleted, so the cleanup runs once for each load.
    LoadedPictures(const LoadedPictures &) = delete;
    LoadedPictures &operator=(const LoadedPictures &) = delete;
};

class PictureRoles : public ::testing::TestWithParam<PictureCase> {
protected:
    static void SetUpTestSuite() { shipped(); }  // read from the repository, before the scratch folder
    // Members are built in this order and destroyed in reverse, so loaded pictures are let go
    // before the back buffer and the scratch folder go.
    ScratchDir dir;
    ScratchBackBuffer buffer;
    LoadedPictures loaded;  // whatever a test loads itself
    // Puts the file where the role looks for it; a button takes it for all three of its pictures.
    void place(Role role, bool bmp, const std::string &file)
    {
        // Writes into the scratch folder at the path the role loads from, replacing any earlier
        // file there.
        dir.write(path_of(role, bmp), file);
        if (role == BUTTON) {
            dir.write("system/images/buttons/t_d.png", file);
            dir.write("system/images/buttons/t_h.png", file);
        }
    }
    // The screen with the file loaded and drawn in its role; what was loaded is let go again.
    std::vector<int> shown(Role role, bool bmp, const std::string &file)
    {
        // Its destructor lets go of what this call loaded, so the two calls in one case never see
        // each other's tileset, buttons or font.
        LoadedPictures pictures;
        place(role, bmp, file);
        load_and_draw(role);
        return snapshot();
    }
};

TEST_P(PictureRoles, DrawsAsTheShippedPictureOrIsRefusedWithItsMessage)
{
    const PictureCase &c = GetParam();
    const Image &source = shipped_for(c.role);
    ASSERT_GT(source.w, 0) << "cannot read the shipped picture";
    // Only buttons get false, so pink is keyed only in roles that mask it.
    Made made = c.make(source, c.role != BUTTON);
    if (c.refusal) {
        // A refused file is placed exactly as a drawn one would be, so the refusal comes from the
        // same load path.
        place(c.role, c.bmp, made.file);
        EXPECT_FATAL(load_and_draw(c.role), 255, c.refusal);
        return;
    }
    std::vector<int> drawn = shown(c.role, c.bmp, made.file);
    // The expected screen is drawn in the same role from the expected picture, re-saved in the
    // reference form. That form is a 24-bit BMP where the role reads the BMP path, and a plain RGB
    // PNG otherwise.
    std::vector<int> expected = shown(c.role, c.bmp, c.bmp ? bmp_file(made.expected, 24) : plain_png(made.expected));
    int backdrop = makecol(0, 90, 90);
    // Some backdrop must show, or the mask would go unchecked.
    ASSERT_NE(std::count(expected.begin(), expected.end(), backdrop), 0) << "the mask must show the backdrop";
    // Not all of it, or nothing was drawn and any file would match.
    ASSERT_LT(std::count(expected.begin(), expected.end(), backdrop), (long)expected.size()) << "nothing drawn";
    // The post-increment yields zero only at the first mismatch, so first keeps that index while
    // wrong counts every mismatch.
    int wrong = 0, first = -1;
    for (size_t i = 0; i < drawn.size(); i++)
        if (drawn[i] != expected[i] && wrong++ == 0)
            first = (int)i;
    EXPECT_EQ(wrong, 0) << "first at (" << first % SCREEN_WIDTH << ", " << first / SCREEN_WIDTH << "): drawn "
                        << std::hex << drawn[first] << ", expected " << expected[first];
}

// case_title gives each instance its role-prefixed name.
INSTANTIATE_TEST_SUITE_P(MadeFromShipped, PictureRoles, ::testing::ValuesIn(CASES), case_title);

// ---- the loader itself

struct PictureLoader : ::testing::Test {
    ScratchDir dir;
    std::string why;
    BITMAP *load(const std::string &file, const char *path = "p.png")
    {
        // The file is written into the scratch folder at path, p.png by default, so messages name
        // that path.
        dir.write(path, file);
        return load_picture(path, "cannot load %s", why);
    }
};

Image flat(int w, int h, Rgba colour)
{
    Image image;
    image.w = w;
    image.h = h;
    // One colour over w * h pixels, row-major as Image holds them.
    image.px.assign((size_t)w * h, colour);
    return image;
}

TEST_F(PictureLoader, SidesUpTo4096AreLoadedAndLongerOnesRefusedUnread)
{
    struct Size {
        int w, h;
        bool loads;
    };
    // Each side is tried at 4096 and at 4097 on its own, with the other side 1.
    for (Size s : {Size{4096, 1, true}, Size{1, 4096, true}, Size{4097, 1, false}, Size{1, 4097, false}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // A flat grey PNG of the given size; grey8 writes one byte for each pixel.
        BITMAP *b = load(png_file(flat(s.w, s.h, {9, 9, 9, 255}), COLOUR_GREY, 8, false, grey8));
        if (s.loads) {
            ASSERT_NE(b, nullptr) << why;
            EXPECT_EQ(b->w, s.w);
            EXPECT_EQ(b->h, s.h);
            destroy_bitmap(b);
        } else {
            EXPECT_EQ(b, nullptr);
            EXPECT_NE(why.find("The picture p.png is too large"), std::string::npos) << why;
        }
    }
}

TEST_F(PictureLoader, AlphaBecomesTheMaskColourInSixteenBitsToo)
{
    Image image = flat(4, 1, {200, 100, 50, 255});
    // Two pixels are fully transparent, one magenta and one not, so masking must follow alpha
    // rather than colour.
    image.at(1, 0) = {255, 0, 255, 0};
    image.at(2, 0) = {1, 2, 3, 0};
    // The bitmap is expected in the current colour depth. The depth goes back to 32 straight
    // after, before any assertion can end the test early.
    set_color_depth(16);
    BITMAP *b = load(png_file(image, COLOUR_RGBA, 8, false, rgba8));
    set_color_depth(32);
    ASSERT_NE(b, nullptr) << why;
    EXPECT_EQ(bitmap_color_depth(b), 16);
    EXPECT_EQ(getpixel(b, 0, 0), makecol16(200, 100, 50));
    EXPECT_EQ(getpixel(b, 1, 0), MASK_COLOR_16);
    EXPECT_EQ(getpixel(b, 2, 0), MASK_COLOR_16);
    destroy_bitmap(b);
}

// Allegro saves its own 32-bit bitmaps as PNGs with alpha 0 everywhere; those stay visible.
TEST_F(PictureLoader, AnAlphaChannelThatIsZeroEverywhereIsIgnored)
{
    // Alpha is 0 on every pixel, yet the colour must be drawn rather than masked.
    BITMAP *b = load(png_file(flat(3, 2, {20, 30, 40, 0}), COLOUR_RGBA, 8, false, rgba8));
    ASSERT_NE(b, nullptr) << why;
    EXPECT_EQ(getpixel(b, 2, 1), makecol(20, 30, 40));
    destroy_bitmap(b);
}

TEST_F(PictureLoader, MissingOrFolderGivesTheCallersMessage)
{
    // A missing file gives the caller's format with the path filled in.
    EXPECT_EQ(load_picture("none.png", "cannot load %s", why), nullptr);
    EXPECT_EQ(why, "cannot load none.png");
    // Writing a file inside folder.bmp makes folder.bmp a folder, which must fail the same way.
    dir.write("folder.bmp/x", "");
    EXPECT_EQ(load_picture("folder.bmp", "cannot load %s", why), nullptr);
    EXPECT_EQ(why, "cannot load folder.bmp");
}

struct JpegCase {
    const char *name;
    std::string file;
    const char *refusal;  // the end of the message, or NULL when it loads
};

// libjpeg reads every sampling and any opening segment; what it cannot read is refused with the
// reason, and a damaged file with the caller's message.
TEST_F(PictureLoader, JpegsAreDecodedInEverySamplingOrRefusedSayingWhy)
{
    const Rgba colour = {200, 120, 40, 255};
    // The sampling byte holds the horizontal factor in its high nibble and the vertical one in its
    // low nibble, as JPEG frames store them, so 0x21, two by one, is 4:2:2.
    const JpegCase cases[] = {
        {"4:4:4", flat_jpeg(100, 60, colour, 3, 0x11), NULL},
        {"4:2:2", flat_jpeg(100, 60, colour, 3, 0x21), NULL},
        {"4:4:0", flat_jpeg(100, 60, colour, 3, 0x12), NULL},
        {"4:2:0", flat_jpeg(100, 60, colour, 3, 0x22), NULL},
        {"4:1:1", flat_jpeg(100, 60, colour, 3, 0x41), NULL},
        {"1:4", flat_jpeg(100, 60, colour, 3, 0x14), NULL},
        {"extended sequential", flat_jpeg(100, 60, colour, 3, 0x22, 0xC1), NULL},
        {"no header segment", flat_jpeg(100, 60, colour, 3, 0x11, 0xC0, 8, false), NULL},
        {"12 bits", flat_jpeg(100, 60, colour, 3, 0x11, 0xC1, 12),
         "not a supported JPEG: it has 12 bits a colour channel, not 8."},
        {"lossless", flat_jpeg(100, 60, colour, 3, 0x11, 0xC3),
         "not a supported JPEG: it is lossless or hierarchical."},
        {"too large", flat_jpeg(4097, 8, colour), "is too large: it is 4097 by 8 pixels, and pictures of at most "
                                                  "4096 by 4096 can be loaded."},
        {"cut short in its header", flat_jpeg(100, 60, colour).substr(0, 120), "cannot load p.jpg"},
        {"cut short in its data", flat_jpeg(100, 60, colour).substr(0, 300), "cannot load p.jpg"},
    };
    for (const JpegCase &c : cases) {
        SCOPED_TRACE(c.name);
        BITMAP *b = load(c.file, "p.jpg");
        if (c.refusal) {
            EXPECT_EQ(b, nullptr);
            // The message must be at least as long as the expected ending, and its tail must equal
            // that ending; std::min keeps substr in range when the length check fails.
            EXPECT_GE(why.size(), strlen(c.refusal));
            EXPECT_EQ(why.substr(why.size() - std::min(why.size(), strlen(c.refusal))), c.refusal);
            if (b)
                destroy_bitmap(b);
            continue;
        }
        ASSERT_NE(b, nullptr) << why;
        EXPECT_EQ(b->w, 100);
        EXPECT_EQ(b->h, 60);
        // Lossy coding may shift a flat colour a little, so a channel may be off by up to 3 before
        // its pixel counts as wrong.
        int off = 0;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) {
                int p = getpixel(b, x, y);
                if (abs(getr(p) - colour.r) > 3 || abs(getg(p) - colour.g) > 3 || abs(getb(p) - colour.b) > 3)
                    off++;
            }
        EXPECT_EQ(off, 0) << "pixels off the colour";
        destroy_bitmap(b);
    }
}

std::string read_file(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pillow's CMYK JPEG carries Adobe's marker and stores its inks inverted, as Photoshop does; the
// same data without the marker reads as plain inks. Pillow shows the first as (198, 114, 46).
TEST_F(PictureLoader, CmykJpegsAreInvertedWhenAdobesMarkerSaysSo)
{
    std::string adobe = read_file(QB_SOURCE_DIR "/tests/pictures/cmyk_adobe.jpg");
    // FF EE opens the APP14 segment, where Adobe's marker is kept.
    size_t marker = adobe.find("\xFF\xEE");
    ASSERT_NE(marker, std::string::npos) << "no Adobe segment in the test picture";
    // The two bytes after the marker give the segment length, high byte first, counting themselves
    // but not the marker. So marker + 2 + length is the first byte after the segment, and a length
    // of 14 drops 16 bytes.
    size_t length = (unsigned char)adobe[marker + 2] << 8 | (unsigned char)adobe[marker + 3];
    std::string plain = adobe.substr(0, marker) + adobe.substr(marker + 2 + length);
    struct {
        const char *name;
        std::string file;
        Rgba expected;
    } cases[] = {{"Adobe", adobe, {198, 114, 46, 255}}, {"plain", plain, {3, 19, 31, 255}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BITMAP *b = load(c.file, "p.jpg");
        ASSERT_NE(b, nullptr) << why;
        // One pixel, (5, 3), is compared, within 1 on each channel.
        int p = getpixel(b, 5, 3);
        EXPECT_NEAR(getr(p), c.expected.r, 1);
        EXPECT_NEAR(getg(p), c.expected.g, 1);
        EXPECT_NEAR(getb(p), c.expected.b, 1);
        destroy_bitmap(b);
    }
}

struct RleCase {
    const char *name;
    int bits;            // 8 or 4
    std::string stream;  // the coded pixels, bottom row first
    const char *rows;    // the indices decoded, top row first, one hex digit each; NULL when refused
};

std::string rle_bmp(int w, int h, int bits, const std::string &stream)
{
    // Sixteen entries, stored blue, green, red, then a zero byte. Entry i has red 255 - 16i, green
    // 8i and blue 16i, so blue alone gives back the index: entry 7 is (143, 56, 112).
    std::string palette;
    for (int i = 0; i < 16; i++)
        palette += std::string{(char)(i * 16), (char)(i * 8), (char)(255 - i * 16), '\0'};  // blue, green, red
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; i++)
            s += (char)(v >> (8 * i) & 0xFF);
        return s;
    };
    // A 40-byte info header holding the size and the height. It also holds one plane, the bits,
    // and compression 1 for 8-bit runs or 2 for 4-bit runs. It ends with the coded size, the
    // resolution, 16 colours used and none marked important.
    std::string info = le(40, 4) + le(w, 4) + le(h, 4) + le(1, 2) + le(bits, 2) + le(bits == 8 ? 1 : 2, 4) +
                       le((uint32_t)stream.size(), 4) + le(2835, 4) + le(2835, 4) + le(16, 4) + le(0, 4);
    // Pixels start after the 14-byte file header, the 40-byte info header and the 64-byte palette,
    // at offset 118.
    uint32_t offset = 14 + 40 + (uint32_t)palette.size();
    // The file-size field is that offset plus the coded stream.
    return "BM" + le(offset + (uint32_t)stream.size(), 4) + le(0, 4) + le(offset, 4) + info + palette + stream;
}

// Our own reader of run-length coded BMPs: what it draws of each kind of run, and the files it
// refuses because a run, a literal or a move would leave the picture.
TEST_F(PictureLoader, RunLengthCodedBmpsAreDrawnOrRefusedWhenTheyLeaveThePicture)
{
    using S = std::string;
    // 0 0 ends a row and 0 1 ends the picture. 0 2 dx dy moves the position, and 0 n starts a
    // literal of n indices.
    const S EOL("\0\0", 2), EOP("\0\1", 2);
    // Each stream fills a 4-by-3 picture from its bottom row. In the first, four 3s fill the
    // bottom row, "2 5 2 6" gives 5566 in the middle, and four 7s fill the top, so it reads back
    // as "7777\n5566\n3333".
    const RleCase cases[] = {
        {"runs and line ends", 8, S("\4\3", 2) + EOL + S("\2\5\2\6", 4) + EOL + S("\4\7", 2) + EOP, "7777\n5566\n3333"},
        {"a literal padded to a word", 8, S("\0\3\1\2\3\0", 6) + S("\1\4", 2) + EOL + S("\4\2", 2) + EOL + EOP,
         "0000\n2222\n1234"},
        {"a move leaves index 0 behind", 8, S("\1\1", 2) + S("\0\2\1\1", 4) + S("\2\x09", 2) + EOP, "0000\n0099\n1000"},
        {"rows never reached keep index 0", 8, S("\4\5", 2) + EOP, "0000\n0000\n5555"},
        {"four-bit runs alternate", 4, S("\4\x12", 2) + EOL + S("\3\x34", 2) + EOL + S("\1\x56", 2) + EOP,
         "5000\n3430\n1212"},
        {"a four-bit literal of odd length", 4, S("\0\3\x78\x90", 4) + EOL + EOL + EOP, "0000\n0000\n7890"},
        {"more line ends than rows", 8, S("\4\1", 2) + EOL + EOL + EOL + EOL + S("\4\2", 2) + EOP, "0000\n0000\n1111"},
        {"a run past the right edge", 8, S("\5\1", 2) + EOP, NULL},
        {"a four-bit run past the right edge", 4, S("\5\x11", 2) + EOP, NULL},
        {"a run past the end of a row", 8, S("\3\1\2\1", 4) + EOP, NULL},
        {"a literal past the end of a row", 8, S("\0\5\1\2\3\4\5\0", 8) + EOP, NULL},
        {"a move past the right edge", 8, S("\0\2\5\0", 4) + EOP, NULL},
        {"a move past the top row", 8, S("\0\2\0\3", 4) + EOP, NULL},
        {"a literal cut short", 8, S("\0\4\1\2", 4), NULL},
        {"no end before the last row", 8, S("\4\1", 2) + EOL, NULL},
    };
    for (const RleCase &c : cases) {
        SCOPED_TRACE(c.name);
        BITMAP *b = load(rle_bmp(4, 3, c.bits, c.stream), "p.bmp");
        if (!c.rows) {
            EXPECT_EQ(b, nullptr);
            EXPECT_EQ(why, "cannot load p.bmp");
            if (b)
                destroy_bitmap(b);
            continue;
        }
        ASSERT_NE(b, nullptr) << why;
        std::string drawn;
        for (int y = 0; y < b->h; y++) {
            for (int x = 0; x < b->w; x++) {
                // Blue / 16 gives the index, and the whole colour is then checked against that
                // palette entry.
                int p = getpixel(b, x, y), i = getb(p) / 16;
                drawn += "0123456789abcdef"[i];
                EXPECT_EQ(p, makecol(255 - i * 16, i * 8, i * 16)) << "at " << x << ", " << y;
            }
            // Rows are joined by line feeds, with none after the last, to match the table.
            drawn += y + 1 < b->h ? "\n" : "";
        }
        EXPECT_EQ(drawn, c.rows);
        destroy_bitmap(b);
    }
}

// Files of the kinds that once crashed the decoders; each must give a picture or a message.
TEST(PictureRegressions, EveryKeptFileGivesAPictureOrItsMessage)
{
    const std::string folder = QB_SOURCE_DIR "/tests/pictures/regress/";
    // NULL means the file is refused with the caller's message; a size such as "8x4" means it
    // loads at that width and height.
    const std::map<std::string, const char *> expected = {
        {"fuzz_bmp_zero_bits_a_pixel.bmp", NULL},
        {"jpeg_chroma_sampled_finer_than_luma.jpg", NULL},
        {"jpeg_cut_in_its_scan.jpg", NULL},
        {"jpeg_garbled_scan.jpg", NULL},
        {"jpeg_large_with_little_data.jpg", NULL},
        {"jpeg_sampling_4x4.jpg", NULL},
        {"jpeg_sampling_factor_zero.jpg", NULL},
        {"jpeg_two_channels.jpg", NULL},
        {"pointer_rle8_run_past_right_edge.bmp", NULL},
        {"rle4_delta_past_top_row.bmp", NULL},
        {"rle4_literal_past_end_of_row.bmp", NULL},
        {"rle4_run_past_right_edge.bmp", NULL},
        {"rle8_delta_past_right_edge.bmp", NULL},
        {"rle8_delta_past_top_row.bmp", NULL},
        {"rle8_literal_past_end_of_row.bmp", NULL},
        {"rle8_rows_past_top_row.bmp", "8x4"},
        {"rle8_run_past_right_edge.bmp", NULL},
    };
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        auto known = expected.find(name);
        // A file in the folder but missing from the table fails at once, so every kept file must
        // get an expectation.
        ASSERT_NE(known, expected.end()) << "a kept file the test does not know: add it to the table";
        seen++;
        std::string why, path = folder + name;
        BITMAP *b = load_picture(path.c_str(), "cannot load %s", why);
        if (known->second) {
            ASSERT_NE(b, nullptr) << why;
            EXPECT_EQ(std::to_string(b->w) + "x" + std::to_string(b->h), known->second);
            destroy_bitmap(b);
        } else {
            EXPECT_EQ(b, nullptr);
            // The message holds the full path, just as it was passed in.
            EXPECT_EQ(why, "cannot load " + path);
            if (b)
                destroy_bitmap(b);
        }
    }
    // With every name found in the table, equal counts show that each listed file is present.
    EXPECT_EQ(seen, (int)expected.size());
}

// A grey JPEG decodes to 8-bit indices; Allegro's palette would round 129 to 130.
TEST_F(PictureLoader, GreyJpegKeepsItsExactLevels)
{
    // One component, so a grey JPEG.
    BITMAP *b = load(flat_jpeg(40, 24, {129, 129, 129, 255}, 1), "p.jpg");
    ASSERT_NE(b, nullptr) << why;
    EXPECT_EQ(getpixel(b, 0, 0), makecol(129, 129, 129));
    EXPECT_EQ(getpixel(b, 39, 23), makecol(129, 129, 129));
    destroy_bitmap(b);
}

}  // namespace
