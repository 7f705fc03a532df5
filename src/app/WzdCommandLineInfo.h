#pragma once
// The command line, read in one walk: the flag "c" (given as /c or -c), which asks for the quiet
// start at log-on, and the long options answered before any window: --help and --version, and the
// desktop entry's actions --next and --toggle-pause.

#include <string>

namespace app {

/// The framework's per-argument hook: each argument in order, flags with their
/// leading "/" or "-" removed.
class CommandLineInfo {
public:
    virtual ~CommandLineInfo() = default;
    virtual void ParseParam(const std::string& param, bool bFlag, bool bLast);
};

/// --help or --version, whichever comes first.
enum class InfoOption { None, Help, Version };
/// --next or --toggle-pause, whichever comes first.
enum class ControlOption { None, Next, TogglePause };

class CWzdCommandLineInfo : public CommandLineInfo {
public:
    /// The last flag seen was exactly "c".
    bool m_bFlagC = false;
    InfoOption info = InfoOption::None;
    ControlOption control = ControlOption::None;

    void ParseParam(const std::string& param, bool bFlag, bool bLast) override;
};

/// Splits the arguments (after the program name) and hands each to `info`.
void ParseCommandLine(CommandLineInfo& info, int argc, const char* const* argv);

}  // namespace app
