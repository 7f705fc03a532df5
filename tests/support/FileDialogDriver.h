#pragma once
// Answers the next file dialog that opens: the test sees the dialog (its title,
// filters, folder), may type names into it, and accepts or cancels it.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

namespace testsupport {

class FileDialogDriver {
public:
    /// `answer` gets the dialog; it returns true to accept it, false to cancel.
    explicit FileDialogDriver(std::function<bool(QFileDialog&)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered_) return;
            answered_ = true;
            if (answer_(*dialog)) QMetaObject::invokeMethod(dialog, "accept");
            else dialog->reject();
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

    /// Types `text` into the dialog's file-name field, as a user would.
    static void typeFileName(QFileDialog& dialog, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) return;
        edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(text.size())));
        edit->setText(text);
    }

private:
    std::function<bool(QFileDialog&)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

}  // namespace testsupport
