#include "platform/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

ColorRef sysColor(SysColor which) { return sysColor(which, QGuiApplication::palette()); }

ColorRef sysColor(SysColor which, const QPalette& palette) {
    QPalette::ColorRole role = QPalette::Button;
    switch (which) {
        case SysColor::ButtonFace: role = QPalette::Button; break;
        case SysColor::ButtonShadow: role = QPalette::Dark; break;
        case SysColor::ButtonHighlight: role = QPalette::Light; break;
        case SysColor::DarkShadow3D: role = QPalette::Shadow; break;
        case SysColor::Light3D: role = QPalette::Midlight; break;
    }
    return fromQColor(palette.color(QPalette::Active, role));
}

}  // namespace platform
