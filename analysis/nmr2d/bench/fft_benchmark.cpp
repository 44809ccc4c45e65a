// Times qel_mft on a 1024 x 1024 matrix pair, called through the host
// stand-in on real waves, beside numpy's FFT of the same lines (with the
// transform's half swap and scaling) run by /usr/bin/python3. Not a test.
//
//     build/bin/bidim_fft_benchmark [repeats]
//
// Where the kernel cannot run i386 programs this one runs under qemu's
// user-mode emulator while python runs natively: the ratio includes that.
#include <orvik/host_record.h>
#include <standin/host.h>
#include <standin/waves.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kN = 1024;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The best of `repeats` runs of qel_mft with this selector and direction -1.
double TimeMft(standin::Plugin& plugin, int index, double selector, int repeats) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        std::vector<double> values(size_t(kN) * kN);
        uint64_t state = 12345 + uint64_t(r);
        for (double& v : values) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            v = double(state >> 11) / 9007199254740992.0 - 0.5;
        }
        standin::Wave& re = standin::MakeWave("re", values, standin::num_type::kFloat64, {kN, kN, 0, 0});
        standin::Wave& im = standin::MakeWave("im", values, standin::num_type::kFloat64, {kN, kN, 0, 0});
        auto start = std::chrono::steady_clock::now();
        standin::FunctionResult result = standin::TheHost().CallFunction(
            plugin, index,
            {standin::FunctionArg::WaveArg(re.Block()), standin::FunctionArg::WaveArg(im.Block()),
             standin::FunctionArg::Num(selector), standin::FunctionArg::Num(-1)});
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
        if (result.error != 0) std::fprintf(stderr, "qel_mft answered %d\n", int(result.error));
    }
    return best;
}

// numpy's best time for the same transforms along each axis, or a negative
// value when python or numpy is missing.
bool NumpyTimes(int repeats, double* alongRows, double* alongColumns) {
    const std::string script =
        "import timeit, numpy as np\n"
        "n = 1024\n"
        "z = np.random.default_rng(1).random((n, n)) + 1j * np.random.default_rng(2).random((n, n))\n"
        "def f(axis):\n"
        "    return np.fft.fft(np.fft.ifftshift(z, axes=axis), axis=axis) / n\n"
        "r = min(timeit.repeat(lambda: f(1), number=1, repeat=" + std::to_string(repeats) + "))\n"
        "c = min(timeit.repeat(lambda: f(0), number=1, repeat=" + std::to_string(repeats) + "))\n"
        "print(r, c)\n";
    const std::string command = "/usr/bin/python3 -c '" + script + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    int read = std::fscanf(pipe, "%lf %lf", alongRows, alongColumns);
    return pclose(pipe) == 0 && read == 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    standin::Host& host = standin::TheHost();
    host.Reset();
    standin::Plugin& plugin = host.Load("bidim", ORVIK_PLUGIN_DIR);
    int index = -1;
    for (size_t i = 0; i < plugin.functions.size(); ++i)
        if (plugin.functions[i].name == "qel_mft") index = int(i);
    if (index < 0) {
        std::fprintf(stderr, "libbidim.so has no qel_mft\n");
        return 1;
    }

    const double rows = TimeMft(plugin, index, 1, repeats);     // along dimension 1, stride N0
    const double columns = TimeMft(plugin, index, 2, repeats);  // along dimension 0, contiguous
    std::printf("qel_mft 1024 x 1024, best of %d\n", repeats);
    std::printf("  along dimension 1 (rows):    %8.3f s\n", rows);
    std::printf("  along dimension 0 (columns): %8.3f s\n", columns);
    double npRows = 0, npColumns = 0;
    if (NumpyTimes(repeats, &npRows, &npColumns)) {
        std::printf("numpy (native), same transforms\n");
        std::printf("  along rows:    %8.3f s   ratio %.1f\n", npRows, rows / npRows);
        std::printf("  along columns: %8.3f s   ratio %.1f\n", npColumns, columns / npColumns);
    } else {
        std::printf("numpy not available through /usr/bin/python3: no comparison\n");
    }
    host.Reset();
    return 0;
}
