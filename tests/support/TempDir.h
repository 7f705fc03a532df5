/*
 * Makes throw-away folders, switches the process's current folder for a while, and reads and
 * writes whole files byte for byte. Both classes undo their work in the destructor, so an object
 * declared later is undone first: a CurrentFolder must be declared after the TempDir it enters.
 */
#pragma once
// A private folder for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trevanic-test-XXXXXX").string();
        // mkdtemp overwrites the X's in the buffer it gets, so the real name is in pattern only
        // after this call.
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// While it lives, `dir` is the process's current folder; afterwards the one before.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& dir) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentFolder() {
        std::error_code ec;
        std::filesystem::current_path(before_, ec);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path before_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, closed and flushed when the statement ends, so the bytes can be
    // read back at once.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testsupport
