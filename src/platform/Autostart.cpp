/*
 * Keeps autostart entries as .desktop files in a directory the caller gives. write() and hide()
 * produce the text; read(), remove() and names() take it apart again through parseEntry(). The
 * file name is a lossy form of the entry's name, so the exact name is also stored under a key of
 * its own, and read() and remove() act only when it matches. A hidden entry counts as absent for
 * read() and names(), though its file is there.
 */
#include "platform/Autostart.h"

#include "base/Ascii.h"
#include "base/AtomicFile.h"
#include "base/Io.h"
#include "base/Lines.h"
#include "base/Paths.h"
#include "platform/HiveFile.h"
#include "trevanic/BuildInfo.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>

namespace platform::autostart {
namespace {

constexpr std::string_view kNameKey = "X-Trevanic-Run-Value";

// Folds a name to a-z, 0-9 and '-', with '_' for the rest: "my app" and "my_app" both give the
// stem "my_app" and so share a file. A caller that must know whose file it is compares the stored
// name.
std::string fileFor(const std::string& dir, std::string_view name) {
    std::string stem;
    for (const char c : name) {
        const char l = base::ascii::toLower(c);
        const bool plain = (l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '-';
        stem.push_back(plain ? l : '_');
    }
    return dir + "/trevanic-" + stem + ".desktop";
}

struct Entry {
    std::string name;
    std::string command;
    bool enabled = true;
};

// Reads the keys we care about from the [Desktop Entry] group.
std::optional<Entry> parseEntry(std::string_view text) {
    Entry entry;
    bool inMainGroup = false;
    bool named = false;
    base::forEachLine(text, [&](std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        if (line.front() == '[') {
            inMainGroup = (line == "[Desktop Entry]");
            return;
        }
        if (!inMainGroup) return;
        // Only the first '=' splits, so "Exec = app --a=b" gives the key "Exec" and the value "app
        // --a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        std::string_view key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        std::string_view value = line.substr(eq + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (key == "Exec") entry.command = unescapeValue(value);
        else if (key == kNameKey) {
            entry.name = unescapeValue(value);
            named = true;
        } else if (key == "Hidden" && value == "true") entry.enabled = false;
        else if (key == "X-GNOME-Autostart-enabled" && value == "false") entry.enabled = false;
    });
    if (!named) return std::nullopt;
    return entry;
}

}  // namespace

// Keeps a value on one line, since the parser works line by line: a line break becomes a backslash
// and an n. unescapeValue() reverses it.
std::string escapeValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c);
        }
    }
    // A leading blank would be trimmed by readers.
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
    return out;
}

std::string unescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
            case 's': out.push_back(' '); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case '\\': out.push_back('\\'); break;
            // An unknown escape passes through with its backslash.
            default:
                out.push_back('\\');
                out.push_back(value[i]);
        }
    }
    return out;
}

// Quotes one argument of an Exec command line. This layer is separate from escapeValue(), which
// write() applies on top: a$b becomes "a\$b" here and "a\\$b" in the file.
std::string quoteExecArgument(std::string_view arg) {
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool needsQuotes = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    if (needsQuotes) out.push_back('"');
    for (const char c : arg) {
        // A single percent sign would start a field code in Exec.
        if (c == '%') out += "%%";
        else if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            out.push_back('\\');
            out.push_back(c);
        } else out.push_back(c);
    }
    if (needsQuotes) out.push_back('"');
    return out;
}

// A missing file, a disabled entry and another name's entry all give nullopt. The command comes
// back with its Exec quoting intact, as write() was given it.
std::optional<std::string> read(const std::string& dir, std::string_view name) {
    const base::Result<std::string> text = base::readWholeFile(fileFor(dir, name));
    if (!text.ok()) return std::nullopt;
    const auto entry = parseEntry(text.value());
    if (!entry || !entry->enabled || !sameName(entry->name, name)) return std::nullopt;
    return entry->command;
}

base::Status write(const std::string& dir, std::string_view name, std::string_view command) {
    if (base::Status made = base::paths::makeDirectories(dir); !made.ok()) return made;
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Trevanic\n"
        "Comment=Changes the desktop wallpaper at log-on\n"
        // The icon the package installs, under the application id.
        "Icon=" TREVANIC_APP_ID "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    text += "Exec=" + escapeValue(command) + "\n";
    text += std::string(kNameKey) + "=" + escapeValue(name) + "\n";
    return base::writeFileAtomically(fileFor(dir, name), text);
}

// Tests only that the file exists, without parsing it, so a hidden entry or one stored under
// another name counts too.
bool systemEntryExists(std::string_view name) {
    for (const std::string& configDir : base::paths::configDirs())
        if (::access(fileFor(configDir + "/autostart", name).c_str(), F_OK) == 0) return true;
    return false;
}

// Under the XDG autostart rules a user's file overrides the system one of the same file name, so
// Hidden=true here switches that one off without touching it. It also replaces whatever write()
// put in the same file.
base::Status hide(const std::string& dir, std::string_view name) {
    if (base::Status made = base::paths::makeDirectories(dir); !made.ok()) return made;
    const std::string text = "[Desktop Entry]\nType=Application\nName=Trevanic\nHidden=true\n" + std::string(kNameKey) +
                             "=" + escapeValue(name) + "\n";
    return base::writeFileAtomically(fileFor(dir, name), text);
}

// Does not look at `enabled`, so it also deletes what hide() wrote, after which a system entry of
// that file name applies again.
bool remove(const std::string& dir, std::string_view name) {
    const std::string file = fileFor(dir, name);
    const base::Result<std::string> text = base::readWholeFile(file);
    if (!text.ok()) return false;
    const auto entry = parseEntry(text.value());
    if (!entry || !sameName(entry->name, name)) return false;
    return ::unlink(file.c_str()) == 0;
}

std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> files;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string_view f = e->d_name;
            if (f.starts_with("trevanic-") && f.ends_with(".desktop")) files.emplace_back(f);
        }
        ::closedir(d);
    }
    // readdir() promises no order; sorting by file name keeps the result stable.
    std::sort(files.begin(), files.end());
    std::vector<std::string> result;
    for (const auto& f : files) {
        const base::Result<std::string> text = base::readWholeFile(dir + "/" + f);
        if (!text.ok()) continue;
        if (auto entry = parseEntry(text.value()); entry && entry->enabled) result.push_back(entry->name);
    }
    return result;
}

}  // namespace platform::autostart
