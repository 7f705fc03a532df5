#include "platform/ProgramDirectory.h"

#include "engine/IniFile.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <unistd.h>

namespace platform {
namespace {

// Ten-minute interval, no countdown running, no list position, "No Delay" mode:
// nothing changes and nothing is registered at log-on until the user chooses.
constexpr std::array<int, engine::kIniValueCount> kDefaultSettings{0, 10, 0, 0, -1, 0, 2, 0};

std::string createIfMissing(const std::string& path, const std::string& content) {
    if (::access(path.c_str(), F_OK) == 0) return {};
    return writeFileAtomically(path, content);
}

}  // namespace

std::string ensureProgramDirectory(const std::string& dir) {
    if (std::string error = paths::makeDirectories(dir); !error.empty()) return error;
    if (std::string error = createIfMissing(dir + "/ini.ini", engine::makeIniFile(kDefaultSettings)); !error.empty())
        return error;
    return createIfMissing(dir + "/list.ini", "");
}

}  // namespace platform
