#include "platform/ProgramDirectory.h"

#include "engine/IniFile.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <unistd.h>

namespace platform {
namespace {

std::string createIfMissing(const std::string& path, const std::string& content) {
    if (::access(path.c_str(), F_OK) == 0) return {};
    return writeFileAtomically(path, content);
}

}  // namespace

std::string ensureProgramDirectory(const std::string& dir) {
    if (std::string error = paths::makeDirectories(dir); !error.empty()) return error;
    if (std::string error = createIfMissing(dir + "/ini.ini", engine::defaultIniFile()); !error.empty())
        return error;
    return createIfMissing(dir + "/list.ini", "");
}

}  // namespace platform
