#pragma once
// Controls are looked up by id and kind. A wrong id or kind is a mistake in the
// program, never in the user's data, so it is reported where it happens rather
// than handed on as a null for some later line to trip over.

#include <QWidget>

namespace framework {

/// A kind of control: its name for the report, and the test a control must pass.
struct ExpectedKind {
    const char* name;
    bool (*fits)(const QWidget*);
};

template <typename T>
ExpectedKind kindOf() {
    return {T::staticMetaObject.className(), [](const QWidget* w) { return qobject_cast<const T*>(w) != nullptr; }};
}

/// `found`, the dialog's control `id` (null when there is none), when it is of the
/// expected kind. Otherwise the mismatch is logged with the id and both kinds; a
/// debug build then aborts, a release build goes on with null.
QWidget* checkedControl(int id, QWidget* found, const ExpectedKind& expected);

}  // namespace framework
