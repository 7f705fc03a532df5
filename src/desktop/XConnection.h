#pragma once
// A short-lived connection of our own to the X server named by DISPLAY, closed on
// destruction. Separate from any connection the toolkit keeps.

#include "base/Result.h"

#include <xcb/xcb.h>

#include <string>

namespace desktop {

class XConnection {
public:
    XConnection() = default;
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ~XConnection();

    /// Connects to the X server and finds its screen.
    base::Status open();
    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

/// The atom named `name`, or XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name);

}  // namespace desktop
