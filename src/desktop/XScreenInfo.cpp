/*
 * Gathers the workspace count and the names of the connected outputs over one short-lived
 * connection. The two are treated differently on failure: an unreadable workspace count falls back
 * to 1, while a missing output list fails the whole call.
 */
#include "desktop/XScreenInfo.h"

#include "desktop/XConnection.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

namespace desktop {
namespace {

// Frees xcb's malloc-allocated replies on every return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

int readWorkspaceCount(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t atom = internAtom(c, "_NET_NUMBER_OF_DESKTOPS");
    if (atom == XCB_ATOM_NONE) return 1;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr), &std::free);
    // The value is read as one 32-bit number, so both its format and its length in bytes are
    // checked before the cast.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 1;
    const auto count = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // Bounds the number of folders callers build from it: a count of 0 or 65 is taken as 1, while
    // 64 is still accepted.
    return count >= 1 && count <= 64 ? static_cast<int>(count) : 1;
}

}  // namespace

base::Result<XScreenInfo> readXScreenInfo() {
    XScreenInfo info;
    XConnection x;
    if (base::Status opened = x.open(); !opened.ok()) return opened.failure();
    xcb_connection_t* c = x.get();
    const xcb_window_t root = x.screen()->root;
    info.workspaces = readWorkspaceCount(c, root);

    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr),
        &std::free);
    if (!resources) return base::fail("The X server does not report its outputs (no RandR)");
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> output(
            xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr),
            &std::free);
        // Connected is enough here: an output that is plugged in but switched off is listed too.
        // One that cannot be queried is left out.
        if (!output || output->connection != XCB_RANDR_CONNECTION_CONNECTED) continue;
        const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get()));
        info.connectedOutputs.emplace_back(name, static_cast<size_t>(xcb_randr_get_output_info_name_length(output.get())));
    }
    return info;
}

}  // namespace desktop
