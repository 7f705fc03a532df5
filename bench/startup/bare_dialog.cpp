// The yardstick: the least a Qt program does to put a dialog on screen.
#include <QApplication>
#include <QDialog>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare"));
    QLabel label(QStringLiteral("A bare Qt dialog"), &dialog);
    return dialog.exec();
}
