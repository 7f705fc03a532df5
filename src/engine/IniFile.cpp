#include "engine/IniFile.h"

#include <charconv>

namespace engine {
namespace {

// Leading blanks skipped, then an optional sign and digits; stops at the first
// other byte (the NUL or a space after the digits).
int parseField(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    int sign = 1;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        if (field[i] == '-') sign = -1;
        ++i;
    }
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        if (value > 2147483648LL) value = 2147483648LL;  // saturate instead of overflowing
    }
    value *= sign;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int>(value);
}

}  // namespace

IniValues readIniValues(std::string_view file) {
    IniValues values{};
    bool inField = false;
    std::string field;
    int valueNumber = 1;
    for (const char c : file) {
        if (c == '=') {
            inField = true;
            field.clear();
        } else if (c == '\r' && inField) {
            inField = false;
            if (valueNumber <= kIniValueCount) values[valueNumber - 1] = parseField(field);
            ++valueNumber;
        } else if (inField) {
            // The field buffer holds 7 characters; later bytes of a longer field are not looked at.
            if (field.size() < static_cast<std::size_t>(kIniFieldWidth)) field.push_back(c);
        }
    }
    return values;
}

std::string rewriteIniValues(std::string_view file, const std::array<int, kIniValueCount>& values) {
    std::string out(file);
    bool inField = false;
    std::size_t fieldStart = 0;
    int valueNumber = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '=') {
            inField = true;
            fieldStart = i + 1;
        } else if (c == '\r' && inField) {
            inField = false;
            if (valueNumber <= kIniValueCount) {
                const std::string field = formatIniField(values[valueNumber - 1], static_cast<int>(i - fieldStart));
                out.replace(fieldStart, field.size(), field);
            }
            ++valueNumber;
        }
    }
    return out;
}

std::string formatIniField(int value, int width) {
    if (width <= 0) return {};
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    std::string field(digits, end);
    field.push_back('\0');
    if (field.size() < static_cast<std::size_t>(width)) field.append(width - field.size(), ' ');
    field.resize(static_cast<std::size_t>(width));
    return field;
}

std::string makeIniFile(const std::array<int, kIniValueCount>& values) {
    std::string file;
    for (int i = 0; i < kIniValueCount; ++i) {
        file += kIniFields[i].label;
        file += '=';
        file += formatIniField(values[i], kIniFieldWidth);
        file += "\r\n";
    }
    return file;
}

std::string defaultIniFile() {
    std::array<int, kIniValueCount> values{};
    for (int i = 0; i < kIniValueCount; ++i) values[i] = kIniFields[i].defaultValue;
    return makeIniFile(values);
}

}  // namespace engine
