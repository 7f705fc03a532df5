#include "desktop/PcmanfmBackend.h"

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Process.h"
#include "desktop/PcmanfmSettings.h"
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
base::Result<std::string> plainColourPicture(std::uint32_t rgb) {
    char name[32];
    std::snprintf(name, sizeof name, "/blank-%06x.bmp", static_cast<unsigned>(rgb));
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

std::vector<std::string> pcmanfmSpanArguments(const std::string& picturePath, std::size_t monitors) {
    return {"--set-wallpaper=" + picturePath, monitors > 1 ? "--wallpaper-mode=screen" : "--wallpaper-mode=stretch"};
}

base::Result<std::vector<Monitor>> PcmanfmBackend::monitors() { return readXMonitors(); }

std::uint32_t PcmanfmBackend::backgroundColour() {
    return flavour_ == Flavour::Qt ? pcmanfmQtBackgroundColour() : pcmanfmBackgroundColour();
}

// pcmanfm-qt forgets a mode it was handed when it restarts, as at every log-in, and draws
// its own stored mode (see PcmanfmSettings.h); a picture composed at the size of its
// desktop window looks the same stretched, centred, tiled, fitted or zoomed. It draws one
// window across all monitors, so "stretch" spans them.
base::Status PcmanfmBackend::showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) {
    if (flavour_ == Flavour::Qt) return run(pcmanfmArguments(pictures.front(), engine::Placement::Stretched));
    return run(pcmanfmSpanArguments(pictures.front(), monitors.size()));
}

base::Status PcmanfmBackend::apply(const std::string& picturePath, engine::Placement placement) {
    // pcmanfm-qt keeps no blank mode across a restart either: it is handed a picture of its colour.
    if (flavour_ == Flavour::Qt && picturePath.empty()) {
        const base::Result<std::string> plain = plainColourPicture(pcmanfmQtBackgroundColour());
        if (!plain.ok()) return plain.failure();
        return run({"--set-wallpaper=" + plain.value(), "--wallpaper-mode=color"});
    }
    return run(pcmanfmArguments(picturePath, placement));
}

base::Status PcmanfmBackend::run(const std::vector<std::string>& arguments) {
    const std::string program = flavour_ == Flavour::Qt ? "pcmanfm-qt" : "pcmanfm";
    const std::string path = base::findProgram(program);
    if (path.empty()) return base::fail(program + " is not installed, so the desktop's wallpaper cannot be set");
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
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
