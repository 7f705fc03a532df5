#pragma once
// The program's dialog and menu templates (defined beside this file, one per file).

#include "res/Template.h"

namespace res {

extern const DialogTemplate kMainDialog;
extern const DialogTemplate kAboutDialog;
extern const DialogTemplate kOptionsDialog;
extern const MenuTemplate kMainMenu;
extern const MenuTemplate kTrayMenu;

}  // namespace res
