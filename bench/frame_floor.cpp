// frame_floor.cpp -- the least a 60 Hz Allegro frame and start-up cost: a bare program with the
// program's frame cycle (poll, vsync, full copy, spin on the tick) and, given a JPEG, its decoding
#include <allegro.h>
#include <jpgalleg.h>
#include <atomic>
#include <cstdio>

static std::atomic<int> ticks(0);

static void tick()
{
    ticks++;
}
END_OF_STATIC_FUNCTION(tick)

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
        jpgalleg_init();
        BITMAP *picture = load_jpg(argv[1], NULL);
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
