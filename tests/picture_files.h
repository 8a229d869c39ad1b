// picture_files.h -- writes PNG, BMP and JPEG files byte by byte, so tests can make every variant a paint program saves
#ifndef QB_PICTURE_FILES_H
#define QB_PICTURE_FILES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
    unsigned char r, g, b, a;
    uint32_t key() const { return (uint32_t)r << 24 | (uint32_t)g << 16 | (uint32_t)b << 8 | a; }
    bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator<(const Rgba &o) const { return key() < o.key(); }
};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Rgba &at(int x, int y) { return px[y * w + x]; }
    const Rgba &at(int x, int y) const { return px[y * w + x]; }
};

// PNG colour types, as the IHDR chunk numbers them.
enum PngColour { COLOUR_GREY = 0, COLOUR_RGB = 2, COLOUR_PALETTE = 3, COLOUR_GREY_ALPHA = 4, COLOUR_RGBA = 6 };

// The bytes of one pixel in the sample layout of a PNG colour type and bit depth.
using PngSamples = std::function<std::string(const Rgba &)>;

// One PNG chunk: length, type, body and CRC.
std::string png_chunk(const char *type, const std::string &body);
// A PNG of the image with the given colour type and bit depth (8 or 16), optionally Adam7-interlaced;
// extra_chunks (PLTE, tRNS, gAMA ...) go between IHDR and the image data, which is stored uncompressed.
std::string png_file(const Image &image, PngColour colour_type, int bit_depth, bool interlaced, const PngSamples &samples,
                     const std::string &extra_chunks = "");

// The distinct colours of an image in a stable order; more than 256 throw.
std::vector<Rgba> colours_of(const Image &image);

// A BMP: bits 4, 8 (palette of the image's colours), 24 or 32; rle8 with 8 bits;
// header_size 12 (OS/2), 40 (Windows 3) or larger (newer headers); rows bottom-up unless top_down.
std::string bmp_file(const Image &image, int bits, bool rle8 = false, int header_size = 40, bool top_down = false);

// A JPEG of one flat colour, Huffman-coded with DC terms only. channels 1 (grey), 3 (YCbCr) or 4 (CMYK);
// luma_sampling packs the luminance factors as 0xHV; frame_marker 0xC0 baseline; open_with_app
// puts a JFIF segment first.
std::string flat_jpeg(int w, int h, Rgba colour, int channels = 3, int luma_sampling = 0x11, int frame_marker = 0xC0,
                      int precision = 8, bool open_with_app = true);

#endif
