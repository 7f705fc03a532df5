#include "app/Wallpaper.h"
#include "desktop/DesktopWallpaper.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    // No display name: Qt would append it to every window's title.
    QApplication::setApplicationName(QStringLiteral("Trevanic"));
    QApplication::setDesktopFileName(QStringLiteral("trevanic"));
    // The program may live in the tray with no window shown; only its own end ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // A wallpaper change must never free a resource of the connection our windows live on.
    if (auto* x11 = qtApp.nativeInterface<QNativeInterface::QX11Application>())
        desktop::setLongLivedXConnection(x11->connection());

    app::CWallpaperApp theApp;
    theApp.InitInstance(argc, argv);
    return 0;
}
