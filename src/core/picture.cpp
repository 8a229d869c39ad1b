// picture.cpp -- reads a picture's size before its pixels, decodes it with libpng, libjpeg, Allegro's
// BMP reader (plain BMPs) or our own (run-length coded ones), and hands it back in the current
// colour depth with the colours the file holds
#include "core/picture.h"

#include <strings.h>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>  // after cstdio, before jerror.h, whose codes depend on its settings
#include <jerror.h>
#include <png.h>

#include "core/fatal.h"

namespace {

const int HALF_OPAQUE = 128;  // alpha from which a pixel is drawn; a fainter one is left out
const int PALETTE_SIZE = PICTURE_PALETTE_SIZE;
const int JPEG_MAX_SCANS = 100;          // far more than any encoder writes; each scan passes over the whole picture
const int PNG_CHUNK_CACHE = 128;         // ancillary chunks libpng keeps before it gives up on a file
const long PNG_CHUNK_MEMORY = 1L << 20;  // bytes libpng may allocate for one chunk
const int JPEG_TOO_MANY_SCANS = JMSG_LASTMSGCODE;  // our own reason for stopping libjpeg, past its codes

enum PictureFormat { FORMAT_UNKNOWN, FORMAT_PNG, FORMAT_BMP, FORMAT_JPEG };
enum BmpCompression { BMP_UNCOMPRESSED = 0, BMP_RLE8 = 1, BMP_RLE4 = 2, BMP_BIT_FIELDS = 3 };

using Colour = PictureColour;

// What a picture's header says, read before any pixel is decoded.
struct PictureHeader {
    long width = 0;
    long height = 0;
    bool damaged = false;      // not this format, cut short, or sizes that make no sense
    std::string unsupported;   // why the decoder would refuse it or draw it wrong
    bool has_alpha = false;    // an alpha channel, or a transparent colour
    Colour palette[PALETTE_SIZE] = {};  // exact colours of the indices an 8-bit decoding holds
    int bmp_compression = BMP_UNCOMPRESSED;
    long data_offset = 0;      // where a BMP's pixels begin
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

// How the library packs a colour into the bytes of a 24 or 32-bit pixel, when the decoders can
// write it directly: blue, green, red (and alpha) in memory order, as on most displays, or red first.
enum ByteOrder { ORDER_OTHER, ORDER_BGR, ORDER_RGB };

ByteOrder byte_order_24()
{
    if (_rgb_r_shift_24 == 16 && _rgb_g_shift_24 == 8 && _rgb_b_shift_24 == 0)
        return ORDER_BGR;
    if (_rgb_r_shift_24 == 0 && _rgb_g_shift_24 == 8 && _rgb_b_shift_24 == 16)
        return ORDER_RGB;
    return ORDER_OTHER;
}

ByteOrder byte_order_32()
{
    if (_rgb_a_shift_32 != 24)
        return ORDER_OTHER;
    if (_rgb_r_shift_32 == 16 && _rgb_g_shift_32 == 8 && _rgb_b_shift_32 == 0)
        return ORDER_BGR;
    if (_rgb_r_shift_32 == 0 && _rgb_g_shift_32 == 8 && _rgb_b_shift_32 == 16)
        return ORDER_RGB;
    return ORDER_OTHER;
}

// ---- PNG, through libpng

// PNG: the size from IHDR, read here so that an oversized picture is named before libpng sees it.
void read_png_size(FILE *file, PictureHeader &h)
{
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char b[24];
    if (!read_at(file, 0, b, sizeof b) || memcmp(b, SIGNATURE, 8) != 0 || memcmp(b + 12, "IHDR", 4) != 0) {
        h.damaged = true;
        return;
    }
    h.width = (long)big_endian(b + 16, 4);
    h.height = (long)big_endian(b + 20, 4);
}

void png_failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void png_warned(png_structp, png_const_charp)
{
}

// Every PNG comes out as 8-bit RGB, or RGBA when it has alpha or a transparent colour; no gamma
// is applied, so colour keys stay exact. Only the chunks that make the pixels are read.
BITMAP *decode_png(FILE *file, PictureHeader &h)
{
    static const png_byte IGNORED_CHUNKS[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                             "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    if (!info) {
        png_destroy_read_struct(&png, NULL, NULL);
        return NULL;
    }
    png_bytep *volatile rows = NULL;
    png_bytep volatile pixels = NULL;
    BITMAP *volatile decoded = NULL;
    if (setjmp(png_jmpbuf(png))) {
        free(rows);
        free(pixels);
        if (decoded)
            destroy_bitmap(decoded);
        png_destroy_read_struct(&png, &info, NULL);
        h.damaged = true;
        return NULL;
    }
    png_set_user_limits(png, PICTURE_MAX_SIDE, PICTURE_MAX_SIDE);
    png_set_chunk_cache_max(png, PNG_CHUNK_CACHE);
    png_set_chunk_malloc_max(png, PNG_CHUNK_MEMORY);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, NULL, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IGNORED_CHUNKS, sizeof IGNORED_CHUNKS / 5);
    rewind(file);
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);  // palette to RGB, fewer bits to 8, a transparent colour to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    // libpng writes straight into the bitmap's lines when its byte order can be the library's.
    ByteOrder order = byte_order_24();
    bool direct = order != ORDER_OTHER && order == byte_order_32();
    if (direct && order == ORDER_BGR)
        png_set_bgr(png);
    png_read_update_info(png, info);
    int w = (int)png_get_image_width(png, info), ht = (int)png_get_image_height(png, info);
    int channels = png_get_channels(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    if (channels != 3 && channels != 4)
        png_error(png, "unexpected channels");
    decoded = create_bitmap_ex(channels == 4 ? 32 : 24, w, ht);
    if (!decoded)
        png_error(png, "out of memory");
    h.has_alpha = channels == 4;
    if (direct) {
        png_read_image(png, decoded->line);
        BITMAP *result = decoded;
        png_destroy_read_struct(&png, &info, NULL);
        return result;
    }
    pixels = (png_bytep)malloc(row_bytes * ht);
    rows = (png_bytep *)malloc(sizeof(png_bytep) * ht);
    if (!pixels || !rows)
        png_error(png, "out of memory");
    for (int y = 0; y < ht; y++)
        rows[y] = pixels + row_bytes * y;
    png_read_image(png, rows);
    for (int y = 0; y < ht; y++) {
        const png_byte *p = rows[y];
        for (int x = 0; x < w; x++, p += channels) {
            if (channels == 4)
                _putpixel32(decoded, x, y, makeacol32(p[0], p[1], p[2], p[3]));
            else
                _putpixel24(decoded, x, y, makecol24(p[0], p[1], p[2]));
        }
    }
    BITMAP *result = decoded;
    free(rows);
    free(pixels);
    png_destroy_read_struct(&png, &info, NULL);
    return result;
}

// ---- JPEG, through libjpeg

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg's pointer to it is a pointer to the whole
    jmp_buf escape;
};

void jpeg_failed(j_common_ptr cinfo)
{
    longjmp(((JpegErrors *)cinfo->err)->escape, 1);
}

// Warnings about the coded data mean a damaged or cut-short file, and decoding stops at once
// rather than filling the rest of the picture with grey; the others (stray bytes between
// segments, odd version numbers) leave the picture whole.
void jpeg_warned(j_common_ptr cinfo, int level)
{
    static const int DAMAGE[] = {
        JWRN_JPEG_EOF,       JWRN_HIT_MARKER,       JWRN_HUFF_BAD_CODE, JWRN_MUST_RESYNC,
        JWRN_NOT_SEQUENTIAL, JWRN_BOGUS_PROGRESSION,
#if defined(C_ARITH_CODING_SUPPORTED) || defined(D_ARITH_CODING_SUPPORTED)
        JWRN_ARITH_BAD_CODE,
#endif
    };
    if (level >= 0)
        return;
    for (int code : DAMAGE)
        if (cinfo->err->msg_code == code)
            jpeg_failed(cinfo);
}

// A file of many scans makes the decoder pass over the whole picture once for each.
void jpeg_counted_scans(j_common_ptr cinfo)
{
    if (((j_decompress_ptr)cinfo)->input_scan_number > JPEG_MAX_SCANS) {
        cinfo->err->msg_code = JPEG_TOO_MANY_SCANS;
        jpeg_failed(cinfo);
    }
}

// Why libjpeg stopped, in the loader's words: a form it does not read, or else damage.
void jpeg_refusal(const jpeg_error_mgr &e, PictureHeader &h)
{
    char why[120] = "";
    if (e.msg_code == JERR_BAD_PRECISION)
        snprintf(why, sizeof why, "it has %d bits a colour channel, not 8", e.msg_parm.i[0]);
    else if (e.msg_code == JERR_SOF_UNSUPPORTED)
        snprintf(why, sizeof why, "it is lossless or hierarchical");
    else if (e.msg_code == JERR_ARITH_NOTIMPL)
        snprintf(why, sizeof why, "it is arithmetic-coded");
    else if (e.msg_code == JPEG_TOO_MANY_SCANS)
        snprintf(why, sizeof why, "it has more than %d scans", JPEG_MAX_SCANS);
    if (why[0])
        h.unsupported = why;
    else
        h.damaged = true;
}

// CMYK comes out as RGB. Files with Adobe's marker (Photoshop's, and every encoder that copies
// it) store the inks inverted, 255 for none; without it 0 is no ink.
void cmyk_to_rgb(const JSAMPLE *cmyk, bool inverted, int &r, int &g, int &b)
{
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    r = (c * k + 127) / 255;
    g = (m * k + 127) / 255;
    b = (y * k + 127) / 255;
}

// Grey comes out as 8-bit indices that are their own level; colour as 24-bit RGB.
BITMAP *decode_jpeg(FILE *file, PictureHeader &h)
{
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    jpeg_progress_mgr progress = {};
    JSAMPLE *volatile row = NULL;
    BITMAP *volatile decoded = NULL;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_failed;
    errors.manager.emit_message = jpeg_warned;
    if (setjmp(errors.escape)) {
        jpeg_refusal(errors.manager, h);
        jpeg_destroy_decompress(&cinfo);
        free(row);
        if (decoded)
            destroy_bitmap(decoded);
        return NULL;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = jpeg_counted_scans;
    cinfo.progress = &progress;
    rewind(file);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    h.width = cinfo.image_width;
    h.height = cinfo.image_height;
    int channels = cinfo.num_components;
    char why[120] = "";
    if (channels != 1 && channels != 3 && channels != 4)
        snprintf(why, sizeof why, "it has %d colour channels", channels);
    else if (channels == 4 && cinfo.jpeg_color_space != JCS_CMYK && cinfo.jpeg_color_space != JCS_YCCK)
        snprintf(why, sizeof why, "its four channels are not CMYK");
    if (too_large(h) || why[0]) {
        h.unsupported = why;
        jpeg_destroy_decompress(&cinfo);
        return NULL;
    }
    cinfo.out_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_CMYK;
    // Grey and colour in the library's byte order are written by libjpeg straight into the lines.
    ByteOrder order = byte_order_24();
    bool direct = channels == 1 || (channels == 3 && order != ORDER_OTHER);
    if (channels == 3 && order == ORDER_BGR)
        cinfo.out_color_space = JCS_EXT_BGR;
    // The fast transform and plain chroma repetition draw the backgrounds as the program always
    // has, to within one level a channel.
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    bool inverted = cinfo.saw_Adobe_marker;
    if (!direct)
        row = (JSAMPLE *)malloc((size_t)cinfo.output_width * cinfo.output_components);
    decoded = create_bitmap_ex(channels == 1 ? 8 : 24, cinfo.output_width, cinfo.output_height);
    if ((!direct && !row) || !decoded)
        jpeg_failed((j_common_ptr)&cinfo);
    while (direct && cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, &decoded->line[cinfo.output_scanline], cinfo.output_height - cinfo.output_scanline);
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&cinfo, rows, 1);
        const JSAMPLE *p = row;
        for (int x = 0; x < decoded->w; x++, p += channels) {
            if (channels == 1) {
                decoded->line[y][x] = p[0];
            } else if (channels == 3) {
                _putpixel24(decoded, x, y, makecol24(p[0], p[1], p[2]));
            } else {
                int r, g, b;
                cmyk_to_rgb(p, inverted, r, g, b);
                _putpixel24(decoded, x, y, makecol24(r, g, b));
            }
        }
    }
    for (int i = 0; i < PALETTE_SIZE; i++)
        h.palette[i] = {(unsigned char)i, (unsigned char)i, (unsigned char)i};
    BITMAP *result = decoded;
    free(row);
    jpeg_destroy_decompress(&cinfo);
    return result;
}

// ---- BMP: the header and run-length coded pixels are ours, plain pixels Allegro's

// BMP: the Windows 3 or OS/2 header, the palette, and whether plain pixel data is all there.
void read_bmp_header(FILE *file, long file_size, PictureHeader &h)
{
    const long OS2_HEADER = 12, WINDOWS_HEADER = 40;
    unsigned char b[54];
    if (!read_at(file, 0, b, 26) || b[0] != 'B' || b[1] != 'M') {
        h.damaged = true;
        return;
    }
    h.data_offset = (long)little_endian(b + 10, 4);
    long header_size = (long)little_endian(b + 14, 4);
    int bits, entry_size = 4;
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
        h.bmp_compression = (int)little_endian(b + 30, 4);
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
    if (h.width <= 0 || h.height == 0 || h.data_offset <= 0 || h.data_offset > file_size) {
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
    if (h.bmp_compression == BMP_RLE8 || h.bmp_compression == BMP_RLE4) {
        h.damaged = bits != (h.bmp_compression == BMP_RLE8 ? 8 : 4);
    } else if (h.bmp_compression == BMP_UNCOMPRESSED || h.bmp_compression == BMP_BIT_FIELDS) {
        bool known_bits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        long long row_bytes = ((long long)h.width * bits + 31) / 32 * 4;
        h.damaged = !known_bits || h.data_offset + row_bytes * h.height > file_size;
    } else if (h.unsupported.empty()) {
        h.unsupported = "it is compressed in a way the loader does not read";
    }
}

// Run-length coded BMPs, 8 or 4 bits an index, bottom row first. A run, literal or move that
// would leave the picture, or a stream that ends before its last row, marks the file damaged;
// pixels the stream skips or never reaches keep index 0.
BITMAP *decode_bmp_rle(FILE *file, long file_size, PictureHeader &h)
{
    const int END_OF_LINE = 0, END_OF_PICTURE = 1, DELTA = 2;
    bool four_bit = h.bmp_compression == BMP_RLE4;
    std::vector<unsigned char> data(file_size - h.data_offset);
    if (data.empty() || !read_at(file, h.data_offset, data.data(), data.size()))
        return NULL;
    BITMAP *decoded = create_bitmap_ex(8, h.width, h.height);
    if (!decoded)
        return NULL;
    clear_bitmap(decoded);
    long x = 0, y = h.height - 1;
    size_t i = 0;
    bool whole = false;
    while (!whole && i + 2 <= data.size()) {
        int count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {  // one index repeated; in 4 bits two that alternate
            if (x + count > h.width)
                break;
            for (int n = 0; n < count; n++)
                decoded->line[y][x++] = four_bit ? (n % 2 ? value & 15 : value >> 4) : value;
        } else if (value == END_OF_LINE) {
            x = 0;
            whole = --y < 0;
        } else if (value == END_OF_PICTURE) {
            whole = true;
        } else if (value == DELTA) {
            if (i + 2 > data.size() || x + data[i] > h.width || y - data[i + 1] < 0)
                break;
            x += data[i];
            y -= data[i + 1];
            i += 2;
        } else {  // a literal run of `value` indices, padded to a whole word
            size_t bytes = four_bit ? (value + 1) / 2 : value;
            if (i + bytes > data.size() || x + value > h.width)
                break;
            for (int n = 0; n < value; n++)
                decoded->line[y][x++] = four_bit ? (n % 2 ? data[i + n / 2] & 15 : data[i + n / 2] >> 4) : data[i + n];
            i += (bytes + 1) & ~(size_t)1;
        }
    }
    if (!whole) {
        destroy_bitmap(decoded);
        return NULL;
    }
    return decoded;
}

// The decoder for the format, asked for the picture as stored: 8-bit indices (with their colours
// in the header's palette), 24-bit colour, or 32 bits with alpha.
BITMAP *decode(const char *path, FILE *file, long file_size, PictureFormat format, PictureHeader &h)
{
    if (format == FORMAT_PNG)
        return decode_png(file, h);
    if (format == FORMAT_JPEG)
        return decode_jpeg(file, h);
    if (h.bmp_compression == BMP_RLE8 || h.bmp_compression == BMP_RLE4)
        return decode_bmp_rle(file, file_size, h);
    int saved_conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);
    PALETTE unused;
    BITMAP *decoded = load_bmp(path, unused);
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

// 24-bit colours in a known byte order go straight from line to line: to 32 bits when both depths
// order them alike, where the three bytes are only widened (the fourth 0, as the library packs
// it), or into 15 or 16 bits. Elsewhere the general conversion does it.
bool converts_24_directly(int from, int to)
{
    if (from != 24 || byte_order_24() == ORDER_OTHER)
        return false;
    if (to == 32)
        return _rgb_r_shift_24 == _rgb_r_shift_32 && _rgb_g_shift_24 == _rgb_g_shift_32 &&
               _rgb_b_shift_24 == _rgb_b_shift_32;
    return to == 15 || to == 16;
}

template <int TO>
void narrow_row(const unsigned char *line, uint16_t *out, int w)
{
    int red = _rgb_r_shift_24 / 8, blue = _rgb_b_shift_24 / 8;
    for (int x = 0; x < w; x++, line += 3)
        out[x] = (uint16_t)pack<TO>(line[red], line[1], line[blue]);
}

void convert_24_row(int to, const unsigned char *line, unsigned char *out, int w)
{
    if (to == 32) {
        uint32_t *out32 = (uint32_t *)out;
        for (int x = 0; x < w; x++, line += 3)
            out32[x] = line[0] | line[1] << 8 | line[2] << 16;
    } else if (to == 16) {
        narrow_row<16>(line, (uint16_t *)out, w);
    } else {
        narrow_row<15>(line, (uint16_t *)out, w);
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
        bool directly = converts_24_directly(from, depth);
        std::vector<uint32_t> row(directly ? 0 : decoded->w);
        for (int y = 0; y < decoded->h; y++) {
            if (directly) {
                convert_24_row(depth, decoded->line[y], picture->line[y], decoded->w);
                continue;
            }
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

// The size comes first: PNG's and BMP's from our reading of the header, JPEG's from libjpeg's.
BITMAP *load_picture(const char *path, const char *cannot_load, std::string &why)
{
    char message[1024];
    PictureFormat format = format_of(path);
    PictureHeader h;
    BITMAP *picture = NULL;
    FILE *file = format == FORMAT_UNKNOWN ? NULL : fopen(path, "rb");
    if (!file || fseek(file, 0, SEEK_END) != 0) {
        h.damaged = true;
    } else {
        long file_size = ftell(file);
        if (format == FORMAT_PNG)
            read_png_size(file, h);
        else if (format == FORMAT_BMP)
            read_bmp_header(file, file_size, h);
        if (!too_large(h) && format != FORMAT_JPEG && (h.width <= 0 || h.height <= 0))
            h.damaged = true;
        if (!h.damaged && h.unsupported.empty() && !too_large(h)) {
            picture = decode(path, file, file_size, format, h);
            if (!picture && !h.damaged && h.unsupported.empty() && !too_large(h))
                h.damaged = true;
        }
    }
    if (file)
        fclose(file);
    if (picture)
        picture = in_current_depth(picture, h);
    if (too_large(h)) {
        snprintf(message, sizeof message,
                 "The picture %s is too large: it is %ld by %ld pixels, and pictures of at most %d by %d "
                 "can be loaded.",
                 path, h.width, h.height, PICTURE_MAX_SIDE, PICTURE_MAX_SIDE);
    } else if (!h.damaged && !h.unsupported.empty()) {
        snprintf(message, sizeof message, "The picture %s is not a supported %s: %s.", path,
                 format == FORMAT_JPEG ? "JPEG" : "BMP", h.unsupported.c_str());
    } else {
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
