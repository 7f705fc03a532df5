#include "app/ControlOptions.h"

#include "core/ControlClient.h"

#include <cstdio>
#include <string_view>

namespace app {
namespace {

enum class Option { None, Next, TogglePause };

Option optionOf(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--next") return Option::Next;
        if (arg == "--toggle-pause") return Option::TogglePause;
    }
    return Option::None;
}

}  // namespace

std::optional<int> forwardControlOption(int argc, const char* const* argv) {
    const Option option = optionOf(argc, argv);
    if (option == Option::None) return std::nullopt;
    core::ControlClient client;
    core::ControlResult<std::string> done = base::fail(core::ControlError::NotRunning, std::string());
    if (option == Option::Next) {
        done = client.call("Next");
    } else {
        const auto status = client.status();
        if (!status.ok()) done = status.failure();
        else done = client.call(status->paused ? "Resume" : "Pause");
    }
    if (done.code() == core::ControlError::NotRunning) return std::nullopt;
    if (!done.ok()) {
        std::fprintf(stderr, "trevanic: %s\n", done.message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
