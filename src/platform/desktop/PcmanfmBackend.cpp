/*
 * Sets the wallpaper by running an external program and turns the way the run ended into success
 * or an error text. The arguments are built apart from the run, so they can be had without the
 * program being installed.
 */
#include "platform/desktop/PcmanfmBackend.h"

#include "platform/desktop/Process.h"

namespace platform::desktop {
namespace {

const char* wallpaperMode(engine::Placement placement) {
    switch (placement) {
        case engine::Placement::Centered: return "center";
        case engine::Placement::Tiled: return "tile";
        // Leaves the switch so that one return serves both Stretched and a value outside the enum.
        case engine::Placement::Stretched: break;
    }
    return "stretch";
}

}  // namespace

std::vector<std::string> pcmanfmArguments(const std::string& picturePath, engine::Placement placement) {
    // No picture means a plain colour, and the placement is then ignored.
    if (picturePath.empty()) return {"--wallpaper-mode=color"};
    return {"--set-wallpaper=" + picturePath, std::string("--wallpaper-mode=") + wallpaperMode(placement)};
}

WallpaperResult PcmanfmBackend::apply(const std::string& picturePath, engine::Placement placement) {
    const std::string path = findProgram(program_);
    if (path.empty()) return {false, program_ + " is not installed, so the desktop's wallpaper cannot be set"};
    std::vector<std::string> argv{path};
    for (auto& arg : pcmanfmArguments(picturePath, placement)) argv.push_back(std::move(arg));
    const ProgramRun run = runProgram(argv, std::chrono::seconds(15));
    // The order matters: the exit code says something only once the program has started and
    // finished in time.
    if (!run.started) return {false, run.error};
    if (run.timedOut) return {false, program_ + " did not finish; is its desktop running in this session?"};
    if (run.exitCode != 0) {
        std::string said = run.errorOutput;
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        return {false, program_ + " refused the wallpaper (exit status " + std::to_string(run.exitCode) + ")" +
                           (said.empty() ? std::string() : ": " + said)};
    }
    return {true, {}};
}

}  // namespace platform::desktop
