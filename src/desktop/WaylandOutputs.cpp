/*
 * Collects the compositor's outputs through listener callbacks and turns them into Monitor
 * records. readWaylandOutputs drives two round trips: in the first, onGlobal binds the outputs and
 * hands kOutputListener an Output as its data; in the second, the output callbacks fill those
 * records. monitorOf reads them after that, and the proxies are released before the connection
 * closes.
 */
#include "desktop/WaylandOutputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace desktop {
namespace {

// wl_output's fourth version gives each output its name.
constexpr std::uint32_t kNamedVersion = 4;

// The defaults stand for events that did not come: a mode still at 0 x 0 makes readWaylandOutputs
// leave the output out, and an empty name marks a compositor below version 4.
struct Output {
    wl_output* proxy = nullptr;
    std::string name;
    int x = 0, y = 0;
    int transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int modeWidth = 0, modeHeight = 0;
    int scale = 1;
};

struct Outputs {
    // Held by pointer because the listener keeps the Output's address, which must not move when
    // the vector grows.
    std::vector<std::unique_ptr<Output>> all;
};

void onGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
    auto* output = static_cast<Output*>(data);
    output->x = x;
    output->y = y;
    output->transform = transform;
}

void onMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<Output*>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output->modeWidth = width;
    output->modeHeight = height;
}

void onDone(void*, wl_output*) {}

void onScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); }

void onName(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name ? name : ""; }

void onDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {onGeometry, onMode, onDone, onScale, onName, onDescription};

void onGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_output_interface.name) != 0) return;
    auto* outputs = static_cast<Outputs*>(data);
    // Neither above what the compositor offers nor above the events kOutputListener handles:
    // version 3 binds 3 and gets no name, version 6 binds 4.
    const std::uint32_t bound = std::min(version, kNamedVersion);
    auto output = std::make_unique<Output>();
    output->proxy = static_cast<wl_output*>(wl_registry_bind(registry, id, &wl_output_interface, bound));
    wl_output_add_listener(output->proxy, &kOutputListener, output.get());
    outputs->all.push_back(std::move(output));
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

struct DisplayClose {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

// The scale divides after the turn: a 3840 x 2160 mode with transform 1 and scale 2 becomes 2160 x
// 3840 device pixels and 1080 x 1920 logical ones.
Monitor monitorOf(const Output& o) {
    int width = o.modeWidth, height = o.modeHeight;
    // Odd transforms turn the output a quarter (flipped or not).
    if (o.transform % 2 == 1) std::swap(width, height);
    return {o.name, {o.x, o.y, width / o.scale, height / o.scale}, width, height};
}

}  // namespace

base::Result<std::vector<Monitor>> readWaylandOutputs() {
    const std::unique_ptr<wl_display, DisplayClose> display(wl_display_connect(nullptr));
    if (!display) return base::fail("The Wayland compositor cannot be reached (WAYLAND_DISPLAY)");
    Outputs outputs;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &kRegistryListener, &outputs);
    // The first round trip lists the globals, the second the outputs' own events.
    const bool answered = wl_display_roundtrip(display.get()) >= 0 && wl_display_roundtrip(display.get()) >= 0;
    std::vector<Monitor> monitors;
    for (const auto& output : outputs.all) {
        if (output->modeWidth > 0 && output->modeHeight > 0) monitors.push_back(monitorOf(*output));
        if (wl_output_get_version(output->proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(output->proxy);
        else wl_output_destroy(output->proxy);
    }
    wl_registry_destroy(registry);
    // Tested after the loop, so a failed round trip also releases its proxies.
    if (!answered) return base::fail("The Wayland compositor stopped answering");
    if (monitors.empty()) return base::fail("The Wayland compositor announces no output");
    return monitors;
}

}  // namespace desktop
