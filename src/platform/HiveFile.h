#pragma once
// The text form of a settings hive, as registry exports write it:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Control Panel\desktop]
//   "WallpaperStyle"="2"
//
// String values are read and written; every other line (comments, other value
// types, continuation lines) is kept as it stands, in its place.

#include "base/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The roots that begin every key path of a hive's text.
inline constexpr std::string_view kUserRoot = "HKEY_CURRENT_USER";
inline constexpr std::string_view kMachineRoot = "HKEY_LOCAL_MACHINE";

/// `subKey` below `root`, as the text names it.
std::string keyPath(std::string_view root, std::string_view subKey);

struct HiveLine {
    bool isString = false;  ///< a "name"="data" line; otherwise `raw` is kept verbatim
    std::string name;       ///< value name; "" for the default value (@)
    std::string data;
    std::string raw;
};

struct HiveKey {
    std::string path;  ///< full path, root included: HKEY_CURRENT_USER\Control Panel\desktop
    std::vector<HiveLine> lines;
};

struct Hive {
    std::vector<std::string> preamble;  ///< comment lines before the first key
    std::vector<HiveKey> keys;

    HiveKey* findKey(std::string_view path);
    const HiveKey* findKey(std::string_view path) const;
    HiveKey& addKey(std::string path);
};

/// Sets the string value `name` of `key`, in its place, or adds it at the end.
void putValue(HiveKey& key, std::string_view name, std::string_view data);

/// The hive the text holds, or why it is damaged (coded EINVAL).
base::Result<Hive> parseHive(std::string_view text);
std::string serializeHive(const Hive& hive);

/// Key paths and value names compare without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b);

}  // namespace platform
