// The yardstick: the least a Qt program does to sit in the tray with an icon.
#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QSystemTrayIcon icon(app.style()->standardIcon(QStyle::SP_ComputerIcon));
    icon.setToolTip(QStringLiteral("Bare"));
    icon.show();
    return app.exec();
}
