#pragma once
// What /proc says of a process: whether it lives, when it started, its name.

#include <string>
#include <sys/types.h>

namespace base {

/// Whether `pid` is a live (not zombie) process.
bool processAlive(pid_t pid);

/// The process's start time in clock ticks since boot, 0 when it does not exist; with
/// the pid it names one process even after the pid is reused.
unsigned long long processStartTime(pid_t pid);

/// The process's command name (/proc/PID/comm), empty when it does not exist.
std::string processName(pid_t pid);

}  // namespace base
