/*
 * Tests a looked-up widget against the kind its caller needs, and words the report when the two
 * disagree.
 */
#include "framework/ControlCheck.h"

#include <QByteArray>
#include <QtGlobal>

namespace framework {

QWidget* checkedControl(int id, QWidget* found, const ExpectedKind& expected) {
    // controlAs and Dialog::item static_cast the result, so a widget that fails the test must not
    // be returned.
    if (found && expected.fits(found)) return found;
    const QByteArray control = "control " + QByteArray::number(id);
    const QByteArray message =
        found ? "The dialog's " + control + " is a " + found->metaObject()->className() +
                    "; the program expects a " + expected.name + " there."
              : "The dialog has no " + control + "; the program expects a " + expected.name + " there.";
#ifndef NDEBUG
    qFatal("%s", message.constData());
#else
    qCritical("%s", message.constData());
    return nullptr;
#endif
}

}  // namespace framework
