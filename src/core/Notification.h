#pragma once
// A desktop notification (org.freedesktop.Notifications): how a program started from a menu or a
// shortcut, with no terminal to print on, says what went wrong.

#include "base/Result.h"

#include <string>

namespace core {

/// Shows `text` as a notification of Trevanic's, with its icon; fails where no notification server answers.
base::Status notify(const std::string& text);

}  // namespace core
