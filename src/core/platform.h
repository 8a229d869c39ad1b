// platform.h -- what we ask of the system below Allegro
#ifndef QB_PLATFORM_H
#define QB_PLATFORM_H

#include <string>

// True when the system reports either shift key down. Allegro's X11 keyboard
// misses keys that were already held before its window got focus.
bool shift_held_on_display();
// The same for Esc.
bool escape_held_on_display();

// Gives the program's window its own class, quillbrook/Quillbrook, as the desktop entry expects.
void name_window_class();

// Keeps the library's mouse position taken from where the system puts the pointer, after each
// display mode is set.
void keep_mouse_absolute();

// Stops the sound library from printing its complaints about missing sound cards.
void quiet_sound_library();

// Why the X display cannot be reached, or "" when it answers. Allegro leaves its error
// text empty when it cannot open the display.
std::string display_trouble();

// Gives the reason the library could not start where the user sees it, standard error beside
// a terminal or the message box itself where there is none, and returns the box's text.
std::string library_failure_message(const char *message, std::string reason);

// Shows text in a box of the system's own when the library is not running to show one; false
// where there is no such box and the library's fallback (standard output) must do.
bool show_box_without_library(const char *text);

#endif
