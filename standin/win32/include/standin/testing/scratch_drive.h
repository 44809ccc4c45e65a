// A directory of its own for one test, mapped to a drive letter and removed
// with everything in it.
#pragma once

#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace standin::testing {

class ScratchDrive {
public:
    explicit ScratchDrive(char letter = 'C') {
        std::string pattern = ::testing::TempDir() + "scratch_drive_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        win32::MapDrive(letter, path_);
    }
    ~ScratchDrive() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    // The machine's path of a file below the drive's root ("a/b").
    std::string Native(const std::string& relative) const { return path_ + "/" + relative; }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Native(relative)).parent_path());
        std::ofstream(Native(relative), std::ios::binary) << bytes;
    }
    void MakeDirectory(const std::string& relative) const { std::filesystem::create_directories(Native(relative)); }
    std::string Read(const std::string& relative) const {
        // Copied by the stream's buffer in one piece: the tests that include
        // this are built unoptimised, where a character-by-character copy
        // costs more than the file's making.
        std::ifstream in(Native(relative), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Native(relative)); }

private:
    std::string path_;
};

}  // namespace standin::testing
