/*
 * Answers the two options that only print, writing to the stream the caller passes in. An answered
 * option gives status 0, and with no such option nothing is written and the result is empty.
 */
#include "app/InfoOptions.h"

#include "trevanic/BuildInfo.h"


namespace app {
namespace {

// Printed with fputs, not as a format, so a percent sign in it needs no doubling. The options
// named here are recognised in CWzdCommandLineInfo::ParseParam, so a change to one belongs in
// both.
constexpr const char* kHelp =
    "Usage: trevanic [-c]\n"
    "       trevanic --next | --toggle-pause\n"
    "       trevanic --help | --version\n"
    "\n"
    "Changes the desktop wallpaper from a list of images: on a countdown that turns\n"
    "through the list, once at every log-on, or when you press \"Set Wallpaper\".\n"
    "\n"
    "  -c          start quietly, as the log-on entry does: go on with a countdown\n"
    "              that was running, or change the wallpaper once in the\n"
    "              every-log-on mode\n"
    "  --next      change the running copy's wallpaper to the next picture and exit;\n"
    "              where none runs, start as without it\n"
    "  --toggle-pause\n"
    "              pause the running copy's countdown, or resume it, and exit;\n"
    "              where none runs, start as without it\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "The list and settings live in $XDG_DATA_HOME/trevanic (~/.local/share/trevanic).\n"
    "See trevanic(1), and trevanic-kit(1) for the same work from the shell and for\n"
    "next, previous, pause, resume, status and add on the running copy.\n";

}  // namespace

// The caller must test whether a value is present, not whether it is zero: 0 means answered.
std::optional<int> answerInfoOption(InfoOption option, std::FILE* out) {
    switch (option) {
        case InfoOption::Help: std::fputs(kHelp, out); return 0;
        case InfoOption::Version: std::fprintf(out, "trevanic %s\n", TREVANIC_VERSION); return 0;
        case InfoOption::None: break;
    }
    return std::nullopt;
}

}  // namespace app
