/* Runs a command and prints the seconds from its exec until its first top-level
 * window is mapped, then ends it. Usage: mapwait COMMAND [ARG...] */
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec ts;
    /* The monotonic clock does not jump when the system time is set, so differences stay true. */
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwait: cannot open the display\n");
        return 2;
    }
    /* Asked for before the fork, and the sync waits until the server has taken the request;
       otherwise a quick command could map its window unseen. */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    for (;;) {
        /* XPending does not block, so the loop still gets to the exit and time checks below when
           no events come. */
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            /* The map event of any direct child of the root window ends the wait, so no other
               program should open a window on this display meanwhile. */
            if (event.type == MapNotify) {
                printf("%.6f\n", now() - start);
                kill(child, SIGTERM);
                waitpid(child, &status, 0);
                XCloseDisplay(display);
                return 0;
            }
        }
        /* Tested after the events are drained, without blocking. */
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "mapwait: %s ended without showing a window\n", argv[1]);
            return 1;
        }
        if (now() - start > 30) {
            kill(child, SIGKILL);
            fprintf(stderr, "mapwait: no window within 30 s\n");
            return 1;
        }
        /* Sleeping 200 microseconds a turn spares the processor and adds little to the measured
           time. */
        usleep(200);
    }
}
