// startup.h -- start-up of the library, timers, input, display and sound
#ifndef QB_STARTUP_H
#define QB_STARTUP_H

#include <allegro.h>

const int SCREEN_WIDTH = 640;
const int SCREEN_HEIGHT = 480;

extern BITMAP *back_buffer;    // every screen draws here; presented once a frame
extern BITMAP *mouse_pointer;  // the pointer sprite in back_buffer's depth: its picture or Allegro's arrow
extern int mouse_focus_x;      // the point of mouse_pointer that lies at the mouse position
extern int mouse_focus_y;

int init_system();
int init_allegro();
int init_timers();
int init_input();
int init_display();
int init_sound();

// Sets a 640x480 mode of the given kind at 32 bits, else at 16; returns 0 when one was set.
int set_display_mode(int kind);
// After a change of display mode: new bitmaps take back_buffer's depth again.
int after_display_switch();
// Ends the program with the message and exit code for a display of that kind.
[[noreturn]] void fail_display(bool windowed);

#endif
