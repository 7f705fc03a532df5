/*
 * Borrows the application's widget style, which QApplication keeps owning, for buttons.
 */
#include "ui/ButtonTheme.h"

#include <QApplication>

namespace ui {

ButtonTheme::ButtonTheme() : style_(QApplication::style()) {}

}  // namespace ui
