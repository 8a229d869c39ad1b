// platform.h -- what we ask of the system below Allegro
#ifndef QB_PLATFORM_H
#define QB_PLATFORM_H

#include <string>

// True when the X server reports either shift key down. Allegro's X11 keyboard
// misses keys that were already held before its window got focus.
bool shift_held_on_display();
// The same for Esc.
bool escape_held_on_display();

// Stops the sound library from printing its complaints about missing sound cards.
void quiet_sound_library();

// Why the X display cannot be reached, or "" when it answers. Allegro leaves its error
// text empty when it cannot open the display.
std::string display_trouble();

#endif
