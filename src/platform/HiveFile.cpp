/*
 * Parses registry export text into keys and lines, and writes it back. parseHive walks the text
 * once and gives value lines to parseValueLine, which decodes strings with readQuoted;
 * serializeHive encodes them again with quote. Other lines travel as raw text in their place, so
 * loading and saving keeps them. Blank lines are dropped on reading and one is set before each key
 * on writing, and the output starts with the version 5.00 header even if the input had the older
 * one.
 */
#include "platform/HiveFile.h"

#include "base/Ascii.h"

#include <cerrno>
#include <cstdio>
#include <optional>

namespace platform {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at text[pos] == '"'; on success pos is just past
// the closing quote.
std::optional<std::string> readQuoted(std::string_view text, std::size_t& pos) {
    std::string out;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        const char e = text[i];
        // Both hex digits must be present: \x41 gives "A", while \xg1 falls through to the branch
        // below and gives "xg1".
        if (e == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(e);  // \\ and \" (and any other escaped byte as itself)
        }
    }
    return std::nullopt;
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are written unchanged. A newline becomes \x0a, which keeps
        // the value on one line.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20 || u == 0x7F) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

// Parses one value line. Returns false when the line is damaged; a value of another
// type than string is returned as a raw line.
bool parseValueLine(std::string_view line, HiveLine& out) {
    std::size_t pos = 0;
    std::string name;
    if (line.substr(0, 2) == "@=") {
        // Leaves pos on the "=", just where readQuoted leaves it after a quoted name; the empty
        // name marks the default value.
        pos = 1;
    } else {
        auto quoted = readQuoted(line, pos);
        if (!quoted) return false;
        name = std::move(*quoted);
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    if (pos < line.size() && line[pos] == '"') {
        auto data = readQuoted(line, pos);
        // Nothing may follow the closing quote, not even a space.
        if (!data || pos != line.size()) return false;
        out = HiveLine{true, std::move(name), std::move(*data), {}};
        return true;
    }
    // Data that does not start with a quote is not examined; the line is kept whole, its name
    // included.
    out = HiveLine{false, {}, {}, std::string(line)};
    return true;
}

base::Failure<int> damaged(std::string why) { return base::fail(EINVAL, std::move(why)); }

}  // namespace

bool sameName(std::string_view a, std::string_view b) { return base::ascii::equalsIgnoringCase(a, b); }

std::string keyPath(std::string_view root, std::string_view subKey) {
    std::string path(root);
    if (!subKey.empty()) path += "\\" + std::string(subKey);
    return path;
}

void putValue(HiveKey& key, std::string_view name, std::string_view data) {
    for (auto& line : key.lines) {
        // Raw lines have an empty name, so without the isString test setting the default value
        // would match the first of them.
        if (line.isString && sameName(line.name, name)) {
            line.data = std::string(data);
            return;
        }
    }
    key.lines.push_back(HiveLine{true, std::string(name), std::string(data), {}});
}

HiveKey* Hive::findKey(std::string_view path) {
    for (auto& key : keys)
        if (sameName(key.path, path)) return &key;
    return nullptr;
}

const HiveKey* Hive::findKey(std::string_view path) const {
    // The search changes nothing, and the result becomes const again on return.
    return const_cast<Hive*>(this)->findKey(path);
}

HiveKey& Hive::addKey(std::string path) {
    keys.push_back(HiveKey{std::move(path), {}});
    // The reference holds only until the next key is added, since the vector may then move its
    // elements.
    return keys.back();
}

base::Result<Hive> parseHive(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return damaged("it holds NUL bytes");
    // A UTF-8 byte order mark would otherwise keep the first line from matching a header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    Hive hive;
    bool headerSeen = false;
    HiveKey* current = nullptr;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Files with CRLF line ends parse like those with LF alone.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string where = "line " + std::to_string(lineNumber);

        if (!headerSeen) {
            if (line.empty()) continue;
            if (line != kHeader && line != kOldHeader) return damaged("it does not begin with a registry header");
            headerSeen = true;
            continue;
        }
        if (line.empty()) continue;
        if (line.front() == '[') {
            // The shortest key line is "[a]", 3 characters; "[]" is refused, so no key gets an
            // empty path.
            if (line.back() != ']' || line.size() < 3) return damaged(where + " is a broken key name");
            // Taken anew at every key line, so current never points to where a key was before the
            // vector grew.
            current = &hive.addKey(std::string(line.substr(1, line.size() - 2)));
            continue;
        }
        if (line.front() == '"' || line.substr(0, 2) == "@=") {
            HiveLine parsed;
            if (!current) return damaged(where + " holds a value outside any key");
            if (!parseValueLine(line, parsed)) return damaged(where + " is a broken value");
            current->lines.push_back(std::move(parsed));
            continue;
        }
        // Comments, and the continuation lines of long values, end up here; after a key line they
        // stay with that key, in order.
        HiveLine raw{false, {}, {}, std::string(line)};
        if (current) current->lines.push_back(std::move(raw));
        else hive.preamble.push_back(std::move(raw.raw));
    }
    if (!headerSeen) return damaged("it is empty");
    return hive;
}

std::string serializeHive(const Hive& hive) {
    std::string out(kHeader);
    out += "\n";
    for (const auto& line : hive.preamble) out += line + "\n";
    for (const auto& key : hive.keys) {
        out += "\n[" + key.path + "]\n";
        for (const auto& line : key.lines) {
            // An empty name is written as @, so a line read as ""="x" comes out as @="x".
            if (!line.isString) out += line.raw;
            else out += (line.name.empty() ? std::string("@") : quote(line.name)) + "=" + quote(line.data);
            out += "\n";
        }
    }
    return out;
}

}  // namespace platform
