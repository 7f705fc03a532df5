// trevanic-kit SUBCOMMAND ARGS...: small tools over the wallpaper engine, one file per subcommand.

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "Command.h"
#include "base/Memory.h"
#include "trevanic/BuildInfo.h"

namespace {

// Looks up the first argument in a table of subcommands and hands the remaining arguments to the
// matching entry, whose return value becomes the exit code. The same table feeds the usage text,
// so an entry added here is both runnable and listed. Without TREVANIC_KIT_DESKTOP only convert is
// compiled in, and a name such as set ends as an unknown command with exit code 2.
constexpr std::array kCommands{
    kit::Command{"convert", "IMAGE OUT.bmp", "convert an image to the bitmap the desktop is given", kit::runConvert},
#ifdef TREVANIC_KIT_DESKTOP
    kit::Command{"set", "BITMAP", "show a bitmap as the wallpaper", kit::runSet},
    kit::Command{"blank", "", "remove the wallpaper", kit::runBlank},
    kit::Command{"which", "", "name the desktop the wallpaper goes to", kit::runWhich},
    kit::Command{"apply", "IMAGE", "change to an image as \"Set Wallpaper\" does", kit::runApply},
    // The running program's controls.
    kit::Command{"next", "", "running Trevanic: the next picture of its list", kit::runNext},
    kit::Command{"previous", "", "running Trevanic: the previous picture of its list", kit::runPrevious},
    kit::Command{"pause", "", "running Trevanic: hold its countdown where it is", kit::runPause},
    kit::Command{"resume", "", "running Trevanic: go on with a held countdown", kit::runResume},
    kit::Command{"status", "[--follow]", "running Trevanic: picture, mode, time left and state (at each change)",
                 kit::runStatus},
    kit::Command{"add", "FILE|FOLDER...", "running Trevanic: put pictures at the end of its list", kit::runAdd},
#endif
};

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage:\n");
    for (const auto& c : kCommands) {
        // The separating space is added only when there are arguments, so "blank" gets no trailing
        // one.
        const std::string line = "trevanic-kit " + std::string(c.name) + (c.usage.empty() ? "" : " ") + std::string(c.usage);
        // The longest line, convert's, has 34 characters, so a width of 35 keeps the summaries
        // aligned; a longer entry needs a wider column. The precision bounds the summary by its
        // size, and printf requires it as an int.
        std::fprintf(to, "  %-35s %.*s\n", line.c_str(), static_cast<int>(c.summary.size()), c.summary.data());
    }
#ifdef TREVANIC_KIT_DESKTOP
    // "The last six" counts table entries from next to add, so it depends on their number and
    // order.
    std::fprintf(to, "\nWithout a running Trevanic, the last six say \"Trevanic is not running\" and exit 1.\n");
#endif
}

// Returns 2, as the subcommands do for wrong arguments, while failed work gives 1.
int usage() {
    printUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    base::returnLargeBuffersToTheSystem();
    if (argc < 2) return usage();
    const std::string_view name = argv[1];
    // Requested help is a success, so it goes to stdout and exits 0.
    if (name == "--help" || name == "-h") {
        printUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("trevanic-kit %s\n", TREVANIC_VERSION);
        return 0;
    }
    for (const auto& c : kCommands) {
        // The argc check above keeps argc - 2 from going negative. For "trevanic-kit set a.bmp",
        // argc is 3 and runSet gets a span of one.
        if (c.name == name) return c.run(std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)));
    }
    std::fprintf(stderr, "trevanic-kit: unknown command \"%s\"\n", argv[1]);
    return usage();
}
