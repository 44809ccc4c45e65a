// Loads a 4000 x 4000 double matrix (MARVO_BENCH_SIZE sets another size) written by scipy.io.savemat, as a
// level-4 and as a level-5 file, with both readers and several shapes, and
// times scipy.io.loadmat on the same files. Not a test: run it by hand.
//
// The files are made in a temporary folder at run time and removed after.
// This program is built for i386; where the kernel cannot run i386 programs
// it runs under qemu's user-mode emulator, which makes its times several
// times longer than native ones, while Python runs natively.
#include "fake_host.h"
#include "marvo_operation.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The matrix's rows and columns; MARVO_BENCH_SIZE changes it.
int MatrixSize() {
    const char* size = std::getenv("MARVO_BENCH_SIZE");
    return size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : 4000;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs the operation once and answers its time in seconds (negative on an
// error).
double TimeMarvo(const std::string& command) {
    marvo::testing::FakeHost host;
    marvo::MarvoState state(host);
    host.SetCommand(command);
    auto start = std::chrono::steady_clock::now();
    int32_t result = marvo::MarvoOperation(state);
    double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (result != 0) {
        std::fprintf(stderr, "%s: error %d\n", command.c_str(), int(result));
        return -1;
    }
    return seconds;
}

}  // namespace

int main() {
    const int kSize = MatrixSize();
    fs::path dir = fs::temp_directory_path() / "marvo-benchmark";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string script =
        "import time, numpy as np, scipy.io as sio\n"
        "a = np.random.default_rng(1).standard_normal((" + std::to_string(kSize) + ", " +
        std::to_string(kSize) + "))\n"
        "for name, fmt in (('big4.mat', '4'), ('big5.mat', '5')):\n"
        "    path = '" + dir.string() + "/' + name\n"
        "    sio.savemat(path, {'a': a}, format=fmt)\n"
        "    best = min((lambda t: (sio.loadmat(path), time.perf_counter() - t)[1])(time.perf_counter()) for _ in range(3))\n"
        "    print('%-32s %8.3f s' % ('scipy.io.loadmat ' + name, best))\n";
    fs::path scriptPath = dir / "make.py";
    {
        FILE* f = std::fopen(scriptPath.c_str(), "w");
        if (f == nullptr) return 1;
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    std::printf("%d x %d doubles (%.0f MB a file)\n", kSize, kSize, kSize * double(kSize) * 8 / 1e6);
    if (std::system(("/usr/bin/python3 " + scriptPath.string()).c_str()) != 0) return 1;

    // A fresh host first: its start clears the drive map.
    standin::TheHost().Reset();
    standin::win32::MapDrive('T', dir.string());
    struct Case { const char* label; const char* command; };
    const Case cases[] = {
        {"Marvo level 4, columns (/D=0)", "/D=0/O/Q \"T:big4.mat\""},
        {"Marvo level 4, rows (/D=0/R)", "/D=0/O/Q/R \"T:big4.mat\""},
        {"Marvo level 4, one wave (/M=1)", "/D=0/O/Q/M=1 \"T:big4.mat\""},
        {"Marvo level 4, matrix (/M=2)", "/D=0/O/Q/M=2 \"T:big4.mat\""},
        {"Marvo level 5, columns", "/O/Q \"T:big5.mat\""},
        {"Marvo level 5, matrix (/M=2)", "/O/Q/M=2 \"T:big5.mat\""},
        {"Marvo level 5, transposed (/M=3)", "/O/Q/M=3 \"T:big5.mat\""},
        {"Marvo level 5 reading big4.mat", "/O/Q/M=2 \"T:big4.mat\""},
    };
    // MARVO_BENCH_ONLY=text runs only the cases whose label holds the text.
    const char* only = std::getenv("MARVO_BENCH_ONLY");
    for (const Case& c : cases) {
        if (only != nullptr && std::strstr(c.label, only) == nullptr) continue;
        std::printf("%-32s %8.3f s\n", c.label, TimeMarvo(c.command));
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return 0;
}
