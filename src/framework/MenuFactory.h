#pragma once
// Builds menus from their templates; each command item reports its id when chosen.

#include "res/Template.h"

#include <functional>

class QMenu;
class QMenuBar;

namespace framework {

using CommandSink = std::function<void(int id)>;

/// Fills `bar` with the popups of `menu`.
void fillMenuBar(QMenuBar& bar, const res::MenuTemplate& menu, const CommandSink& onCommand);
/// Fills `target` with the items of the first popup of `menu` (the form a context menu takes).
void fillPopup(QMenu& target, const res::MenuTemplate& menu, const CommandSink& onCommand);

}  // namespace framework
