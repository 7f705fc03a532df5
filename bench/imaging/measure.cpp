// trevanic-measure CMD ARGS...: runs the command with its output discarded and prints
// "<wall seconds> <peak resident KiB> <exit status>" on one line.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: trevanic-measure CMD ARGS...\n");
        return 2;
    }
    // The clock starts before the fork, so the time includes starting the process and loading the
    // command.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        // Redirected in the child alone, so the parent can still print its line. If the null
        // device does not open, the command keeps its normal output.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    // Unlike plain waitpid, this also gives the resource use of this child, whose ru_maxrss Linux
    // counts in KiB.
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A signal is shown as the shell shows it: signal 9 gives 137. A command that could not be
    // started gives 127. This tool itself still ends with 0.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.4f %ld %d\n", seconds, usage.ru_maxrss, code);
    return 0;
}
