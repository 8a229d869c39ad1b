// picture_seeds.cpp -- writes small pictures of every kind the loader reads into a folder, as seeds for the picture fuzzer
#include <cstdio>
#include <string>

#include "../picture_files.h"

namespace {

// A 9 by 7 picture whose diagonal, where x equals y, is magenta with alpha 0, and whose other
// pixels step red by 28 per column and green by 36 per row. The largest values, 8 × 28 = 224 and 6
// × 36 = 216, still fit in a byte, and every seed carries both transparency and 57 distinct
// colours: 56 off the diagonal plus the one magenta.
Image sample()
{
    Image image;
    image.w = 9;
    image.h = 7;
    for (int y = 0; y < image.h; y++)
        for (int x = 0; x < image.w; x++)
            image.px.push_back(x == y ? Rgba{255, 0, 255, 0} : Rgba{(unsigned char)(x * 28), (unsigned char)(y * 36), 90, 255});
    return image;
}

// A failed open or a short write prints the file's name and the error, then moves on, so one bad
// seed does not stop the rest from being written.
void write(const std::string &folder, const std::string &name, const std::string &bytes)
{
    FILE *file = fopen((folder + "/" + name).c_str(), "wb");
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        perror(name.c_str());
    if (file)
        fclose(file);
}

}  // namespace

int main(int argc, char **argv)
{
    // Exactly one argument, the output folder; anything else exits with status 2 before writing.
    if (argc != 2) {
        fprintf(stderr, "usage: picture_seeds FOLDER\n");
        return 2;
    }
    std::string out = argv[1];
    Image s = sample();
    auto rgb = [](const Rgba &p) { return std::string{(char)p.r, (char)p.g, (char)p.b}; };
    auto rgba = [](const Rgba &p) { return std::string{(char)p.r, (char)p.g, (char)p.b, (char)p.a}; };
    auto grey = [](const Rgba &p) { return std::string{(char)p.r}; };
    auto grey_alpha = [](const Rgba &p) { return std::string{(char)p.r, (char)p.a}; };
    // Each channel becomes a 16-bit PNG sample: the 8-bit value as the high byte, then a fixed low
    // byte of 1, 2 or 3.
    auto rgb16 = [](const Rgba &p) { return std::string{(char)p.r, 1, (char)p.g, 2, (char)p.b, 3}; };
    write(out, "rgb.png", png_file(s, COLOUR_RGB, 8, false, rgb));
    write(out, "rgba.png", png_file(s, COLOUR_RGBA, 8, false, rgba));
    write(out, "grey.png", png_file(s, COLOUR_GREY, 8, false, grey));
    write(out, "grey_alpha.png", png_file(s, COLOUR_GREY_ALPHA, 8, false, grey_alpha));
    write(out, "rgb16_interlaced.png", png_file(s, COLOUR_RGB, 16, true, rgb16));
    // The palette and transparency chunks are built in the same order from one list, so entry i of
    // each describes the same colour. The encoder below writes that i as the pixel's one-byte
    // index; the 57 colours fit in it.
    std::string plte, trns;
    std::vector<Rgba> colours = colours_of(s);
    for (const Rgba &c : colours) {
        plte += rgb(c);
        trns += (char)c.a;
    }
    write(out, "palette.png",
          png_file(s, COLOUR_PALETTE, 8, false,
                   [&](const Rgba &p) {
                       for (size_t i = 0; i < colours.size(); i++)
                           if (colours[i] == p)
                               return std::string(1, (char)i);
                       // A pixel not found in the list is written as index 0.
                       return std::string(1, '\0');
                   },
                   png_chunk("PLTE", plte) + png_chunk("tRNS", trns)));
    for (int bits : {4, 8, 24, 32})
        write(out, "bits" + std::to_string(bits) + ".bmp", bmp_file(s, bits));
    write(out, "rle8.bmp", bmp_file(s, 8, true));
    write(out, "os2.bmp", bmp_file(s, 24, false, 12));
    const Rgba colour = {200, 120, 40, 255};
    write(out, "grey.jpg", flat_jpeg(24, 16, colour, 1));
    write(out, "cmyk.jpg", flat_jpeg(24, 16, colour, 4));
    // As JPEG sampling bytes, the high nibble is horizontal and the low nibble vertical. So 0x41
    // makes 32-pixel-wide blocks and 0x22 makes 16-pixel-tall ones, and 40 by 24 leaves the last
    // block only partly filled.
    for (int sampling : {0x11, 0x21, 0x22, 0x41})
        write(out, "ycbcr" + std::to_string(sampling) + ".jpg", flat_jpeg(40, 24, colour, 3, sampling));
    return 0;
}
