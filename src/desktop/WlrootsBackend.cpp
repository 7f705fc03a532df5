#include "desktop/WlrootsBackend.h"

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Process.h"
#include "base/ProcessInfo.h"
#include "desktop/WaylandOutputs.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace desktop {
namespace {

// swaybg fails within this time when it cannot reach the compositor, and logs
// within it when it cannot read the picture; quiet and running after it, it has drawn.
constexpr auto kStartupGrace = std::chrono::milliseconds(750);

// One record per Wayland display, so two sessions of the user do not end each other's swaybg.
std::string recordPath() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string name = display && *display ? display : "wayland-0";
    for (char& c : name)
        if (c == '/') c = '_';
    // The compositor's runtime folder, as the session gives it: swaybg and the socket live there too.
    const std::string runtime = base::paths::sessionRuntimeDir();
    const std::string folder = runtime.empty() ? base::paths::cacheFolder() : runtime;
    return folder + "/trevanic-swaybg-" + name + ".pid";
}

struct StartedSwaybg {
    pid_t pid = -1;
    unsigned long long startTime = 0;
};

StartedSwaybg readRecord(const std::string& path) {
    StartedSwaybg record;
    std::ifstream in(path);
    in >> record.pid >> record.startTime;
    if (!in) return {};
    return record;
}

base::Status writeRecord(const std::string& path, const StartedSwaybg& record) {
    return base::writeFileAtomically(path, std::to_string(record.pid) + ' ' + std::to_string(record.startTime) + '\n');
}

// Ends the swaybg of the record only if it is still that very process.
void endPrevious(const StartedSwaybg& previous) {
    if (previous.pid <= 0) return;
    if (base::processName(previous.pid) != "swaybg" || base::processStartTime(previous.pid) != previous.startTime)
        return;
    base::endHelper(previous.pid);
}

std::string lastLines(const std::string& logPath) {
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string log = text.str();
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    if (log.size() > 400) log = log.substr(log.size() - 400);
    return log;
}

}  // namespace

const char* swaybgMode(engine::Placement placement) {
    switch (placement) {
        case engine::Placement::Centered: return "center";
        case engine::Placement::Tiled: return "tile";
        case engine::Placement::Stretched: break;
    }
    return "stretch";
}

std::vector<std::string> swaybgArguments(const std::string& picturePath, engine::Placement placement) {
    // Black also around a centred picture smaller than the screen, as on the bare X root.
    if (picturePath.empty()) return {"--output", "*", "--color", "#000000", "--mode", "solid_color"};
    return {"--output", "*", "--color", "#000000", "--image", picturePath, "--mode", swaybgMode(placement)};
}

std::vector<std::string> swaybgOutputArguments(const std::vector<std::string>& pictures,
                                               const std::vector<Monitor>& outputs) {
    // An output that comes later shows the first picture, filled, until the next change.
    std::vector<std::string> arguments{"--output", "*", "--color", "#000000", "--image", pictures.front(), "--mode", "fill"};
    for (std::size_t i = 0; i < pictures.size() && i < outputs.size(); ++i)
        for (const std::string& argument : {std::string("--output"), outputs[i].name, std::string("--color"),
                                            std::string("#000000"), std::string("--image"), pictures[i],
                                            std::string("--mode"), std::string("stretch")})
            arguments.push_back(argument);
    return arguments;
}

base::Result<std::vector<Monitor>> WlrootsBackend::monitors() {
    base::Result<std::vector<Monitor>> outputs = readWaylandOutputs();
    if (!outputs.ok()) return outputs;
    // swaybg takes each output by its name.
    for (const Monitor& output : outputs.value())
        if (output.name.empty()) return base::fail("The Wayland compositor does not name its outputs");
    return outputs;
}

base::Status WlrootsBackend::showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) {
    return startSwaybg(swaybgOutputArguments(pictures, monitors));
}

base::Status WlrootsBackend::apply(const std::string& picturePath, engine::Placement placement) {
    return startSwaybg(swaybgArguments(picturePath, placement));
}

base::Status WlrootsBackend::startSwaybg(const std::vector<std::string>& arguments) {
    const std::string swaybg = base::findProgram("swaybg");
    if (swaybg.empty()) return base::fail("swaybg is not installed; install the swaybg package to set the wallpaper here");
    const std::string folder = base::paths::cacheFolder();
    if (base::Status made = base::paths::makeDirectories(folder); !made.ok()) return made;
    // Each swaybg gets a log of its own, so the one still running never writes into the
    // log being watched; it takes the usual name once it is the one shown.
    const std::string logPath = folder + "/swaybg-starting.log";
    std::vector<std::string> argv{swaybg};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    const std::string record = recordPath();
    const StartedSwaybg previous = readRecord(record);
    const base::Result<pid_t> started = base::startHelper(argv, logPath);
    if (!started.ok()) return base::fail(started.message());
    const StartedSwaybg current{started.value(), base::processStartTime(started.value())};

    const auto deadline = std::chrono::steady_clock::now() + kStartupGrace;
    while (std::chrono::steady_clock::now() < deadline) {
        const bool running = base::processAlive(current.pid);
        // swaybg stays up, showing nothing, when it cannot read the picture.
        const std::string log = lastLines(logPath);
        if (!running || log.find("Failed to load") != std::string::npos) {
            base::endHelper(current.pid);
            return base::fail("swaybg could not show the wallpaper" + (log.empty() ? std::string() : ": " + log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    endPrevious(previous);
    std::rename(logPath.c_str(), (folder + "/swaybg.log").c_str());  // only a log: a failure does no harm
    if (base::Status written = writeRecord(record, current); !written.ok())
        return base::fail("The wallpaper is shown, but " + written.message() + "; the next change will "
                          "leave this swaybg running");
    return {};
}

}  // namespace desktop
