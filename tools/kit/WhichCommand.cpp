// trevanic-kit which: the desktop back end that set and blank would use, and what chose it.

#include <cstdio>

#include "Command.h"
#include "desktop/DesktopWallpaper.h"

namespace kit {

int runWhich(std::span<char* const> args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: trevanic-kit which\n");
        return 2;
    }
    const desktop::DesktopDescription desktop = desktop::describeDesktop();
    if (desktop.backend.ok()) std::printf("%s\n", desktop.backend->c_str());
    for (const auto& line : desktop.evidence) std::printf("  %s\n", line.c_str());
    if (!desktop.backend.ok()) {
        std::fprintf(stderr, "trevanic-kit: %s\n", desktop.backend.message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace kit
