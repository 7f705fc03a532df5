#pragma once
// The program keeps text as bytes in the locale's encoding (paths above all, which
// must round-trip exactly); Qt wants QString. These two are the only crossing.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Qt 6 takes the 8-bit encoding of Unix systems to be UTF-8, so these are the
// locale's conversions, without the general decoder's overhead.
inline QString toQString(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string fromQString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace platform
