#pragma once
// Looking resources up by number, as the windows and handlers name them.

#include "res/Template.h"

#include <QIcon>
#include <QString>

namespace res {

/// The dialog template `id`; the program's own numbers only (an unknown one is a programming error).
const DialogTemplate& dialog(int id);
const MenuTemplate& menu(int id);
/// The text `id`; empty when there is none.
QString loadString(int id);
/// The icon `id`; a null icon when there is none.
QIcon icon(int id);
/// The icon named `name`; a null icon when there is none.
QIcon namedIcon(const char* name);

}  // namespace res
