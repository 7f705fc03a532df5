// trevanic-kit apply IMAGE: the change "Set Wallpaper" makes, from the shell: the same
// program folder, the same placement, the same wallpaper.bmp and the same status line.

#include <cstdio>

#include "Command.h"
#include "core/ProgramFolder.h"
#include "core/WallpaperChange.h"
#include "platform/DesktopStyle.h"

namespace kit {

int runApply(std::span<char* const> args) {
    if (args.size() != 1 || args[0][0] == '\0') {
        std::fprintf(stderr, "usage: trevanic-kit apply IMAGE\n");
        return 2;
    }
    const core::ProgramFolder folder = core::findProgramFolder();
    if (!folder.usable.ok()) {
        std::fprintf(stderr, "trevanic-kit: %s\n", folder.usable.message().c_str());
        return 1;
    }
    const core::WallpaperChange change = core::applyWallpaper(args[0], folder.path, platform::readDesktopPlacement());
    std::printf("%s\n", change.statusLine.c_str());
    return change.shown() ? 0 : 1;
}

}  // namespace kit
