// fatal.cpp -- shows why the program cannot go on, then ends it
#include "core/fatal.h"

#include <allegro.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/platform.h"

void fatal_error(int code, const char *format, ...)
{
    char message[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // When starting the library is what failed, trying again would only fail again.
    if (!system_driver && code != EXIT_NO_LIBRARY)
        allegro_init();
    if (system_driver || !show_box_without_library(message))
        allegro_message("%s", message);
    end_program(code);
}

void end_program(int status)
{
    exit(status);
}
