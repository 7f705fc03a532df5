/*
 * Answers questions about the X server by asking the server itself, over a fresh connection to the
 * current DISPLAY for each call. Connection opens and closes that link, finds the root window and
 * turns names into atoms; the query functions send a request, wait for its reply and hold it in a
 * unique_ptr that frees it. Request errors are not read, so a failed request shows as a null
 * reply, which becomes 0, false or a skipped client. A server that cannot be reached, or that
 * lacks the X-Resource extension when pixmaps are counted, throws.
 */
#include "XInspect.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace desktoptest {
namespace {

// xcb allocates replies with malloc, so they must go back through free and not delete.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

class Connection {
public:
    Connection() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) throw std::runtime_error("cannot connect to the X server");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Connection() { xcb_disconnect(c_); }
    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const {
        std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

}  // namespace

uint32_t rootPixmapProperty(const char* name) {
    Connection x;
    std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, x.root(), x.atom(name), XCB_ATOM_ANY, 0, 1), nullptr));
    // An absent property comes back with type None and so gives 0 here. The length is checked
    // before the 4 bytes are read as an id.
    if (!reply || reply->type != XCB_ATOM_PIXMAP || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

// GetGeometry fails for an id that names no drawable, and the null reply is the answer.
bool pixmapExists(uint32_t pixmap) {
    Connection x;
    std::unique_ptr<xcb_get_geometry_reply_t, Free> reply(
        xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), pixmap), nullptr));
    return reply != nullptr;
}

ServerPixmaps serverPixmaps() {
    Connection x;
    const xcb_atom_t pixmapType = x.atom("PIXMAP");
    std::unique_ptr<xcb_res_query_clients_reply_t, Free> clients(
        xcb_res_query_clients_reply(x.get(), xcb_res_query_clients(x.get()), nullptr));
    if (!clients) throw std::runtime_error("the X server has no X-Resource extension");
    ServerPixmaps total;
    auto it = xcb_res_query_clients_clients_iterator(clients.get());
    for (; it.rem; xcb_res_client_next(&it)) {
        const uint32_t client = it.data->resource_base;
        std::unique_ptr<xcb_res_query_client_resources_reply_t, Free> resources(
            xcb_res_query_client_resources_reply(x.get(), xcb_res_query_client_resources(x.get(), client), nullptr));
        // A client can leave between the listing and this question, so one without an answer is
        // passed over.
        if (!resources) continue;
        auto types = xcb_res_query_client_resources_types_iterator(resources.get());
        for (; types.rem; xcb_res_type_next(&types))
            if (types.data->resource_type == pixmapType) total.count += static_cast<int>(types.data->count);
        std::unique_ptr<xcb_res_query_client_pixmap_bytes_reply_t, Free> bytes(xcb_res_query_client_pixmap_bytes_reply(
            x.get(), xcb_res_query_client_pixmap_bytes(x.get(), client), nullptr));
        // The count arrives in two halves: an overflow of 1 with 5 bytes makes 4294967296 + 5.
        if (bytes) total.bytes += (uint64_t{bytes->bytes_overflow} << 32) | bytes->bytes;
    }
    return total;
}

// Looks at the root's direct children, so a window that a window manager has put inside a frame is
// not matched.
bool hasTopLevelWindow(const char* instance, const char* className) {
    Connection x;
    std::unique_ptr<xcb_query_tree_reply_t, Free> tree(
        xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr));
    if (!tree) return false;
    // WM_CLASS is two NUL-terminated strings, instance then class.
    std::string wanted = std::string(instance) + '\0' + className + '\0';
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
            x.get(), xcb_get_property(x.get(), 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
        if (!reply) continue;
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
        // Built with an explicit length, since the value holds a NUL between its two strings.
        if (std::string(value, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))) == wanted) return true;
    }
    return false;
}

}  // namespace desktoptest
