// trevanic-kit set PATH: the call the applier makes, with the placement taken from
// the user's desktop style values, so a user can check that their desktop changes.

#include <cstdio>
#include <string>

#include "Command.h"
#include "engine/Placement.h"
#include "platform/DesktopStyle.h"
#include "desktop/DesktopWallpaper.h"

namespace kit {

int runSet(std::span<char* const> args) {
    if (args.size() != 1 || args[0][0] == '\0') {
        std::fprintf(stderr, "usage: trevanic-kit set BITMAP\n");
        return 2;
    }
    const engine::Placement placement = platform::readDesktopPlacement();
    const base::Status result = desktop::setDesktopWallpaper(args[0], placement);
    if (!result.ok()) {
        std::fprintf(stderr, "trevanic-kit: %s\n", result.message().c_str());
        return 1;
    }
    std::printf("%s is the wallpaper, %s\n", args[0], engine::toString(placement));
    return 0;
}

}  // namespace kit
