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
};

constexpr FontFile kFontFiles[] = {
    {"Tahoma", "/usr/share/wine/fonts/tahoma.ttf"},
    {"MS Sans Serif", "/usr/share/wine/fonts/ms_sans_serif.ttf"},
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

}  // namespace

QFont dialogFont(const QString& family, int points) {
    QFont font = familyAvailable(family) ? QFont(family) : QGuiApplication::font();
    // Points on a 96-dpi grid: 8 points are 11 pixels, as the layouts were measured.
    font.setPixelSize((points * 96 + 36) / 72);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace platform
