/*
 * Finds the program folder from the machine settings and resolves names against it. A folder that
 * cannot be made ready is still returned with its path, the reason held in usable.
 */
#include "core/ProgramFolder.h"

#include "base/Paths.h"
#include "base/TemporaryFile.h"
#include "platform/ProgramDirectory.h"
#include "platform/Registry.h"

namespace core {

// With folder "/data", "a.bmp" becomes "/data/a.bmp" and "/x/a.bmp" is unchanged; an empty name
// stays empty rather than naming the folder itself.
std::string locate(const std::string& name, const std::string& folder) {
    if (folder.empty() || name.empty() || name.front() == '/') return name;
    return folder + "/" + name;
}

ProgramFolder findProgramFolder() {
    ProgramFolder folder;
    platform::RegKey key;
    if (platform::Registry::instance().openKey(platform::RegRoot::LocalMachine, platform::kProgramSettingsKey,
                                               platform::regaccess::Read, key) == platform::RegStatus::Success) {
        // If the key or value cannot be read, path stays empty and is still passed on below.
        if (auto path = key.readString("Path")) folder.path = *path;
    }
    // Without the folder nothing can be kept, so say so.
    if (base::Status made = platform::ensureProgramDirectory(folder.path); !made.ok())
        folder.usable = base::fail(made.code(), "Cannot use the program folder: " + made.message());
    return folder;
}

void removeStaleTemporaries(const std::string& programDir) {
    for (const std::string& dir : {programDir, base::paths::cacheFolder(), base::paths::configHome() + "/trevanic"})
        base::removeStaleTemporaries(dir);
}

}  // namespace core
