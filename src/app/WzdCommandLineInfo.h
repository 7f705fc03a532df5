#pragma once
// The command line: the one switch with an effect is the flag "c" (given as /c or
// -c), which asks for the quiet start at log-on.

#include <string>

namespace app {

/// The framework's per-argument hook: each argument in order, flags with their
/// leading "/" or "-" removed.
class CommandLineInfo {
public:
    virtual ~CommandLineInfo() = default;
    virtual void ParseParam(const std::string& param, bool bFlag, bool bLast);
};

class CWzdCommandLineInfo : public CommandLineInfo {
public:
    /// The last flag seen was exactly "c".
    bool m_bFlagC = false;

    void ParseParam(const std::string& param, bool bFlag, bool bLast) override;
};

/// Splits the arguments (after the program name) and hands each to `info`.
void ParseCommandLine(CommandLineInfo& info, int argc, const char* const* argv);

}  // namespace app
