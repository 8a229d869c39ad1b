// picture_bench.cpp -- each shipped picture loaded as the program loads it, against its bare decoder
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <vector>

#include <jpeglib.h>  // after cstdio
#include <png.h>

#include "core/picture.h"

namespace {

// A role's pictures, loaded together; the buttons are many small files and count as one.
struct Pictures {
    const char *name;
    const char *folder;  // under the source tree's system/images
    const char *file;    // NULL: every picture in the folder
};

const Pictures SHIPPED[] = {
    {"title_background", "bg", "title_01.jpg"},
    {"language_background", "bg", "generic_01.jpg"},
    {"tileset", "tilesets", "001.png"},
    {"buttons", "buttons", NULL},
    {"button_smallest", "buttons", "down_u.png"},  // 16 by 8: the file's opening and headers weigh most
    {"font_standard", "fonts", "standard.bmp"},
    {"font_lat12w", "fonts", "lat12w.bmp"},
    {"font_lat16w", "fonts", "lat16w.bmp"},
    {"pointer", "mouse", "pointer_01.bmp"},
};

const int DISPLAY_DEPTHS[] = {32, 16};  // the display's depth, and the fallback's

std::vector<std::string> paths_of(const Pictures &p)
{
    std::string folder = std::string(QB_SOURCE_DIR) + "/system/images/" + p.folder;
    if (p.file)
        return {folder + "/" + p.file};
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool has_extension(const std::string &path, const char *extension)
{
    return std::filesystem::path(path).extension() == extension;
}

// libpng's classic reading with the fewest transforms that give 8-bit RGB or RGBA, every row into
// one new block of memory, as a decoder hands a picture over; nothing else.
bool decode_png_bare(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    png_bytep volatile pixels = NULL;
    png_bytep *volatile rows = NULL;
    if (setjmp(png_jmpbuf(png))) {
        free(pixels);
        free(rows);
        png_destroy_read_struct(&png, &info, NULL);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info), height = png_get_image_height(png, info);
    pixels = (png_bytep)malloc(row_bytes * height);
    rows = (png_bytep *)malloc(sizeof(png_bytep) * height);
    if (!pixels || !rows)
        png_error(png, "out of memory");
    for (size_t y = 0; y < height; y++)
        rows[y] = pixels + row_bytes * y;
    png_read_image(png, rows);
    free(pixels);
    free(rows);
    png_destroy_read_struct(&png, &info, NULL);
    fclose(file);
    return true;
}

struct JpegEscape {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    jmp_buf escape;
};

void jpeg_stop(j_common_ptr cinfo)
{
    longjmp(((JpegEscape *)cinfo->err)->escape, 1);
}

// libjpeg-turbo to RGB rows in memory, asked for the same transform and upsampling as the loader
// asks for, so that the ratio is the loader's own work and not a different decoding.
bool decode_jpeg_bare(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    jpeg_decompress_struct cinfo;
    JpegEscape errors;
    JSAMPLE *volatile pixels = NULL;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_stop;
    if (setjmp(errors.escape)) {
        free(pixels);
        jpeg_destroy_decompress(&cinfo);
        fclose(file);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    size_t row_bytes = (size_t)cinfo.output_width * cinfo.output_components;
    pixels = (JSAMPLE *)malloc(row_bytes * cinfo.output_height);
    if (!pixels)
        jpeg_stop((j_common_ptr)&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + row_bytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    free(pixels);
    jpeg_destroy_decompress(&cinfo);
    fclose(file);
    return true;
}

// Allegro's own BMP reader, giving the picture in the depth the file stores it in.
bool decode_bmp_bare(const char *path)
{
    int saved_conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);
    PALETTE palette;
    BITMAP *bitmap = load_bmp(path, palette);
    set_color_conversion(saved_conversion);
    if (!bitmap)
        return false;
    destroy_bitmap(bitmap);
    return true;
}

bool decode_bare(const std::string &path)
{
    if (has_extension(path, ".png"))
        return decode_png_bare(path.c_str());
    if (has_extension(path, ".jpg"))
        return decode_jpeg_bare(path.c_str());
    return decode_bmp_bare(path.c_str());
}

bool load_as_the_program_does(const std::string &path, int depth)
{
    set_color_depth(depth);
    std::string why;
    BITMAP *picture = load_picture(path.c_str(), "%s", why);
    set_color_depth(32);
    if (!picture)
        return false;
    destroy_bitmap(picture);
    return true;
}

// Seconds of CPU this thread has used: on a shared machine, steadier than the clock on the wall.
double thread_seconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// The load and the bare decoding of the same files alternate within each iteration, so that
// both see the same state of the machine; the ratio is the sum of one over the sum of the other.
void BM_LoadOverDecoder(benchmark::State &state, const Pictures &p, int depth)
{
    std::vector<std::string> paths = paths_of(p);
    double load_total = 0, decode_total = 0;
    for (auto _ : state) {
        double start = thread_seconds();
        for (const std::string &path : paths)
            if (!load_as_the_program_does(path, depth)) {
                state.SkipWithError(("load_picture failed on " + path).c_str());
                return;
            }
        double loaded = thread_seconds();
        for (const std::string &path : paths)
            if (!decode_bare(path)) {
                state.SkipWithError(("the bare decoder failed on " + path).c_str());
                return;
            }
        double decoded = thread_seconds();
        load_total += loaded - start;
        decode_total += decoded - loaded;
        state.SetIterationTime(loaded - start);
    }
    state.counters["load_ms"] = 1000 * load_total / state.iterations();
    state.counters["decoder_ms"] = 1000 * decode_total / state.iterations();
    state.counters["ratio"] = load_total / decode_total;
}

}  // namespace

int main(int argc, char **argv)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(32);
    for (const Pictures &p : SHIPPED)
        for (int depth : DISPLAY_DEPTHS) {
            std::string name = "LoadOverDecoder/" + std::string(p.name) + "/" + std::to_string(depth);
            benchmark::RegisterBenchmark(name.c_str(), BM_LoadOverDecoder, p, depth)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
