/* Types keys into KWin's Wayland session through its fake-input protocol, as a keyboard would
 * reach the focused window. KWin 5.27 offers no virtual keyboard to ordinary clients (wtype's
 * protocol), so the tests drive Plasma with this in wtype's words:
 *
 *   fake-keys [--print] [-s MS] [-d MS] [-k NAME] [-M MOD] [-m MOD] [-P NAME] [-p NAME] [TEXT]...
 *
 * -k presses and lets go of a key, -P and -p press or let go only, -M and -m hold or let go of a
 * modifier (shift, ctrl, alt, logo, altgr), -s waits, -d sets the wait between keys; TEXT types
 * each of its characters by the key of that name. Every argument is read before the first key
 * goes out, and modifiers still held at the end are let go. --print sends nothing: it prints
 * "key CODE 1" or "key CODE 0" (evdev codes, pressed or let go) and "wait MS", a line each, for
 * a test that sends keys another way (GNOME's remote desktop).
 *
 * --serve keeps one keyboard for as long as it runs: it reads such arguments a line at a time
 * from its input and answers each line with "done" or "failed" once KWin has the keys. KWin
 * shows clients a keyboard only while one is plugged in, and a window takes some time to take a
 * new one: a keyboard made for each run loses the keys sent before the window has it. */
#include "fake-input-client-protocol.h"

#include <errno.h>
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

/* The keys by name. Letters and digits go by the rows of the keyboard: a key's code is its
 * row's first code plus its place in the row. */
static const struct {
    const char *name;
    unsigned code;
} named_keys[] = {
    {"Tab", KEY_TAB},   {"Return", KEY_ENTER}, {"Escape", KEY_ESC},     {"space", KEY_SPACE},
    {"BackSpace", KEY_BACKSPACE}, {"Delete", KEY_DELETE}, {"Home", KEY_HOME}, {"End", KEY_END},
    {"Up", KEY_UP},     {"Down", KEY_DOWN},    {"Left", KEY_LEFT},      {"Right", KEY_RIGHT},
    {"F10", KEY_F10},
};
static const struct {
    const char *keys;
    unsigned first;
} key_rows[] = {
    {"1234567890", KEY_1}, {"qwertyuiop", KEY_Q}, {"asdfghjkl", KEY_A}, {"zxcvbnm", KEY_Z},
};
static const struct {
    const char *name;
    unsigned code;
} modifiers[] = {
    {"shift", KEY_LEFTSHIFT}, {"ctrl", KEY_LEFTCTRL}, {"alt", KEY_LEFTALT},
    {"logo", KEY_LEFTMETA},   {"altgr", KEY_RIGHTALT},
};

enum { MAX_EVENTS = 4096, KEYBOARD_KEY_SINCE = 4 };

struct event {
    int is_wait;
    unsigned code;  /* evdev; or the wait in milliseconds */
    int pressed;
};

struct plan {
    struct event events[MAX_EVENTS];
    size_t count;
    unsigned delay_ms;
};

static int fail(const char *what, const char *name) {
    fprintf(stderr, "fake-keys: %s%s%s\n", what, name ? ": " : "", name ? name : "");
    return 0;
}

static int code_of_key(const char *name, unsigned *code) {
    for (size_t i = 0; i < sizeof named_keys / sizeof *named_keys; ++i)
        if (strcmp(named_keys[i].name, name) == 0) return *code = named_keys[i].code, 1;
    for (size_t i = 0; name[0] && !name[1] && i < sizeof key_rows / sizeof *key_rows; ++i) {
        const char *at = strchr(key_rows[i].keys, name[0]);
        if (at) return *code = key_rows[i].first + (unsigned)(at - key_rows[i].keys), 1;
    }
    return fail("no key of that name (uppercase letters need -M shift)", name);
}

static int code_of_modifier(const char *name, unsigned *code) {
    for (size_t i = 0; i < sizeof modifiers / sizeof *modifiers; ++i)
        if (strcmp(modifiers[i].name, name) == 0) return *code = modifiers[i].code, 1;
    return fail("no modifier of that name (shift, ctrl, alt, logo, altgr)", name);
}

static int add(struct plan *plan, int is_wait, unsigned code, int pressed) {
    if (plan->count == MAX_EVENTS) return fail("too many keys for one run", NULL);
    plan->events[plan->count++] = (struct event){is_wait, code, pressed};
    return 1;
}

static int add_key(struct plan *plan, unsigned code, int pressed) {
    if (plan->delay_ms && plan->count && !add(plan, 1, plan->delay_ms, 0)) return 0;
    return add(plan, 0, code, pressed);
}

static int read_ms(const char *text, unsigned *ms) {
    char *end = NULL;
    errno = 0;
    const unsigned long value = strtoul(text, &end, 10);
    if (errno || end == text || *end || value > 600000) return fail("not a time in milliseconds", text);
    *ms = (unsigned)value;
    return 1;
}

static int read_plan(int argc, char **argv, int first, struct plan *plan) {
    for (int i = first; i < argc; ++i) {
        const char *arg = argv[i];
        unsigned value = 0;
        if (arg[0] != '-' || !arg[1]) {
            for (const char *c = arg; *c; ++c) {
                const char name[2] = {*c, 0};
                if (!code_of_key(*c == ' ' ? "space" : name, &value) || !add_key(plan, value, 1) ||
                    !add_key(plan, value, 0))
                    return 0;
            }
            continue;
        }
        if (strlen(arg) != 2 || !strchr("sdkMmPp", arg[1])) return fail("unknown option", arg);
        if (++i == argc) return fail("a value must follow", arg);
        const char *what = argv[i];
        int ok = 1;
        switch (arg[1]) {
        case 's': ok = read_ms(what, &value) && add(plan, 1, value, 0); break;
        case 'd': ok = read_ms(what, &plan->delay_ms); break;
        case 'k': ok = code_of_key(what, &value) && add_key(plan, value, 1) && add_key(plan, value, 0); break;
        case 'P': ok = code_of_key(what, &value) && add_key(plan, value, 1); break;
        case 'p': ok = code_of_key(what, &value) && add_key(plan, value, 0); break;
        case 'M': ok = code_of_modifier(what, &value) && add_key(plan, value, 1); break;
        case 'm': ok = code_of_modifier(what, &value) && add_key(plan, value, 0); break;
        }
        if (!ok) return 0;
    }
    /* A modifier left held would hold on in the compositor for every later key. */
    for (size_t m = 0; m < sizeof modifiers / sizeof *modifiers; ++m) {
        int held = 0;
        for (size_t e = 0; e < plan->count; ++e)
            if (!plan->events[e].is_wait && plan->events[e].code == modifiers[m].code) held = plan->events[e].pressed;
        if (held && !add_key(plan, modifiers[m].code, 0)) return 0;
    }
    return 1;
}

struct globals {
    struct org_kde_kwin_fake_input *fake_input;
    uint32_t version;
};

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version) {
    struct globals *globals = data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || globals->fake_input) return;
    globals->version = version;
    if (version >= KEYBOARD_KEY_SINCE)
        globals->fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, KEYBOARD_KEY_SINCE);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static int wait_ms(unsigned ms) {
    struct timespec left = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0)
        if (errno != EINTR) return fail("cannot wait", strerror(errno));
    return 1;
}

static int connection_failed(struct wl_display *display) {
    fprintf(stderr, "fake-keys: the compositor closed the connection (%s)\n", strerror(wl_display_get_error(display)));
    return 0;
}

static int send_plan(struct wl_display *display, struct org_kde_kwin_fake_input *fake_input, const struct plan *plan) {
    for (size_t i = 0; i < plan->count; ++i) {
        const struct event *e = &plan->events[i];
        if (!e->is_wait) {
            org_kde_kwin_fake_input_keyboard_key(fake_input, e->code,
                                                 e->pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                            : WL_KEYBOARD_KEY_STATE_RELEASED);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) return connection_failed(display);
        if (!wait_ms(e->code)) return 0;
    }
    return wl_display_roundtrip(display) >= 0 || connection_failed(display);
}

static int print_plan(const struct plan *plan) {
    for (size_t i = 0; i < plan->count; ++i) {
        const struct event *e = &plan->events[i];
        if (e->is_wait ? printf("wait %u\n", e->code) < 0 : printf("key %u %d\n", e->code, e->pressed) < 0) break;
    }
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}

/* Each line of the input as arguments, sent; the answer a line on the output. */
static int serve(struct wl_display *display, struct org_kde_kwin_fake_input *fake_input) {
    static struct plan plan;
    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        char *args[256] = {"fake-keys"};
        int count = 1;
        for (char *word = strtok(line, " \t\n"); word && count < 256; word = strtok(NULL, " \t\n")) args[count++] = word;
        plan.count = 0;
        plan.delay_ms = 0;
        const int ok = read_plan(count, args, 1, &plan) && send_plan(display, fake_input, &plan);
        if (printf("%s\n", ok ? "done" : "failed") < 0 || fflush(stdout) != 0) return 0;
        if (wl_display_get_error(display)) return 0;
    }
    return !ferror(stdin);
}

int main(int argc, char **argv) {
    static struct plan plan;
    const int print_only = argc > 1 && strcmp(argv[1], "--print") == 0;
    const int serving = argc == 2 && strcmp(argv[1], "--serve") == 0;
    if (!serving && !read_plan(argc, argv, print_only ? 2 : 1, &plan)) return 2;
    if (print_only) return print_plan(&plan);
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake-keys: cannot reach the Wayland display %s: %s\n",
                getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "(WAYLAND_DISPLAY is not set)", strerror(errno));
        return 1;
    }
    struct globals globals = {NULL, 0};
    struct wl_registry *registry = wl_display_get_registry(display);
    int ok = registry && wl_registry_add_listener(registry, &registry_listener, &globals) == 0;
    ok = ok && (wl_display_roundtrip(display) >= 0 || connection_failed(display));
    if (ok && !globals.fake_input) {
        if (globals.version)
            fprintf(stderr, "fake-keys: the compositor offers org_kde_kwin_fake_input version %u; keys need version %d\n",
                    globals.version, KEYBOARD_KEY_SINCE);
        else
            fprintf(stderr, "fake-keys: the compositor shows no org_kde_kwin_fake_input to this program: KWin shows "
                            "it only to clients it trusts (kwin_wayland started with "
                            "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)\n");
        ok = 0;
    }
    if (ok) org_kde_kwin_fake_input_authenticate(globals.fake_input, "Trevanic's tests",
                                                 "types keys into the window under test");
    ok = ok && (serving ? serve(display, globals.fake_input) : send_plan(display, globals.fake_input, &plan));
    if (globals.fake_input) org_kde_kwin_fake_input_destroy(globals.fake_input);
    if (registry) wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
