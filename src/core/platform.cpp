// platform.cpp -- asks the X server for the shift and Esc keys and whether it answers, and quiets the sound library
#include "core/platform.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <dlfcn.h>

static bool keycode_down(Display *display, const char keys[32], KeySym symbol)
{
    KeyCode code = XKeysymToKeycode(display, symbol);
    return code != 0 && (keys[code / 8] & (1 << (code % 8)));
}

bool shift_held_on_display()
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return false;
    char keys[32];
    XQueryKeymap(display, keys);
    bool held = keycode_down(display, keys, XK_Shift_L) || keycode_down(display, keys, XK_Shift_R);
    XCloseDisplay(display);
    return held;
}

bool escape_held_on_display()
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return false;
    char keys[32];
    XQueryKeymap(display, keys);
    bool held = keycode_down(display, keys, XK_Escape);
    XCloseDisplay(display);
    return held;
}

// The signature of libasound's snd_lib_error_handler_t.
typedef void (*SoundErrorHandler)(const char *file, int line, const char *function, int err, const char *format, ...);
typedef int (*SetSoundErrorHandler)(SoundErrorHandler handler);

static void ignore_sound_error(const char *, int, const char *, int, const char *, ...)
{
}

// On a machine without a sound card libasound writes nine lines to stderr while Allegro
// probes it, at every start. Allegro loads libasound itself, so the handler is set on the
// same shared copy, which stays loaded for the rest of the run. Without libasound there is
// nothing to quiet.
void quiet_sound_library()
{
    void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        return;
    SetSoundErrorHandler set_handler = (SetSoundErrorHandler)dlsym(library, "snd_lib_error_set_handler");
    if (set_handler)
        set_handler(ignore_sound_error);
}

std::string display_trouble()
{
    const char *name = getenv("DISPLAY");
    if (!name || !*name)
        return "no X display is named (DISPLAY is not set)";
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return std::string("the X display \"") + name + "\" cannot be opened";
    XCloseDisplay(display);
    return "";
}
