// A directory of its own for one test, removed with everything in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = ::testing::TempDir() + "win32_scratch_XXXXXX";
        // mkdtemp fills in the six X's in place, so it needs the string's own writable buffer. On
        // failure path_ stays empty.
        char* made = mkdtemp(pattern.data());
        if (made != nullptr) path_ = made;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // An empty path means nothing was made, so nothing is removed. The error_code form keeps a
        // failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same directory a second time, possibly while the first object still
    // uses it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file of this machine, making its directories.
    void Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
        std::ofstream(*this / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, so use Exists to tell the two
        // apart.
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }

private:
    std::string path_;
};
