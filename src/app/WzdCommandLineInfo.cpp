#include "app/WzdCommandLineInfo.h"

namespace app {

void CommandLineInfo::ParseParam(const std::string&, bool, bool) {
    // The framework's own switches (printing, registration) play no part here.
}

void CWzdCommandLineInfo::ParseParam(const std::string& param, bool bFlag, bool bLast) {
    // Every flag overwrites the result, so only the last flag decides.
    if (bFlag) m_bFlagC = (param == "c");
    // A long option arrives as a flag that keeps its second "-".
    if (bFlag && info == InfoOption::None) {
        if (param == "-help") info = InfoOption::Help;
        else if (param == "-version") info = InfoOption::Version;
    }
    if (bFlag && control == ControlOption::None) {
        if (param == "-next") control = ControlOption::Next;
        else if (param == "-toggle-pause") control = ControlOption::TogglePause;
    }
    CommandLineInfo::ParseParam(param, bFlag, bLast);
}

void ParseCommandLine(CommandLineInfo& info, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool flag = !arg.empty() && (arg.front() == '/' || arg.front() == '-');
        info.ParseParam(flag ? arg.substr(1) : arg, flag, i == argc - 1);
    }
}

}  // namespace app
