// 10 000 wallpaper changes by the countdown, its ticks given directly: the program's
// resident memory and open descriptors after 100 changes and after 10 000.
// The pictures are small and the desktop is the bare X11 root of the X server in use.
#include "engine/IniFile.h"
#include "ui/WallpaperDlg.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kStart = 1005, kCountdownTimer = 1;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PICTURE...\n", argv[0]);
        return 2;
    }
    const std::string programDir = std::string(std::getenv("XDG_DATA_HOME")) + "/trevanic";
    std::filesystem::create_directories(programDir);
    // One second per interval, counting: every tick is a change.
    writeFile(programDir + "/ini.ini", engine::makeIniFile({1, 0, 0, 0, -1, 0, 0, 0}));
    std::string list;
    for (int i = 1; i < argc; ++i) list += std::string(argv[i]) + "\r\n";
    writeFile(programDir + "/list.ini", list);

    QApplication app(argc, argv);
    ui::CWallpaperDlg dlg;
    dlg.Create();
    dlg.dispatchCommand(kStart);

    const auto changes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            dlg.deliverTimerTick(kCountdownTimer);
            QCoreApplication::processEvents();
        }
    };
    changes(100);
    const long rss100 = residentKiB();
    const int fds100 = openDescriptors();
    changes(9900);
    const long rss10000 = residentKiB();
    const int fds10000 = openDescriptors();
    dlg.EndDialog(framework::IDCANCEL);

    std::printf("status after the last change: %s\n", dlg.m_strStatus.c_str());
    std::printf("resident after   100 changes: %6ld KiB, %d descriptors\n", rss100, fds100);
    std::printf("resident after 10000 changes: %6ld KiB, %d descriptors\n", rss10000, fds10000);
    std::printf("growth: %+ld KiB (goal: within 1024), descriptors %+d (goal: 0)\n", rss10000 - rss100,
                fds10000 - fds100);
    return 0;
}
