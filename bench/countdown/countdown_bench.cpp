// Wallpaper changes by the countdown at its one-second interval, its ticks given directly
// instead of waited for: after every so many changes, the program's resident memory and open
// descriptors and the pixmaps of the whole X server (the root pixmap a change leaves behind
// outlives its connection, so counting only our own would miss a leak). Then the growth from
// the first sample to the last against the goals it is held to.
// The desktop is the bare X11 root of the X server in use.
//   bench_countdown CHANGES SAMPLE-EVERY PICTURE...
#include "XInspect.h"
#include "engine/IniFile.h"
#include "engine/StatusLine.h"
#include "ui/WallpaperDlg.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStart = 1005, kCountdownTimer = 1;
constexpr long kResidentGrowthGoalKiB = 1024;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// This process's processor time, user and system.
double cpuSeconds() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

struct Sample {
    long changes = 0;
    long residentKiB = 0;
    int descriptors = 0;
    desktoptest::ServerPixmaps pixmaps;
};

Sample takeSample(long changes) {
    return {changes, residentKiB(), openDescriptors(), desktoptest::serverPixmaps()};
}

// The time the changes stand for, one second each.
std::string simulated(long changes) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", changes / 3600, changes / 60 % 60, changes % 60);
    return text;
}

void printRow(const Sample& s) {
    std::printf("%10s %8ld %12ld %11d %9d %10llu\n", simulated(s.changes).c_str(), s.changes, s.residentKiB,
                s.descriptors, s.pixmaps.count, static_cast<unsigned long long>(s.pixmaps.bytes / 1024));
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// A program folder whose settings count one-second intervals and whose list holds `pictures`.
bool prepareProgramFolder(const std::vector<std::string>& pictures) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (!dataHome) {
        std::fprintf(stderr, "XDG_DATA_HOME is not set: give the program a private home\n");
        return false;
    }
    const std::string programDir = std::string(dataHome) + "/trevanic";
    std::error_code error;
    std::filesystem::create_directories(programDir, error);
    std::string list;
    for (const std::string& picture : pictures) list += picture + "\r\n";
    if (error || !writeFile(programDir + "/ini.ini", engine::makeIniFile({1, 0, 0, 0, -1, 0, 0, 0})) ||
        !writeFile(programDir + "/list.ini", list)) {
        std::fprintf(stderr, "cannot write the program folder %s\n", programDir.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const long total = argc >= 4 ? std::atol(argv[1]) : 0;
    const long every = argc >= 4 ? std::atol(argv[2]) : 0;
    if (total <= 0 || every <= 0 || total < every) {
        std::fprintf(stderr, "usage: %s CHANGES SAMPLE-EVERY PICTURE...  (0 < SAMPLE-EVERY <= CHANGES)\n", argv[0]);
        return 2;
    }
    if (!prepareProgramFolder(std::vector<std::string>(argv + 3, argv + argc))) return 1;

    QApplication app(argc, argv);
    ui::CWallpaperDlg dlg;
    dlg.Create();
    dlg.dispatchCommand(kStart);

    // Each tick ends the one-second interval: every tick is a change.
    const std::string shownHead = engine::status::success("");
    long shown = 0;
    std::string firstFailure;
    std::vector<Sample> samples;
    std::printf("%10s %8s %12s %11s %9s %10s\n", "simulated", "changes", "resident KiB", "descriptors", "X pixmaps",
                "pixmap KiB");
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = cpuSeconds();
    std::chrono::steady_clock::duration sampling{};
    for (long done = 1; done <= total; ++done) {
        dlg.deliverTimerTick(kCountdownTimer);
        QCoreApplication::processEvents();
        if (dlg.State().status.starts_with(shownHead)) ++shown;
        else if (firstFailure.empty()) firstFailure = dlg.State().status;
        if (done % every == 0) {
            const auto before = std::chrono::steady_clock::now();
            samples.push_back(takeSample(done));
            printRow(samples.back());
            std::fflush(stdout);
            sampling += std::chrono::steady_clock::now() - before;
        }
    }
    const auto changing = std::chrono::steady_clock::now() - started - sampling;
    const double cpu = cpuSeconds() - cpuStarted;
    dlg.EndDialog(framework::IDCANCEL);

    const Sample& first = samples.front();
    const Sample& last = samples.back();
    const long resident = last.residentKiB - first.residentKiB;
    const int descriptors = last.descriptors - first.descriptors;
    const int pixmaps = last.pixmaps.count - first.pixmaps.count;
    const long long pixmapKiB =
        static_cast<long long>(last.pixmaps.bytes / 1024) - static_cast<long long>(first.pixmaps.bytes / 1024);
    const bool met = resident <= kResidentGrowthGoalKiB && descriptors == 0 && pixmaps == 0 && shown == total;
    std::printf("per change: %.2f ms wall time (sampling left out), %.2f ms of this process's processor time\n",
                std::chrono::duration<double, std::milli>(changing).count() / static_cast<double>(total),
                cpu * 1000 / static_cast<double>(total));
    std::printf("shown: %ld of %ld changes%s%s\n", shown, total, firstFailure.empty() ? "" : "; first failure: ",
                firstFailure.c_str());
    std::printf("growth %s -> %s: resident %+ld KiB (goal: within %ld), descriptors %+d (goal: 0), X pixmaps %+d "
                "(goal: 0), pixmap memory %+lld KiB: %s\n",
                simulated(first.changes).c_str(), simulated(last.changes).c_str(), resident, kResidentGrowthGoalKiB,
                descriptors, pixmaps, pixmapKiB, met ? "met" : "MISSED");
    return 0;
}
