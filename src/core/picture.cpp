// picture.cpp -- reads a picture's header before its pixels, lets the library's loader decode it,
// and hands it back in the current colour depth with the colours the file holds
#include "core/picture.h"

#include <jpgalleg.h>
#include <loadpng.h>
#include <strings.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/fatal.h"

namespace {

const int HALF_OPAQUE = 128;  // alpha from which a pixel is drawn; a fainter one is left out
const int PALETTE_SIZE = PICTURE_PALETTE_SIZE;

enum PictureFormat { FORMAT_UNKNOWN, FORMAT_PNG, FORMAT_BMP, FORMAT_JPEG };

using Colour = PictureColour;

// What a picture's header says, read before any pixel is decoded.
struct PictureHeader {
    long width = 0;
    long height = 0;
    bool damaged = false;      // not this format, cut short, or sizes that make no sense
    std::string unsupported;   // why the decoder would refuse it or draw it wrong
    bool has_alpha = false;    // an alpha channel, or a transparent colour
    Colour palette[PALETTE_SIZE] = {};  // exact colours of the indices an 8-bit decoding holds
};

PictureFormat format_of(const char *path)
{
    const char *dot = strrchr(path, '.');
    if (!dot)
        return FORMAT_UNKNOWN;
    if (strcasecmp(dot, ".png") == 0)
        return FORMAT_PNG;
    if (strcasecmp(dot, ".bmp") == 0)
        return FORMAT_BMP;
    if (strcasecmp(dot, ".jpg") == 0 || strcasecmp(dot, ".jpeg") == 0)
        return FORMAT_JPEG;
    return FORMAT_UNKNOWN;
}

bool read_at(FILE *file, long offset, unsigned char *buffer, size_t count)
{
    return fseek(file, offset, SEEK_SET) == 0 && fread(buffer, 1, count, file) == count;
}

unsigned long big_endian(const unsigned char *b, int bytes)
{
    unsigned long value = 0;
    for (int i = 0; i < bytes; i++)
        value = value << 8 | b[i];
    return value;
}

unsigned long little_endian(const unsigned char *b, int bytes)
{
    unsigned long value = 0;
    for (int i = bytes - 1; i >= 0; i--)
        value = value << 8 | b[i];
    return value;
}

bool too_large(const PictureHeader &h)
{
    return h.width > PICTURE_MAX_SIDE || h.height > PICTURE_MAX_SIDE;
}

// PNG: the size from IHDR; the palette and any transparency from the chunks before the first IDAT.
void read_png_header(FILE *file, long file_size, PictureHeader &h)
{
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const int COLOUR_TYPE_ALPHA = 4;
    unsigned char b[33];
    if (!read_at(file, 0, b, sizeof b) || memcmp(b, SIGNATURE, 8) != 0 || big_endian(b + 8, 4) != 13 ||
        memcmp(b + 12, "IHDR", 4) != 0) {
        h.damaged = true;
        return;
    }
    h.width = big_endian(b + 16, 4);
    h.height = big_endian(b + 20, 4);
    h.has_alpha = b[25] & COLOUR_TYPE_ALPHA;
    if (too_large(h))
        return;
    long position = sizeof b;
    for (;;) {
        unsigned char chunk[8];
        if (!read_at(file, position, chunk, sizeof chunk)) {
            h.damaged = true;
            return;
        }
        long length = (long)big_endian(chunk, 4);
        if (length < 0 || length > file_size - position - 12) {
            h.damaged = true;
            return;
        }
        if (memcmp(chunk + 4, "IDAT", 4) == 0)
            return;
        if (memcmp(chunk + 4, "tRNS", 4) == 0)
            h.has_alpha = true;
        if (memcmp(chunk + 4, "PLTE", 4) == 0) {
            unsigned char entries[3 * PALETTE_SIZE];
            long count = length / 3 < PALETTE_SIZE ? length / 3 : PALETTE_SIZE;
            if (!read_at(file, position + 8, entries, 3 * count)) {
                h.damaged = true;
                return;
            }
            for (long i = 0; i < count; i++)
                h.palette[i] = {entries[3 * i], entries[3 * i + 1], entries[3 * i + 2]};
        }
        position += 12 + length;
    }
}

bool is_frame_marker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The decoder takes baseline and progressive Huffman JPEGs of 8-bit grey or YCbCr, with luminance
// sampled at most twice the chroma each way; 4:1:1 comes out striped and writes past its rows.
std::string jpeg_limit(int marker, const unsigned char *frame, int channels)
{
    const int BASELINE = 0xC0, EXTENDED = 0xC1, PROGRESSIVE = 0xC2;
    char why[120];
    if (marker != BASELINE && marker != EXTENDED && marker != PROGRESSIVE)
        return "it is lossless, hierarchical or arithmetic-coded";
    if (frame[0] != 8) {
        snprintf(why, sizeof why, "it has %d bits a colour channel, not 8", frame[0]);
        return why;
    }
    if (channels == 4)
        return "its colours are CMYK";
    if (channels != 1 && channels != 3) {
        snprintf(why, sizeof why, "it has %d colour channels", channels);
        return why;
    }
    if (channels == 1)
        return "";
    const unsigned char *luma = frame + 6, *blue = frame + 9, *red = frame + 12;
    int across = luma[1] >> 4, down = luma[1] & 15;
    if (blue[1] == 0x11 && red[1] == 0x11 && across <= 2 && down <= 2 && across >= 1 && down >= 1)
        return "";
    if (across == 4 && down == 1 && blue[1] == 0x11 && red[1] == 0x11)
        return "its colour is subsampled 4:1:1";
    snprintf(why, sizeof why, "its colour is subsampled %dx%d, %dx%d, %dx%d", across, down, blue[1] >> 4,
             blue[1] & 15, red[1] >> 4, red[1] & 15);
    return why;
}

// JPEG: walks the segments up to the frame header, which holds the size and the sampling.
void read_jpeg_header(FILE *file, PictureHeader &h)
{
    const int APP0 = 0xE0, APP15 = 0xEF, START_OF_SCAN = 0xDA;
    unsigned char b[4];
    if (!read_at(file, 0, b, 2) || b[0] != 0xFF || b[1] != 0xD8) {
        h.damaged = true;
        return;
    }
    long position = 2;
    bool first = true;
    for (;;) {
        if (!read_at(file, position, b, 4) || b[0] != 0xFF) {
            h.damaged = true;
            return;
        }
        int marker = b[1];
        if (marker == 0xFF) {  // fill byte
            position++;
            continue;
        }
        long length = (long)big_endian(b + 2, 2);
        if (marker == START_OF_SCAN || length < 2) {
            h.damaged = true;
            return;
        }
        // The decoder reads nothing right when the file does not open with a JFIF, Exif or other APPn segment.
        if (first && (marker < APP0 || marker > APP15))
            h.unsupported = "it does not begin with a JFIF or Exif header";
        first = false;
        if (is_frame_marker(marker)) {
            unsigned char frame[6 + 3 * 4] = {};
            if (!read_at(file, position + 4, frame, 6)) {
                h.damaged = true;
                return;
            }
            h.height = (long)big_endian(frame + 1, 2);
            h.width = (long)big_endian(frame + 3, 2);
            int channels = frame[5];
            if (too_large(h))
                return;
            if (channels == 3 && !read_at(file, position + 10, frame + 6, 9)) {
                h.damaged = true;
                return;
            }
            if (h.unsupported.empty())
                h.unsupported = jpeg_limit(marker, frame, channels);
            // One channel decodes to 8 bits whose index is its grey level.
            for (int i = 0; i < PALETTE_SIZE; i++)
                h.palette[i] = {(unsigned char)i, (unsigned char)i, (unsigned char)i};
            return;
        }
        position += 2 + length;
    }
}

// An RLE stream is whole when it reaches its end mark, or the end of its last row, inside the file.
bool rle_complete(FILE *file, long offset, long file_size, long height, bool four_bit)
{
    const int END_OF_LINE = 0, END_OF_PICTURE = 1, DELTA = 2;
    std::vector<unsigned char> data(file_size > offset ? file_size - offset : 0);
    if (data.empty() || !read_at(file, offset, data.data(), data.size()))
        return false;
    long rows = 0;
    size_t i = 0;
    while (i + 2 <= data.size()) {
        int count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0)
            continue;
        if (value == END_OF_PICTURE)
            return true;
        if (value == END_OF_LINE) {
            rows++;
        } else if (value == DELTA) {
            if (i + 2 > data.size())
                return false;
            rows += data[i + 1];
            i += 2;
        } else {
            long bytes = four_bit ? (value + 1) / 2 : value;
            i += (bytes + 1) & ~1L;  // a literal run is padded to a whole word
            if (i > data.size())
                return false;
        }
        if (rows >= height)
            return true;
    }
    return false;
}

// BMP: the Windows 3 or OS/2 header, the palette, and whether the pixel data is all there.
void read_bmp_header(FILE *file, long file_size, PictureHeader &h)
{
    const long OS2_HEADER = 12, WINDOWS_HEADER = 40;
    const int UNCOMPRESSED = 0, RLE8 = 1, RLE4 = 2, BIT_FIELDS = 3;
    unsigned char b[54];
    if (!read_at(file, 0, b, 26) || b[0] != 'B' || b[1] != 'M') {
        h.damaged = true;
        return;
    }
    long data_offset = (long)little_endian(b + 10, 4);
    long header_size = (long)little_endian(b + 14, 4);
    int bits, compression = UNCOMPRESSED, entry_size = 4;
    long colours_used = 0;
    if (header_size == OS2_HEADER) {
        h.width = (long)little_endian(b + 18, 2);
        h.height = (long)little_endian(b + 20, 2);
        bits = (int)little_endian(b + 24, 2);
        entry_size = 3;
    } else {
        if (!read_at(file, 0, b, sizeof b)) {
            h.damaged = true;
            return;
        }
        h.width = (int32_t)little_endian(b + 18, 4);
        h.height = (int32_t)little_endian(b + 22, 4);
        bits = (int)little_endian(b + 28, 2);
        compression = (int)little_endian(b + 30, 4);
        colours_used = (long)little_endian(b + 46, 4);
        if (header_size != WINDOWS_HEADER) {
            char why[120];
            snprintf(why, sizeof why, "its header is %ld bytes long, where the loader reads Windows 3 BMPs (40)",
                     header_size);
            h.unsupported = why;
        }
    }
    if (h.height < 0) {
        h.height = -h.height;
        if (h.unsupported.empty())
            h.unsupported = "its rows are stored top to bottom";
    }
    if (h.width <= 0 || h.height == 0 || data_offset <= 0 || data_offset > file_size) {
        h.damaged = true;
        return;
    }
    if (too_large(h))
        return;
    if (bits <= 8) {
        long count = colours_used > 0 && colours_used < PALETTE_SIZE ? colours_used : 1L << bits;
        if (count > PALETTE_SIZE)
            count = PALETTE_SIZE;
        std::vector<unsigned char> entries(count * entry_size);
        if (!read_at(file, 14 + header_size, entries.data(), entries.size())) {
            h.damaged = true;
            return;
        }
        for (long i = 0; i < count; i++) {
            const unsigned char *e = &entries[i * entry_size];
            h.palette[i] = {e[2], e[1], e[0]};
        }
    }
    if (compression == RLE8 || compression == RLE4) {
        h.damaged = !rle_complete(file, data_offset, file_size, h.height, compression == RLE4);
    } else if (compression == UNCOMPRESSED || compression == BIT_FIELDS) {
        long long row_bytes = ((long long)h.width * bits + 31) / 32 * 4;
        h.damaged = data_offset + row_bytes * h.height > file_size;
    } else if (h.unsupported.empty()) {
        h.unsupported = "it is compressed in a way the loader does not read";
    }
}

PictureHeader read_header(const char *path, PictureFormat format)
{
    PictureHeader h;
    FILE *file = fopen(path, "rb");
    if (!file || fseek(file, 0, SEEK_END) != 0) {
        h.damaged = true;
        if (file)
            fclose(file);
        return h;
    }
    long file_size = ftell(file);
    if (format == FORMAT_PNG)
        read_png_header(file, file_size, h);
    else if (format == FORMAT_BMP)
        read_bmp_header(file, file_size, h);
    else if (format == FORMAT_JPEG)
        read_jpeg_header(file, h);
    else
        h.damaged = true;
    fclose(file);
    if (!too_large(h) && (h.width <= 0 || h.height <= 0))
        h.damaged = true;
    return h;
}

// The library's loader, asked for the picture as stored: 8-bit indices, 24-bit colour or 32 with alpha.
BITMAP *decode(const char *path, PictureFormat format)
{
    int saved_conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);
    PALETTE unused;
    BITMAP *decoded = NULL;
    if (format == FORMAT_PNG) {
        _png_screen_gamma = 0.0;  // colours as stored: the keys must match exactly
        decoded = load_png(path, unused);
    } else if (format == FORMAT_BMP) {
        decoded = load_bmp(path, unused);
    } else if (format == FORMAT_JPEG) {
        decoded = load_jpg(path, unused);
    }
    set_color_conversion(saved_conversion);
    return decoded;
}

// One row of a bitmap as packed colours of its depth, and back; memory bitmaps only.
void read_row(BITMAP *bitmap, int y, uint32_t *row)
{
    const unsigned char *line = bitmap->line[y];
    int w = bitmap->w;
    switch (bitmap_color_depth(bitmap)) {
    case 8:
        for (int x = 0; x < w; x++)
            row[x] = line[x];
        break;
    case 15:
    case 16:
        for (int x = 0; x < w; x++)
            row[x] = ((const uint16_t *)line)[x];
        break;
    case 24:
        for (int x = 0; x < w; x++, line += 3)
            row[x] = line[0] | line[1] << 8 | line[2] << 16;
        break;
    default:
        memcpy(row, line, w * sizeof *row);
        break;
    }
}

void write_row(BITMAP *bitmap, int y, const uint32_t *row)
{
    unsigned char *line = bitmap->line[y];
    int w = bitmap->w;
    switch (bitmap_color_depth(bitmap)) {
    case 8:
        for (int x = 0; x < w; x++)
            line[x] = (unsigned char)row[x];
        break;
    case 15:
    case 16:
        for (int x = 0; x < w; x++)
            ((uint16_t *)line)[x] = (uint16_t)row[x];
        break;
    case 24:
        for (int x = 0; x < w; x++, line += 3) {
            line[0] = row[x] & 0xFF;
            line[1] = row[x] >> 8 & 0xFF;
            line[2] = row[x] >> 16 & 0xFF;
        }
        break;
    default:
        memcpy(line, row, w * sizeof *row);
        break;
    }
}

// The library's own inline unpacking and packing, chosen once for a whole picture.
template <int DEPTH>
void unpack(int c, int &r, int &g, int &b)
{
    if (DEPTH == 15) {
        r = getr15(c), g = getg15(c), b = getb15(c);
    } else if (DEPTH == 16) {
        r = getr16(c), g = getg16(c), b = getb16(c);
    } else if (DEPTH == 24) {
        r = getr24(c), g = getg24(c), b = getb24(c);
    } else {
        r = getr32(c), g = getg32(c), b = getb32(c);
    }
}

template <int DEPTH>
int pack(int r, int g, int b)
{
    return DEPTH == 15 ? makecol15(r, g, b) : DEPTH == 16 ? makecol16(r, g, b) : DEPTH == 24 ? makecol24(r, g, b)
                                                                                              : makecol32(r, g, b);
}

// Colours of depth FROM in depth TO; with alpha, pixels less than half opaque become the mask.
template <int FROM, int TO>
void convert_row(uint32_t *row, int w, bool alpha, uint32_t mask)
{
    for (int x = 0; x < w; x++) {
        int r, g, b;
        if (FROM == 32 && alpha && geta32(row[x]) < HALF_OPAQUE) {
            row[x] = mask;
            continue;
        }
        unpack<FROM>(row[x], r, g, b);
        row[x] = pack<TO>(r, g, b);
    }
}

template <int FROM>
void convert_row_from(int to, uint32_t *row, int w, bool alpha, uint32_t mask)
{
    switch (to) {
    case 15: convert_row<FROM, 15>(row, w, alpha, mask); break;
    case 16: convert_row<FROM, 16>(row, w, alpha, mask); break;
    case 24: convert_row<FROM, 24>(row, w, alpha, mask); break;
    default: convert_row<FROM, 32>(row, w, alpha, mask); break;
    }
}

// Any depth to any other through the library's general calls: an 8-bit display's palette
// matching has no inline form.
void convert_row_slowly(int from, int to, uint32_t *row, int w, bool alpha, uint32_t mask)
{
    for (int x = 0; x < w; x++) {
        int c = (int)row[x];
        if (alpha && geta32(c) < HALF_OPAQUE)
            row[x] = mask;
        else
            row[x] = makecol_depth(to, getr_depth(from, c), getg_depth(from, c), getb_depth(from, c));
    }
}

void convert_row(int from, int to, uint32_t *row, int w, bool alpha, uint32_t mask)
{
    if (to == 8) {
        convert_row_slowly(from, to, row, w, alpha, mask);
        return;
    }
    switch (from) {
    case 15: convert_row_from<15>(to, row, w, alpha, mask); break;
    case 16: convert_row_from<16>(to, row, w, alpha, mask); break;
    case 24: convert_row_from<24>(to, row, w, alpha, mask); break;
    default: convert_row_from<32>(to, row, w, alpha, mask); break;
    }
}

// Allegro writes its own 32-bit bitmaps as PNGs whose alpha is 0 throughout; such a picture
// would be wholly invisible, so its alpha is taken to mean nothing.
bool alpha_in_use(BITMAP *decoded)
{
    for (int y = 0; y < decoded->h; y++) {
        const uint32_t *line = (const uint32_t *)decoded->line[y];
        for (int x = 0; x < decoded->w; x++)
            if (geta32(line[x]) != 0)
                return true;
    }
    return false;
}

// Allegro keeps palettes at six bits a channel, so 8-bit decodings take their colours from the
// header instead.
BITMAP *in_current_depth(BITMAP *decoded, const PictureHeader &h)
{
    return ::in_current_depth(decoded, h.palette, h.has_alpha);
}

}  // namespace

// Row by row through the bitmaps' line pointers: a call per pixel made up two fifths of start-up.
// An alpha byte never reaches drawing.
BITMAP *in_current_depth(BITMAP *decoded, const PictureColour palette[PICTURE_PALETTE_SIZE], bool has_alpha)
{
    int from = bitmap_color_depth(decoded), depth = get_color_depth();
    if (from == depth && from != 8 && from != 32)
        return decoded;
    BITMAP *picture = create_bitmap_ex(depth, decoded->w, decoded->h);
    if (picture) {
        uint32_t mask = bitmap_mask_color(picture);
        bool alpha = from == 32 && has_alpha && alpha_in_use(decoded);
        uint32_t in_depth[PICTURE_PALETTE_SIZE];
        if (from == 8)
            for (int i = 0; i < PICTURE_PALETTE_SIZE; i++)
                in_depth[i] = makecol_depth(depth, palette[i].r, palette[i].g, palette[i].b);
        std::vector<uint32_t> row(decoded->w);
        for (int y = 0; y < decoded->h; y++) {
            read_row(decoded, y, row.data());
            if (from == 8)
                for (uint32_t &c : row)
                    c = in_depth[c];
            else
                convert_row(from, depth, row.data(), decoded->w, alpha, mask);
            write_row(picture, y, row.data());
        }
    }
    destroy_bitmap(decoded);
    return picture;
}

BITMAP *load_picture(const char *path, const char *cannot_load, std::string &why)
{
    char message[1024];
    PictureFormat format = format_of(path);
    PictureHeader h = read_header(path, format);
    BITMAP *picture = NULL;
    if (too_large(h)) {
        snprintf(message, sizeof message,
                 "The picture %s is too large: it is %ld by %ld pixels, and pictures of at most %d by %d "
                 "can be loaded.",
                 path, h.width, h.height, PICTURE_MAX_SIDE, PICTURE_MAX_SIDE);
    } else if (!h.damaged && !h.unsupported.empty()) {
        snprintf(message, sizeof message, "The picture %s is not a supported %s: %s.", path,
                 format == FORMAT_JPEG ? "JPEG" : "BMP", h.unsupported.c_str());
    } else {
        if (!h.damaged)
            picture = decode(path, format);
        if (picture)
            picture = in_current_depth(picture, h);
        snprintf(message, sizeof message, cannot_load, path);
    }
    why = picture ? "" : message;
    return picture;
}

BITMAP *load_picture_or_stop(const char *path, const char *cannot_load)
{
    std::string why;
    BITMAP *picture = load_picture(path, cannot_load, why);
    if (!picture)
        fatal_error(EXIT_MISSING_FILE, "%s", why.c_str());
    return picture;
}
