// startup.cpp -- brings up the library, timers, input, display and sound, in that order
#include "core/startup.h"

#include <cstdio>
#include <string>

#include "core/fatal.h"
#include "core/frame.h"
#include "core/paths.h"
#include "core/picture.h"
#include "core/platform.h"
#include "core/settings.h"
#include "widgets/panel.h"

BITMAP *back_buffer = NULL;
BITMAP *mouse_pointer = NULL;

const int FRAME_TIMER_SPEED = 19886;     // BPS_TO_TIMER(60)
const int SECOND_TIMER_SPEED = 1193181;  // SECS_TO_TIMER(1)
const int POINTER_FOCUS = 32;

int init_system()
{
    init_allegro();
    init_timers();
    init_input();
    init_display();
    init_sound();
    return 0;
}

int init_allegro()
{
    if (allegro_init() != 0) {
        // The message box cannot say why; the reason goes where a user or a log sees it.
        std::string reason = allegro_error[0] ? allegro_error : display_trouble();
        if (reason.empty())
            reason = "no reason given, though the X display answers now";
        fprintf(stderr, "Allegro: %s\n", reason.c_str());
        fatal_error(EXIT_NO_LIBRARY, "Could not initialize the Allegro library.");
    }
    read_settings();
    set_window_title("Quillbrook");
    return 0;
}

int init_timers()
{
    install_timer();
    if (install_int_ex(frame_timer_tick, FRAME_TIMER_SPEED) != 0)
        fatal_error(EXIT_NO_TIMER, "Error setting up the frames per second timer.\n\nTry shutting down any "
                                   "other applications running, and then run the program again.");
    if (install_int_ex(second_timer_tick, SECOND_TIMER_SPEED) != 0)
        fatal_error(EXIT_NO_TIMER, "Error setting up the clock timer.\n\nTry shutting down any other "
                                   "applications running, and then run the program again.");
    return 0;
}

int init_input()
{
    install_keyboard();
    install_mouse();
    return 0;
}

int set_display_mode(int kind)
{
    if (set_gfx_mode(kind, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) == 0)
        return 0;
    set_color_depth(16);
    return set_gfx_mode(kind, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0);
}

// Allegro's keyboard misses a shift key held since before its window had focus,
// so the X server is asked as well.
static bool shift_held()
{
    return key[KEY_LSHIFT] || key[KEY_RSHIFT] || shift_held_on_display();
}

// Allegro keeps the sprite's save-under buffers in the depth new bitmaps had when it was set.
static int install_mouse_pointer()
{
    set_mouse_sprite(mouse_pointer);
    if (mouse_pointer)
        set_mouse_sprite_focus(POINTER_FOCUS, POINTER_FOCUS);
    return 0;
}

// The program can do without its pointer picture: Allegro's arrow stands in, keeping its own
// focus at its tip, and only standard error says why.
static void load_mouse_pointer()
{
    std::string why;
    mouse_pointer = load_picture(DATA_FOLDER MOUSE_FOLDER "pointer_01.bmp",
                                 "Cannot find the mouse pointer %s, or it may be corrupt.", why);
    if (!mouse_pointer)
        fprintf(stderr, "%s The standard arrow is shown instead.\n", why.c_str());
    install_mouse_pointer();
}

// back_buffer keeps the depth it was made with, and everything drawn into it, button pictures,
// pages, backdrops and the pointer, must have that depth too, or drawing reads past their pixels.
// A mode got only at 16 bits would otherwise leave the library making 16-bit bitmaps.
int after_display_switch()
{
    set_color_depth(bitmap_color_depth(back_buffer));
    install_mouse_pointer();
    return 0;
}

int init_display()
{
    gfx_capabilities = GFX_HW_MEM_BLIT;
    set_color_depth(32);
    if (shift_held())
        windowed_mode = true;
    int kind = windowed_mode ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    if (set_display_mode(kind) != 0)
        fail_display(windowed_mode);
    set_trans_blender(0, 0, 0, DEFAULT_TRANS_ALPHA);
    back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!back_buffer)
        fatal_error(EXIT_NO_BACK_BUFFER, "There was a problem, and the program was unable to create its "
                                         "640x480 drawing buffer. The machine may be out of memory.");
    clear_bitmap(back_buffer);
    load_mouse_pointer();
    return 0;
}

void fail_display(bool windowed)
{
    if (windowed)
        fatal_error(EXIT_NO_WINDOW, "There was a problem, and the program was unable to setup the WINDOWED "
                                    "display.\n\nAllegro Error:\n%s", allegro_error);
    fatal_error(EXIT_NO_FULLSCREEN, "There was a problem, and the program was unable to setup the FULLSCREEN "
                                    "display. Try running the game in windowed mode by holding the shift key "
                                    "when booting up.\n\nAllegro Error:\n%s", allegro_error);
}

int init_sound()
{
    quiet_sound_library();
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, NULL);
    set_volume(255, 255);
    return 0;
}
