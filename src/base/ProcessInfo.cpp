/*
 * Answers questions about processes by reading text under /proc, keeping no state between calls.
 * One helper returns a whole file as a string, another splits the stat line into fields, and a
 * walker hands each numeric folder to a callback. A process that is gone reads as empty text,
 * which callers turn into false, 0 or an empty result rather than an error. Every answer is a
 * snapshot: a process may exit between two reads.
 */
#include "base/ProcessInfo.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

std::string readProcFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces.
std::vector<std::string> statFields(pid_t pid) {
    const std::string stat = readProcFile(pid, "stat");
    // The last ')' ends the name, which may contain one itself: "42 (a) b) S 1 7 7" leaves S, 1,
    // 7, 7, so index 0 is the state and index 3 the session.
    const auto close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest(stat.substr(close + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

template <typename Visit>
void forEachProcess(const Visit& visit) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string folder = entry.path().filename().string();
        pid_t pid = 0;
        // The number must use up the whole folder name: "123" passes, "self" does not parse, and
        // "12ab" stops early and is skipped.
        const auto [end, parsed] = std::from_chars(folder.data(), folder.data() + folder.size(), pid);
        if (parsed != std::errc{} || end != folder.data() + folder.size()) continue;
        visit(pid, entry.path());
    }
}

}  // namespace

bool processAlive(pid_t pid) {
    const auto fields = statFields(pid);
    // A zombie keeps its stat line until its parent reaps it, so having fields is not enough.
    return !fields.empty() && fields[0] != "Z" && fields[0] != "X";
}

unsigned long long processStartTime(pid_t pid) {
    const auto fields = statFields(pid);
    // starttime is field 22 of the whole line, the 20th after the command name.
    if (fields.size() < 20) return 0;
    return std::strtoull(fields[19].c_str(), nullptr, 10);
}

std::string processName(pid_t pid) {
    std::string name = readProcFile(pid, "comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

std::vector<std::string> processArguments(pid_t pid) {
    std::istringstream text(readProcFile(pid, "cmdline"));
    std::vector<std::string> arguments;
    // Each argument ends in a NUL, so an empty one between two NULs is kept and the final NUL adds
    // nothing.
    for (std::string argument; std::getline(text, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

std::vector<pid_t> sessionProcesses(pid_t member) {
    std::vector<pid_t> found;
    // session is field 6 of the whole line, the 4th after the command name.
    const auto sessionOf = [](const std::vector<std::string>& fields) { return fields.size() >= 4 ? fields[3] : ""; };
    const std::string session = sessionOf(statFields(member));
    if (session.empty()) return found;
    forEachProcess([&](pid_t pid, const std::filesystem::path&) {
        const auto fields = statFields(pid);
        // State and session come from the same read. The member itself is listed too while it
        // lives.
        if (!fields.empty() && fields[0] != "Z" && fields[0] != "X" && sessionOf(fields) == session) found.push_back(pid);
    });
    return found;
}

std::vector<pid_t> ownProcessesNamed(std::string_view name) {
    std::vector<pid_t> found;
    forEachProcess([&](pid_t pid, const std::filesystem::path& folder) {
        // The folder's owner is the process's effective user.
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::getuid()) return;
        if (processName(pid) == name) found.push_back(pid);
    });
    return found;
}

}  // namespace base
