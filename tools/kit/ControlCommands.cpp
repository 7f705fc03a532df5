// trevanic-kit next | previous | pause | resume | status [--follow] | add FILE|FOLDER...: the running
// program's controls from the shell, over the session bus. Each change goes through the
// window, which writes wallpaper.bmp, its status line and log.txt as its own buttons do.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "core/ControlClient.h"

namespace kit {
namespace {

int report(const core::ControlResult<std::string>& done) {
    if (!done.ok()) {
        std::fprintf(stderr, "%s\n", done.message().c_str());
        return 1;
    }
    std::printf("%s\n", done.value().c_str());
    return 0;
}

int callWithoutArguments(std::span<char* const> args, const char* name, core::ControlMethod method) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: trevanic-kit %s\n", name);
        return 2;
    }
    core::ControlClient client;
    return report(client.call(method));
}

}  // namespace

using core::ControlMethod;

int runNext(std::span<char* const> args) { return callWithoutArguments(args, "next", ControlMethod::Next); }
int runPrevious(std::span<char* const> args) { return callWithoutArguments(args, "previous", ControlMethod::Previous); }
int runPause(std::span<char* const> args) { return callWithoutArguments(args, "pause", ControlMethod::Pause); }
int runResume(std::span<char* const> args) { return callWithoutArguments(args, "resume", ControlMethod::Resume); }

int runStatus(std::span<char* const> args) {
    const bool follow = args.size() == 1 && std::string_view(args[0]) == "--follow";
    if (!args.empty() && !follow) {
        std::fprintf(stderr, "usage: trevanic-kit status [--follow]\n");
        return 2;
    }
    core::ControlClient client;
    const auto print = [](const engine::ControlStatus& status) {
        std::fputs(engine::formatControlStatus(status).c_str(), stdout);
        std::fflush(stdout);  // a pipe sees each change as it comes
    };
    if (follow) {
        std::fprintf(stderr, "%s\n", client.follow(print).message.c_str());
        return 1;
    }
    const auto status = client.status();
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", status.message().c_str());
        return 1;
    }
    print(status.value());
    return 0;
}

int runAdd(std::span<char* const> args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: trevanic-kit add FILE|FOLDER...\n");
        return 2;
    }
    // The program's own folder is not the shell's: names go as the shell means them.
    std::vector<std::string> paths;
    for (const char* arg : args) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(arg, error);
        paths.push_back(error ? std::string(arg) : absolute.lexically_normal().string());
    }
    core::ControlClient client;
    return report(client.add(paths));
}

}  // namespace kit
