#pragma once
// Message boxes: a text and an OK button, as a modal box, captioned with the application's name
// (what main() sets, "Trevanic"; by default the executable's name without its extension).

#include <string>

class QWidget;

namespace platform {

enum class MessageIcon { None, Warning };

/// Shows the box and waits until it is closed. `owner` may be null.
void messageBox(QWidget* owner, const std::string& text, MessageIcon icon = MessageIcon::None);

}  // namespace platform
