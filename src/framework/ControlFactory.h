#pragma once
// Creates the controls of a dialog template as Qt widgets, in template order (which
// is the tab order), placed in pixels converted from dialog units.

#include "framework/DialogUnits.h"
#include "res/Template.h"

#include <QWidget>
#include <map>

namespace framework {

/// Every created widget carries the properties "controlId" and "controlIndex" (its
/// place in the template). Returns the widgets that have an id, by id.
std::map<int, QWidget*> createControls(const res::DialogTemplate& dialog, const BaseUnits& units, QWidget* parent);

}  // namespace framework
