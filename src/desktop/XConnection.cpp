/*
 * Connects to the X server that DISPLAY names and finds the screen it selects; the destructor
 * disconnects. open() must succeed before the screen is used.
 */
#include "desktop/XConnection.h"

#include <cstdlib>
#include <cstring>

namespace desktop {

XConnection::~XConnection() {
    if (connection_) xcb_disconnect(connection_);
}

base::Status XConnection::open() {
    const char* display = std::getenv("DISPLAY");
    const std::string name = display ? display : "";
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, so the error is asked for, and the destructor
    // still has to disconnect it.
    if (const int err = xcb_connection_has_error(connection_); err != 0)
        return base::fail(name.empty() ? "DISPLAY is not set, so there is no X server to show the wallpaper on"
                                       : "Cannot connect to the X server " + name + " (error " + std::to_string(err) +
                                             "); is the session running and may this user use it?");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // For a display ":0.1" the number is 1, so one step is taken.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return base::fail("The X server " + name + " has no screen " + std::to_string(screenNumber));
    screen_ = it.data;
    return {};
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // No reply becomes XCB_ATOM_NONE, which callers test for.
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace desktop
