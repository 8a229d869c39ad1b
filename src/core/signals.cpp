// signals.cpp -- ends the program soundly on signals and when its X display goes away
//
// The library's own handlers shut it down inside the signal: that frees memory and waits on the
// locks of its input thread, so a crash inside the allocator, or a signal while the main thread
// draws, hangs or aborts the program. Here nothing runs in a handler but write, raise and _exit.
#include "core/signals.h"

#include <csignal>

std::atomic<int> stop_signal(0);

// The frame acts on the first request. A second signal that comes before it did, to a program
// stuck in a frame, finds the default action back and ends the process at once.
static void ask_to_stop(int number)
{
    int none = 0;
    stop_signal.compare_exchange_strong(none, number);
#ifdef _WIN32
    signal(number, SIG_DFL);
#endif
}

#ifdef _WIN32

// A window program on Windows has no terminal for a line, and the system reports crashes itself;
// only the requests to stop are the program's to handle.
int install_end_handlers()
{
    signal(SIGTERM, ask_to_stop);
    signal(SIGINT, ask_to_stop);
    return 0;
}

#else

#include <X11/Xlib.h>
#include <cstring>
#include <unistd.h>

#include "core/fatal.h"

const char PROGRAM_NAME[] = "Quillbrook";
const size_t CRASH_STACK_SIZE = 64 * 1024;

struct CrashSignal {
    int number;
    const char *name;
};

static const CrashSignal crash_signals[] = {
    {SIGSEGV, "segmentation fault"}, {SIGBUS, "bus error"},    {SIGFPE, "arithmetic error"},
    {SIGILL, "illegal instruction"}, {SIGABRT, "aborted"},     {SIGQUIT, "quit"},
};

// A crash by stack overflow needs a stack of its own for its handler to run at all.
static char crash_stack[CRASH_STACK_SIZE];

static size_t append(char *line, size_t used, size_t size, const char *text)
{
    while (*text && used + 1 < size)
        line[used++] = *text++;
    line[used] = '\0';
    return used;
}

static size_t append_number(char *line, size_t used, size_t size, int number)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = (char)('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < (int)sizeof digits);
    char text[12];
    for (int i = 0; i < count; i++)
        text[i] = digits[count - 1 - i];
    text[count] = '\0';
    return append(line, used, size, text);
}

static void write_line(const char *line)
{
    size_t left = strlen(line);
    while (left > 0) {
        ssize_t written = write(STDERR_FILENO, line, left);
        if (written <= 0)
            return;
        line += written;
        left -= (size_t)written;
    }
}

static const char *crash_name(int number)
{
    for (const CrashSignal &crash : crash_signals)
        if (crash.number == number)
            return crash.name;
    return "signal";
}

// SA_RESETHAND has put the default action back and SA_NODEFER leaves the signal unblocked, so
// raising it again ends the process as that signal ends it: the parent sees the signal, and a
// core is written where the user allows one.
static void end_on_crash(int number)
{
    char line[128];
    size_t used = append(line, 0, sizeof line, PROGRAM_NAME);
    used = append(line, used, sizeof line, ": ended by signal ");
    used = append_number(line, used, sizeof line, number);
    used = append(line, used, sizeof line, " (");
    used = append(line, used, sizeof line, crash_name(number));
    append(line, used, sizeof line, ")\n");
    write_line(line);
    raise(number);
    _exit(EXIT_SIGNAL_BASE + number);
}

// Xlib calls this on whichever thread finds the connection gone, the library's input thread
// among them, with its locks held; returning would make Xlib call exit and so run the library's
// exit handler, which waits on those locks.
static int end_on_lost_display(Display *display)
{
    const char *name = display ? DisplayString(display) : NULL;
    char line[512];
    size_t used = append(line, 0, sizeof line, PROGRAM_NAME);
    used = append(line, used, sizeof line, ": lost the connection to the X display \"");
    used = append(line, used, sizeof line, name ? name : "");
    append(line, used, sizeof line, "\"; the program ends\n");
    write_line(line);
    _exit(EXIT_LOST_DISPLAY);
}

static void set_handler(int number, void (*handler)(int), int flags)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, NULL);
}

// A stack some other part of the process (a sanitizer's runtime) already gave the thread is kept.
static void give_crash_stack()
{
    stack_t current;
    if (sigaltstack(NULL, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    stack_t stack;
    memset(&stack, 0, sizeof stack);
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    sigaltstack(&stack, NULL);
}

int install_end_handlers()
{
    give_crash_stack();
    for (const CrashSignal &crash : crash_signals)
        set_handler(crash.number, end_on_crash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    set_handler(SIGTERM, ask_to_stop, SA_RESETHAND | SA_RESTART);
    set_handler(SIGINT, ask_to_stop, SA_RESETHAND | SA_RESTART);
    XSetIOErrorHandler(end_on_lost_display);
    return 0;
}

#endif
