// The yardstick: the least a Qt program does to sit in the tray with an icon, and
// with --tick, to count seconds there too.
#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QSystemTrayIcon icon(app.style()->standardIcon(QStyle::SP_ComputerIcon));
    icon.setToolTip(QStringLiteral("Bare"));
    icon.show();
    QTimer tick;
    if (app.arguments().contains(QStringLiteral("--tick"))) tick.start(1000);
    return app.exec();
}
