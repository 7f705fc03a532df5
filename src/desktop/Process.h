#pragma once
// Starting helper programs from an argument vector, never through a shell, so no
// byte of a path can change what is run.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktop {

/// The full path of `program` found along PATH, or empty.
std::string findProgram(const std::string& program);

struct ProgramRun {
    bool started = false;
    int exitCode = -1;      // -1 when killed by a signal or timed out
    bool timedOut = false;
    std::string errorOutput;  // what it wrote to stderr (at most 4 KiB)
    std::string error;        // why it could not be started
};

/// Runs `argv` (argv[0] a full path) to its end, killing it after `timeout`.
ProgramRun runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

struct DetachedStart {
    pid_t pid = -1;      // the program's process id
    std::string error;   // why it could not be started
};

/// Starts `argv` (argv[0] a full path) in a session of its own that outlives us:
/// a double fork, so nobody here has to reap it. Its stdout and stderr go to `logPath`.
DetachedStart startDetached(const std::vector<std::string>& argv, const std::string& logPath);

struct WatchedStart {
    pid_t pid = -1;      // the program's process id; ours to reap with finishWatched
    int endFd = -1;      // readable once the program has ended (a pidfd); -1 when it cannot be watched
    std::string error;   // why it could not be started
};

/// Starts `argv` (argv[0] a full path) in a session of its own, as startDetached does,
/// but as our child, so that its exit status can be learnt: wait for `endFd` to become
/// readable, then call finishWatched. Its output is thrown away.
WatchedStart startWatched(const std::vector<std::string>& argv);

/// Reaps a program of startWatched and closes its `endFd`; its exit code, or -1 when a
/// signal ended it. Waits for it when it still runs.
int finishWatched(WatchedStart& start);

/// Whether `pid` is a live (not zombie) process.
bool processAlive(pid_t pid);

/// The process's start time in clock ticks since boot, 0 when it does not exist; with
/// the pid it names one process even after the pid is reused.
unsigned long long processStartTime(pid_t pid);

/// The process's command name (/proc/PID/comm), empty when it does not exist.
std::string processName(pid_t pid);

}  // namespace desktop
