// signals.h -- how the program ends when the system ends it: signals and a lost X display
#ifndef QB_SIGNALS_H
#define QB_SIGNALS_H

#include <atomic>

extern std::atomic<int> stop_signal;  // the SIGTERM or SIGINT that asked the program to end, or 0

// Replaces the handlers the library installs in allegro_init, so it is called after that.
// A crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT) writes one line and ends the
// process at once by that signal; SIGTERM and SIGINT only set stop_signal, which the next frame
// acts on, and a second one before that ends the process by the signal; a lost X display writes a
// line naming it and ends the process with EXIT_LOST_DISPLAY. None of them takes a lock, allocates
// or runs exit handlers. On Windows only SIGTERM and SIGINT are handled.
int install_end_handlers();

#endif
