// trevanic-kit SUBCOMMAND ARGS...: small tools over the wallpaper engine, one file per subcommand.

#include <array>
#include <cstdio>
#include <span>
#include <string_view>

#include "Command.h"
#include "base/Memory.h"
#include "trevanic/BuildInfo.h"

namespace {

constexpr std::array kCommands{
    kit::Command{"convert", "IMAGE OUT.bmp", kit::runConvert},
#ifdef TREVANIC_KIT_DESKTOP
    kit::Command{"set", "BITMAP", kit::runSet},
    kit::Command{"blank", "", kit::runBlank},
    kit::Command{"which", "", kit::runWhich},
    kit::Command{"apply", "IMAGE", kit::runApply},
#endif
};

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage:\n");
    for (const auto& c : kCommands) {
        std::fprintf(to, "  trevanic-kit %.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                     static_cast<int>(c.usage.size()), c.usage.data());
    }
}

int usage() {
    printUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    base::returnLargeBuffersToTheSystem();
    if (argc < 2) return usage();
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") {
        printUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("trevanic-kit %s\n", TREVANIC_VERSION);
        return 0;
    }
    for (const auto& c : kCommands) {
        if (c.name == name) return c.run(std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)));
    }
    std::fprintf(stderr, "trevanic-kit: unknown command \"%s\"\n", argv[1]);
    return usage();
}
