// picture_test.cpp -- pictures as paint programs save them, made from the shipped ones, loaded in every role
#include <gtest/gtest.h>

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

const Rgba PINK = {255, 128, 255, 255};

bool is_magenta(const Rgba &p)
{
    return p.r == 255 && p.g == 0 && p.b == 255;
}

unsigned char grey_of(const Rgba &p)
{
    return (unsigned char)((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
}

Image read_shipped(const char *path)
{
    Image image;
    BITMAP *b = load_bitmap(path, NULL);
    if (!b)
        return image;
    image.w = b->w;
    image.h = b->h;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            int c = getpixel(b, x, y);
            image.px.push_back({(unsigned char)getr(c), (unsigned char)getg(c), (unsigned char)getb(c), 255});
        }
    destroy_bitmap(b);
    return image;
}

Image cropped(const Image &image, int w, int h)
{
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
    for (Rgba &p : image.px)
        if (is_magenta(p))
            p = replacement;
    return image;
}

Image greyed(Image image, bool keep_magenta)
{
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
    return {(char)p.r, (char)p.g, (char)p.b};
}

std::string rgba8(const Rgba &p)
{
    return {(char)p.r, (char)p.g, (char)p.b, (char)p.a};
}

std::string rgb16(const Rgba &p)
{
    return {(char)p.r, (char)p.r, (char)p.g, (char)p.g, (char)p.b, (char)p.b};
}

std::string rgba16(const Rgba &p)
{
    return rgb16(p) + std::string{(char)p.a, (char)p.a};
}

std::string grey8(const Rgba &p)
{
    return {(char)p.r};
}

std::string grey_alpha8(const Rgba &p)
{
    return {(char)p.r, (char)p.a};
}

const int RGB = 2, PALETTE = 3, GREY = 0, GREY_ALPHA = 4, RGBA = 6;

std::string plain_png(const Image &image)
{
    return png_file(image, RGB, 8, false, rgb8);
}

// A palette PNG; entries whose alpha is below 255 go into a tRNS chunk.
std::string palette_png(const Image &image)
{
    std::vector<Rgba> colours = colours_of(image);
    std::map<Rgba, int> index;
    std::string plte, trns;
    for (size_t i = 0; i < colours.size(); i++) {
        index[colours[i]] = (int)i;
        plte += rgb8(colours[i]);
        trns += (char)colours[i].a;
    }
    bool transparent = trns.find_first_not_of('\xFF') != std::string::npos;
    std::string chunks = png_chunk("PLTE", plte) + (transparent ? png_chunk("tRNS", trns) : "");
    return png_file(image, PALETTE, 8, false, [&](const Rgba &p) { return std::string(1, (char)index[p]); },
                    chunks);
}

// ---- the roles a picture can take, each loaded and drawn the way the program does

enum Role { TILESET, BUTTON, FONT_SHEET };

const char *const TILESET_PNG = "system/images/tilesets/001.png";
const char *const TILESET_BMP = "system/images/tilesets/001.bmp";
const char *const BUTTON_UP = "system/images/buttons/t_u.png";
const char *const FONT_PATH = "system/images/fonts/lat16w.bmp";
const int FONT = 9;  // a slot no real font uses
const int FONT_CELL = 16;

const char *path_of(Role role, bool bmp)
{
    return role == FONT_SHEET ? FONT_PATH : role == BUTTON ? BUTTON_UP : bmp ? TILESET_BMP : TILESET_PNG;
}

// Loads the file in its role and draws it over a backdrop as the screens do.
void load_and_draw(Role role)
{
    if (role == TILESET) {
        reset_map(current_map);
        load_tileset(current_map, "001");
        for (int c = 0; c < MAP_MAX_CELLS; c++)
            for (int r = 0; r < MAP_MAX_CELLS; r++)
                current_map.cells[0][c][r] = (c + 7 * r) % (HIGHEST_TILE + 1);
    } else if (role == BUTTON) {
        create_button(0, 8, 8, "t", NO_MARGIN);
    } else {
        load_font_sheet(FONT, FONT_PATH, FONT_CELL, FONT_CELL);
    }
    clear_to_color(back_buffer, makecol(0, 90, 90));
    if (role == TILESET) {
        draw_map(current_map, 0, 0, 0, 0);
    } else if (role == BUTTON) {
        mouse_x = mouse_y = -100;
        draw_buttons();
    } else {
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
    static Shipped s = {read_shipped("system/images/tilesets/001.png"),
                        read_shipped("system/images/buttons/big_01_u.png"),
                        read_shipped("system/images/fonts/lat16w.bmp")};
    return s;
}

const Image &shipped_for(Role role)
{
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

const PictureCase CASES[] = {
    {"rgba_keeps_magenta", TILESET, false,
     [](const Image &s, bool) { return Made{png_file(s, RGBA, 8, false, rgba8), s}; }, NULL},
    {"rgba_keeps_magenta", BUTTON, false,
     [](const Image &s, bool) { return Made{png_file(s, RGBA, 8, false, rgba8), s}; }, NULL},
    {"rgba_clear_where_magenta_was", TILESET, false,
     [](const Image &s, bool) { return Made{png_file(with_magenta_as(s, {0, 0, 0, 0}), RGBA, 8, false, rgba8), s}; },
     NULL},
    {"rgba_clear_where_magenta_was", BUTTON, false,
     [](const Image &s, bool) { return Made{png_file(with_magenta_as(s, {0, 0, 0, 0}), RGBA, 8, false, rgba8), s}; },
     NULL},
    // Below half opaque is left out, from half on drawn in its own colour.
    {"rgba_half_opaque_is_drawn", BUTTON, false,
     [](const Image &s, bool) {
         Image faint = s;
         for (Rgba &p : faint.px)
             p = is_magenta(p) ? Rgba{10, 200, 10, 127} : Rgba{p.r, p.g, p.b, 128};
         return Made{png_file(faint, RGBA, 8, false, rgba8), s};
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
         return Made{png_file(grey, GREY, 8, false, grey8), grey};
     },
     NULL},
    {"grey_with_alpha", BUTTON, false,
     [](const Image &s, bool) {
         Image grey = greyed(s, true);
         return Made{png_file(with_magenta_as(grey, {0, 0, 0, 0}), GREY_ALPHA, 8, false, grey_alpha8), grey};
     },
     NULL},
    {"interlaced", TILESET, false,
     [](const Image &s, bool pink) { return Made{png_file(keyed(s, pink), RGB, 8, true, rgb8), s}; }, NULL},
    {"interlaced", BUTTON, false,
     [](const Image &s, bool pink) { return Made{png_file(keyed(s, pink), RGB, 8, true, rgb8), s}; }, NULL},
    {"sixteen_bit", TILESET, false,
     [](const Image &s, bool pink) { return Made{png_file(keyed(s, pink), RGB, 16, false, rgb16), s}; }, NULL},
    {"sixteen_bit_with_alpha", BUTTON, false,
     [](const Image &s, bool) {
         return Made{png_file(with_magenta_as(s, {0, 0, 0, 0}), RGBA, 16, false, rgba16), s};
     },
     NULL},
    // A gamma of 1.0 in the file must not change any colour.
    {"gamma_chunk", TILESET, false,
     [](const Image &s, bool pink) {
         return Made{png_file(keyed(s, pink), RGB, 8, false, rgb8, png_chunk("gAMA", std::string("\0\1\x86\xA0", 4))),
                     s};
     },
     NULL},
    {"truncated", TILESET, false,
     [](const Image &s, bool) {
         std::string whole = plain_png(s);
         return Made{whole.substr(0, whole.size() / 2), {}};
     },
     "^Cannot read the map tiles in system/images/tilesets/001\\.png\\.\nThe file is damaged or not an image\\.$"},
    {"truncated", BUTTON, false,
     [](const Image &s, bool) {
         std::string whole = plain_png(s);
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
         Image wide = cropped(s, 1, 1);
         wide.w = 4097;
         wide.px.assign(4097, s.px[0]);
         return Made{png_file(wide, GREY, 8, false, grey8), {}};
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
         return Made{whole.substr(0, whole.size() / 2), {}};
     },
     "^Cannot find the font sheet system/images/fonts/lat16w\\.bmp, or it may be corrupt\\.$"},
    {"bmp_run_length_coded_truncated", FONT_SHEET, true,
     [](const Image &s, bool) {
         std::string whole = bmp_file(s, 8, true);
         return Made{whole.substr(0, whole.size() / 2), {}};
     },
     "^Cannot find the font sheet system/images/fonts/lat16w\\.bmp, or it may be corrupt\\.$"},
    {"bmp_without_its_last_byte", FONT_SHEET, true,
     [](const Image &s, bool) {
         std::string whole = bmp_file(s, 24);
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
         Image tall = s;
         tall.h = 4097;
         tall.px.assign((size_t)tall.w * tall.h, s.px[0]);
         return Made{bmp_file(tall, 8, true), {}};
     },
     "^The picture system/images/fonts/lat16w\\.bmp is too large: it is 272 by 4097 pixels"},
};

const char *const ROLE_NAMES[] = {"tileset", "button", "font_sheet"};

std::string case_title(const ::testing::TestParamInfo<PictureCase> &info)
{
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
    ScratchFonts fonts;
    LoadedPictures() = default;
    ~LoadedPictures()
    {
        reset_map(current_map);
        destroy_buttons();
    }
    LoadedPictures(const LoadedPictures &) = delete;
    LoadedPictures &operator=(const LoadedPictures &) = delete;
};

class PictureRoles : public ::testing::TestWithParam<PictureCase> {
protected:
    static void SetUpTestSuite() { shipped(); }  // read from the repository, before the scratch folder
    ScratchDir dir;
    ScratchBackBuffer buffer;
    LoadedPictures loaded;  // whatever a test loads itself
    // Puts the file where the role looks for it; a button takes it for all three of its pictures.
    void place(Role role, bool bmp, const std::string &file)
    {
        dir.write(path_of(role, bmp), file);
        if (role == BUTTON) {
            dir.write("system/images/buttons/t_d.png", file);
            dir.write("system/images/buttons/t_h.png", file);
        }
    }
    // The screen with the file loaded and drawn in its role; what was loaded is let go again.
    std::vector<int> shown(Role role, bool bmp, const std::string &file)
    {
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
    Made made = c.make(source, c.role != BUTTON);
    if (c.refusal) {
        place(c.role, c.bmp, made.file);
        EXPECT_FATAL(load_and_draw(c.role), 255, c.refusal);
        return;
    }
    std::vector<int> drawn = shown(c.role, c.bmp, made.file);
    std::vector<int> expected = shown(c.role, c.bmp, c.bmp ? bmp_file(made.expected, 24) : plain_png(made.expected));
    int backdrop = makecol(0, 90, 90);
    ASSERT_NE(std::count(expected.begin(), expected.end(), backdrop), 0) << "the mask must show the backdrop";
    ASSERT_LT(std::count(expected.begin(), expected.end(), backdrop), (long)expected.size()) << "nothing drawn";
    int wrong = 0, first = -1;
    for (size_t i = 0; i < drawn.size(); i++)
        if (drawn[i] != expected[i] && wrong++ == 0)
            first = (int)i;
    EXPECT_EQ(wrong, 0) << "first at (" << first % SCREEN_WIDTH << ", " << first / SCREEN_WIDTH << "): drawn "
                        << std::hex << drawn[first] << ", expected " << expected[first];
}

INSTANTIATE_TEST_SUITE_P(MadeFromShipped, PictureRoles, ::testing::ValuesIn(CASES), case_title);

// ---- the loader itself

struct PictureLoader : ::testing::Test {
    ScratchDir dir;
    std::string why;
    BITMAP *load(const std::string &file, const char *path = "p.png")
    {
        dir.write(path, file);
        return load_picture(path, "cannot load %s", why);
    }
};

Image flat(int w, int h, Rgba colour)
{
    Image image;
    image.w = w;
    image.h = h;
    image.px.assign((size_t)w * h, colour);
    return image;
}

TEST_F(PictureLoader, SidesUpTo4096AreLoadedAndLongerOnesRefusedUnread)
{
    struct Size {
        int w, h;
        bool loads;
    };
    for (Size s : {Size{4096, 1, true}, Size{1, 4096, true}, Size{4097, 1, false}, Size{1, 4097, false}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        BITMAP *b = load(png_file(flat(s.w, s.h, {9, 9, 9, 255}), GREY, 8, false, grey8));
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
    image.at(1, 0) = {255, 0, 255, 0};
    image.at(2, 0) = {1, 2, 3, 0};
    set_color_depth(16);
    BITMAP *b = load(png_file(image, RGBA, 8, false, rgba8));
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
    BITMAP *b = load(png_file(flat(3, 2, {20, 30, 40, 0}), RGBA, 8, false, rgba8));
    ASSERT_NE(b, nullptr) << why;
    EXPECT_EQ(getpixel(b, 2, 1), makecol(20, 30, 40));
    destroy_bitmap(b);
}

TEST_F(PictureLoader, MissingOrFolderGivesTheCallersMessage)
{
    EXPECT_EQ(load_picture("none.png", "cannot load %s", why), nullptr);
    EXPECT_EQ(why, "cannot load none.png");
    dir.write("folder.bmp/x", "");
    EXPECT_EQ(load_picture("folder.bmp", "cannot load %s", why), nullptr);
    EXPECT_EQ(why, "cannot load folder.bmp");
}

struct JpegCase {
    const char *name;
    std::string file;
    const char *refusal;  // the end of the message, or NULL when it loads
};

// The decoder draws baseline and progressive JPEGs of grey or YCbCr with luminance sampled up to
// twice the chroma each way; the rest is refused with the reason before anything is decoded.
TEST_F(PictureLoader, JpegsTheDecoderDrawsRightAreLoadedTheOthersRefusedSayingWhy)
{
    const Rgba colour = {200, 120, 40, 255};
    const JpegCase cases[] = {
        {"4:4:4", flat_jpeg(100, 60, colour, 3, 0x11), NULL},
        {"4:2:2", flat_jpeg(100, 60, colour, 3, 0x21), NULL},
        {"4:4:0", flat_jpeg(100, 60, colour, 3, 0x12), NULL},
        {"4:2:0", flat_jpeg(100, 60, colour, 3, 0x22), NULL},
        {"extended sequential", flat_jpeg(100, 60, colour, 3, 0x22, 0xC1), NULL},
        {"4:1:1", flat_jpeg(100, 60, colour, 3, 0x41), "not a supported JPEG: its colour is subsampled 4:1:1."},
        {"1:4", flat_jpeg(100, 60, colour, 3, 0x14), "not a supported JPEG: its colour is subsampled 1x4, 1x1, 1x1."},
        {"CMYK", flat_jpeg(100, 60, colour, 4), "not a supported JPEG: its colours are CMYK."},
        {"12 bits", flat_jpeg(100, 60, colour, 3, 0x11, 0xC1, 12),
         "not a supported JPEG: it has 12 bits a colour channel, not 8."},
        {"arithmetic", flat_jpeg(100, 60, colour, 3, 0x11, 0xC9),
         "not a supported JPEG: it is lossless, hierarchical or arithmetic-coded."},
        {"no header segment", flat_jpeg(100, 60, colour, 3, 0x11, 0xC0, 8, false),
         "not a supported JPEG: it does not begin with a JFIF or Exif header."},
        {"too large", flat_jpeg(4097, 8, colour), "is too large: it is 4097 by 8 pixels, and pictures of at most "
                                                  "4096 by 4096 can be loaded."},
        {"cut short", flat_jpeg(100, 60, colour).substr(0, 120), "cannot load p.jpg"},
    };
    for (const JpegCase &c : cases) {
        SCOPED_TRACE(c.name);
        BITMAP *b = load(c.file, "p.jpg");
        if (c.refusal) {
            EXPECT_EQ(b, nullptr);
            EXPECT_GE(why.size(), strlen(c.refusal));
            EXPECT_EQ(why.substr(why.size() - std::min(why.size(), strlen(c.refusal))), c.refusal);
            if (b)
                destroy_bitmap(b);
            continue;
        }
        ASSERT_NE(b, nullptr) << why;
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

// A grey JPEG decodes to 8-bit indices; Allegro's palette would round 129 to 130.
TEST_F(PictureLoader, GreyJpegKeepsItsExactLevels)
{
    BITMAP *b = load(flat_jpeg(40, 24, {129, 129, 129, 255}, 1), "p.jpg");
    ASSERT_NE(b, nullptr) << why;
    EXPECT_EQ(getpixel(b, 0, 0), makecol(129, 129, 129));
    EXPECT_EQ(getpixel(b, 39, 23), makecol(129, 129, 129));
    destroy_bitmap(b);
}

}  // namespace
