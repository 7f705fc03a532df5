#include "platform/MessageBox.h"

#include "platform/Text.h"

#include <QMessageBox>

namespace platform {

void messageBox(QWidget* owner, const std::string& text, const std::string& caption, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, toQString(caption),
                    toQString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace platform
