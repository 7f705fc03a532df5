#pragma once
// The program's one application object, as the windows see it.

namespace framework {

class Application {
public:
    Application() { current_ = this; }
    virtual ~Application() {
        if (current_ == this) current_ = nullptr;
    }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application object, or null before it exists (in tests of single windows).
    static Application* current() { return current_; }

    /// Whether the program was started for a quiet start at log-on.
    virtual bool startedWithFlagC() const { return false; }

private:
    static inline Application* current_ = nullptr;
};

}  // namespace framework
