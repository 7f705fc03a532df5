/*
 * Starts programs with fork and exec, and reaps those that stay our children. Every starter goes
 * through launch, choosing where the output goes and which Session applies; launch returns a pid
 * only once exec has succeeded, so a program that cannot be run shows up as a failed start.
 * runProgram waits and reaps by itself. A pid from startHelper is meant for endHelper and a
 * program from startWatched for finishWatched, while startDetached leaves nothing to reap.
 */
#include "base/Process.h"

#include "base/Io.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace base {
namespace {

// Where the started program sits among the processes.
enum class Session {
    Ours,      // our child, in our session
    Own,       // our child, in a session of its own
    Detached,  // a session of its own, a child of nobody here (double fork)
};

std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    // The pointers borrow the strings' memory, so `argv` must stay unchanged until exec.
    for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Reads exactly `size` bytes unless the pipe closes first; returns the count read.
size_t readUpTo(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

// In a child just forked: stdin from `nullFd`, stdout and stderr to `outFd`, then the
// program. Only async-signal-safe calls; exec's errno goes down `report`.
[[noreturn]] void execInChild(char* const* argv, int nullFd, int outFd, int report) {
    ::dup2(nullFd, 0);
    ::dup2(outFd, 1);
    ::dup2(outFd, 2);
    ::execve(argv[0], argv, environ);
    // Reached only when execve failed, since on success it does not return.
    const int err = errno;
    writeAll(report, &err, sizeof err);
    ::_exit(127);
}

// The one way a program is started: from its argument vector, stdin from /dev/null,
// stdout and stderr to `outFd`. Its process id, once it runs (exec succeeded).
Result<pid_t> launch(const std::vector<std::string>& argv, int outFd, Session session) {
    // Everything the children need is prepared here: after fork only async-signal-safe calls run.
    auto pointers = argvPointers(argv);
    Fd nullFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    // -1 marks a pipe that was not made, so the Fd objects below have nothing to close for it.
    int pidPipe[2] = {-1, -1};   // the middle process reports the program's pid, or -errno
    int execPipe[2] = {-1, -1};  // the program reports errno if exec fails; closes on success
    const bool prepared = nullFd.valid() && ::pipe2(execPipe, O_CLOEXEC) == 0 &&
                          (session != Session::Detached || ::pipe2(pidPipe, O_CLOEXEC) == 0);
    // Saved at once, before later calls can change errno.
    const int prepareErr = errno;
    Fd pidRead(pidPipe[0]), pidWrite(pidPipe[1]), execRead(execPipe[0]), execWrite(execPipe[1]);
    if (!prepared) return fail(prepareErr, std::string("Cannot prepare to start a program: ") + std::strerror(prepareErr));

    const pid_t forked = ::fork();
    if (forked == 0) {
        if (session != Session::Ours) ::setsid();
        // execInChild does not return, so only the middle process of a detached start goes on to
        // the second fork.
        if (session != Session::Detached) execInChild(pointers.data(), nullFd.get(), outFd, execWrite.get());
        const pid_t child = ::fork();
        if (child == 0) execInChild(pointers.data(), nullFd.get(), outFd, execWrite.get());
        // One number carries both outcomes: a positive pid, or the negated errno of the second
        // fork.
        const pid_t reported = child < 0 ? -errno : child;
        writeAll(pidWrite.get(), &reported, sizeof reported);
        ::_exit(0);
    }
    const int forkErr = errno;
    // Our copies of the write ends must go before we read: a pipe reports its end only when every
    // writer has closed it, and the reads below would otherwise wait for ever.
    pidWrite.reset();
    execWrite.reset();
    pid_t child = forked < 0 ? -forkErr : forked;
    if (forked > 0 && session == Session::Detached) {
        // The middle process exits right after reporting, so this wait is short; its death leaves
        // the program without a parent here.
        reap(forked);
        if (readUpTo(pidRead.get(), &child, sizeof child) != sizeof child) child = -ECHILD;
    }
    int execErr = 0;
    // A successful exec closes the pipe with nothing written, so a short read means the program
    // runs; a full int is the errno of a failed exec.
    if (child > 0 && readUpTo(execRead.get(), &execErr, sizeof execErr) != sizeof execErr) execErr = 0;
    // A child whose exec failed has still to be reaped, except when detached, as it is then not
    // our child.
    if (child > 0 && execErr != 0 && session != Session::Detached) reap(child);
    if (child <= 0 || execErr != 0) {
        // If fork failed with EAGAIN (11), `child` is -11 and `execErr` 0, so the error given is
        // 11.
        const int err = execErr ? execErr : -child;
        return fail(err, "Cannot start " + argv[0] + ": " + std::strerror(err));
    }
    return child;
}

}  // namespace

std::string findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // The last entry has no colon after it: find gives npos, which min turns into the length
        // of the string.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        // An empty PATH entry means the current folder, so ":/usr/bin" tries "./" first.
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + program;
        struct stat st {};
        // Folders usually carry the execute bit too, so access alone would accept one.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

Result<ProgramRun> runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return failFromErrno("Cannot make a pipe");
    Fd output(pipeFds[0]), input(pipeFds[1]);
    const Result<pid_t> started = launch(argv, input.get(), Session::Ours);
    // While we held the write end ourselves, the read below could never see the end of the output.
    input.reset();
    if (!started.ok()) return started.failure();
    const pid_t pid = started.value();
    ProgramRun run;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Worked out afresh each round, so neither interruptions nor steady output stretch the
        // timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd pfd{output.get(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[1024];
        const ssize_t got = ::read(output.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the program closed its output: it is ending
        // Output past the limit is still read and dropped; left in the pipe, it would fill it and
        // block the program.
        if (run.errorOutput.size() < 4096) run.errorOutput.append(buffer, static_cast<size_t>(got));
    }
    output.reset();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // After a timeout or a death by signal, exitCode keeps its initial -1.
    if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

Result<pid_t> startDetached(const std::vector<std::string>& argv, const std::string& logPath) {
    const Fd log(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!log) return failFromErrno("Cannot write " + logPath);
    // Our descriptor closes on return; the program keeps its own copies as stdout and stderr.
    return launch(argv, log.get(), Session::Detached);
}

Result<pid_t> startHelper(const std::vector<std::string>& argv, const std::string& logPath) {
    const Fd log(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!log) return failFromErrno("Cannot write " + logPath);
    return launch(argv, log.get(), Session::Own);
}

void endHelper(pid_t pid) {
    // kill takes 0 as our whole process group and -1 as every process we may signal, so such
    // values must not reach it.
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        // WNOHANG returns 0 while the helper still runs, which leads to another round 10 ms later
        // until the deadline.
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR)) return;  // reaped, or not our child
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    reap(pid);
}

Result<WatchedProgram> startWatched(const std::vector<std::string>& argv) {
    const Fd discard(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!discard) return failFromErrno("Cannot prepare to start a program");
    const Result<pid_t> started = launch(argv, discard.get(), Session::Own);
    if (!started.ok()) return started.failure();
    WatchedProgram program;
    program.pid = started.value();
    // If pidfd_open fails, its -1 leaves `endFd` invalid, but the program runs on and still has to
    // be reaped through its pid.
    program.endFd.reset(static_cast<int>(::syscall(SYS_pidfd_open, program.pid, 0)));
    return program;
}

int finishWatched(WatchedProgram& program) {
    program.endFd.reset();
    if (program.pid <= 0) return -1;
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(program.pid, &status, 0)) < 0 && errno == EINTR) {}
    // Once reaped, the number may be given to another process; with -1 here a second call returns
    // at once.
    program.pid = -1;
    return reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace base
