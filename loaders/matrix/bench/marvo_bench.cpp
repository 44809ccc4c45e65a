// Marvo loading a square matrix of doubles (4000 x 4000; MARVO_BENCH_SIZE
// sets another side) written by scipy.io.savemat, through the host stand-in
// as the host runs the operation: the level-4 reader's column path (/D=0),
// its matrix wave (/M=2) and transposed matrix wave (/M=3), and the level-5
// reader's matrix wave, beside scipy.io.loadmat of the same files.
//
// The plug-in and the host stand-in are i386 only, so this program runs
// under the emulator where the kernel cannot run i386 programs, and its
// ratios to loadmat (native) are labelled so; the ratio of /M=2 to the
// column path compares like with like.
#include <bench_harness.h>
#include <python_peer.h>

#include <standin/host.h>
#include <standin/waves.h>
#include <standin/win32.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

int MatrixSide() {
    const char* size = std::getenv("MARVO_BENCH_SIZE");
    return size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : 4000;
}

// Runs the command and answers its seconds (negative when it failed).
double TimeMarvo(const std::string& command) {
    standin::Host& host = standin::TheHost();
    const auto start = Clock::now();
    const standin::CommandOutcome outcome = host.Execute(command);
    const double seconds = SecondsSince(start);
    if (outcome.code != 0) {
        std::fprintf(stderr, "%s: error %d\n", command.c_str(), int(outcome.code));
        return -1.0;
    }
    return seconds;
}

// Whether wave `name` holds the matrix (column by column in `raw`), or its
// transpose.
bool HoldsMatrix(const char* name, const std::vector<double>& raw, int side, bool transposed) {
    standin::Wave* wave = standin::LookUpWave(name);
    if (wave == nullptr || size_t(wave->PointCount()) != raw.size()) return false;
    const std::vector<double> values = wave->Values();
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const size_t in = size_t(r) + size_t(c) * size_t(side);
            const size_t out = transposed ? size_t(c) + size_t(r) * size_t(side) : in;
            if (values[out] != raw[in]) return false;
        }
    return true;
}

}  // namespace

int main() {
    const int side = MatrixSide();
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer scipy;
    if (!scipy.Ready()) {
        std::printf("scipy: /usr/bin/python3 with scipy is needed\n");
        return 1;
    }
    const std::string sideText = std::to_string(side);
    std::vector<double> ignored;
    for (const char* level : {"4", "5"}) {
        const std::string request = "savemat " + scratch.File(std::string("big") + level + ".mat") + " " + level + " " +
                                    sideText + " " + sideText + " " + scratch.File("raw.f64");
        if (!scipy.Ask(request, &ignored)) return 1;
    }
    const std::vector<double> raw = ReadDoubles(scratch.File("raw.f64"));

    standin::Host& host = standin::TheHost();
    host.Reset();
    standin::win32::MapDrive('T', scratch.Path());
    if (host.Load("marvo", ORVIK_PLUGIN_DIR).record == nullptr) {
        std::printf("libmarvo.so could not be loaded from %s\n", ORVIK_PLUGIN_DIR);
        return 1;
    }
    const std::string size = sideText + "x" + sideText;
    int failures = 0;
    auto marvo = [&](const char* command) { return [command] { return TimeMarvo(command); }; };
    auto loadmat = [&](const char* file) {
        const std::string request = "loadmat " + scratch.File(file) + " a";
        return [&scipy, request] { return scipy.Seconds(request); };
    };
    {
        // Level 4: the three paths and loadmat, in turn.
        const std::vector<Timing> t = Alternate(
            rounds, {marvo("Marvo/D=0/O/Q \"T:big4.mat\""), marvo("Marvo/D=0/O/Q/M=2 \"T:big4.mat\""),
                     marvo("Marvo/D=0/O/Q/M=3 \"T:big4.mat\""), loadmat("big4.mat")});
        host.Execute("Marvo/D=0/O/Q/M=2 \"T:big4.mat\"");
        const bool matrix = HoldsMatrix("a", raw, side, false);
        host.Execute("Marvo/D=0/O/Q/M=3 \"T:big4.mat\"");
        const bool transposed = HoldsMatrix("a", raw, side, true);
        failures += !matrix + !transposed;
        PrintRow({"Marvo level 4 /M=2", size, t[1], "Marvo level 4 columns", t[0], matrix, "both emulated"});
        PrintRow({"Marvo level 4 /M=2", size, t[1], "scipy.io.loadmat", t[3], matrix, "Marvo emulated, loadmat native"});
        PrintRow({"Marvo level 4 /M=3", size, t[2], "scipy.io.loadmat", t[3], transposed,
                  "Marvo emulated, loadmat native"});
    }
    {
        const std::vector<Timing> t =
            Alternate(rounds, {marvo("Marvo/O/Q/M=2 \"T:big5.mat\""), loadmat("big5.mat")});
        host.Execute("Marvo/O/Q/M=2 \"T:big5.mat\"");
        const bool matrix = HoldsMatrix("a", raw, side, false);
        failures += !matrix;
        PrintRow({"Marvo level 5 /M=2", size, t[0], "scipy.io.loadmat", t[1], matrix, "Marvo emulated, loadmat native"});
    }
    host.Reset();
    return failures == 0 ? 0 : 1;
}
