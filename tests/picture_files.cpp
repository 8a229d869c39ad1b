// picture_files.cpp -- minimal PNG, BMP and JPEG writers for the picture tests
#include "picture_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>

namespace {

// Writes the low `bytes` bytes of v, most significant first; for example v 0x0102 with bytes 2
// gives 0x01 then 0x02. PNG lengths, IHDR fields and JPEG segment lengths use this order.
std::string big_endian(uint32_t v, int bytes)
{
    std::string s;
    for (int i = bytes - 1; i >= 0; i--)
        s += (char)(v >> (8 * i) & 0xFF);
    return s;
}

// The same bytes least significant first, the order of every BMP field and of the stored-block
// lengths in zlib_stored.
std::string little_endian(uint32_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; i++)
        s += (char)(v >> (8 * i) & 0xFF);
    return s;
}

// The reflected CRC-32 (polynomial 0xEDB88320) that PNG chunks carry, worked bit by bit without a
// table; the register starts all ones and is inverted at the end.
uint32_t crc32(const std::string &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; k++)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlib_stored(const std::string &data)
{
    // The zlib header for deflate with a 32K window; 0x7801 is a multiple of 31, as the header
    // check requires.
    std::string out = "\x78\x01";
    size_t pos = 0;
    // A do-while, so empty data still gets one final stored block of length 0; a deflate stream
    // needs at least one block marked last.
    do {
        // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and
        // 4465.
        size_t n = std::min<size_t>(65535, data.size() - pos);
        bool last = pos + n == data.size();
        // Bit 0 marks the last block and the zero type bits mean stored; the header is already
        // byte-aligned because out only ever grows by whole bytes.
        out += (char)(last ? 1 : 0);
        out += little_endian((uint32_t)n, 2) + little_endian((uint32_t)(~n & 0xFFFF), 2);
        out += data.substr(pos, n);
        pos += n;
    } while (pos < data.size());
    // Adler-32 of the uncompressed data, with sums kept modulo 65521; the zlib trailer puts b in
    // the high half, big-endian.
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + big_endian(b << 16 | a, 4);
}

}  // namespace

std::string png_chunk(const char *type, const std::string &body)
{
    std::string typed = std::string(type, 4) + body;
    // The length counts the body only, while the CRC covers the type and the body.
    return big_endian((uint32_t)body.size(), 4) + typed + big_endian(crc32(typed), 4);
}

std::string png_file(const Image &image, PngColour colour_type, int bit_depth, bool interlaced, const PngSamples &samples,
                     const std::string &extra_chunks)
{
    // Adam7 passes as (x0, y0, dx, dy); a plain picture is one pass over everything.
    static const int ADAM7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const int PLAIN[1][4] = {{0, 0, 1, 1}};
    const int(*passes)[4] = interlaced ? ADAM7 : PLAIN;
    int pass_count = interlaced ? 7 : 1;
    std::string raw;
    for (int p = 0; p < pass_count; p++) {
        const int *q = passes[p];
        // A pass whose first column lies past the width adds no bytes at all, not even filter
        // bytes; a pass whose first row lies past the height adds none because its row loop never
        // runs.
        if (q[0] >= image.w)
            continue;
        for (int y = q[1]; y < image.h; y += q[3]) {
            // Every scanline of every pass begins with its filter type.
            raw += '\0';  // filter: none
            for (int x = q[0]; x < image.w; x += q[2])
                raw += samples(image.at(x, y));
        }
    }
    // The 13 IHDR bytes: width, height, bit depth, colour type, compression 0, filter 0 and the
    // interlace method.
    std::string header = big_endian(image.w, 4) + big_endian(image.h, 4) + (char)bit_depth + (char)colour_type +
                         '\0' + '\0' + (char)(interlaced ? 1 : 0);
    return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) + extra_chunks +
           png_chunk("IDAT", zlib_stored(raw)) + png_chunk("IEND", "");
}

std::vector<Rgba> colours_of(const Image &image)
{
    // The set sorts by Rgba::key (r, g, b, a packed high to low), so the palette order depends
    // only on which colours occur, never on where they are, and repeats collapse.
    std::set<Rgba> seen(image.px.begin(), image.px.end());
    if (seen.size() > 256)
        throw std::length_error("a palette holds at most 256 colours; the picture has " +
                                std::to_string(seen.size()));
    return std::vector<Rgba>(seen.begin(), seen.end());
}

std::string bmp_file(const Image &image, int bits, bool rle8, int header_size, bool top_down)
{
    std::vector<Rgba> palette;
    std::map<Rgba, int> index;
    if (bits <= 8) {
        palette = colours_of(image);
        for (size_t i = 0; i < palette.size(); i++)
            index[palette[i]] = (int)i;
    }
    std::string data;
    for (int row = 0; row < image.h; row++) {
        // Rows are stored from the bottom unless top_down, so stored row 0 is image row h-1.
        int y = top_down ? row : image.h - 1 - row;
        std::string line;
        if (rle8) {
            // RLE8 encoded mode as (count, index) pairs with runs of at most 255; a row A A A B
            // becomes (3, A)(1, B), followed by the end-of-line pair 00 00.
            for (int x = 0; x < image.w;) {
                int n = 1;
                while (x + n < image.w && n < 255 && image.at(x + n, y) == image.at(x, y))
                    n++;
                line += (char)n;
                line += (char)index[image.at(x, y)];
                x += n;
            }
            // RLE rows skip the 4-byte row padding below; the stream ends with the end-of-bitmap
            // pair 00 01.
            data += line + std::string("\0\0", 2);
            continue;
        }
        for (int x = 0; x < image.w; x++) {
            const Rgba &p = image.at(x, y);
            // Two pixels per byte, the even column in the high nibble.
            if (bits == 4) {
                if (x % 2 == 0)
                    line += (char)(index[p] << 4);
                else
                    line.back() = (char)(line.back() | index[p]);
            } else if (bits == 8) {
                line += (char)index[p];
            } else {
                // Colour pixels are stored blue, green, red; at 32 bits a zero fourth byte
                // follows.
                line += std::string{(char)p.b, (char)p.g, (char)p.r};
                if (bits == 32)
                    line += '\0';
            }
        }
        // Pads each row to a multiple of 4 bytes; 5 pixels at 24 bits are 15 bytes, padded to 16.
        line.resize((line.size() + 3) / 4 * 4, '\0');
        data += line;
    }
    if (rle8)
        data += std::string("\0\1", 2);
    std::string table;
    for (const Rgba &p : palette)
        table += header_size == 12 ? std::string{(char)p.b, (char)p.g, (char)p.r}
                                   : std::string{(char)p.b, (char)p.g, (char)p.r, '\0'};
    std::string info;
    if (header_size == 12) {
        // The OS/2 core header has 16-bit width and height and no compression field.
        info = little_endian(12, 4) + little_endian(image.w, 2) + little_endian(image.h, 2) + little_endian(1, 2) +
               little_endian(bits, 2);
    } else {
        // A negative height marks the rows as top-down.
        int32_t height = top_down ? -image.h : image.h;
        // Compression 1 is RLE8; then the data size, 2835 pixels per metre on both axes, the
        // number of palette colours and 0 important colours.
        info = little_endian(header_size, 4) + little_endian(image.w, 4) + little_endian((uint32_t)height, 4) +
               little_endian(1, 2) + little_endian(bits, 2) + little_endian(rle8 ? 1 : 0, 4) +
               little_endian((uint32_t)data.size(), 4) + little_endian(2835, 4) + little_endian(2835, 4) +
               little_endian((uint32_t)palette.size(), 4) + little_endian(0, 4);
        // Headers longer than the 40 bytes written are padded with zeros.
        info.resize(header_size, '\0');
    }
    // Pixel data starts after the 14-byte file header, the info header and the palette.
    uint32_t offset = 14 + (uint32_t)info.size() + (uint32_t)table.size();
    return "BM" + little_endian(offset + (uint32_t)data.size(), 4) + little_endian(0, 4) + little_endian(offset, 4) +
           info + table + data;
}

namespace {

// Collects bits most significant first; after each 0xFF byte it stuffs a 0x00 so that a decoder
// does not read a marker inside the entropy-coded data.
struct BitWriter {
    std::string out;
    uint32_t acc = 0;
    int count = 0;
    void put(uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; i--) {
            acc = acc << 1 | (value >> i & 1);
            if (++count == 8) {
                out += (char)acc;
                if ((acc & 0xFF) == 0xFF)
                    out += '\0';
                acc = 0;
                count = 0;
            }
        }
    }
    std::string finish()
    {
        // Pads the last byte with 1 bits; padding goes through put, so a resulting 0xFF is stuffed
        // as well.
        while (count)
            put(1, 1);
        return out;
    }
};

std::string segment(int marker, const std::string &body)
{
    // The length counts its own two bytes and the body, but not the marker.
    return std::string{'\xFF', (char)marker} + big_endian((uint32_t)body.size() + 2, 2) + body;
}

}  // namespace

std::string flat_jpeg(int w, int h, Rgba colour, int channels, int luma_sampling, int frame_marker, int precision,
                      bool open_with_app)
{
    double r = colour.r, g = colour.g, b = colour.b;
    // The JFIF colour transform to Y, Cb and Cr; a fourth channel gets level 128, which yields DC
    // 0.
    double levels[4] = {0.299 * r + 0.587 * g + 0.114 * b, -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                        0.5 * r - 0.418688 * g - 0.081312 * b + 128, 128};
    // With every quantiser 1 a flat block is its DC term alone, 8 * (level - 128).
    int dc[4];
    // Grey 90 gives Y 90 and dc 8 * (90 - 128) = -304, while Cb and Cr at 128 give 0.
    for (int c = 0; c < 4; c++)
        dc[c] = (int)std::lround(8 * (std::min(255.0, std::max(0.0, levels[c])) - 128));
    // The usual luminance DC table: code lengths of the sizes 0 to 11; only end-of-block is sent as AC.
    static const int DC_COUNTS[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    int dc_code[12], dc_length[12];
    // Canonical Huffman codes: consecutive within a length, shifted left as the length grows. Size
    // 0 gets 00, sizes 1 to 5 get 010 to 110, and size 6 gets 1110.
    for (int length = 1, code = 0, symbol = 0; length <= 16; length++, code <<= 1)
        for (int k = 0; k < DC_COUNTS[length - 1]; k++, code++, symbol++) {
            dc_code[symbol] = code;
            dc_length[symbol] = length;
        }
    // luma_sampling 0x21 means 2 across and 1 down, giving 16 by 8 pixel MCUs; a 9 by 7 picture at
    // 0x11 needs 2 MCUs.
    int across = luma_sampling >> 4, down = luma_sampling & 15;
    int mcus = ((w + 8 * across - 1) / (8 * across)) * ((h + 8 * down - 1) / (8 * down));
    BitWriter bits;
    int previous[4] = {0, 0, 0, 0};
    for (int n = 0; n < mcus; n++) {
        for (int c = 0; c < channels; c++) {
            // Luminance sends across * down blocks per MCU; the other components are declared
            // 0x11, so they send one each.
            int blocks = c == 0 ? across * down : 1;
            for (int k = 0; k < blocks; k++) {
                // DC is coded as the difference from the previous block of the same component, so
                // every block after the first sends 0, of size 0.
                int diff = dc[c] - previous[c];
                previous[c] = dc[c];
                int size = 0;
                // Size is the bit count of |diff|; for -304, 512 is the first power above it, so
                // the size is 9.
                while ((1 << size) <= std::abs(diff))
                    size++;
                bits.put(dc_code[size], dc_length[size]);
                if (size)
                    bits.put(diff > 0 ? diff : diff + (1 << size) - 1, size);
                bits.put(0, 2);  // end of block: the one AC code, two bits long
            }
        }
    }
    std::string components, scan_components;
    for (int c = 0; c < channels; c++) {
        // Component ids start at 1, and each component uses quantisation table 0.
        components += std::string{(char)(c + 1), (char)(c == 0 ? luma_sampling : 0x11), '\0'};
        scan_components += std::string{(char)(c + 1), '\0'};
    }
    std::string dc_table = std::string(1, '\0');
    for (int count : DC_COUNTS)
        dc_table += (char)count;
    for (int s = 0; s < 12; s++)
        dc_table += (char)s;
    // AC table 0 holds a single code of length 2, for symbol 0, end of block.
    std::string ac_table = std::string(1, '\x10') + '\0' + '\1' + std::string(14, '\0') + '\0';
    // SOI, the optional JFIF APP0, a quantisation table of 64 ones, the frame header, both Huffman
    // tables, the scan header (tables 0, spectral range 0 to 63), the coded bits and EOI.
    return std::string("\xFF\xD8", 2) +
           (open_with_app ? segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14)) : "") +
           segment(0xDB, std::string(1, '\0') + std::string(64, '\1')) +
           segment(frame_marker, std::string(1, (char)precision) + big_endian(h, 2) + big_endian(w, 2) +
                                     (char)channels + components) +
           segment(0xC4, dc_table) + segment(0xC4, ac_table) +
           segment(0xDA, std::string(1, (char)channels) + scan_components + std::string("\0\x3F\0", 3)) +
           bits.finish() + std::string("\xFF\xD9", 2);
}
