#pragma once
// Answers the next modal box that opens (a validation message, say) and remembers
// what it said, so that a test can go on past a modal loop.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace testsupport {

class ModalWatcher {
public:
    ModalWatcher() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts_.push_back(box->text());
            titles_.push_back(box->windowTitle());
            icons_.push_back(box->icon());
            buttonCounts_.push_back(static_cast<int>(box->buttons().size()));
            box->accept();
        });
        timer_.start();
    }
    const QStringList& texts() const { return texts_; }
    const QStringList& titles() const { return titles_; }
    const QList<QMessageBox::Icon>& icons() const { return icons_; }
    const QList<int>& buttonCounts() const { return buttonCounts_; }

private:
    QTimer timer_;
    QStringList texts_;
    QStringList titles_;
    QList<QMessageBox::Icon> icons_;
    QList<int> buttonCounts_;
};

}  // namespace testsupport
