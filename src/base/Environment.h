#pragma once
// The process's environment, read one way.

#include <cstdlib>
#include <string>

namespace base {

/// The value of the variable `name`; empty when it is not set.
inline std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace base
