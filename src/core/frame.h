// frame.h -- the per-frame cycle, its 60 Hz timing and the keyboard release latch
#ifndef QB_FRAME_H
#define QB_FRAME_H

#include <atomic>

const int KEY_LATCH_SIZE = 256;

extern std::atomic<int> frame_ticks;   // advanced 60 times a second by the timer thread
extern std::atomic<int> second_ticks;  // advanced once a second by the timer thread
extern int fps_frame_count;            // frames counted since the last whole second
extern int fps_shown;                  // frames of the last whole second, shown by the overlay
extern unsigned char key_held[KEY_LATCH_SIZE];           // 1 while a key is seen down
extern unsigned char key_release_latch[KEY_LATCH_SIZE];  // 1 for a release not yet consumed
extern bool escape_held_over;  // Esc still down from a screen that ended on it; its release is not latched

void refresh_frame();
// The pointer drawn into back_buffer at the mouse position for the copy to the display, and taken out again.
void draw_mouse_pointer();
void remove_mouse_pointer();
void reset_screen_widgets();

// Runs another screen over the caller's. The widget pools and screen_text are shared, so the
// caller's widgets go first, and rebuild makes its texts and widgets again when screen returns.
int open_screen_over(int (*screen)(), int (*rebuild)());
bool key_released(int code);
void clear_key_latches();
void update_key_latches();
// The Esc that ended a screen is still down: the screens after it never see its release.
void hold_over_escape();
void frame_timer_tick();
void second_timer_tick();
void wait_for_frame_tick();
bool second_elapsed();
void draw_fps_overlay();
void handle_display_hotkeys();

#endif
