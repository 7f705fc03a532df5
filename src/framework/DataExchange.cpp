/*
 * Moves values between a dialog's controls and the variables handed in, in the direction saving_
 * sets. One object serves one pass: each field call stores its id in lastId_, and a range or
 * maxChars call after it blames that id. The first failure records an id and a message, and the
 * field calls after it return at once. Variables read before the failure therefore keep their new
 * values, and those after it their old ones.
 */
#include "framework/DataExchange.h"

#include "framework/Dialog.h"
#include "framework/ListItems.h"
#include "platform/Text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <charconv>

namespace framework {
namespace {

bool hasText(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

const ExpectedKind kTextControl{"QLineEdit, QLabel or QAbstractButton", hasText};

QString controlText(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

void setControlText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Setting the text of an edit moves its cursor to the end and clears its selection and
        // undo history, so equal text is left alone.
        if (edit->text() != text) edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    }
}

// Blanks around the number are allowed, nothing else is.
bool parseInteger(const QString& text, int& out) {
    const std::string s = text.trimmed().toStdString();
    if (s.empty()) return false;
    const char* begin = s.data();
    // std::from_chars accepts a minus sign but no plus.
    if (*begin == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    // Both tests are needed: "12a" parses as 12 but stops before the "a", while 3000000000 is too
    // large for a 32-bit int and sets ec.
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

QWidget* DataExchange::controlWidget(int id, const ExpectedKind& kind) const {
    return checkedControl(id, dialog_.GetDlgItem(id), kind);
}

void DataExchange::fail(int id, std::string message) {
    // failed() compares this id with zero, so a field that can fail needs a nonzero id.
    failedId_ = id;
    message_ = std::move(message);
}

void DataExchange::text(int id, int& value) {
    if (skip()) return;
    lastId_ = id;
    QWidget* w = controlWidget(id, kTextControl);
    if (!w) return;
    if (!saving_) {
        setControlText(w, QString::number(value));
        return;
    }
    // Parsed into a local, so an entry that is no number leaves the caller's value as it was.
    int parsed = 0;
    if (!parseInteger(controlText(w), parsed)) return fail(id, "Enter a whole number.");
    value = parsed;
}

void DataExchange::text(int id, std::string& value) {
    if (skip()) return;
    lastId_ = id;
    QWidget* w = controlWidget(id, kTextControl);
    if (!w) return;
    if (saving_) value = platform::fromQString(controlText(w));
    else setControlText(w, platform::toQString(value));
}

void DataExchange::range(int value, int min, int max) {
    if (skip() || !saving_) return;
    if (value < min || value > max)
        fail(lastId_, "Enter a whole number between " + std::to_string(min) + " and " + std::to_string(max) + ".");
}

void DataExchange::maxChars(const std::string& value, int max) {
    if (skip()) return;
    // After text() has filled the field, setting the limit also cuts text that is already longer.
    if (!saving_) {
        // The field was checked when its text was exchanged; only an edit has a limit
        // to set, and a label simply shows what it is given.
        if (auto* edit = qobject_cast<QLineEdit*>(dialog_.GetDlgItem(lastId_))) edit->setMaxLength(max);
        return;
    }
    // Counted in QString's UTF-16 units, as the edit's own limit is, not in the bytes of value.
    if (platform::toQString(value).size() > max)
        fail(lastId_, "Enter no more than " + std::to_string(max) + " characters.");
}

void DataExchange::check(int id, int& value) {
    if (skip()) return;
    lastId_ = id;
    auto* button = controlAs<QAbstractButton>(id);
    if (!button) return;
    // setChecked emits no clicked signal, so writing a value does not dispatch the button's
    // command.
    if (saving_) value = button->isChecked() ? 1 : 0;
    else button->setChecked(value != 0);
}

void DataExchange::listSelection(int id, std::string& value) {
    if (skip()) return;
    lastId_ = id;
    auto* list = controlAs<QListWidget>(id);
    if (!list) return;
    if (saving_) {
        const int row = selectedRow(*list);
        value = row >= 0 ? listItemBytes(list->item(row)) : std::string();
        return;
    }
    // Reading gives an empty string when nothing is selected; writing it back leaves the selection
    // alone.
    if (value.empty()) return;
    // An entry selected already that fits stays: with the same path twice in the
    // list, the later copy keeps its place.
    if (rowStartsWith(*list, selectedRow(*list), value)) return;
    if (const int index = findListPrefix(*list, value); index >= 0) selectRow(*list, index);
}

void DataExchange::comboSelection(int id, int& index) {
    if (skip()) return;
    lastId_ = id;
    auto* combo = controlAs<QComboBox>(id);
    if (!combo) return;
    // With three items, an index of 3 or more, or a negative one, clears the selection.
    if (saving_) index = combo->currentIndex();
    else combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

}  // namespace framework
