#pragma once
// Looking at the X server's state from outside, as another client would.

#include <cstdint>

namespace desktoptest {

/// The pixmap id that root window property `name` holds, 0 when it is absent.
uint32_t rootPixmapProperty(const char* name);

/// Whether `pixmap` still exists on the server.
bool pixmapExists(uint32_t pixmap);

/// The pixmaps the server holds, over every client (X-Resource extension), those of clients
/// gone with their resources retained included.
struct ServerPixmaps {
    int count = 0;
    uint64_t bytes = 0;  // the server's own reckoning of their memory
};
ServerPixmaps serverPixmaps();

/// Whether a top-level window has WM_CLASS `instance`, `className`.
bool hasTopLevelWindow(const char* instance, const char* className);

}  // namespace desktoptest
