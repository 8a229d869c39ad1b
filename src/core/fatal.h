// fatal.h -- the one way out for conditions the program cannot go on from
#ifndef QB_FATAL_H
#define QB_FATAL_H

// Exit codes of the conditions the program cannot go on from.
const int EXIT_NO_LIBRARY = 101;
const int EXIT_NO_TIMER = 201;
const int EXIT_NO_FULLSCREEN = 301;
const int EXIT_NO_WINDOW = 302;
const int EXIT_NO_BACK_BUFFER = 303;
const int EXIT_MISSING_FILE = -1;
const int EXIT_LOST_DISPLAY = 304;   // the X server went away under the program
const int EXIT_SIGNAL_BASE = 128;    // plus the number of the SIGTERM or SIGINT that ended the program

// Shows the formatted message in a message box, then ends the process with code.
// The library is started first when it is not running yet, so that the box can show.
[[noreturn]] void fatal_error(int code, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// Ends the process with status the way a normal end does: the library's exit handler shuts it
// down and restores the display. Only handlers that cannot take that path end the process otherwise.
[[noreturn]] void end_program(int status);

#endif
