#include "platform/DialogFolders.h"

#include "platform/Registry.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

namespace platform {
namespace {

// The value of the folders key that holds each kind's folder.
const char* valueName(DialogFolder kind) { return kind == DialogFolder::Pictures ? "Pictures" : "Lists"; }

}  // namespace

std::string dialogFolder(DialogFolder kind, const std::string& first) {
    RegKey key;
    if (Registry::instance().openKey(RegRoot::CurrentUser, kDialogFoldersKey, regaccess::Read, key) != RegStatus::Success)
        return first;
    const std::optional<std::string> last = key.readString(valueName(kind));
    // A folder since removed or renamed would open the dialog somewhere arbitrary.
    return last && !last->empty() && QFileInfo(toQString(*last)).isDir() ? *last : first;
}

void rememberDialogFolder(DialogFolder kind, const std::string& pickedPath) {
    const std::string::size_type slash = pickedPath.rfind('/');
    if (slash == std::string::npos) return;
    RegKey key;
    if (Registry::instance().openKey(RegRoot::CurrentUser, kDialogFoldersKey, regaccess::Write, key) != RegStatus::Success)
        return;
    // Unsaved, the dialog only opens elsewhere next time: nothing the user made is lost.
    (void)key.setValue(valueName(kind), slash == 0 ? "/" : pickedPath.substr(0, slash));
}

std::string picturesFolder() {
    const char* named = std::getenv("XDG_PICTURES_DIR");
    for (const QString& folder : {named ? QString::fromLocal8Bit(named) : QString(),
                                  QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return fromQString(folder);
    return fromQString(QDir::homePath());
}

}  // namespace platform
