#include "desktop/PcmanfmBackend.h"

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Process.h"
#include "desktop/PcmanfmQtSettings.h"
#include "desktop/ScreenPicture.h"
#include "desktop/XConnection.h"
#include "desktop/XMonitors.h"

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

std::uint32_t packed(const std::array<std::uint8_t, 3>& rgb) {
    return std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

// pcmanfm-qt forgets a mode it was handed when it restarts, as at every log-in, and draws
// its own stored mode (see PcmanfmQtSettings.h). So the picture it gets is already placed
// at the size of its desktop window, on its background colour: stretched, centred, tiled,
// fitted or zoomed there, it looks the same. The file at `picturePath` (a name made for
// this change alone) is replaced by it. False when there is no X screen to measure.
base::Result<bool> placeAtDesktopSize(const std::string& picturePath, engine::Placement placement) {
    XConnection x;
    if (!x.open().ok()) return false;
    const SpannedScreen desktop = spannedScreen(readMonitors(x.get(), x.screen()));
    if (desktop.width <= 0 || desktop.height <= 0) return false;
    base::Result<RgbImage> drawn = drawScreenPicture(picturePath, desktop.width, desktop.height, desktop.monitors,
                                                     placement, packed(pcmanfmQtBackgroundColour()));
    if (!drawn.ok()) return drawn.failure();
    if (base::Status written = writeScreenBitmap(drawn.value(), picturePath); !written.ok()) return written.failure();
    return true;
}

}  // namespace

std::vector<std::string> pcmanfmArguments(const std::string& picturePath, engine::Placement placement) {
    if (picturePath.empty()) return {"--wallpaper-mode=color"};
    return {"--set-wallpaper=" + picturePath, std::string("--wallpaper-mode=") + wallpaperMode(placement)};
}

namespace {

// What pcmanfm-qt is handed: pictures that look the same in whichever mode it ends up drawing.
base::Result<std::vector<std::string>> pcmanfmQtArguments(const std::string& picturePath,
                                                          engine::Placement placement) {
    if (picturePath.empty()) {
        const base::Result<std::string> plain = plainColourPicture();
        if (!plain.ok()) return plain.failure();
        return std::vector<std::string>{"--set-wallpaper=" + plain.value(), "--wallpaper-mode=color"};
    }
    const base::Result<bool> placed = placeAtDesktopSize(picturePath, placement);
    if (!placed.ok()) return placed.failure();
    return pcmanfmArguments(picturePath, placed.value() ? engine::Placement::Stretched : placement);
}

}  // namespace

base::Status PcmanfmBackend::apply(const std::string& picturePath, engine::Placement placement) {
    const std::string program = flavour_ == Flavour::Qt ? "pcmanfm-qt" : "pcmanfm";
    const std::string path = base::findProgram(program);
    if (path.empty()) return base::fail(program + " is not installed, so the desktop's wallpaper cannot be set");
    base::Result<std::vector<std::string>> arguments = flavour_ == Flavour::Qt
                                                           ? pcmanfmQtArguments(picturePath, placement)
                                                           : pcmanfmArguments(picturePath, placement);
    if (!arguments.ok()) return arguments.failure();
    std::vector<std::string> argv{path};
    for (auto& arg : arguments.value()) argv.push_back(std::move(arg));
    const base::Result<base::ProgramRun> started = base::runProgram(argv, std::chrono::seconds(15));
    if (!started.ok()) return base::fail(started.message());
    const base::ProgramRun& run = started.value();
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
