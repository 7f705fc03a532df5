#include "desktop/PcmanfmBackend.h"

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "desktop/PcmanfmQtSettings.h"
#include "desktop/Process.h"

#include <cstdio>

namespace desktop {
namespace {

const char* wallpaperMode(engine::Placement placement) {
    switch (placement) {
        case engine::Placement::Centered: return "center";
        case engine::Placement::Tiled: return "tile";
        case engine::Placement::Stretched: break;
    }
    return "stretch";
}

// A picture of the desktop's background colour, kept in the cache folder under a name
// of its own (changes of the wallpaper remove only their own names).
base::Result<std::string> plainColourPicture() {
    const auto rgb = pcmanfmQtBackgroundColour();
    char name[32];
    std::snprintf(name, sizeof name, "/blank-%02x%02x%02x.bmp", rgb[0], rgb[1], rgb[2]);
    const std::string folder = base::paths::cacheFolder();
    if (auto made = base::paths::makeDirectories(folder); !made.ok()) return made.failure();
    const std::string path = folder + name;
    if (auto written = base::writeFileAtomically(path, onePixelBmp(rgb)); !written.ok()) return written.failure();
    return path;
}

}  // namespace

std::vector<std::string> pcmanfmArguments(const std::string& picturePath, engine::Placement placement) {
    if (picturePath.empty()) return {"--wallpaper-mode=color"};
    return {"--set-wallpaper=" + picturePath, std::string("--wallpaper-mode=") + wallpaperMode(placement)};
}

base::Status PcmanfmBackend::apply(const std::string& picturePath, engine::Placement placement) {
    const std::string program = flavour_ == Flavour::Qt ? "pcmanfm-qt" : "pcmanfm";
    const std::string path = findProgram(program);
    if (path.empty()) return base::fail(program + " is not installed, so the desktop's wallpaper cannot be set");
    std::vector<std::string> argv{path};
    if (picturePath.empty() && flavour_ == Flavour::Qt) {
        const base::Result<std::string> plain = plainColourPicture();
        if (!plain.ok()) return plain.failure();
        argv.push_back("--set-wallpaper=" + plain.value());
    }
    for (auto& arg : pcmanfmArguments(picturePath, placement)) argv.push_back(std::move(arg));
    const ProgramRun run = runProgram(argv, std::chrono::seconds(15));
    if (!run.started) return base::fail(run.error);
    if (run.timedOut) return base::fail(program + " did not finish; is its desktop running in this session?");
    if (run.exitCode != 0) {
        std::string said = run.errorOutput;
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        return base::fail(program + " refused the wallpaper (exit status " + std::to_string(run.exitCode) + ")" +
                           (said.empty() ? std::string() : ": " + said));
    }
    return {};
}

}  // namespace desktop
