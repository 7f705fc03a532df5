#include "app/ControlOptions.h"
#include "app/InfoOptions.h"
#include "app/Wallpaper.h"
#include "app/WzdCommandLineInfo.h"
#include "base/Environment.h"
#include "base/Memory.h"
#include "desktop/DesktopWallpaper.h"
#include "trevanic/BuildInfo.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using base::environment;

// Qt aborts with advice to reinstall when it finds no display; say what is wrong instead.
bool graphicalSessionMissing() {
    if (!environment("QT_QPA_PLATFORM").empty()) return false;  // a platform chosen on purpose
    if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty()) return false;
    std::fprintf(stderr, "Trevanic needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    return true;
}

// Qt's words while the application object is made; shown only if it was made.
QStringList g_startupMessages;

// Only while the application object is made: a display named but not reachable.
void refuseUnreachableDisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        g_startupMessages.append(message);
        return;
    }
    const std::string wayland = environment("WAYLAND_DISPLAY");
    const std::string display = wayland.empty() ? environment("DISPLAY") : wayland;
    std::fprintf(stderr, "Trevanic cannot open the display %s\n", display.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    base::returnLargeBuffersToTheSystem();
    app::CWzdCommandLineInfo cmdInfo;
    app::ParseCommandLine(cmdInfo, argc, argv);
    if (const auto status = app::answerInfoOption(cmdInfo.info, stdout)) return *status;
    // Needs no display: a shortcut may run it from anywhere in the session.
    if (const auto status = app::forwardControlOption(cmdInfo.control)) return *status;
    if (graphicalSessionMissing()) return 1;
    const QtMessageHandler previous = qInstallMessageHandler(refuseUnreachableDisplay);
    QApplication qtApp(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(g_startupMessages)) qWarning("%s", qPrintable(message));
    // No display name: Qt would append it to every window's title.
    QApplication::setApplicationName(QStringLiteral("Trevanic"));
    QApplication::setApplicationVersion(QStringLiteral(TREVANIC_VERSION));
    // Wayland compositors and task bars find the icon and name through the desktop entry of this id.
    QApplication::setDesktopFileName(QStringLiteral(TREVANIC_APP_ID));
    // The program may live in the tray with no window shown; only its own end ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // A wallpaper change must never free a resource of the connection our windows live on.
    if (auto* x11 = qtApp.nativeInterface<QNativeInterface::QX11Application>())
        desktop::setLongLivedXConnection(x11->connection());

    app::CWallpaperApp theApp;
    theApp.InitInstance(argc, argv);
    return 0;
}
