#include "desktop/PcmanfmBackend.h"

#include "desktop/Process.h"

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

}  // namespace

std::vector<std::string> pcmanfmArguments(const std::string& picturePath, engine::Placement placement) {
    if (picturePath.empty()) return {"--wallpaper-mode=color"};
    return {"--set-wallpaper=" + picturePath, std::string("--wallpaper-mode=") + wallpaperMode(placement)};
}

base::Status PcmanfmBackend::apply(const std::string& picturePath, engine::Placement placement) {
    const std::string path = findProgram(program_);
    if (path.empty()) return base::fail(program_ + " is not installed, so the desktop's wallpaper cannot be set");
    std::vector<std::string> argv{path};
    for (auto& arg : pcmanfmArguments(picturePath, placement)) argv.push_back(std::move(arg));
    const ProgramRun run = runProgram(argv, std::chrono::seconds(15));
    if (!run.started) return base::fail(run.error);
    if (run.timedOut) return base::fail(program_ + " did not finish; is its desktop running in this session?");
    if (run.exitCode != 0) {
        std::string said = run.errorOutput;
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        return base::fail(program_ + " refused the wallpaper (exit status " + std::to_string(run.exitCode) + ")" +
                           (said.empty() ? std::string() : ": " + said));
    }
    return {};
}

}  // namespace desktop
