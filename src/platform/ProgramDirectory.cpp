#include "platform/ProgramDirectory.h"

#include "engine/IniFile.h"
#include "base/AtomicFile.h"
#include "base/Paths.h"

#include <unistd.h>

namespace platform {
namespace {

// Ten-minute interval, no countdown running, no list position, "No Delay" mode:
// nothing changes and nothing is registered at log-on until the user chooses.
constexpr std::array<int, engine::kIniValueCount> kDefaultSettings{0, 10, 0, 0, -1, 0, 2, 0};

base::Status createIfMissing(const std::string& path, const std::string& content) {
    if (::access(path.c_str(), F_OK) == 0) return {};
    return base::writeFileAtomically(path, content);
}

}  // namespace

base::Status ensureProgramDirectory(const std::string& dir) {
    if (base::Status made = base::paths::makeDirectories(dir); !made.ok()) return made;
    if (base::Status made = createIfMissing(dir + "/ini.ini", engine::makeIniFile(kDefaultSettings)); !made.ok())
        return made;
    return createIfMissing(dir + "/list.ini", "");
}

}  // namespace platform
