#pragma once
// The exchange between a dialog's controls and its members, in both directions.
// Reading stops at the first field that fails; the dialog then shows why and puts
// the focus there. A control that is missing, or not of the kind a call needs, is a
// mistake in the program: it is reported (see checkedControl) and its field left alone.

#include "framework/ControlCheck.h"

#include <QWidget>
#include <string>

namespace framework {

class Dialog;

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate) : dialog_(dialog), saving_(saveAndValidate) {}

    bool saving() const { return saving_; }
    bool failed() const { return failedId_ != 0; }
    int failedId() const { return failedId_; }
    const std::string& failureMessage() const { return message_; }

    /// Binds `widget` to control `id` the first time (both directions).
    template <typename T>
    void control(int id, T*& widget);

    /// An integer shown as decimal text.
    void text(int id, int& value);
    /// Text, as bytes.
    void text(int id, std::string& value);
    /// The last integer read lies within [min, max].
    void range(int value, int min, int max);
    /// The last text read holds at most `max` characters.
    void maxChars(const std::string& value, int max);
    /// A check box or radio button: 1 checked, 0 not.
    void check(int id, int& value);
    /// The selected list entry's text; writing selects the first entry that begins
    /// with it, ignoring case, and leaves the selection alone when none does.
    void listSelection(int id, std::string& value);
    /// The index of a drop-down list's selected item; -1 for none.
    void comboSelection(int id, int& index);

private:
    QWidget* controlWidget(int id, const ExpectedKind& kind) const;
    template <typename T>
    T* controlAs(int id) const { return static_cast<T*>(controlWidget(id, kindOf<T>())); }
    bool skip() const { return failed(); }
    void fail(int id, std::string message);

    Dialog& dialog_;
    bool saving_;
    int lastId_ = 0;
    int failedId_ = 0;
    std::string message_;
};

template <typename T>
void DataExchange::control(int id, T*& widget) {
    if (!widget) widget = controlAs<T>(id);
}

}  // namespace framework
