#include "app/Wallpaper.h"

#include "app/WzdCommandLineInfo.h"
#include "core/ControlClient.h"
#include "platform/MessageBox.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstance.h"
#include "ui/ControlAdaptor.h"
#include "ui/WallpaperDlg.h"

#include <cstdio>
#include <memory>

namespace app {
namespace {

// The lock lives as long as the process; the system lets go of it when the process ends.
std::unique_ptr<platform::InstanceLock> g_instanceLock;

}  // namespace

bool CWallpaperApp::InitInstance(int argc, const char* const* argv) {
    // A second copy says so, then asks the first over the session bus to show its window.
    g_instanceLock = std::make_unique<platform::InstanceLock>(kInstanceMutexName);
    // Without the lock a second copy could not be told apart: two would change the same files.
    if (!g_instanceLock->valid()) {
        platform::messageBox(nullptr, "Trevanic cannot start: " + g_instanceLock->error(), platform::MessageIcon::Warning);
        return false;
    }
    if (g_instanceLock->alreadyExists()) {
        g_instanceLock->close();
        platform::messageBox(nullptr, "Trevanic is already running");
        // What the user wanted was the window: the running copy brings it forward.
        (void)core::ControlClient().show();
        return false;  // the process ends here, with status 0
    }

    CWzdCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo, argc, argv);
    if (cmdInfo.m_bFlagC) m_bStartedWithFlagC = true;

    ui::CWallpaperDlg dlg;
    // trevanic-kit and the desktop entry's actions reach the window here. Without a session bus
    // the window still runs; only control from outside is missing.
    const ui::ControlService control(dlg);
    if (!control.error().empty())
        std::fprintf(stderr, "Trevanic cannot be controlled from the shell: %s\n", control.error().c_str());
    // Log-off ends the program without closing its window: the list is saved then, while
    // ini.ini stays as the countdown last saved it, so that a running countdown resumes.
    const platform::SessionEndWatcher sessionEnd([&dlg] { dlg.SaveListAtSessionEnd(); });
    dlg.DoModal();
    return false;
}

}  // namespace app
