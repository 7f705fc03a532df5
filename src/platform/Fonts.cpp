#include "platform/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

namespace platform {
namespace {

struct FontFile {
    const char* family;
    const char* path;
    /// For a face drawn from bitmaps at a few sizes: the scalable face of the same metrics that stands in
    /// for it wherever it would be scaled, as Windows itself substitutes a TrueType face there.
    const char* scalableStandIn = nullptr;
};

constexpr FontFile kFontFiles[] = {
    {"Tahoma", "/usr/share/wine/fonts/tahoma.ttf"},
    {"MS Sans Serif", "/usr/share/wine/fonts/ms_sans_serif.ttf", "Tahoma"},
};

// The font file is registered first when it is there: asking the database whether a
// family exists makes Qt read every installed font, and again after each addition,
// which would cost more than the rest of the start-up.
bool familyAvailable(const QString& family) {
    static QHash<QString, bool> known;
    if (auto it = known.find(family); it != known.end()) return *it;
    bool found = false;
    for (const auto& file : kFontFiles) {
        if (family.compare(QLatin1String(file.family), Qt::CaseInsensitive) != 0 || !QFile::exists(file.path)) continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file.path));
        found = id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family, Qt::CaseInsensitive);
    }
    if (!found) found = QFontDatabase::hasFamily(family);
    known.insert(family, found);
    return found;
}

// The face that draws `family` on screens of `scale` device pixels to a pixel: a bitmap face only at 1.
QString faceFor(const QString& family, qreal scale) {
    if (scale == 1.0) return family;
    for (const auto& file : kFontFiles)
        if (file.scalableStandIn && family.compare(QLatin1String(file.family), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(file.scalableStandIn);
    return family;
}

}  // namespace

QFont dialogFont(const QString& family, int points) {
    const QString face = faceFor(family, qApp ? qApp->devicePixelRatio() : 1.0);
    QFont font = familyAvailable(face) ? QFont(face) : QGuiApplication::font();
    // Points on a 96-dpi grid: 8 points are 11 pixels, as the layouts were measured.
    font.setPixelSize((points * 96 + 36) / 72);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace platform
