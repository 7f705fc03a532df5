/*
 * Turns RandR replies into a list of named monitor rectangles, trying the most detailed source the
 * server offers and falling back when it yields nothing. The version check comes first because it
 * decides which requests are sent at all. Each request is followed at once by the wait for its
 * reply, with the error details dropped, so a null reply is the one sign of failure; the helpers
 * answer it with an empty result or skip the entry. An empty list is what moves readMonitors on to
 * the next source.
 */
#include "desktop/XMonitors.h"

#include "desktop/XConnection.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace desktop {
namespace {

// xcb allocates replies with malloc, so they must be released with free; this does it on every
// return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The RandR version the server speaks, as major * 100 + minor; 0 without RandR.
int randrVersion(xcb_connection_t* c) {
    // xcb owns this cached record, so it must not be freed or wrapped in Reply. The check has to
    // precede any RandR request: sending one to a server without the extension puts the whole
    // connection in an error state.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (!extension || !extension->present) return 0;
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr), &std::free);
    if (!version) return 0;
    // RandR 1.5 becomes 105 and 1.2 becomes 102, the numbers readMonitors compares with.
    return static_cast<int>(version->major_version * 100 + version->minor_version);
}

std::string atomName(xcb_connection_t* c, xcb_atom_t atom) {
    Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr), &std::free);
    if (!reply) return {};
    // The name in the reply has no terminating zero, so its length must be passed along.
    return std::string(xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

std::string outputName(xcb_connection_t* c, xcb_randr_output_t output, xcb_timestamp_t timestamp) {
    Reply<xcb_randr_get_output_info_reply_t> info(
        xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, output, timestamp), nullptr), &std::free);
    if (!info) return {};
    return std::string(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                       static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
}

// Monitors as the desktop sees them: a monitor set with xrandr --setmonitor counts, and
// a monitor made of several outputs counts once.
std::vector<Monitor> randrMonitors(xcb_connection_t* c, xcb_window_t root) {
    std::vector<Monitor> found;
    // The final 1 asks for active monitors only.
    Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr),
                                                &std::free);
    if (!reply) return found;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        // Desktops name a monitor after its output (xfdesktop's "monitorHDMI-1"); one made of none
        // (xrandr --setmonitor ... none) has only its own name.
        const bool hasOutput = xcb_randr_monitor_info_outputs_length(it.data) > 0;
        const std::string name = hasOutput ? outputName(c, xcb_randr_monitor_info_outputs(it.data)[0], XCB_CURRENT_TIME)
                                           : atomName(c, it.data->name);
        found.push_back(monitorAt(name, {it.data->x, it.data->y, it.data->width, it.data->height}));
    }
    return found;
}

// A CRTC gives one entry however many outputs it drives, so mirrored outputs on one CRTC are not
// listed twice.
std::vector<Monitor> activeCrtcs(xcb_connection_t* c, xcb_window_t root) {
    std::vector<Monitor> found;
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr),
        &std::free);
    if (!resources) return found;
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_crtc_info_reply_t> crtc(
            xcb_randr_get_crtc_info_reply(c, xcb_randr_get_crtc_info(c, crtcs[i], resources->config_timestamp), nullptr),
            &std::free);
        // A CRTC without a mode is switched off and covers no area. A failed query is skipped as
        // well, so it costs one entry and not the list.
        if (!crtc || crtc->mode == XCB_NONE || crtc->width == 0 || crtc->height == 0) continue;
        const std::string name = xcb_randr_get_crtc_info_outputs_length(crtc.get()) > 0
                                     ? outputName(c, xcb_randr_get_crtc_info_outputs(crtc.get())[0], resources->config_timestamp)
                                     : std::string();
        found.push_back(monitorAt(name, {crtc->x, crtc->y, crtc->width, crtc->height}));
    }
    return found;
}

}  // namespace

std::vector<Monitor> readMonitors(xcb_connection_t* c, const xcb_screen_t* screen) {
    const int version = randrVersion(c);
    std::vector<Monitor> monitors;
    if (version >= 105) monitors = randrMonitors(c, screen->root);
    if (monitors.empty() && version >= 102) monitors = activeCrtcs(c, screen->root);
    // Keeps the result from ever being empty: callers get at least one rectangle.
    if (monitors.empty()) monitors.push_back(monitorAt({}, {0, 0, screen->width_in_pixels, screen->height_in_pixels}));
    return monitors;
}

base::Result<std::vector<Monitor>> readXMonitors() {
    XConnection x;
    if (base::Status opened = x.open(); !opened.ok()) return opened.failure();
    return readMonitors(x.get(), x.screen());
}

}  // namespace desktop
