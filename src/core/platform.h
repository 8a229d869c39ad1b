// platform.h -- what we ask of the system below Allegro
#ifndef QB_PLATFORM_H
#define QB_PLATFORM_H

// True when the X server reports either shift key down. Allegro's X11 keyboard
// misses keys that were already held before its window got focus.
bool shift_held_on_display();

// Stops the sound library from printing its complaints about missing sound cards.
void quiet_sound_library();

#endif
