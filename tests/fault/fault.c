/* fault.c -- makes chosen Allegro calls fail on request, for the tests' fatal paths.
 *
 * Preloaded (LD_PRELOAD) into the real program; each wrapper hands the call on to Allegro
 * unless its environment variable asks for a failure:
 *
 *   QB_FAIL_ALLEGRO_INIT=1            allegro_init fails
 *   QB_FAIL_TIMER=N                   the Nth install_int_ex call fails (1 the frame timer, 2 the clock)
 *   QB_FAIL_GFX=kind:depth,...        set_gfx_mode refuses these modes; kind is "fullscreen" or
 *                                     "windowed", depth 32 or 16 (the depth set when it is called)
 *   QB_FAIL_CREATE_BITMAP=WxH[@N],... create_bitmap of that size fails, from its Nth call on (default 1)
 *   QB_FAULT_LOG=1                    each set_gfx_mode call is written to standard error, as
 *                                     "fault: set_gfx_mode windowed:32 refused" (or "set"), and so is
 *                                     "fault: allegro_exit" when the library's exit handler runs
 *   QB_CRASH=what@N                   the Nth call of poll_mouse (made once a frame) writes
 *                                     "fault: poll_mouse N: what" and then: SEGV writes through a null
 *                                     pointer, BUS reads a mapped page past the end of its file, FPE
 *                                     divides by zero, ABRT aborts, HANG waits for ever. A crash comes
 *                                     while the allocator holds its lock, as a crash inside malloc
 *                                     would (not in sanitizer builds, whose allocator has no such lock)
 *
 * A refused call leaves its reason in allegro_error, as Allegro's own failures do; a refused
 * mode also closes the mode in use, as a real failed switch does. It links to nothing of Allegro's: every symbol is looked up at run time, so it loads into
 * any program, sanitizer builds included.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#define GFX_TEXT (-1)
#define GFX_AUTODETECT_FULLSCREEN 1
#define GFX_AUTODETECT_WINDOWED 2
#define ERROR_SIZE 256 /* ALLEGRO_ERROR_SIZE */
#define MAX_BITMAP_RULES 8

typedef void *(*create_bitmap_fn)(int, int);
typedef int (*set_gfx_mode_fn)(int, int, int, int, int);
typedef int (*install_int_ex_fn)(void (*)(void), long);
typedef int (*install_allegro_fn)(int, int *, int (*)(void (*)(void)), int);
typedef int (*get_color_depth_fn)(void);
typedef void (*void_fn)(void);
typedef int (*int_fn)(void);

/* Programs started by the program (the message box) run unwrapped; a wrapper such as
 * timeout or valgrind, which has no Allegro, passes the preload on to the program. */
__attribute__((constructor)) static void fault_loaded(void)
{
    if (dlsym(RTLD_NEXT, "_install_allegro_version_check"))
        unsetenv("LD_PRELOAD");
}

static void *next_symbol(const char *name)
{
    void *symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        fprintf(stderr, "fault: %s not found\n", name);
        abort();
    }
    return symbol;
}

static void set_allegro_error(const char *text)
{
    char *error = (char *)dlsym(RTLD_DEFAULT, "allegro_error");
    if (error)
        snprintf(error, ERROR_SIZE, "%s", text);
}

int _install_allegro_version_check(int system_id, int *errno_ptr, int (*atexit_ptr)(void (*)(void)), int version)
{
    static install_allegro_fn real;
    const char *fail = getenv("QB_FAIL_ALLEGRO_INIT");
    if (fail && *fail && strcmp(fail, "0") != 0) {
        set_allegro_error("Injected fault: allegro_init");
        return -1;
    }
    if (!real)
        real = (install_allegro_fn)next_symbol("_install_allegro_version_check");
    return real(system_id, errno_ptr, atexit_ptr, version);
}

int install_int_ex(void (*proc)(void), long speed)
{
    static install_int_ex_fn real;
    static int calls;
    const char *fail = getenv("QB_FAIL_TIMER");
    calls++;
    if (fail && atoi(fail) == calls) {
        set_allegro_error("Injected fault: install_int_ex");
        return -1;
    }
    if (!real)
        real = (install_int_ex_fn)next_symbol("install_int_ex");
    return real(proc, speed);
}

/* True when the comma-separated list holds "kind:depth" for this call. */
static int mode_refused(const char *list, const char *kind, int depth)
{
    char wanted[32];
    snprintf(wanted, sizeof wanted, "%s:%d", kind, depth);
    size_t n = strlen(wanted);
    for (const char *p = list; p && *p; p = strchr(p, ',') ? strchr(p, ',') + 1 : NULL)
        if (strncmp(p, wanted, n) == 0 && (p[n] == ',' || p[n] == '\0'))
            return 1;
    return 0;
}

int set_gfx_mode(int card, int w, int h, int v_w, int v_h)
{
    static set_gfx_mode_fn real;
    if (!real)
        real = (set_gfx_mode_fn)next_symbol("set_gfx_mode");
    const char *kind = card == GFX_AUTODETECT_FULLSCREEN ? "fullscreen"
                       : card == GFX_AUTODETECT_WINDOWED ? "windowed"
                                                         : NULL;
    get_color_depth_fn depth = (get_color_depth_fn)dlsym(RTLD_DEFAULT, "get_color_depth");
    const char *log = getenv("QB_FAULT_LOG");
    if (kind && depth && mode_refused(getenv("QB_FAIL_GFX"), kind, depth())) {
        char reason[ERROR_SIZE];
        snprintf(reason, sizeof reason, "Injected fault: no %s mode at %d bits", kind, depth());
        if (log)
            fprintf(stderr, "fault: set_gfx_mode %s:%d refused\n", kind, depth());
        real(GFX_TEXT, 0, 0, 0, 0);
        set_allegro_error(reason);
        return -1;
    }
    int result = real(card, w, h, v_w, v_h);
    if (log && kind)
        fprintf(stderr, "fault: set_gfx_mode %s:%d %s\n", kind, depth ? depth() : 0, result == 0 ? "set" : "failed");
    return result;
}

/* Rules "WxH" or "WxH@N", read once; calls are counted per rule. */
static struct {
    int w, h, from, calls;
} bitmap_rules[MAX_BITMAP_RULES];
static int bitmap_rule_count = -1;

static void read_bitmap_rules(void)
{
    bitmap_rule_count = 0;
    const char *p = getenv("QB_FAIL_CREATE_BITMAP");
    while (p && *p && bitmap_rule_count < MAX_BITMAP_RULES) {
        int w, h, from = 1, used = 0;
        if (sscanf(p, "%dx%d%n", &w, &h, &used) != 2)
            break;
        p += used;
        if (*p == '@' && sscanf(p + 1, "%d%n", &from, &used) == 1)
            p += 1 + used;
        bitmap_rules[bitmap_rule_count].w = w;
        bitmap_rules[bitmap_rule_count].h = h;
        bitmap_rules[bitmap_rule_count].from = from;
        bitmap_rules[bitmap_rule_count].calls = 0;
        bitmap_rule_count++;
        if (*p == ',')
            p++;
    }
}

void *create_bitmap(int width, int height)
{
    static create_bitmap_fn real;
    if (!real)
        real = (create_bitmap_fn)next_symbol("create_bitmap");
    if (bitmap_rule_count < 0)
        read_bitmap_rules();
    for (int i = 0; i < bitmap_rule_count; i++) {
        if (bitmap_rules[i].w != width || bitmap_rules[i].h != height)
            continue;
        if (++bitmap_rules[i].calls >= bitmap_rules[i].from) {
            set_allegro_error("Injected fault: create_bitmap");
            return NULL;
        }
    }
    return real(width, height);
}

/* Written with write(2) alone: allegro_exit may be run inside a signal that interrupted stdio. */
static void say(const char *text)
{
    if (write(STDERR_FILENO, text, strlen(text)) < 0)
        return;
}

void allegro_exit(void)
{
    static void_fn real;
    if (!real)
        real = (void_fn)next_symbol("allegro_exit");
    if (getenv("QB_FAULT_LOG"))
        say("fault: allegro_exit\n");
    real();
}

static volatile int zero, one = 1;
static volatile char *past_the_file; /* a mapped page with no file under it: reading it is SIGBUS */

/* Whatever a crash needs is made before the allocator's lock is taken. */
static void prepare_crash(const char *what)
{
    if (strcmp(what, "BUS") != 0)
        return;
    FILE *empty = tmpfile();
    void *page = empty ? mmap(NULL, 4096, PROT_READ, MAP_PRIVATE, fileno(empty), 0) : MAP_FAILED;
    if (page != MAP_FAILED)
        past_the_file = page;
}

/* The crash QB_CRASH asks for; HANG never returns either. */
static void crash(const char *what)
{
    if (strcmp(what, "SEGV") == 0) {
        *(volatile int *)(long)zero = 1;
    } else if (strcmp(what, "BUS") == 0 && past_the_file) {
        (void)past_the_file[0];
    } else if (strcmp(what, "FPE") == 0) {
        volatile int quotient = one / zero;
        (void)quotient;
    } else if (strcmp(what, "ABRT") == 0) {
        abort();
    } else if (strcmp(what, "HANG") == 0) {
        for (;;)
            pause();
    }
    say("fault: the crash asked for did not come\n");
    _exit(99);
}

static const char *crash_asked;

static ssize_t crash_on_write(void *cookie, const char *text, size_t size)
{
    (void)cookie;
    (void)text;
    crash(crash_asked);
    return (ssize_t)size;
}

/* glibc's malloc_stats writes to stderr while it holds the main arena's lock: pointed at a stream
 * whose writes crash, it crashes with that lock held, so any handler that frees or allocates hangs. */
static void crash_in_allocator(const char *what)
{
    crash_asked = what;
    prepare_crash(what);
    if (strcmp(what, "HANG") != 0 && !dlsym(RTLD_DEFAULT, "__asan_init")) {
        cookie_io_functions_t io = {NULL, crash_on_write, NULL, NULL};
        FILE *crashing = fopencookie(NULL, "w", io);
        if (crashing) {
            setvbuf(crashing, NULL, _IONBF, 0);
            stderr = crashing;
            malloc_stats();
        }
    }
    crash(what);
}

int poll_mouse(void)
{
    static int_fn real;
    static int calls;
    if (!real)
        real = (int_fn)next_symbol("poll_mouse");
    const char *asked = getenv("QB_CRASH");
    const char *at = asked ? strchr(asked, '@') : NULL;
    if (at && atoi(at + 1) == ++calls) {
        static char what[16];
        char line[64];
        snprintf(what, sizeof what, "%.*s", (int)(at - asked), asked);
        snprintf(line, sizeof line, "fault: poll_mouse %d: %s\n", calls, what);
        say(line);
        crash_in_allocator(what);
    }
    return real();
}
