// Start-up of the application object in this process, while another process holds
// the single-instance lock.
#include "app/Wallpaper.h"
#include "support/ModalWatcher.h"
#include "support/PrivateHome.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SingleInstance.h"

namespace {
// Registering from a namespace-scope initialiser puts the private home in place before the first
// test runs; gtest owns the object.
const auto* const kHome = testing::AddGlobalTestEnvironment(new testsupport::PrivateHome);
}

TEST(Startup, ASecondCopySaysSoBeforeAnyWindowAndReturns) {
    testsupport::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // The child writes its byte after taking the lock, so the blocking read below keeps
    // InitInstance from running too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = ::fork();
    if (first == 0) {
        // Held while the child sleeps in pause(), until the parent's SIGKILL.
        platform::InstanceLock lock(app::kInstanceMutexName);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    testsupport::ModalWatcher boxes;
    app::CWallpaperApp theApp;
    // If the parser ran, "-c" would set m_bStartedWithFlagC, so the false flag checked below shows
    // that InitInstance returned before it.
    const char* argv[] = {"trevanic", "-c"};
    EXPECT_FALSE(theApp.InitInstance(2, argv));
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);

    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().front(), "Trevanic is already running");
    EXPECT_EQ(boxes.titles().front(), "Trevanic");
    EXPECT_EQ(boxes.icons().front(), QMessageBox::NoIcon);
    EXPECT_EQ(boxes.buttonCounts().front(), 1);
    EXPECT_FALSE(theApp.m_bStartedWithFlagC) << "the command line is never parsed";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->windowTitle(), "Trevanic") << "no window of the program";
}
