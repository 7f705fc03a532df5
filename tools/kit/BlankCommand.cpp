// trevanic-kit blank: removes the desktop picture, as "Set Blank Wallpaper" does.

#include <cstdio>

#include "Command.h"
#include "core/WallpaperChange.h"
#include "platform/DesktopStyle.h"

namespace kit {

int runBlank(std::span<char* const> args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: trevanic-kit blank\n");
        return 2;
    }
    const base::Status result = core::applyBlankWallpaper(platform::readDesktopPlacement());
    if (!result.ok()) {
        std::fprintf(stderr, "trevanic-kit: %s\n", result.message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace kit
