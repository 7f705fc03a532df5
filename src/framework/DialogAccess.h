#pragma once
// A dialog as people meet it without a mouse or without the eye: Tab's order, radios that one Tab
// stop and the arrow keys move among, labels tied to their fields, and names for the controls a
// screen reader would otherwise read as nothing. All of it from the template's DialogAccess.

#include "res/Template.h"

#include <QString>
#include <map>

class QWidget;

namespace framework {

/// Applies `dialog`'s access to its `controls` (by id), made from its template in `client`.
void applyDialogAccess(const res::DialogTemplate& dialog, const std::map<int, QWidget*>& controls, QWidget* client);

/// The words a label shows, as a screen reader should say them: without its mnemonic's "&", the
/// spaces that align it, or the colon that ends it ("Hou&rs     :" -> "Hours").
QString spokenCaption(const QString& caption);

}  // namespace framework
