#pragma once
// The application object: one copy per session, the start-up flag, the main window.

#include "framework/Application.h"

namespace app {

class CWallpaperApp : public framework::Application {
public:
    /// True when the command line carried the flag c; set once, before the main window exists.
    bool m_bStartedWithFlagC = false;

    bool startedWithFlagC() const override { return m_bStartedWithFlagC; }

    /// Runs the program; a second copy says so and returns at once. Returns false,
    /// so that the program then ends (with status 0), in both cases.
    bool InitInstance(int argc, const char* const* argv);
};

/// The name of the lock by which copies of the program know each other.
inline constexpr const char* kInstanceMutexName = "something_unique_to_the_system";

}  // namespace app
