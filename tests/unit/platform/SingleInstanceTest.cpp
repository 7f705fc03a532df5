/*
 * Checks the lock that tells a second start of the program that a first is running. Forked
 * children play the other process and answer through their exit status, while the runtime
 * directory points at a temporary folder to keep real locks out.
 */
#include "platform/SingleInstance.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using platform::InstanceLock;

TEST(InstanceLock, SecondHolderIsToldTheFirstExists) {
    testsupport::TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);

    InstanceLock first("trevanic-test-lock");
    ASSERT_TRUE(first.valid());
    EXPECT_FALSE(first.alreadyExists());

    // Another process sees the lock taken; after we let go, it is free again.
    auto otherProcessSeesIt = [] {
        // The child leaves through _exit, so neither the test runner nor the destructor of its
        // copy of the first lock runs there.
        const pid_t child = ::fork();
        if (child == 0) {
            InstanceLock second("trevanic-test-lock");
            ::_exit(second.alreadyExists() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WEXITSTATUS(status) == 1;
    };
    EXPECT_TRUE(otherProcessSeesIt());
    first.close();
    EXPECT_FALSE(otherProcessSeesIt());
}

TEST(InstanceLock, ProgramsWeStartDoNotInheritIt) {
    testsupport::TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    InstanceLock lock("trevanic-inherit");
    ASSERT_TRUE(lock.valid());
    // A child that execs keeps no descriptor to the lock file.
    const std::string probe = "ls -l /proc/self/fd | grep -c trevanic-inherit.lock";
    // A fork alone copies open descriptors; only exec drops those marked for closing. The shell
    // exits with 1 if the lock file is listed, and 2 means exec failed, so only 0 passes.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", (probe + " >/dev/null && exit 1 || exit 0").c_str(), nullptr);
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
