// frame_floor.cpp -- the least a 60 Hz Allegro frame and start-up cost: a bare program with the
// program's frame cycle (poll, vsync, full copy, spin on the tick) and, given a JPEG, its decoding
#include <allegro.h>
#include <atomic>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

static std::atomic<int> ticks(0);

static void tick()
{
    ticks++;
}
END_OF_STATIC_FUNCTION(tick)

// The bare decoder the program's loader is measured against: libjpeg-turbo straight into a bitmap.
static BITMAP *decode_jpeg(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return NULL;
    jpeg_decompress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);
    jpeg_read_header(&jpeg, TRUE);
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    BITMAP *picture = create_bitmap_ex(32, jpeg.output_width, jpeg.output_height);
    std::vector<JSAMPLE> row(jpeg.output_width * 3);
    while (jpeg.output_scanline < jpeg.output_height) {
        int y = jpeg.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&jpeg, rows, 1);
        uint32_t *line = (uint32_t *)picture->line[y];
        for (unsigned x = 0; x < jpeg.output_width; x++)
            line[x] = makecol32(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    fclose(file);
    return picture;
}

int main(int argc, char **argv)
{
    if (allegro_init() != 0)
        return 1;
    install_timer();
    install_int_ex(tick, BPS_TO_TIMER(60));
    install_keyboard();
    install_mouse();
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
        fprintf(stderr, "no 640x480 window: %s\n", allegro_error);
        return 1;
    }
    BITMAP *buffer = create_bitmap(640, 480);
    clear_bitmap(buffer);
    if (argc > 1) {
        BITMAP *picture = decode_jpeg(argv[1]);
        if (!picture) {
            fprintf(stderr, "cannot decode %s\n", argv[1]);
            return 1;
        }
        blit(picture, buffer, 0, 0, 0, 0, picture->w, picture->h);
        destroy_bitmap(picture);
    }
    while (!key[KEY_ESC]) {
        poll_mouse();
        vsync();
        blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        while (ticks <= 0) {
        }
        ticks = 0;
    }
    return 0;
}
END_OF_MAIN()
