/*
 * Builds sway's wallpaper commands as text, sends them, and finds out what is really shown from
 * the arguments of the swaybg process that sway runs. showComposed and apply hand their commands
 * to run, while monitors and shownInstead read the output list through swayOutputs. Each of these
 * operations opens its own SwayIpc, so no connection is kept between them and only the socket path
 * is shared. swayOutputs, swaybgPictures and swayShownInstead work on plain values and need
 * neither a socket nor a process.
 */
#include "desktop/SwayBackend.h"

#include "base/ProcessInfo.h"
#include "desktop/SwayIpc.h"
#include "desktop/WlrootsBackend.h"
#include "engine/Json.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace desktop {
namespace {

// sway starts its swaybg as it answers the command; reading back waits for it this long.
constexpr auto kSwaybgStart = std::chrono::seconds(2);

// sway splits a command at blanks outside quotes and then expands the path as a shell word
// (wordexp): the path goes in single quotes inside double quotes. Bytes that either step would
// still read are refused rather than guessed at.
bool carriedWhole(const std::string& path) {
    // A plain space passes, since the quotes keep it.
    return std::none_of(path.begin(), path.end(), [](char c) {
        return c == '"' || c == '\'' || c == '\\' || c == '\n' || c == '\r' || c == '\t';
    });
}

// Every command of a RUN_COMMAND reply succeeded, or the first error sway gave.
base::Status commandsSucceeded(const std::string& reply) {
    // The reply is an array with one object for each command:
    // [{"success":true},{"success":false,"error":"x"}] fails with "sway refused the wallpaper: x".
    // An entry without "success" counts as failed.
    const std::optional<engine::json::Value> results = engine::json::parse(reply);
    if (!results || !results->isArray()) return base::fail("sway's answer cannot be read: " + reply);
    for (const auto& result : results->items())
        if (!result.boolean("success", false)) {
            const std::string error = result.string("error");
            return base::fail("sway refused the wallpaper" + (error.empty() ? std::string() : ": " + error));
        }
    return {};
}

// The pictures of the swaybg sway runs now, read from its arguments. sway starts it by a double
// fork in its own session, where a swaybg of anyone else's (ours among them) never is.
std::map<std::string, std::string> swaysSwaybg(pid_t sway) {
    // An old swaybg may still be running beside its successor, so the latest start time decides.
    // Process ids would not do, because they wrap around.
    pid_t newest = -1;
    for (const pid_t pid : base::sessionProcesses(sway))
        if (base::processName(pid) == "swaybg" &&
            (newest < 0 || base::processStartTime(pid) >= base::processStartTime(newest)))
            newest = pid;
    // No swaybg gives an empty map, which swayShownInstead reports as not running.
    return newest < 0 ? std::map<std::string, std::string>{} : swaybgPictures(base::processArguments(newest));
}

}  // namespace

// Looks at the outputs in order and stops at the first that swaybg names with a picture that is
// not ours. With DP-1 showing a, "*" showing b, outputs DP-1 and HDMI-A-1, and `pictures` holding
// only a, DP-1 is ours and HDMI-A-1 is passed over, so the result is empty.
std::string swayShownInstead(const std::map<std::string, std::string>& shown, const std::vector<Monitor>& outputs,
                             const std::vector<std::string>& pictures) {
    if (shown.empty()) return "no picture (its swaybg is not running)";
    const auto ours = [&](const std::string& picture) {
        return std::find(pictures.begin(), pictures.end(), picture) != pictures.end();
    };
    const auto all = shown.find("*");
    bool anyOurs = false;
    for (const Monitor& output : outputs) {
        const auto named = shown.find(output.name);
        if (named == shown.end()) {
            // An unnamed output never fails the check by itself; it can only help it, when the
            // picture for all is one of ours.
            anyOurs = anyOurs || (all != shown.end() && ours(all->second));
            continue;
        }
        if (!ours(named->second))
            return (named->second.empty() ? std::string("no picture") : named->second) + " on " + output.name;
        anyOurs = true;
    }
    // Without a match here, swaybg named none of the outputs: a named one would have returned
    // above or set anyOurs. So the picture for all is reported, with the first output standing for
    // the rest. With no outputs there is nothing to contradict the change.
    if (anyOurs || outputs.empty()) return {};
    const std::string picture = all == shown.end() ? std::string() : all->second;
    return (picture.empty() ? std::string("no picture") : picture) + " on " + outputs.front().name;
}

std::vector<Monitor> swayOutputs(const std::string& reply) {
    std::vector<Monitor> outputs;
    const std::optional<engine::json::Value> all = engine::json::parse(reply);
    // An unreadable answer gives an empty list, which monitors turns into an error.
    if (!all || !all->isArray()) return outputs;
    for (const auto& output : all->items()) {
        const engine::json::Value* rect = output.find("rect");
        const engine::json::Value* mode = output.find("current_mode");
        // An output that is switched off, or that has no place or mode, cannot show a picture and
        // is left out.
        if (!output.boolean("active", false) || !rect || !mode) continue;
        int width = static_cast<int>(mode->number("width", 0)), height = static_cast<int>(mode->number("height", 0));
        const std::string transform = output.string("transform");
        // The mode is the panel's own, before any turn: 1920 x 1080 with "90" becomes 1080 x 1920.
        // Searching for the digits also catches "flipped-90" and "flipped-270". `rect` is taken as
        // it is, since it already describes the turned output in the layout.
        if (transform.find("90") != std::string::npos || transform.find("270") != std::string::npos) std::swap(width, height);
        const ScreenRect area{static_cast<int>(rect->number("x", 0)), static_cast<int>(rect->number("y", 0)),
                              static_cast<int>(rect->number("width", 0)), static_cast<int>(rect->number("height", 0))};
        if (width > 0 && height > 0 && area.width > 0 && area.height > 0)
            outputs.push_back({output.string("name"), area, width, height});
    }
    return outputs;
}

base::Result<std::string> swayBackgroundCommand(const std::string& output, const std::string& path, const char* mode) {
    // The output name goes inside quotes too, so it has to pass the same test as the path.
    if (!carriedWhole(path) || !carriedWhole(output))
        return base::fail("sway's command language cannot carry the path " + path + " whole");
    // For DP-1 and /a b.png with "stretch" this gives: output "DP-1" bg "'/a b.png'" stretch
    // #000000
    return "output \"" + output + "\" bg \"'" + path + "'\" " + mode + " #000000";
}

std::map<std::string, std::string> swaybgPictures(const std::vector<std::string>& arguments) {
    std::map<std::string, std::string> pictures;
    std::string output;
    // Starts at 1 to skip the program's name. The bound leaves at least one argument after `i`, so
    // the ++i below stays in range.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "-o" || option == "--output") {
            output = arguments[++i];
            // emplace keeps a picture already recorded if the output is named again. The arguments
            // -o * -i /a.png -o DP-1 -c #000000 give "*" /a.png and DP-1 an empty string.
            pictures.emplace(output, "");
        } else if ((option == "-i" || option == "--image") && !output.empty()) {
            pictures[output] = arguments[++i];
        }
    }
    return pictures;
}

// Being able to connect is enough; no message is sent.
bool SwayBackend::answers(const std::string& socketPath) {
    SwayIpc ipc;
    return ipc.open(socketPath).ok();
}

base::Result<std::vector<Monitor>> SwayBackend::monitors() {
    SwayIpc ipc;
    if (base::Status opened = ipc.open(socketPath_); !opened.ok()) return opened.failure();
    const base::Result<std::string> reply = ipc.request(SwayIpc::GetOutputs, "");
    if (!reply.ok()) return reply.failure();
    std::vector<Monitor> outputs = swayOutputs(reply.value());
    if (outputs.empty()) return base::fail("sway lists no active output");
    return outputs;
}

base::Status SwayBackend::showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) {
    std::string commands;
    // Picture i belongs to monitor i; extra entries in the longer list are ignored.
    for (std::size_t i = 0; i < pictures.size() && i < monitors.size(); ++i) {
        const base::Result<std::string> command = swayBackgroundCommand(monitors[i].name, pictures[i], "stretch");
        // Nothing has been sent yet, so one refused path or name leaves every output as it was.
        if (!command.ok()) return command.failure();
        // Joined by "; ", the commands travel in one message, and the reply holds a result for
        // each.
        commands += (commands.empty() ? "" : "; ") + command.value();
    }
    return run(commands);
}

base::Status SwayBackend::apply(const std::string& picturePath, engine::Placement placement) {
    // No picture means plain black on all outputs.
    if (picturePath.empty()) return run("output * bg #000000 solid_color");
    const base::Result<std::string> command = swayBackgroundCommand("*", picturePath, swaybgMode(placement));
    if (!command.ok()) return command.failure();
    return run(command.value());
}

std::string SwayBackend::shownInstead(const std::vector<std::string>& pictures) {
    SwayIpc ipc;
    // Empty also stands for "cannot tell". Without the compositor's process id its swaybg cannot
    // be told from others.
    if (!ipc.open(socketPath_).ok() || ipc.compositorPid() <= 0) return {};
    const base::Result<std::string> reply = ipc.request(SwayIpc::GetOutputs, "");
    if (!reply.ok()) return {};
    const std::vector<Monitor> outputs = swayOutputs(reply.value());
    const auto deadline = std::chrono::steady_clock::now() + kSwaybgStart;
    // Asks every 25 ms until swaybg shows our pictures, and gives the last mismatch once the two
    // seconds are over. The check comes before the deadline test, so it runs at least once. The
    // outputs are read a single time, before the wait.
    for (;;) {
        const std::string instead = swayShownInstead(swaysSwaybg(ipc.compositorPid()), outputs, pictures);
        if (instead.empty() || std::chrono::steady_clock::now() >= deadline) return instead;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

base::Status SwayBackend::run(const std::string& commands) {
    SwayIpc ipc;
    if (base::Status opened = ipc.open(socketPath_); !opened.ok()) return opened;
    const base::Result<std::string> reply = ipc.request(SwayIpc::RunCommand, commands);
    if (!reply.ok()) return reply.failure();
    // Delivery alone is not success: sway answers a command it refused as well, so the reply has
    // to be read.
    return commandsSucceeded(reply.value());
}

}  // namespace desktop
