#pragma once
// A private HOME, with its XDG folders, for tests. The program's registry takes its
// locations from these at first use, so it is made afresh whenever they change.

#include "platform/Registry.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// While it lives: HOME and the XDG folders in a new temporary folder, and the
/// program's registry made in them. Afterwards the environment is as it was, and
/// the next registry is made in that.
class ScopedHome {
public:
    ScopedHome() {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", dir_.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (dir_ / "etc").c_str(), 1);
        platform::Registry::resetInstanceForTesting();
    }
    ~ScopedHome() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
        platform::Registry::resetInstanceForTesting();
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    const std::string& home() const { return dir_.path(); }
    std::string configHome() const { return dir_ / "config"; }
    std::string dataHome() const { return dir_ / "data"; }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                 "XDG_CONFIG_DIRS"};
    TempDir dir_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

/// One private HOME for a whole test binary.
class PrivateHome : public testing::Environment {
public:
    void SetUp() override { home_ = std::make_unique<ScopedHome>(); }
    void TearDown() override { home_.reset(); }

    static std::string programDir() { return std::string(std::getenv("XDG_DATA_HOME")) + "/trevanic"; }
    static std::string home() { return std::getenv("HOME"); }

private:
    std::unique_ptr<ScopedHome> home_;
};

}  // namespace testsupport
