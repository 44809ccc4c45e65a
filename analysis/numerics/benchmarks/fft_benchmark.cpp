// The complex FFT beside FFTW on 2^10 to 2^20 points. Both run in this i386
// program, so the ratio compares the algorithms under the same emulator.
// Ours includes its half swap and (direction -1) its scaling by 1/nn.
// FFTW plans with FFTW_ESTIMATE unless --measure is given: measuring its plans
// takes many minutes under the emulator.
#include <orvik/numerics/complex_fft.h>

#include "benchmark_clock.h"

#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    using numerics_benchmark::SecondsPerCall;
    const bool measure = argc > 1 && std::strcmp(argv[1], "--measure") == 0;
    numerics_benchmark::PrintEmulationNote();
    std::printf("FFTW plans: %s\n\n", measure ? "FFTW_MEASURE" : "FFTW_ESTIMATE (--measure for FFTW_MEASURE)");
    std::printf("%8s %14s %14s %8s %12s\n", "points", "complex_fft s", "FFTW s", "ratio",
                "max |diff|");
    for (int p = 10; p <= 20; ++p) {
        const int nn = 1 << p;
        std::vector<double> input(2 * nn);
        uint64_t state = 12345 + p;
        for (double& v : input) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            v = double(state >> 11) / 9007199254740992.0 - 0.5;
        }
        std::vector<double> ours(2 * nn + 1);
        auto* buffer = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * nn));
        // Planning may overwrite the buffer, so the plan is made first.
        fftw_plan plan =
            fftw_plan_dft_1d(nn, buffer, buffer, FFTW_FORWARD, measure ? FFTW_MEASURE : FFTW_ESTIMATE);

        const double oursSeconds = SecondsPerCall(
            [&] { std::copy(input.begin(), input.end(), ours.begin() + 1); },
            [&] { complex_fft(ours.data(), nn, -1); });
        const double fftwSeconds = SecondsPerCall(
            [&] {
                for (int k = 0; k < nn; ++k) {
                    buffer[k][0] = input[2 * k];
                    buffer[k][1] = input[2 * k + 1];
                }
            },
            [&] { fftw_execute(plan); });

        // Same transform: ours is FFTW's of the half-swapped input over nn.
        std::copy(input.begin(), input.end(), ours.begin() + 1);
        complex_fft(ours.data(), nn, -1);
        for (int k = 0; k < nn; ++k) {
            const int from = (k + nn / 2) % nn;
            buffer[k][0] = input[2 * from];
            buffer[k][1] = input[2 * from + 1];
        }
        fftw_execute(plan);
        double diff = 0.0;
        for (int k = 0; k < nn; ++k) {
            diff = std::fmax(diff, std::fabs(ours[2 * k + 1] - buffer[k][0] / nn));
            diff = std::fmax(diff, std::fabs(ours[2 * k + 2] - buffer[k][1] / nn));
        }
        std::printf("%8d %14.6g %14.6g %8.2f %12.3g\n", nn, oursSeconds, fftwSeconds,
                    oursSeconds / fftwSeconds, diff);
        fftw_destroy_plan(plan);
        fftw_free(buffer);
    }
    return 0;
}
