#include "framework/DialogAccess.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QRegularExpression>

namespace framework {
namespace {

QWidget* find(const std::map<int, QWidget*>& controls, int id) {
    const auto it = controls.find(id);
    return it == controls.end() ? nullptr : it->second;
}

// The radios of one group: a single Tab stop (the checked one), and the arrow keys move to the next
// or the previous one and choose it, around the ends, as GTK and KDE programs do.
class RadioGroupKeys : public QObject {
public:
    RadioGroupKeys(QList<QAbstractButton*> radios, QObject* parent) : QObject(parent), radios_(std::move(radios)) {
        // A group that is not exclusive keeps the dialog's own rule (it checks and unchecks each radio
        // itself), while the radios count as a group: Qt then reads them out as radio buttons.
        auto* group = new QButtonGroup(this);
        group->setExclusive(false);
        for (QAbstractButton* radio : radios_) {
            radio->setAutoExclusive(true);
            group->addButton(radio);
            radio->installEventFilter(this);
            connect(radio, &QAbstractButton::toggled, this, [this] { fixTabStop(); });
        }
        fixTabStop();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        int step = 0;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) step = 1;
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left) step = -1;
        const qsizetype at = radios_.indexOf(static_cast<QAbstractButton*>(watched));
        if (step == 0 || at < 0) return false;
        const qsizetype count = radios_.size();
        for (qsizetype n = 1; n < count; ++n) {
            QAbstractButton* next = radios_[(at + step * n + count * n) % count];
            if (!next->isEnabled() || !next->isVisible()) continue;
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            next->click();
            break;
        }
        return true;
    }

private:
    void fixTabStop() {
        QAbstractButton* stop = radios_.front();
        for (QAbstractButton* radio : radios_)
            if (radio->isChecked()) stop = radio;
        for (QAbstractButton* radio : radios_) radio->setFocusPolicy(radio == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QList<QAbstractButton*> radios_;
};

// The innermost group box with a caption whose frame holds `control` (its middle: a closed combo box may
// reach below the frame drawn for it); null for none.
QGroupBox* enclosingGroup(QWidget* control, QWidget* client) {
    QGroupBox* found = nullptr;
    int area = -1;
    for (auto* group : client->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        const QRect frame = group->geometry();
        if (group->title().isEmpty() || !frame.contains(control->geometry().center())) continue;
        const int size = frame.width() * frame.height();
        if (area < 0 || size < area) {
            area = size;
            found = group;
        }
    }
    return found;
}

// A combo box is read on Linux by its value, and named by the group box it lies in (Qt's relation): it
// moves into the group box it is drawn in, which then takes clicks again for it.
void placeInGroup(QComboBox* combo, QGroupBox* group) {
    const QRect geometry(group->mapFrom(combo->parentWidget(), combo->pos()), combo->size());
    combo->setParent(group);
    combo->setGeometry(geometry);
    group->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    combo->show();
}

void orderTabStops(const res::DialogAccess& access, const std::map<int, QWidget*>& controls) {
    QWidget* previous = nullptr;
    for (const int id : access.tabOrder) {
        QWidget* control = find(controls, id);
        if (!control) continue;
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void tieLabels(const res::DialogAccess& access, const std::map<int, QWidget*>& controls) {
    for (const auto& [labelId, controlId] : access.labels) {
        auto* label = qobject_cast<QLabel*>(find(controls, labelId));
        QWidget* control = find(controls, controlId);
        if (!label || !control) continue;
        label->setBuddy(control);
        control->setAccessibleName(spokenCaption(label->text()));
    }
    for (const auto& [controlId, tailId] : access.tails) {
        auto* button = qobject_cast<QAbstractButton*>(find(controls, controlId));
        auto* tail = qobject_cast<QLabel*>(find(controls, tailId));
        if (!button || !tail) continue;
        button->setAccessibleName(spokenCaption(button->text()) + ' ' + spokenCaption(tail->text()));
        tail->setBuddy(button);  // the words below belong to the control
    }
    for (const auto& [controlId, name] : access.names)
        if (QWidget* control = find(controls, controlId)) control->setAccessibleName(QString::fromLatin1(name));
}

}  // namespace

QString spokenCaption(const QString& caption) {
    QString words = caption;
    words.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    words.replace(QLatin1Char('\n'), QLatin1Char(' '));
    words = words.simplified();
    if (words.endsWith(QLatin1Char(':'))) words.chop(1);
    return words.trimmed();
}

void applyDialogAccess(const res::DialogTemplate& dialog, const std::map<int, QWidget*>& controls, QWidget* client) {
    const res::DialogAccess& access = dialog.access;
    orderTabStops(access, controls);
    QList<QAbstractButton*> radios;
    for (const int id : access.radioGroup)
        if (auto* radio = qobject_cast<QAbstractButton*>(find(controls, id))) radios.push_back(radio);
    if (!radios.isEmpty()) new RadioGroupKeys(radios, client);
    tieLabels(access, controls);
    for (const auto& [id, control] : controls) {
        if (control->focusPolicy() == Qt::NoFocus || !control->accessibleName().isEmpty()) continue;
        // A caption on two lines is read as one ("Set \nWallpaper").
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty()) {
            if (button->text().contains(QLatin1Char('\n'))) button->setAccessibleName(spokenCaption(button->text()));
            continue;
        }
        // A control with no words of its own takes those of the group box around it (the list, a combo box).
        QGroupBox* group = enclosingGroup(control, client);
        if (!group) continue;
        control->setAccessibleName(spokenCaption(group->title()));
        if (auto* combo = qobject_cast<QComboBox*>(control)) placeInGroup(combo, group);
    }
}

}  // namespace framework
