#include "engine/IniFile.h"

#include <algorithm>
#include <charconv>
#include <span>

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

// Hands each value field of `file` to `take` with its number, counted from 1.
template <typename Take>
void walkFields(std::string_view file, Take take) {
    bool inField = false;
    std::string field;
    int valueNumber = 1;
    for (const char c : file) {
        if (c == '=') {
            inField = true;
            field.clear();
        } else if (c == '\r' && inField) {
            inField = false;
            take(valueNumber, field);
            ++valueNumber;
        } else if (inField) {
            field.push_back(c);  // a field widened for a long value is read whole
        }
    }
}

}  // namespace

IniValues readIniValues(std::string_view file) {
    IniValues values{};
    walkFields(file, [&](int number, const std::string& field) {
        if (number <= kIniValueCount) values[number - 1] = parseField(field);
    });
    return values;
}

std::optional<int> readPausedValue(std::string_view file) {
    std::optional<int> paused;
    walkFields(file, [&](int number, const std::string& field) {
        if (number == kIniValueCount + 1) paused = parseField(field);
    });
    return paused;
}

namespace {

// The field for `value` where `width` characters stood: the same width when the digits fit,
// else wide enough for the digits, their NUL and spaces up to the usual width.
std::string fieldFor(int value, std::size_t width) {
    const std::size_t digits = formatIniField(value, kIniFieldWidth * 2).find('\0');
    if (digits <= width) return formatIniField(value, static_cast<int>(width));
    return formatIniField(value, static_cast<int>(std::max<std::size_t>(digits + 1, kIniFieldWidth)));
}

std::string_view labelOf(int index) { return index < kIniValueCount ? kIniFields[index].label : kPausedField.label; }

// Rewrites the fields numbered from `first` (counted from 1) with `values`, leaving every other
// field as it is. Values the file does not reach are added as labelled lines at its end, if the
// file reaches the field before them: a value is known by its place alone.
std::string rewriteFields(std::string_view file, int first, std::span<const int> values) {
    const int last = first + static_cast<int>(values.size()) - 1;
    std::string out;
    out.reserve(file.size());
    bool inField = false;
    std::size_t fieldStart = 0;  // in `out`
    int valueNumber = 1;
    for (const char c : file) {
        if (c == '=') {
            inField = true;
            out.push_back(c);
            fieldStart = out.size();
        } else if (c == '\r' && inField) {
            inField = false;
            if (valueNumber >= first && valueNumber <= last) {
                const std::string field = fieldFor(values[valueNumber - first], out.size() - fieldStart);
                out.replace(fieldStart, std::string::npos, field);
            }
            ++valueNumber;
            out.push_back(c);
        } else {
            out.push_back(c);
        }
    }
    if (valueNumber <= last && valueNumber >= first) {
        // An LF ends an unfinished last line without making its field a value.
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.push_back('\n');
        for (int number = valueNumber; number <= last; ++number) {
            out += labelOf(number - 1);
            out += '=';
            out += fieldFor(values[number - first], kIniFieldWidth);
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace

std::string rewriteIniValues(std::string_view file, const std::array<int, kIniValueCount>& values) {
    return rewriteFields(file, 1, values);
}

std::string rewritePausedValue(std::string_view file, int paused) {
    if (paused == kPausedField.defaultValue && !readPausedValue(file)) return std::string(file);
    return rewriteFields(file, kIniValueCount + 1, std::span<const int>(&paused, 1));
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

std::array<int, kIniValueCount> toValues(const IniFields& f) {
    return {f.seconds, f.minutes, f.hours, f.timerRunning, f.listPosition, f.elapsed, f.mode, f.closeAfter};
}

IniFields withValues(IniFields f, const IniValues& values) {
    int* const fields[kIniValueCount] = {&f.seconds,      &f.minutes, &f.hours, &f.timerRunning,
                                         &f.listPosition, &f.elapsed, &f.mode,  &f.closeAfter};
    for (int i = 0; i < kIniValueCount; ++i)
        if (values[i]) *fields[i] = *values[i];
    return f;
}

std::string makeIniFile(const std::array<int, kIniValueCount>& values) { return rewriteFields({}, 1, values); }

std::string_view changeModeName(int storedMode) {
    constexpr std::string_view kNames[kChangeModeCount] = {"interval", "every-log-in", "no-delay"};
    return storedMode >= 0 && storedMode < kChangeModeCount ? kNames[storedMode] : "none";
}

std::string defaultIniFile() {
    std::array<int, kIniValueCount> values{};
    for (int i = 0; i < kIniValueCount; ++i) values[i] = kIniFields[i].defaultValue;
    return makeIniFile(values);
}

}  // namespace engine
