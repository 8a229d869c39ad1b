// platform.cpp -- what the program asks of the system below Allegro: X11 on Linux, Win32 on Windows
#include "core/platform.h"

#include <cstdio>

#ifdef _WIN32

#include <windows.h>

bool shift_held_on_display()
{
    return (GetAsyncKeyState(VK_LSHIFT) | GetAsyncKeyState(VK_RSHIFT)) & 0x8000;
}

bool escape_held_on_display()
{
    return GetAsyncKeyState(VK_ESCAPE) & 0x8000;
}

// A Windows window is matched to its shortcut by the program file, not by a class name.
void name_window_class()
{
}

// Windows reports the pointer where it is.
void keep_mouse_absolute()
{
}

// DirectSound has nothing to say about a machine without sound.
void quiet_sound_library()
{
}

// A Windows desktop is always there to draw on.
std::string display_trouble()
{
    return "";
}

// A window program has no terminal, so the reason goes into the box.
std::string library_failure_message(const char *message, std::string reason)
{
    if (reason.empty())
        reason = "no reason given";
    return std::string(message) + "\n\nAllegro Error:\n" + reason;
}

bool show_box_without_library(const char *text)
{
    MessageBoxA(NULL, text, "Quillbrook", MB_OK | MB_ICONERROR);
    return true;
}

#else

#include <allegro.h>
#include <xalleg.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <dlfcn.h>

static bool keycode_down(Display *display, const char keys[32], KeySym symbol)
{
    KeyCode code = XKeysymToKeycode(display, symbol);
    return code != 0 && (keys[code / 8] & (1 << (code % 8)));
}

// True when the X server reports either key down; false when it cannot be asked.
static bool held_on_display(KeySym first, KeySym second)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return false;
    char keys[32];
    XQueryKeymap(display, keys);
    bool held = keycode_down(display, keys, first) || keycode_down(display, keys, second);
    XCloseDisplay(display);
    return held;
}

bool shift_held_on_display()
{
    return held_on_display(XK_Shift_L, XK_Shift_R);
}

bool escape_held_on_display()
{
    return held_on_display(XK_Escape, XK_Escape);
}

// Desktops match a window to its menu entry by the class (StartupWMClass in the desktop entry);
// Allegro would call every program's window "allegro". The library makes its window as it
// starts, with the class it holds then, so this comes before allegro_init.
void name_window_class()
{
    xwin_set_window_name("quillbrook", "Quillbrook");
}

// Setting a mode puts the library's X11 mouse into its relative mode for a while (it goes on
// for some 25 input polls, longer on a busy machine): motions count only as steps from the last
// one, any motion that follows one of its own pointer warps to the window's centre is dropped,
// and at the end it warps the system pointer to where it thinks the mouse is. A pointer moved
// then, as at start, is missed or put somewhere else until the next motion. With the hardware
// cursor allowed the library takes every motion at its place; the program never shows that
// cursor (it draws its own pointer), so nothing else changes. Without ARGB cursors on the
// display the call does nothing.
void keep_mouse_absolute()
{
    enable_hardware_cursor();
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

std::string library_failure_message(const char *message, std::string reason)
{
    if (reason.empty())
        reason = "no reason given, though the X display answers now";
    fprintf(stderr, "Allegro: %s\n", reason.c_str());
    return message;
}

bool show_box_without_library(const char *)
{
    return false;
}

#endif
