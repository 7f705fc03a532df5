#include "desktop/XMonitors.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

namespace desktop {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The RandR version the server speaks, as major * 100 + minor; 0 without RandR.
int randrVersion(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (!extension || !extension->present) return 0;
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr), &std::free);
    if (!version) return 0;
    return static_cast<int>(version->major_version * 100 + version->minor_version);
}

// Monitors as the desktop sees them: a monitor set with xrandr --setmonitor counts, and
// a monitor made of several outputs counts once.
std::vector<ScreenRect> randrMonitors(xcb_connection_t* c, xcb_window_t root) {
    std::vector<ScreenRect> found;
    Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr),
                                                &std::free);
    if (!reply) return found;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it))
        found.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
    return found;
}

std::vector<ScreenRect> activeCrtcs(xcb_connection_t* c, xcb_window_t root) {
    std::vector<ScreenRect> found;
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
        if (crtc && crtc->mode != XCB_NONE && crtc->width > 0 && crtc->height > 0)
            found.push_back({crtc->x, crtc->y, crtc->width, crtc->height});
    }
    return found;
}

}  // namespace

std::vector<ScreenRect> readMonitors(xcb_connection_t* c, const xcb_screen_t* screen) {
    const int version = randrVersion(c);
    std::vector<ScreenRect> monitors;
    if (version >= 105) monitors = randrMonitors(c, screen->root);
    if (monitors.empty() && version >= 102) monitors = activeCrtcs(c, screen->root);
    if (monitors.empty()) monitors.push_back({0, 0, screen->width_in_pixels, screen->height_in_pixels});
    return monitors;
}

}  // namespace desktop
