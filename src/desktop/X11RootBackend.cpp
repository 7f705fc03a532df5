/*
 * Draws the pictures into one pixmap of the screen's size, makes it the root window's background
 * and publishes its id in two root properties. applyEach runs a change on a connection of its own:
 * it refuses when a desktop window covers the root, then renders, uploads, publishes, repaints and
 * finally frees the previous setter's pixmap. The new pixmap is retained beyond that connection,
 * and its id stays in g_publishedPixmap for shownInstead to compare with the root. A long-lived
 * connection registered from outside is kept in a global, so that its client is not killed along
 * with an old pixmap.
 */
#include "desktop/X11RootBackend.h"

#include "desktop/ScreenPicture.h"
#include "desktop/XConnection.h"
#include "desktop/XMonitors.h"
#include "desktop/XPixelFormat.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace desktop {
namespace {

// The order counts: shownInstead reads the first, and applyEach hands their old values to
// freePreviousPixmap in this order.
constexpr const char* kRootPixmapAtoms[] = {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"};

// Large enough that a screen goes in a few requests, small enough that a converted band stays out of the peak.
constexpr std::size_t kUploadBandBytes = 4u << 20;

// Frees an xcb reply or error.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// Waits for the server's verdict, so the cookie must come from a _checked request. No error also
// comes back when the connection itself is broken, which is why applyEach asks for that separately
// at its end.
base::Status requestDone(xcb_connection_t* c, xcb_void_cookie_t cookie, const char* what) {
    std::unique_ptr<xcb_generic_error_t, Free> error(xcb_request_check(c, cookie));
    if (!error) return {};
    return base::fail(std::string("The X server refused to ") + what + " (X error " +
                      std::to_string(error->error_code) + ")");
}

// True when the server lists a pixmap format for the root's depth. The masks stay 0 unless the
// root visual is true or direct colour; showPicture then puts the format to pixelFormatSupported.
bool findPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen, XPixelFormat& format) {
    bool haveDepth = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth != screen->root_depth) continue;
        format.bitsPerPixel = it.data->bits_per_pixel;
        format.scanlinePad = it.data->scanline_pad;
        haveDepth = true;
    }
    format.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    format.redMask = format.greenMask = format.blueMask = 0;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id != screen->root_visual) continue;
            if (visual.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
                return haveDepth;
            format.redMask = visual.data->red_mask;
            format.greenMask = visual.data->green_mask;
            format.blueMask = visual.data->blue_mask;
        }
    }
    return haveDepth;
}

// A missing property, another type or a short value all give XCB_NONE. The length asked for, 1,
// counts 32-bit units: one pixmap id.
xcb_pixmap_t readPixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
    std::unique_ptr<xcb_get_property_reply_t, Free> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

xcb_connection_t* g_longLivedConnection = nullptr;
// The pixmap this process last made the root's background, XCB_NONE when none or blank.
xcb_pixmap_t g_publishedPixmap = XCB_NONE;

// Killing a resource of the connection this program keeps open would end the program.
bool belongsToOurLongLivedConnection(xcb_pixmap_t pixmap) {
    if (!g_longLivedConnection) return false;
    const xcb_setup_t* setup = xcb_get_setup(g_longLivedConnection);
    // An X id is its client's base plus bits within the mask. With base 0x00400000 and mask
    // 0x001fffff, pixmap 0x00400007 reduces to the base and is ours, while 0x00600007 reduces to
    // 0x00600000 and is not.
    return (pixmap & ~setup->resource_id_mask) == setup->resource_id_base;
}

// The convention feh, hsetroot and Esetroot follow: a pixmap named by both atoms was
// left behind by a setter that retained it for us to free, so its client is killed.
void freePreviousPixmap(xcb_connection_t* c, xcb_pixmap_t rootPmap, xcb_pixmap_t esetrootPmap) {
    // One atom alone, or two that differ, does not show a retained pixmap, so its client is left
    // running.
    if (rootPmap == XCB_NONE || rootPmap != esetrootPmap || belongsToOurLongLivedConnection(rootPmap)) return;
    // A setter that already went away without retaining leaves an id nobody owns: BadValue, harmless.
    std::free(xcb_request_check(c, xcb_kill_client_checked(c, rootPmap)));
}

// Creates the pixmap under the id the caller generated and fills it. An early return frees
// nothing: the connection is still in its default close-down mode, so the server drops the pixmap
// and the context when it closes.
base::Status uploadPicture(xcb_connection_t* c, const xcb_screen_t* screen, const RgbImage& rendered,
                          const XPixelFormat& format, xcb_pixmap_t pixmap) {
    const int width = rendered.width;
    const int height = rendered.height;
    if (auto done = requestDone(c, xcb_create_pixmap_checked(c, screen->root_depth, pixmap, screen->root,
                                                             static_cast<uint16_t>(width), static_cast<uint16_t>(height)),
                                "make a pixmap of the screen's size");
        !done.ok())
        return done;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    if (auto done = requestDone(c, xcb_create_gc_checked(c, gc, pixmap, 0, nullptr), "make a graphics context");
        !done.ok())
        return done;
    // Requests are limited in size: send the picture in bands of whole rows. Most screens take
    // the rendered pixels as they are; others get each band converted.
    const std::size_t maxRequestBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    const std::size_t rowBytes = xRowBytes(format, width);
    // The 64 bytes leave room for the request's header. Say requests may have 262140 bytes and a
    // row takes 7680: 262076 / 7680 gives bands of 34 rows, and a screen 1080 rows high takes 32
    // of them, the last with 26 rows.
    const std::size_t bandBytes = std::min(maxRequestBytes - 64, kUploadBandBytes);
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, bandBytes / rowBytes));
    const bool direct = matchesRgbImage(format);
    base::Status uploaded;
    for (int y = 0; y < height && uploaded.ok(); y += bandRows) {
        const int rows = std::min(bandRows, height - y);
        std::vector<uint8_t> converted;
        if (!direct) converted = toXImageRows(rendered, format, y, rows);
        const auto* bytes = direct ? reinterpret_cast<const uint8_t*>(&rendered.at(0, y)) : converted.data();
        // Checked band by band, so the loop stops at the first refusal and no more than one
        // converted band is held at a time.
        uploaded = requestDone(c, xcb_put_image_checked(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                                                       static_cast<uint16_t>(width), static_cast<uint16_t>(rows), 0,
                                                       static_cast<int16_t>(y), 0, screen->root_depth,
                                                       static_cast<uint32_t>(rowBytes * static_cast<std::size_t>(rows)), bytes),
                              "take the picture's pixels");
    }
    xcb_free_gc(c, gc);
    return uploaded;
}

// A window may list several types, so the desktop type is looked for among the first 16. The
// value's length is in bytes, 4 to an atom; an absent property has format 0 and ends the search.
bool hasDesktopType(xcb_connection_t* c, xcb_window_t window, xcb_atom_t typeAtom, xcb_atom_t desktopAtom) {
    std::unique_ptr<xcb_get_property_reply_t, Free> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, typeAtom, XCB_ATOM_ATOM, 0, 16), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(types, types + count, desktopAtom) != types + count;
}

// The fallback must not be empty: applyEach takes an empty owner to mean that nothing covers the
// root.
std::string windowClass(xcb_connection_t* c, xcb_window_t window) {
    std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) <= 0) return "a desktop program";
    // WM_CLASS is "instance\0class\0": the instance name is what users know.
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())));
}

// A desktop program (xfdesktop, caja, nemo, ...) covers the root window with a window
// of its own; a root background would then never show. Looks at the root's children
// and, for window managers that frame them, one level further.
std::string desktopWindowOwner(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t typeAtom = internAtom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopAtom = internAtom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    if (typeAtom == XCB_ATOM_NONE || desktopAtom == XCB_ATOM_NONE) return {};
    std::vector<xcb_window_t> windows{root};
    // The first pass looks at the root's children, the second at the children of those.
    for (int depth = 0; depth < 2; ++depth) {
        std::vector<xcb_window_t> children;
        for (const xcb_window_t parent : windows) {
            std::unique_ptr<xcb_query_tree_reply_t, Free> tree(
                xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
            // A window can vanish between being listed and being asked; it is then passed over, as
            // is one without attributes below.
            if (!tree) continue;
            const xcb_window_t* kids = xcb_query_tree_children(tree.get());
            children.insert(children.end(), kids, kids + xcb_query_tree_children_length(tree.get()));
        }
        for (const xcb_window_t window : children) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, Free> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
            // An unmapped desktop window covers nothing, so it does not stand in the way.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                hasDesktopType(c, window, typeAtom, desktopAtom))
                return windowClass(c, window);
        }
        windows = std::move(children);
    }
    return {};
}

// One image spans the whole X screen, with the monitors' areas read afresh on this connection, so
// a changed layout counts from the next change on.
base::Result<RgbImage> drawPictures(xcb_connection_t* c, const xcb_screen_t* screen,
                                    const std::vector<std::string>& paths, engine::Placement placement) {
    return drawScreenPictures(paths, screen->width_in_pixels, screen->height_in_pixels,
                              areasOf(readMonitors(c, screen)), placement);
}

// Removes both properties, since the pixmap they name may be freed right after by
// freePreviousPixmap and programs would go on drawing from it. The deletions are unchecked; the
// no-operation at the end of applyEach waits until the server has handled them.
base::Status showPlainBackground(xcb_connection_t* c, const xcb_screen_t* screen, const xcb_atom_t (&atoms)[2]) {
    const uint32_t black = screen->black_pixel;
    if (auto done = requestDone(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_BACK_PIXEL, &black),
                                "give the root window a plain background");
        !done.ok())
        return done;
    for (const xcb_atom_t atom : atoms) xcb_delete_property(c, screen->root, atom);
    return {};
}

// The order matters: the pixels are complete before the root takes the pixmap, and the id is
// published after that. Retaining comes last, so that a failed upload leaves no pixmap behind on
// the server.
base::Status showPicture(xcb_connection_t* c, const xcb_screen_t* screen, const xcb_atom_t (&atoms)[2],
                         const RgbImage& rendered) {
    XPixelFormat format;
    if (!findPixelFormat(xcb_get_setup(c), screen, format))
        return base::fail("The X screen's pixel format is not one Trevanic knows");
    if (auto supported = pixelFormatSupported(format); !supported.ok()) return supported;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    if (auto uploaded = uploadPicture(c, screen, rendered, format, pixmap); !uploaded.ok()) return uploaded;
    if (auto done = requestDone(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap),
                                "set the root window's background");
        !done.ok())
        return done;
    // Both atoms get the same id, which is the sign by which freePreviousPixmap, here or in
    // another setter, knows a pixmap it may free.
    for (const xcb_atom_t atom : atoms) {
        if (auto done = requestDone(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, screen->root, atom,
                                                                    XCB_ATOM_PIXMAP, 32, 1, &pixmap),
                                    "publish the wallpaper pixmap");
            !done.ok())
            return done;
    }
    // The pixmap must outlive this connection, which closes when we return.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    g_publishedPixmap = pixmap;
    return {};
}

}  // namespace

// Stores the pointer without owning it: pass null before closing that connection, or the functions
// that use it would reach into freed memory.
void setLongLivedXConnection(xcb_connection_t* connection) { g_longLivedConnection = connection; }

void flushLongLivedXConnection() {
    if (g_longLivedConnection) xcb_flush(g_longLivedConnection);
}

// The paths are not looked at, because the root names a pixmap id and no file. A server that
// cannot be reached gives the empty answer, as one that cannot be asked.
std::string X11RootBackend::shownInstead(const std::vector<std::string>&) {
    XConnection x;
    if (!x.open().ok()) return {};
    const xcb_atom_t atom = internAtom(x.get(), kRootPixmapAtoms[0]);
    const xcb_pixmap_t shown = atom == XCB_ATOM_NONE ? XCB_NONE : readPixmapProperty(x.get(), x.screen()->root, atom);
    // Without the second test, a blank root would count as our picture whenever nothing is
    // published, both being XCB_NONE.
    if (shown == g_publishedPixmap && shown != XCB_NONE) return {};
    return shown == XCB_NONE ? "no picture" : "the picture of pixmap " + std::to_string(shown);
}

base::Result<std::vector<Monitor>> X11RootBackend::monitors() { return readXMonitors(); }

base::Status X11RootBackend::apply(const std::string& picturePath, engine::Placement placement) {
    // An empty path becomes an empty list, which applyEach takes as blank; a list holding one
    // empty string would be drawn as a picture.
    return applyEach(picturePath.empty() ? std::vector<std::string>{} : std::vector<std::string>{picturePath}, placement);
}

base::Status X11RootBackend::applyEach(const std::vector<std::string>& pictures, engine::Placement placement) {
    const bool blank = pictures.empty();
    XConnection x;
    if (base::Status opened = x.open(); !opened.ok()) return opened;
    xcb_connection_t* c = x.get();
    const xcb_screen_t* screen = x.screen();
    if (const std::string owner = desktopWindowOwner(c, screen->root); !owner.empty())
        return base::fail("The desktop window of " + owner + " covers the X root window, so a root background would "
                       "not show; set TREVANIC_DESKTOP to the desktop you run (see trevanic-kit which)");
    // Read only once the change can be shown at all.
    RgbImage rendered;
    if (!blank) {
        base::Result<RgbImage> drawn = drawPictures(c, screen, pictures, placement);
        if (!drawn.ok()) return drawn.failure();
        rendered = std::move(drawn).value();
    }
    xcb_atom_t atoms[2];
    for (int i = 0; i < 2; ++i) {
        atoms[i] = internAtom(c, kRootPixmapAtoms[i]);
        if (atoms[i] == XCB_ATOM_NONE) return base::fail("The X server does not answer");
    }
    // Read before the change, which overwrites or deletes both properties and with them the ids to
    // free.
    const xcb_pixmap_t previousRoot = readPixmapProperty(c, screen->root, atoms[0]);
    const xcb_pixmap_t previousEsetroot = readPixmapProperty(c, screen->root, atoms[1]);

    if (base::Status shown =
            blank ? showPlainBackground(c, screen, atoms) : showPicture(c, screen, atoms, rendered);
        !shown.ok())
        return shown;
    if (blank) g_publishedPixmap = XCB_NONE;
    // A new background attribute does not repaint the window; clearing does, and width and height
    // 0 reach to its far edges.
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    // Comes after the new state is published, so the properties do not name a pixmap that has just
    // been freed.
    freePreviousPixmap(c, previousRoot, previousEsetroot);
    // xcb buffers unchecked requests such as the clearing and the close-down mode. Waiting for
    // this one gets them sent and handled before x closes the connection.
    if (base::Status done = requestDone(c, xcb_no_operation_checked(c), "finish the change"); !done.ok()) return done;
    if (xcb_connection_has_error(c)) return base::fail("The connection to the X server broke during the change");
    return {};
}

}  // namespace desktop
