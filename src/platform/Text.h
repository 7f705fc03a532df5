#pragma once
// The program keeps text as bytes in the locale's encoding (paths above all, which
// must round-trip exactly); Qt wants QString. These two are the only crossing.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

inline QString toQString(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string fromQString(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace platform
