#pragma once
// Message boxes: a text, a caption and an OK button, as a modal box.

#include <string>

class QWidget;

namespace platform {

enum class MessageIcon { None, Warning };

/// Shows the box and waits until it is closed. `owner` may be null.
void messageBox(QWidget* owner, const std::string& text, const std::string& caption,
                MessageIcon icon = MessageIcon::None);

}  // namespace platform
