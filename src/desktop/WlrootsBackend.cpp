#include "desktop/WlrootsBackend.h"

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Process.h"
#include "base/ProcessInfo.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <csignal>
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

const char* swaybgMode(engine::Placement placement) {
    switch (placement) {
        case engine::Placement::Centered: return "center";
        case engine::Placement::Tiled: return "tile";
        case engine::Placement::Stretched: break;
    }
    return "stretch";
}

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
    ::kill(previous.pid, SIGTERM);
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

std::vector<std::string> swaybgArguments(const std::string& picturePath, engine::Placement placement) {
    // Black also around a centred picture smaller than the screen, as on the bare X root.
    if (picturePath.empty()) return {"--output", "*", "--color", "#000000", "--mode", "solid_color"};
    return {"--output", "*", "--color", "#000000", "--image", picturePath, "--mode", swaybgMode(placement)};
}

base::Status WlrootsBackend::apply(const std::string& picturePath, engine::Placement placement) {
    const std::string swaybg = base::findProgram("swaybg");
    if (swaybg.empty()) return base::fail("swaybg is not installed; install the swaybg package to set the wallpaper here");
    const std::string folder = base::paths::cacheFolder();
    if (base::Status made = base::paths::makeDirectories(folder); !made.ok()) return made;
    // Each swaybg gets a log of its own, so the one still running never writes into the
    // log being watched; it takes the usual name once it is the one shown.
    const std::string logPath = folder + "/swaybg-starting.log";
    std::vector<std::string> argv{swaybg};
    for (auto& arg : swaybgArguments(picturePath, placement)) argv.push_back(std::move(arg));

    const std::string record = recordPath();
    const StartedSwaybg previous = readRecord(record);
    const base::Result<pid_t> started = base::startDetached(argv, logPath);
    if (!started.ok()) return base::fail(started.message());
    const StartedSwaybg current{started.value(), base::processStartTime(started.value())};

    const auto deadline = std::chrono::steady_clock::now() + kStartupGrace;
    while (std::chrono::steady_clock::now() < deadline) {
        const bool running = base::processAlive(current.pid);
        // swaybg stays up, showing nothing, when it cannot read the picture.
        const std::string log = lastLines(logPath);
        if (!running || log.find("Failed to load") != std::string::npos) {
            if (running) ::kill(current.pid, SIGTERM);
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
