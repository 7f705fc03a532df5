/*
 * Finds the background colour a running pcmanfm or pcmanfm-qt desktop is set to, and builds a
 * one-pixel bitmap of a given colour. The desktop's command line gives its profile, the profile
 * gives the settings path, and the text found there is searched for the colour key. A step that
 * finds nothing hands on a default or an empty result, so the search ends in black rather than an
 * error. Nothing is kept here between calls.
 */
#include "desktop/PcmanfmSettings.h"

#include "base/Io.h"
#include "base/Paths.h"
#include "base/ProcessInfo.h"
#include "engine/HexColour.h"

#include <algorithm>

namespace desktop {
namespace {

// The result is a view into the caller's text; dropping a trailing carriage return lets files with
// CRLF line ends parse alike.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The profile a pcmanfm or pcmanfm-qt command line names, "" when it is not a desktop's.
std::string desktopProfile(const std::vector<std::string>& args) {
    // Starts after the program's own name, and the last profile option wins: "--profile=work",
    // "--profile work", "-p work" and "-pwork" all give "work". An option at the end with no value
    // is ignored.
    bool desktop = false;
    std::string profile = "default";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--desktop") desktop = true;
        else if (a.rfind("--profile=", 0) == 0) profile = a.substr(10);
        else if ((a == "--profile" || a == "-p") && i + 1 < args.size()) profile = args[++i];
        else if (a.rfind("-p", 0) == 0 && a.size() > 2 && a[2] != '-') profile = a.substr(2);
    }
    // The name becomes a folder name: nothing that leaves the profiles' folder.
    if (profile.empty() || profile.find('/') != std::string::npos || profile == "." || profile == "..") return "";
    // A plain file manager window runs the same program without --desktop and must not count.
    return desktop ? profile : "";
}

// The user's settings file `relative` (below the configuration folders), else the system's copy, else nothing.
std::string settingsText(const std::string& relative) {
    // The first file that can be read is used whole, even if it lacks the key; files are not
    // merged. The path begins with a slash because it is appended directly to the folder.
    if (auto own = base::readWholeFile(base::paths::configHome() + relative); own.ok()) return own.value();
    for (const auto& dir : base::paths::configDirs())
        if (auto system = base::readWholeFile(dir + relative); system.ok()) return system.value();
    return {};
}

// Lowest byte first whatever the host's order: 58 in 4 bytes becomes 3A 00 00 00.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// The first match wins, names are compared exactly, and lines before any group header are passed
// over.
std::optional<std::string> iniValue(std::string_view ini, std::string_view group, std::string_view key) {
    bool inGroup = false;
    for (std::size_t start = 0; start < ini.size();) {
        // A last line without a newline ends at the text's end; start then passes the size and the
        // loop stops.
        const auto end = std::min(ini.find('\n', start), ini.size());
        const std::string_view line = trimmed(ini.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            // Comparing the length as well keeps "[Desktop2]" from matching "Desktop"; any other
            // header closes the group.
            inGroup = line.size() == group.size() + 2 && line.back() == ']' && line.substr(1, group.size()) == group;
            continue;
        }
        const auto equals = line.find('=');
        if (inGroup && equals != std::string_view::npos && trimmed(line.substr(0, equals)) == key)
            return std::string(trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

// Profiles keep the order in which the processes are listed, without duplicates; the colour
// lookups use the first.
std::vector<std::string> runningDesktopProfiles(std::string_view program) {
    std::vector<std::string> profiles;
    for (const pid_t pid : base::ownProcessesNamed(program)) {
        const std::string profile = desktopProfile(base::processArguments(pid));
        if (!profile.empty() && std::find(profiles.begin(), profiles.end(), profile) == profiles.end())
            profiles.push_back(profile);
    }
    return profiles;
}

std::uint32_t pcmanfmQtBackgroundColour() {
    const auto profiles = runningDesktopProfiles("pcmanfm-qt");
    const std::string profile = profiles.empty() ? "default" : profiles.front();
    const auto value = iniValue(settingsText("/pcmanfm-qt/" + profile + "/settings.conf"), "Desktop", "BgColor");
    return value ? engine::parseHexColour(*value).value_or(0) : 0;
}

std::uint32_t pcmanfmBackgroundColour() {
    const auto profiles = runningDesktopProfiles("pcmanfm");
    const std::string folder = "/pcmanfm/" + (profiles.empty() ? std::string("default") : profiles.front());
    // The monitor's own file comes first; the profile's general file is consulted only if the key
    // is absent there.
    std::optional<std::string> value = iniValue(settingsText(folder + "/desktop-items-0.conf"), "*", "desktop_bg");
    if (!value) value = iniValue(settingsText(folder + "/pcmanfm.conf"), "desktop", "desktop_bg");
    return value ? engine::parseHexColour(*value).value_or(0) : 0;
}

std::string onePixelBmp(std::uint32_t rgb) {
    std::string bmp = "BM";
    putLittleEndian(bmp, 14 + 40 + 4, 4);  // file size: headers and one padded row
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 14 + 40, 4);      // where the pixels start
    putLittleEndian(bmp, 40, 4);           // BITMAPINFOHEADER
    putLittleEndian(bmp, 1, 4);            // width
    putLittleEndian(bmp, 1, 4);            // height
    putLittleEndian(bmp, 1, 2);            // planes
    putLittleEndian(bmp, 24, 2);           // bits per pixel
    // Six fields of 4 bytes complete the 40-byte header after the 16 bytes already written.
    for (int i = 0; i < 6; ++i) putLittleEndian(bmp, 0, 4);  // no compression, sizes and palette left to the reader
    // Pixels are stored blue, green, red: 0x102030 is written as 30 20 10, then the padding byte.
    bmp.push_back(static_cast<char>(rgb & 0xFF));
    bmp.push_back(static_cast<char>(rgb >> 8 & 0xFF));
    bmp.push_back(static_cast<char>(rgb >> 16 & 0xFF));
    bmp.push_back('\0');  // rows are padded to four bytes
    return bmp;
}

}  // namespace desktop
