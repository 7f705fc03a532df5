#include "app/Wallpaper.h"
#include "desktop/DesktopWallpaper.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt aborts with advice to reinstall when it finds no display; say what is wrong instead.
bool graphicalSessionMissing() {
    if (!environment("QT_QPA_PLATFORM").empty()) return false;  // a platform chosen on purpose
    if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty()) return false;
    std::fprintf(stderr, "Trevanic needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    return true;
}

// Qt's words while the application object is made; shown only if it was made.
QStringList g_startupMessages;

// Qt 6.4 takes X11 on GNOME even in a Wayland session, and fails outright where Xwayland is off.
// Where a Wayland display is named the window goes there, through X11 only if Qt cannot reach
// it; a platform the user chose (QT_QPA_PLATFORM or -platform, which comes later and wins) stays.
std::vector<char*> withPlatformChosen(int argc, char** argv) {
    static char option[] = "-platform";
    static char wayland[] = "wayland;xcb";
    static char x11[] = "xcb";
    std::vector<char*> args(argv, argv + argc);
    if (environment("QT_QPA_PLATFORM").empty()) {
        char* platform = !environment("WAYLAND_DISPLAY").empty() ? wayland : !environment("DISPLAY").empty() ? x11
                                                                                                          : nullptr;
        if (platform) args.insert(args.begin() + 1, {option, platform});
    }
    args.push_back(nullptr);
    return args;
}

// Without Qt's Wayland plug-in a Wayland-only session cannot be reached at all: say what to install.
std::string missingPlugInAdvice(const QString& fatal) {
    const qsizetype listed = fatal.indexOf(QLatin1String("Available platform plugins are:"));
    if (environment("WAYLAND_DISPLAY").empty() || listed < 0 || fatal.indexOf(QLatin1String("wayland"), listed) >= 0)
        return "";
    return " (Qt's Wayland plug-in is not installed; on Debian it is the package qt6-wayland)";
}

// Only while the application object is made: a display named but not reachable.
void refuseUnreachableDisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        g_startupMessages.append(message);
        return;
    }
    const std::string wayland = environment("WAYLAND_DISPLAY");
    const std::string display = wayland.empty() ? environment("DISPLAY") : wayland;
    std::fprintf(stderr, "Trevanic cannot open the display %s%s\n", display.c_str(), missingPlugInAdvice(message).c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (graphicalSessionMissing()) return 1;
    std::vector<char*> args = withPlatformChosen(argc, argv);
    int qtArgc = static_cast<int>(args.size()) - 1;
    const QtMessageHandler previous = qInstallMessageHandler(refuseUnreachableDisplay);
    QApplication qtApp(qtArgc, args.data());  // takes out the options meant for Qt
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(g_startupMessages)) qWarning("%s", qPrintable(message));
    // No display name: Qt would append it to every window's title.
    QApplication::setApplicationName(QStringLiteral("Trevanic"));
    QApplication::setDesktopFileName(QStringLiteral("trevanic"));
    // The program may live in the tray with no window shown; only its own end ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // A wallpaper change must never free a resource of the connection our windows live on.
    if (auto* x11 = qtApp.nativeInterface<QNativeInterface::QX11Application>())
        desktop::setLongLivedXConnection(x11->connection());

    app::CWallpaperApp theApp;
    theApp.InitInstance(qtArgc, args.data());
    return 0;
}
