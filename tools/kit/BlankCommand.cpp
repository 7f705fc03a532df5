// trevanic-kit blank: removes the desktop picture, as "Set Blank Wallpaper" does.

#include <cstdio>

#include "Command.h"
#include "platform/desktop/DesktopWallpaper.h"

namespace kit {

int runBlank(std::span<char* const> args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: trevanic-kit blank\n");
        return 2;
    }
    // Without a picture the placement does not matter.
    const platform::WallpaperResult result = platform::setDesktopWallpaper({}, engine::Placement::Stretched);
    if (!result.ok) {
        std::fprintf(stderr, "trevanic-kit: %s\n", result.reason.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kit
