// complex_fft, direction -1 (half swap, transform, division by nn), on 2^10
// to 2^20 points beside FFTW with an FFTW_ESTIMATE plan and numpy's FFT,
// each doing the same work on the same input: the halves swapped in place,
// the transform (FFTW's in place), every value divided by nn. Small sizes
// run a batch of transforms on separate copies per timed run, so that a run
// lasts long enough to time; every side works on data already in memory.
// Without FFTW (libfftw3-dev for this build's architecture) the program
// fails, naming it.
#include <orvik/numerics/complex_fft.h>

#include <bench_harness.h>
#include <python_peer.h>

#ifdef ORVIK_BENCH_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr double kTolerance = 1e-12;

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer numpy;
    int failures = 0;
#ifndef ORVIK_BENCH_FFTW
    std::printf("FFTW: libfftw3-dev for this build's architecture was not found when this program was built\n");
    failures++;
#endif
    for (int p = 10; p <= 20; ++p) {
        const int32_t nn = 1 << p;
        const int batch = std::max(1, (1 << 17) / nn);
        const size_t values = size_t(2) * size_t(nn);
        std::vector<double> input(values);
        Lcg lcg(12345 + uint64_t(p));
        for (double& v : input) v = lcg.Next();

        // Ours: one-based copies, element 0 spare.
        std::vector<std::vector<double>> ours(size_t(batch), std::vector<double>(values + 1, 0.0));
        auto oursRun = [&] {
            return TimeOnce(
                [&] {
                    for (auto& copy : ours) std::copy(input.begin(), input.end(), copy.begin() + 1);
                },
                [&] {
                    for (auto& copy : ours) complex_fft(copy.data(), nn, -1);
                }) / batch;
        };
        std::vector<Side> sides{oursRun};

#ifdef ORVIK_BENCH_FFTW
        std::vector<fftw_complex*> fftwCopies;
        for (int b = 0; b < batch; ++b) {
            auto* buffer = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * size_t(nn)));
            Touch(buffer, sizeof(fftw_complex) * size_t(nn));
            fftwCopies.push_back(buffer);
        }
        // Planning may overwrite its buffer: the plan comes first.
        fftw_plan plan = fftw_plan_dft_1d(nn, fftwCopies[0], fftwCopies[0], FFTW_FORWARD, FFTW_ESTIMATE);
        auto fillFftw = [&] {
            for (fftw_complex* buffer : fftwCopies)
                for (int32_t k = 0; k < nn; ++k) {
                    buffer[k][0] = input[2 * size_t(k)];
                    buffer[k][1] = input[2 * size_t(k) + 1];
                }
        };
        const double scale = 1.0 / nn;
        auto fftwWork = [&] {
            for (fftw_complex* buffer : fftwCopies) {
                std::swap_ranges(buffer, buffer + nn / 2, buffer + nn / 2);
                fftw_execute_dft(plan, buffer, buffer);
                for (int32_t k = 0; k < nn; ++k) {
                    buffer[k][0] *= scale;
                    buffer[k][1] *= scale;
                }
            }
        };
        sides.push_back([&] { return TimeOnce(fillFftw, fftwWork) / batch; });
#endif
        const std::string in = scratch.File("fft_in"), out = scratch.File("fft_out");
        const bool haveNumpy = numpy.Ready() && WriteDoubles(in, input.data(), values);
        const std::string request = "fft " + in + " " + out + " " + std::to_string(nn) + " " + std::to_string(batch);
        if (haveNumpy) sides.push_back([&] { return numpy.Seconds(request); });

        const std::vector<Timing> t = Alternate(rounds, sides);

        // The checks, on the last run's results.
        const double* result = ours[0].data() + 1;
        const std::string size = "2^" + std::to_string(p);
        size_t next = 1;
#ifdef ORVIK_BENCH_FFTW
        {
            std::vector<double> fftw(values);
            for (int32_t k = 0; k < nn; ++k) {
                fftw[2 * size_t(k)] = fftwCopies[0][k][0];
                fftw[2 * size_t(k) + 1] = fftwCopies[0][k][1];
            }
            const double diff = RelativeDifference(result, fftw.data(), values);
            const bool ok = diff <= kTolerance;
            failures += !ok;
            char note[64];
            std::snprintf(note, sizeof note, "max rel diff %.2g", diff);
            PrintRow({"complex_fft -1", size, t[0], "FFTW ESTIMATE", t[next++], ok, note});
        }
        fftw_destroy_plan(plan);
        for (fftw_complex* buffer : fftwCopies) fftw_free(buffer);
#endif
        if (haveNumpy) {
            const std::vector<double> reference = ReadDoubles(out);
            const double diff = reference.size() == values ? RelativeDifference(result, reference.data(), values) : 1.0;
            const bool ok = diff <= kTolerance;
            failures += !ok;
            char note[64];
            std::snprintf(note, sizeof note, "max rel diff %.2g", diff);
            PrintRow({"complex_fft -1", size, t[0], "numpy.fft", t[next++], ok, note});
        } else {
            std::printf("numpy: /usr/bin/python3 with numpy is needed for the comparison\n");
            failures++;
        }
    }
    return failures == 0 ? 0 : 1;
}
