#pragma once
// One private HOME for a whole test binary: the program's registry reads its
// locations once, at first use.

#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class PrivateHome : public testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<TempDir>();
        ::setenv("HOME", dir_->path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (*dir_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (*dir_ / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (*dir_ / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (*dir_ / "etc").c_str(), 1);
    }
    void TearDown() override { dir_.reset(); }

    static std::string programDir() { return std::string(std::getenv("XDG_DATA_HOME")) + "/trevanic"; }
    static std::string home() { return std::getenv("HOME"); }

private:
    std::unique_ptr<TempDir> dir_;
};

}  // namespace testsupport
