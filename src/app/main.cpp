#include "app/Wallpaper.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    // No display name: Qt would append it to every window's title.
    QApplication::setApplicationName(QStringLiteral("Trevanic"));
    QApplication::setDesktopFileName(QStringLiteral("trevanic"));
    // The program may live in the tray with no window shown; only its own end ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    app::CWallpaperApp theApp;
    theApp.InitInstance(argc, argv);
    return 0;
}
