/* frame_clock.c -- preloaded into a program, writes the time of each copy to the display
 * (CLOCK_MONOTONIC, in nanoseconds, a line each) to the file named by $QB_FRAME_LOG. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct BITMAP BITMAP;
typedef void (*Blit)(BITMAP *, BITMAP *, int, int, int, int, int, int);

void blit(BITMAP *source, BITMAP *dest, int sx, int sy, int dx, int dy, int w, int h)
{
    static Blit real_blit;
    static BITMAP **display;
    static int log = -2;
    if (!real_blit) {
        real_blit = (Blit)dlsym(RTLD_NEXT, "blit");
        display = (BITMAP **)dlsym(RTLD_DEFAULT, "screen");
    }
    real_blit(source, dest, sx, sy, dx, dy, w, h);
    if (!display || dest != *display)
        return;
    if (log == -2) {
        const char *path = getenv("QB_FRAME_LOG");
        log = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    if (log < 0)
        return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    int n = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(log, line, n) != n)
        log = -1;
}
