// Whole files as bytes, for the loaders' tests that copy and damage their
// fixtures, and a folder of a test's own to write them in.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace loaders_test {

// Every byte of the file; empty when it cannot be read.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes or replaces the file with exactly these bytes. A file replaced is
// removed and made anew rather than cut to nothing: the file system writes a
// truncated file out to the disk when it is closed, which the thousands of
// damaged copies a sweep writes in a row would each wait for.
inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A folder of the test's own, made fresh (mkdtemp) and removed with
// everything in it, so that two test runs on one machine never write to the
// same file.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem = "loaders") {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / (stem + "_XXXXXX")).string();
        if (!error && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace loaders_test
