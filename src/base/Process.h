#pragma once
// Starting helper programs from an argument vector, never through a shell, so no
// byte of a path can change what is run.

#include "base/Fd.h"
#include "base/Result.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace base {

/// The full path of `program` found along PATH, or empty.
std::string findProgram(const std::string& program);

struct ProgramRun {
    int exitCode = -1;        // -1 when killed by a signal or timed out
    bool timedOut = false;
    std::string errorOutput;  // what it wrote to stdout and stderr (at most 4 KiB)
};

/// Runs `argv` (argv[0] a full path) to its end, killing it after `timeout`; fails
/// only when it could not be started.
Result<ProgramRun> runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

/// Starts `argv` (argv[0] a full path) in a session of its own that outlives us:
/// a double fork, so nobody here has to reap it. Its stdout and stderr go to `logPath`.
/// The program's process id.
Result<pid_t> startDetached(const std::vector<std::string>& argv, const std::string& logPath);

/// Starts `argv` (argv[0] a full path) as our child in a session of its own, its stdout and
/// stderr to `logPath`: a helper that may outlive us (swaybg), which endHelper ends and reaps.
Result<pid_t> startHelper(const std::vector<std::string>& argv, const std::string& logPath);

/// Ends the helper `pid` (SIGTERM, SIGKILL after two seconds) and, when it is our child, reaps
/// it, so no zombie is left.
void endHelper(pid_t pid);

struct WatchedProgram {
    pid_t pid = -1;  // the program's process id; ours to reap with finishWatched
    Fd endFd;        // readable once the program has ended (a pidfd); invalid when it cannot be watched
};

/// Starts `argv` (argv[0] a full path) in a session of its own, as startDetached does,
/// but as our child, so that its exit status can be learnt: wait for `endFd` to become
/// readable, then call finishWatched. Its output is thrown away.
Result<WatchedProgram> startWatched(const std::vector<std::string>& argv);

/// Reaps a program of startWatched and closes its `endFd`; its exit code, or -1 when a
/// signal ended it. Waits for it when it still runs.
int finishWatched(WatchedProgram& program);

}  // namespace base
