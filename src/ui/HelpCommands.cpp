// The help page and the change log, each opened in a program of the user's desktop.
// Those programs are started and never followed; they run on after we end.
#include "ui/WallpaperDlg.h"

#include "base/Paths.h"
#include "base/Process.h"
#include "platform/Registry.h"

#include <QSocketNotifier>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace ui {
namespace {

constexpr const char* kHelpPage = "TrevanicHelp.html";

/// Where a packager may name a viewer for the log, in the machine settings.
constexpr std::string_view kLogViewerKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSWinWrite.wpc\\Clients";

/// The help page: beside the executable in a build, in the data folder once installed.
std::string helpPagePath() {
    const std::string exe = base::paths::executablePath();
    const std::string dir = exe.substr(0, exe.rfind('/'));
    for (const std::string& candidate : {dir + "/" + kHelpPage, dir + "/../share/trevanic/" + kHelpPage})
        if (::access(candidate.c_str(), R_OK) == 0) return candidate;
    return {};
}

/// Starts `argv` from its argument vector, never through a shell; why not, or empty.
std::string startProgram(std::vector<std::string> argv) {
    const std::string found = base::findProgram(argv[0]);
    if (found.empty()) return argv[0] + " is not installed";
    argv[0] = found;
    return base::startDetached(argv, "/dev/null").message();
}

/// What xdg-open's exit status says went wrong.
std::string openerFailure(int code) {
    switch (code) {
        case 2: return "the page cannot be read";
        case 3: return "no program for web pages was found (xdg-open ended with status 3)";
        case 4: return "the program for web pages failed (xdg-open ended with status 4)";
        case -1: return "xdg-open was stopped by a signal";
    }
    return "xdg-open ended with status " + std::to_string(code);
}

/// The viewer program the machine settings name for the log; empty when none.
std::string registeredLogViewer() {
    std::string viewer;
    platform::RegKey key;
    if (platform::Registry::instance().openKey(platform::RegRoot::LocalMachine, kLogViewerKey,
                                               platform::regaccess::Read, key) == platform::RegStatus::Success &&
        key.enumValue(0, viewer) != platform::RegStatus::Success)
        viewer.clear();
    return viewer;
}

}  // namespace

void CWallpaperDlg::OnShowHelp() {
    // Nothing opens without a page or a browser; the status line says why.
    const std::string page = helpPagePath();
    if (page.empty()) {
        ShowStatus(std::string("Help cannot be shown: ") + kHelpPage + " is not installed with the program");
        return;
    }
    const std::string opener = base::findProgram("xdg-open");
    if (opener.empty()) {
        ShowStatus("Help cannot be shown: xdg-open is not installed");
        return;
    }
    base::Result<base::WatchedProgram> started = base::startWatched({opener, page});
    if (!started.ok()) {
        ShowStatus("Help cannot be shown: " + started.message());
        return;
    }
    auto start = std::make_shared<base::WatchedProgram>(std::move(started).value());
    // Only xdg-open knows whether a browser was found: its end says so. It may run as
    // long as the browser does; the window goes on meanwhile.
    if (!start->endFd) return;  // a kernel without process descriptors: not followed
    auto* ended = new QSocketNotifier(start->endFd.get(), QSocketNotifier::Read, this);
    connect(ended, &QSocketNotifier::activated, this, [this, ended, start] {
        ended->setEnabled(false);
        ended->deleteLater();
        if (const int code = base::finishWatched(*start); code != 0)
            ShowStatus("Help cannot be shown: " + openerFailure(code));
    });
}

void CWallpaperDlg::OnViewLog() {
    // The desktop's program for plain text, unless the machine settings name another.
    // Without either nothing starts and nothing is said.
    const std::string log = state_.files.logPath();
    std::string viewer = registeredLogViewer();
    // A viewer named by a relative path is one in the program folder.
    if (viewer.find('/') != std::string::npos && viewer.front() != '/') viewer = state_.files.folder().file(viewer);
    (void)startProgram(viewer.empty() ? std::vector<std::string>{"xdg-open", log}
                                      : std::vector<std::string>{viewer, "-open", log});
}

}  // namespace ui
