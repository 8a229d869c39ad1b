// frame.cpp -- the work every screen's loop shares: widgets, hotkeys, presentation, timing
#include "core/frame.h"

#include <allegro.h>
#include <cstdio>

#include "core/fatal.h"
#include "core/platform.h"
#include "core/present.h"
#include "core/settings.h"
#include "core/signals.h"
#include "core/startup.h"
#include "text/font.h"
#include "text/label.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/text_field.h"

std::atomic<int> frame_ticks(0);
std::atomic<int> second_ticks(0);
int fps_frame_count = 0;
int fps_shown = 0;
unsigned char key_held[KEY_LATCH_SIZE];
unsigned char key_release_latch[KEY_LATCH_SIZE];
bool escape_held_over = false;

// The overlay box, corners inclusive, and where its text is centred.
const int FPS_BOX_LEFT = 8;
const int FPS_BOX_TOP = 457;
const int FPS_BOX_RIGHT = 46;
const int FPS_BOX_BOTTOM = 472;
const int FPS_TEXT_CENTRE = 28;
const int FPS_TEXT_TOP = 461;

// What the pointer covers in back_buffer while a frame is shown, and where.
static BITMAP *under_pointer = NULL;
static bool pointer_drawn = false;
static int pointer_left = 0;
static int pointer_top = 0;

void refresh_frame()
{
    // SIGTERM and SIGINT end the program here, between two frames, the way Quit does.
    if (stop_signal)
        end_program(EXIT_SIGNAL_BASE + stop_signal);
    poll_mouse();
    draw_panels(panel_pool);
    update_text_fields(text_field_pool);
    draw_text_fields(text_field_pool);
    update_key_latches();
    update_buttons();
    draw_buttons();
    draw_labels();
    draw_fps_overlay();
    handle_display_hotkeys();
    draw_mouse_pointer();
    present_frame();
    remove_mouse_pointer();
    wait_for_frame_tick();
}

// The pointer is drawn by the frame rather than by the library's show_mouse, which starts
// a 10 ms timer of its own each time and so disturbs the pacing of every frame.
void draw_mouse_pointer()
{
    if (!mouse_pointer)
        return;
    int depth = bitmap_color_depth(back_buffer);
    if (!under_pointer || under_pointer->w != mouse_pointer->w || under_pointer->h != mouse_pointer->h ||
        bitmap_color_depth(under_pointer) != depth) {
        if (under_pointer)
            destroy_bitmap(under_pointer);
        under_pointer = create_bitmap_ex(depth, mouse_pointer->w, mouse_pointer->h);
        if (!under_pointer)
            return;
    }
    pointer_left = mouse_x - mouse_focus_x;
    pointer_top = mouse_y - mouse_focus_y;
    blit(back_buffer, under_pointer, pointer_left, pointer_top, 0, 0, under_pointer->w, under_pointer->h);
    draw_sprite(back_buffer, mouse_pointer, pointer_left, pointer_top);
    pointer_drawn = true;
}

// Puts back what the pointer covered, so that a screen that draws only part of its picture
// each frame, or takes a copy of it, never finds the pointer in back_buffer.
void remove_mouse_pointer()
{
    if (!pointer_drawn)
        return;
    blit(under_pointer, back_buffer, 0, 0, pointer_left, pointer_top, under_pointer->w, under_pointer->h);
    pointer_drawn = false;
}

void reset_screen_widgets()
{
    destroy_buttons();
    clear_text_fields(text_field_pool);
    clear_labels();
    clear_panels(panel_pool);
    clear_key_latches();
}

int open_screen_over(int (*screen)(), int (*rebuild)())
{
    reset_screen_widgets();
    screen();
    rebuild();
    return 0;
}

bool key_released(int code)
{
    if (!key_release_latch[code])
        return false;
    key_release_latch[code] = 0;
    return true;
}

void clear_key_latches()
{
    for (int k = 0; k < KEY_LATCH_SIZE; k++)
        key_release_latch[k] = 0;
}

void hold_over_escape()
{
    escape_held_over = true;
}

// The library may learn of a key held since before its window opened only late, or never, so
// the X server is asked too; until both say Esc is up its release is nobody's.
static void settle_held_over_escape()
{
    if (!escape_held_over)
        return;
    key_held[KEY_ESC] = 0;
    if (!key[KEY_ESC] && !escape_held_on_display())
        escape_held_over = false;
}

// A key that goes down and up again between two scans is never seen.
void update_key_latches()
{
    settle_held_over_escape();
    for (int k = 0; k < KEY_MAX && k < KEY_LATCH_SIZE; k++) {
        if (k == KEY_ESC && escape_held_over)
            continue;
        if (key[k])
            key_held[k] = 1;
        if (!key[k] && key_held[k]) {
            key_held[k] = 0;
            key_release_latch[k] = 1;
        }
    }
}

void frame_timer_tick()
{
    frame_ticks++;
}
END_OF_FUNCTION(frame_timer_tick)

void second_timer_tick()
{
    second_ticks++;
}
END_OF_FUNCTION(second_timer_tick)

// Ticks that piled up while the frame was built are dropped, never caught up.
void wait_for_frame_tick()
{
    while (frame_ticks <= 0) {
    }
    frame_ticks = 0;
}

bool second_elapsed()
{
    if (second_ticks <= 0)
        return false;
    second_ticks = 0;
    return true;
}

// Runs every frame, overlay shown or not, so the count is right when it appears.
static void count_frame()
{
    if (second_elapsed()) {
        fps_shown = fps_frame_count;
        fps_frame_count = 1;
    } else {
        fps_frame_count++;
    }
}

void draw_fps_overlay()
{
    if (key_released(KEY_F9))
        debug_mode = !debug_mode;
    count_frame();
    if (!debug_mode)
        return;
    fill_translucent(back_buffer, FPS_BOX_LEFT, FPS_BOX_TOP, FPS_BOX_RIGHT, FPS_BOX_BOTTOM, makecol(0, 0, 0));
    char text[32];
    snprintf(text, sizeof text, "FPS: %-ld", (long)fps_shown);
    draw_text_centred(FONT_SMALL, FPS_TEXT_CENTRE, FPS_TEXT_TOP, text, NO_WRAP, WHOLE_TEXT);
}

// A switch that fails at both depths goes back to the mode in use; only when
// that fails too is the program left without a display, and it ends. Whatever
// depth the mode got, later bitmaps keep matching back_buffer.
void handle_display_hotkeys()
{
    int kind;
    if (key_released(KEY_F5))
        kind = GFX_AUTODETECT_FULLSCREEN;
    else if (key_released(KEY_F6))
        kind = GFX_AUTODETECT_WINDOWED;
    else
        return;
    int old_kind = is_windowed_mode() ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    int old_depth = bitmap_color_depth(screen);
    if (set_display_mode(kind) != 0) {
        set_color_depth(old_depth);
        if (set_gfx_mode(old_kind, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0)
            fail_display(old_kind == GFX_AUTODETECT_WINDOWED);
    }
    after_display_switch();
}
