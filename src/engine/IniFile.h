#pragma once
// The settings file: eight decimal values, told apart by order alone, each in a
// fixed-width field after the last "=" of its line. Fields are rewritten in place,
// so the file keeps its length, but for the two mends below.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kIniValueCount = 8;
inline constexpr int kIniFieldWidth = 7;

/// The values found, in file order; a value the file does not reach stays empty.
using IniValues = std::array<std::optional<int>, kIniValueCount>;

/// Reads the values as the program always has: "=" opens a field, CR closes it.
IniValues readIniValues(std::string_view file);

/// Writes `values` into the existing fields, keeping the input's length. Fields after the
/// eighth are left as they are. Two mends change the length: a value with more digits than
/// its field widens that field (instead of being cut to a wrong number), and values the
/// file does not reach are added as labelled lines at its end.
std::string rewriteIniValues(std::string_view file, const std::array<int, kIniValueCount>& values);

/// The bytes of one field of `width` characters holding `value`: the digits, a NUL,
/// then spaces; cut to `width` when the number is longer.
std::string formatIniField(int value, int width);

/// How the wallpaper changes, as the "Mode" value stores it; any other value selects no mode.
enum class ChangeMode : int { Interval = 0, EveryStart = 1, NoDelay = 2 };
inline constexpr int kChangeModeCount = 3;

/// The name a mode goes by outside the window ("interval", "every-log-in", "no-delay"), by the
/// value ini.ini stores; "none" for a value that selects no mode.
std::string_view changeModeName(int storedMode);

/// The label of one line of a new settings file, and the value it starts with.
struct IniField {
    std::string_view label;
    int defaultValue;
};

/// The values in file order. The defaults are a ten-minute interval, no countdown running, no list
/// position and "No Delay" mode: nothing changes and nothing is registered at log-on until the
/// user chooses.
inline constexpr std::array<IniField, kIniValueCount> kIniFields{{
    {"Seconds", 0},
    {"Minutes", 10},
    {"Hours", 0},
    {"TimerRunning", 0},
    {"ListPosition", -1},
    {"Elapsed", 0},
    {"Mode", static_cast<int>(ChangeMode::NoDelay)},
    {"CloseAfter", 0},
}};

/// The ninth value: 1 while a running countdown is paused. Readers that know eight values stop
/// before it, and a file gains its line only at the first pause, so the files of users who
/// never pause keep their bytes.
inline constexpr IniField kPausedField{"Paused", 0};

/// The eight values by name, and the paused flag after them, each starting at its default.
struct IniFields {
    int seconds = kIniFields[0].defaultValue;
    int minutes = kIniFields[1].defaultValue;
    int hours = kIniFields[2].defaultValue;
    int timerRunning = kIniFields[3].defaultValue;
    int listPosition = kIniFields[4].defaultValue;
    int elapsed = kIniFields[5].defaultValue;
    int mode = kIniFields[6].defaultValue;
    int closeAfter = kIniFields[7].defaultValue;
    int paused = kPausedField.defaultValue;

    bool operator==(const IniFields&) const = default;
};

/// The ninth value (the paused flag) when the file reaches it.
std::optional<int> readPausedValue(std::string_view file);

/// Writes `paused` into the ninth field, keeping the input's length; a file with eight values
/// gains a labelled line for it, unless `paused` is the default (the file is then left as it is).
std::string rewritePausedValue(std::string_view file, int paused);

/// The eight fields in file order.
std::array<int, kIniValueCount> toValues(const IniFields& fields);

/// `fields` with every value the file reached put in.
IniFields withValues(IniFields fields, const IniValues& values);

/// A new settings file: one labelled line per value, each field 7 characters wide (wider
/// only for a value whose digits need it).
std::string makeIniFile(const std::array<int, kIniValueCount>& values);

/// A new settings file holding every default.
std::string defaultIniFile();

}  // namespace engine
