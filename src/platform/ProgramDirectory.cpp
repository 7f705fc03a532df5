/*
 * Makes the directory first, then each file in it that does not exist yet, and returns the first
 * failure without trying the rest.
 */
#include "platform/ProgramDirectory.h"

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "engine/IniFile.h"

#include <unistd.h>

namespace platform {
namespace {

base::Status createIfMissing(const std::string& path, const std::string& content) {
    // Mere existence counts: an empty or unreadable file is kept as it is.
    if (::access(path.c_str(), F_OK) == 0) return {};
    return base::writeFileAtomically(path, content);
}

}  // namespace

base::Status ensureProgramDirectory(const std::string& dir) {
    if (base::Status made = base::paths::makeDirectories(dir); !made.ok()) return made;
    using namespace base::paths;
    if (base::Status made = createIfMissing(dir + "/" + kSettingsFile, engine::defaultIniFile()); !made.ok())
        return made;
    return createIfMissing(dir + "/" + kListFile, "");
}

}  // namespace platform
