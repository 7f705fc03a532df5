/*
 * Builds a fresh QMessageBox for each call and runs it in a nested event loop.
 */
#include "platform/MessageBox.h"

#include "platform/Text.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace platform {

void messageBox(QWidget* owner, const std::string& text, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QCoreApplication::applicationName(), toQString(text), QMessageBox::Ok, owner);
    // Without this Qt guesses the format and would render markup found in the text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace platform
