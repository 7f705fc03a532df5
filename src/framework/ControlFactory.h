#pragma once
// Creates the controls of a dialog template as Qt widgets, in template order (which
// is the tab order), placed in pixels converted from dialog units.

#include "framework/DialogUnits.h"
#include "res/Template.h"

#include <QWidget>
#include <map>

namespace framework {

/// Makes a control of one of the program's own classes, which live above this floor.
using ControlMaker = QWidget* (*)(const res::ControlTemplate& control, QWidget* parent);
/// The program's own control classes a dialog knows, by the kind that names them.
using ControlClasses = std::map<res::ControlKind, ControlMaker>;

}  // namespace framework

namespace framework {

/// Every created widget carries the properties "controlId" and "controlIndex" (its
/// place in the template). Returns the widgets that have an id, by id.
std::map<int, QWidget*> createControls(const res::DialogTemplate& dialog, const BaseUnits& units, QWidget* parent,
                                       const ControlClasses& classes = {});

}  // namespace framework
