/*
 * Starts programs in three ways and reads /proc about running ones. runProgram blocks until its
 * program ends or times out; startDetached forks twice so that init or a subreaper does the
 * reaping; startWatched forks once and leaves a child that the caller must hand to finishWatched.
 * Both forking starters learn of a failed exec through a close-on-exec pipe: an errno arrives if
 * it fails, end of file if it succeeds. The /proc readers keep no state, and a process that is
 * gone yields empty text.
 */
#include "desktop/Process.h"

#include "base/Io.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace desktop {
namespace {

// The pointers borrow the strings' own storage, so `argv` must stay alive and unchanged until the
// exec; the final null is what ends the list for execve and posix_spawn.
std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads exactly `size` bytes unless the pipe closes first; returns the count read.
size_t readUpTo(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        // End of file and a real error both end the loop, so callers can only tell success by
        // comparing the count with the size.
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

std::string readProcFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces.
std::vector<std::string> statFields(pid_t pid) {
    const std::string stat = readProcFile(pid, "stat");
    // The last parenthesis ends the name even if the name holds some itself: from `7 (a) b) S 1`
    // the fields are S and 1.
    const auto close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest(stat.substr(close + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

}  // namespace

std::string findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // `<=` lets a trailing colon count as one more, empty entry: for `/bin:` the second turn
    // starts at 5, the string's size, and tries the current directory.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + program;
        struct stat st {};
        // Directories can pass the X_OK test too, so only a regular file counts.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

ProgramRun runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    ProgramRun run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.error = std::string("Cannot make a pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // Both outputs share the pipe, so errorOutput also receives what the program writes to stdout.
    // The copies made here lose close-on-exec, while the original pipe ends close in the program.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t pid = -1;
    auto pointers = argvPointers(argv);
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our write end must go before reading starts, or the pipe would never report end of file.
    closeFd(pipeFds[1]);
    if (rc != 0) {
        closeFd(pipeFds[0]);
        run.error = "Cannot start " + argv[0] + ": " + std::strerror(rc);
        return run;
    }
    run.started = true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The time left is computed afresh each turn, so interruptions and output do not extend
        // the deadline; less than a whole millisecond truncates to 0 and counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd pfd{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[1024];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the program closed its output: it is ending
        // Past the cap the output is still read but dropped, so a talkative program does not block
        // on a full pipe.
        if (run.errorOutput.size() < 4096) run.errorOutput.append(buffer, static_cast<size_t>(got));
    }
    closeFd(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

DetachedStart startDetached(const std::vector<std::string>& argv, const std::string& logPath) {
    DetachedStart start;
    // Everything the children need is prepared here: after fork only async-signal-safe calls run.
    auto pointers = argvPointers(argv);
    int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (logFd < 0) {
        start.error = "Cannot write " + logPath + ": " + std::strerror(errno);
        return start;
    }
    int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int pidPipe[2] = {-1, -1};   // the middle process reports the program's pid, or -errno
    int execPipe[2] = {-1, -1};  // the program reports errno if exec fails; closes on success
    if (nullFd < 0 || ::pipe2(pidPipe, O_CLOEXEC) != 0 || ::pipe2(execPipe, O_CLOEXEC) != 0) {
        start.error = std::string("Cannot prepare to start a program: ") + std::strerror(errno);
        for (int* fd : {&logFd, &nullFd, &pidPipe[0], &pidPipe[1], &execPipe[0], &execPipe[1]}) closeFd(*fd);
        return start;
    }
    // The middle process exits right after its own fork, which orphans the program, so waiting for
    // it below takes only a moment.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(nullFd, 0);
            ::dup2(logFd, 1);
            ::dup2(logFd, 2);
            ::execve(pointers[0], pointers.data(), environ);
            const int err = errno;
            base::writeAll(execPipe[1], &err, sizeof err);
            ::_exit(127);
        }
        // One number carries both outcomes: positive is a pid, negative an errno, so a fork that
        // fails with EAGAIN arrives as -EAGAIN.
        const pid_t reported = child < 0 ? -errno : child;
        base::writeAll(pidPipe[1], &reported, sizeof reported);
        ::_exit(0);
    }
    const int forkErr = errno;
    for (int* fd : {&logFd, &nullFd, &pidPipe[1], &execPipe[1]}) closeFd(*fd);
    pid_t child = 0;
    int execErr = 0;
    if (middle > 0) {
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {}
        if (readUpTo(pidPipe[0], &child, sizeof child) != sizeof child) child = -ECHILD;
        // A successful exec closes the pipe with nothing written, so a short read means that the
        // program runs.
        if (child > 0 && readUpTo(execPipe[0], &execErr, sizeof execErr) != sizeof execErr) execErr = 0;
    } else {
        child = -forkErr;
    }
    closeFd(pidPipe[0]);
    closeFd(execPipe[0]);
    if (child <= 0 || execErr != 0) {
        start.error = "Cannot start " + argv[0] + ": " + std::strerror(execErr ? execErr : -child);
        return start;
    }
    start.pid = child;
    return start;
}

WatchedStart startWatched(const std::vector<std::string>& argv) {
    WatchedStart start;
    auto pointers = argvPointers(argv);
    int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int execPipe[2] = {-1, -1};  // the program reports errno if exec fails; closes on success
    if (nullFd < 0 || ::pipe2(execPipe, O_CLOEXEC) != 0) {
        start.error = std::string("Cannot prepare to start a program: ") + std::strerror(errno);
        for (int* fd : {&nullFd, &execPipe[0], &execPipe[1]}) closeFd(*fd);
        return start;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::dup2(nullFd, 0);
        ::dup2(nullFd, 1);
        ::dup2(nullFd, 2);
        ::execve(pointers[0], pointers.data(), environ);
        const int err = errno;
        base::writeAll(execPipe[1], &err, sizeof err);
        ::_exit(127);
    }
    const int forkErr = errno;
    for (int* fd : {&nullFd, &execPipe[1]}) closeFd(*fd);
    int execErr = 0;
    if (child > 0 && readUpTo(execPipe[0], &execErr, sizeof execErr) != sizeof execErr) execErr = 0;
    closeFd(execPipe[0]);
    if (child < 0 || execErr != 0) {
        // A child whose exec failed is still ours; it is reaped here because the caller gets pid
        // -1 and could not do it.
        if (child > 0) while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
        start.error = "Cannot start " + argv[0] + ": " + std::strerror(child < 0 ? forkErr : execErr);
        return start;
    }
    start.pid = child;
    // If the kernel refuses a pidfd, endFd is -1 but the program runs on, and finishWatched must
    // still be called.
    start.endFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    return start;
}

int finishWatched(WatchedStart& start) {
    closeFd(start.endFd);
    if (start.pid <= 0) return -1;
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(start.pid, &status, 0)) < 0 && errno == EINTR) {}
    // Forgetting the pid makes a second call return -1 instead of waiting for a process that may
    // since have reused the number.
    start.pid = -1;
    return reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool processAlive(pid_t pid) {
    const auto fields = statFields(pid);
    // The first field after the name is the state letter: Z is a zombie, X a dead process.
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

}  // namespace desktop
