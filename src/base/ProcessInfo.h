#pragma once
// What /proc says of a process: whether it lives, when it started, its name, its
// arguments; and which of this user's processes run a given program.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace base {

/// Whether `pid` is a live (not zombie) process.
bool processAlive(pid_t pid);

/// The process's start time in clock ticks since boot, 0 when it does not exist; with
/// the pid it names one process even after the pid is reused.
unsigned long long processStartTime(pid_t pid);

/// The process's command name (/proc/PID/comm), empty when it does not exist.
std::string processName(pid_t pid);

/// The process's arguments (/proc/PID/cmdline), its program first; empty when it does not
/// exist or is a zombie.
std::vector<std::string> processArguments(pid_t pid);

/// The live processes, of any user, in the session of `member` (which they may have been
/// started into by a double fork that left them no parent of ours), in /proc's order.
std::vector<pid_t> sessionProcesses(pid_t member);

/// This user's processes whose command name is `name` (at most 15 bytes, as the kernel
/// keeps it), in /proc's order.
std::vector<pid_t> ownProcessesNamed(std::string_view name);

}  // namespace base
