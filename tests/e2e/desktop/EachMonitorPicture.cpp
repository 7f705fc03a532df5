// each-monitor-picture BITMAP...: hands the running desktop's monitors, in reading order, a bitmap
// each, stretched, as a change with a picture on each monitor does, and prints the monitors' names.
// A process of its own, as the program is: the desktop's GIO connections end with it, never with a
// test's session bus.
#include "desktop/DesktopWallpaper.h"

#include <cstdio>

int main(int argc, char** argv) {
    const base::Result<std::vector<desktop::Monitor>> monitors = desktop::desktopMonitors();
    if (!monitors.ok()) {
        std::fprintf(stderr, "%s\n", monitors.message().c_str());
        return 1;
    }
    if (monitors->size() != static_cast<std::size_t>(argc - 1)) {
        std::fprintf(stderr, "%zu monitors for %d bitmaps\n", monitors->size(), argc - 1);
        return 1;
    }
    std::vector<desktop::MonitorPicture> pictures;
    for (std::size_t i = 0; i < monitors->size(); ++i) {
        pictures.push_back({monitors.value()[i], argv[i + 1]});
        std::printf("%s\n", monitors.value()[i].name.c_str());
    }
    if (const base::Status shown = desktop::setDesktopWallpapers(pictures, engine::Placement::Stretched); !shown.ok()) {
        std::fprintf(stderr, "%s\n", shown.message().c_str());
        return 1;
    }
    return 0;
}
