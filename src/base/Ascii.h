#pragma once
// Case rules of ASCII alone: file extensions, desktop names and registry keys
// compare this way whatever the user's locale.

#include <string>
#include <string_view>

namespace base::ascii {

constexpr char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string toLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = toLower(c);
    return lower;
}

constexpr char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string toUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = toUpper(c);
    return upper;
}

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLower(a[i]) != toLower(b[i])) return false;
    return true;
}

}  // namespace base::ascii
