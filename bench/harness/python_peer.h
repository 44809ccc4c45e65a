// A peer that lives in a Python process (numpy, scipy, xlrd): started once,
// it answers one request per line, so that its runs alternate with ours in
// the same run. The requests and their answers are those of
// bench/peers/peers.py; bulk data travel through files in a scratch folder
// the program owns.
#pragma once

#include <bench_harness.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef ORVIK_BENCH_PEERS
#error "ORVIK_BENCH_PEERS names the folder of peers.py"
#endif

namespace orvik_bench {

class PythonPeer {
public:
    PythonPeer() {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            // Memory numpy frees is kept for its next arrays, as ours is.
            for (const auto& [name, value] : kKeepFreedMemoryEnvironment) setenv(name, value, 1);
            const std::string script = std::string(ORVIK_BENCH_PEERS) + "/peers.py";
            execl("/usr/bin/python3", "python3", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(fromChild[0], "r");
        out_ = fdopen(toChild[1], "w");
        std::vector<double> hello;
        ok_ = Ask("hello", &hello) && !hello.empty();
    }
    ~PythonPeer() {
        if (out_ != nullptr) {
            std::fputs("quit\n", out_);
            std::fclose(out_);
        }
        if (in_ != nullptr) std::fclose(in_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;

    // Whether python3 with the peers' modules answered.
    bool Ready() const { return ok_; }

    // Sends one request line; the answer's numbers (the first is the
    // seconds of the peer's timed part) go to *numbers. False when the peer
    // failed or is gone.
    bool Ask(const std::string& request, std::vector<double>* numbers) {
        numbers->clear();
        if (in_ == nullptr || out_ == nullptr) return false;
        std::fprintf(out_, "%s\n", request.c_str());
        std::fflush(out_);
        char line[4096];
        if (std::fgets(line, sizeof line, in_) == nullptr) return false;
        if (std::string(line).rfind("error", 0) == 0) {
            std::fprintf(stderr, "peer: %s", line);
            return false;
        }
        char* p = line;
        for (;;) {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            if (end == p) break;
            numbers->push_back(v);
            p = end;
        }
        return !numbers->empty();
    }

    // The seconds of one request, or a negative value when it failed.
    double Seconds(const std::string& request) {
        std::vector<double> numbers;
        return Ask(request, &numbers) ? numbers[0] : -1.0;
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
    bool ok_ = false;
};

// A scratch folder under the system's temporary folder, removed with its
// files at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/orvik-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline bool WriteDoubles(const std::string& path, const double* data, size_t count) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(data, sizeof(double), count, f) == count;
    return std::fclose(f) == 0 && ok;
}

inline std::vector<double> ReadDoubles(const std::string& path) {
    std::vector<double> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    double buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, sizeof(double), 4096, f)) > 0) out.insert(out.end(), buffer, buffer + got);
    std::fclose(f);
    return out;
}

}  // namespace orvik_bench
