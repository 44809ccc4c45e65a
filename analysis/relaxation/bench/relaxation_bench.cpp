// Relaxation's T2 inversions of a decay of 2000 echoes on a 100-point T2
// grid: qel_t2_l2's fit (one pass: NNLS on the weighted kernel) beside
// scipy's nnls of the same kernel, and qel_t2_svd's ridge regression beside
// numpy's SVD and the ridge solution with the same parameter. The misfits
// must agree.
//
// The plug-in's code runs over the analysis shell and the host stand-in,
// which exist for i386 only (the record holds 32-bit addresses): this
// program runs under the emulator where the kernel cannot run i386 programs,
// and its ratios to the native peers are labelled so. The SVD itself is
// measured natively by numerics_solver_bench, in the same N x N tables.
#include "core/decay.h"
#include "core/refinement_fits.h"
#include "core/svd_inversion.h"

#include <bench_harness.h>
#include <python_peer.h>

#include <orvik/host_record.h>
#include <standin/host.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr int32_t kEchoes = 2000;
constexpr int32_t kGridPoints = 100;
constexpr double kSpacing = 0.0005;  // s: the record spans 1 s
constexpr double kNoise = 0.002;

// Two components and a fixed-seed normal noise.
struct BenchDecay {
    std::vector<double> tau, ampin, stdDev;
    relaxation::Decay Data() const { return {tau.data(), ampin.data(), stdDev.data(), kEchoes}; }
};

BenchDecay MakeBenchDecay() {
    BenchDecay d;
    uint64_t state = 12345;
    auto uniform = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (double(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int32_t i = 0; i < kEchoes; ++i) {
        const double t = kSpacing * (i + 1);
        const double normal = std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        d.tau.push_back(t);
        d.ampin.push_back(0.6 * std::exp(-t / 0.02) + 0.4 * std::exp(-t / 0.2) + kNoise * normal);
        d.stdDev.push_back(kNoise);
    }
    return d;
}

}  // namespace

int main() {
    standin::TheHost().Reset();
    standin::Plugin& self = standin::TheHost().Attach("relaxation_benchmark", {});
    BindHostRecord(self.record);
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer python;
    if (!python.Ready()) {
        std::printf("scipy: /usr/bin/python3 with numpy and scipy is needed\n");
        return 1;
    }

    const BenchDecay d = MakeBenchDecay();
    const relaxation::Decay decay = d.Data();
    // The grid from element 1 on; the kernel below indexes it as the fits do.
    std::vector<double> grid(size_t(kGridPoints) + 1);
    for (int32_t j = 0; j < kGridPoints; ++j)
        grid[size_t(j) + 1] = 1e-3 * std::pow(3.0 / 1e-3, double(j) / (kGridPoints - 1));
    // The weighted kernel and data, as the fits build them.
    std::vector<double> a(size_t(kEchoes) * kGridPoints), b(kEchoes);
    for (int32_t k = 0; k < kEchoes; ++k) {
        b[size_t(k)] = decay.Weighted(k);
        for (int32_t j = 0; j < kGridPoints; ++j) a[size_t(k) * kGridPoints + j] = decay.Kernel(k, grid[size_t(j) + 1]);
    }
    const std::string inA = scratch.File("kernel"), inB = scratch.File("data"), out = scratch.File("x");
    if (!WriteDoubles(inA, a.data(), a.size()) || !WriteDoubles(inB, b.data(), b.size())) return 1;
    const std::string size = std::to_string(kEchoes) + "x" + std::to_string(kGridPoints);
    int failures = 0;
    {
        relaxation::L2RefinementFit fit(kEchoes, kGridPoints);
        if (!fit.Allocate()) return 1;
        std::vector<double> answer;
        const std::string request =
            "nnls " + inA + " " + inB + " " + out + " " + std::to_string(kEchoes) + " " + std::to_string(kGridPoints);
        const std::vector<Timing> t = Alternate(
            rounds, {[&] { return TimeOnce([] {}, [&] { fit.Run(decay, grid.data() + 1, 1, relaxation::kNoOffset); }); },
                     [&] {
                         python.Ask(request, &answer);
                         return answer.empty() ? -1.0 : answer[0];
                     }});
        const double chi2 = fit.Outcome().chi2;
        const double theirs = answer.size() >= 2 ? answer[1] * answer[1] : -1.0;
        const bool ok = std::fabs(chi2 - theirs) <= 1e-8 * theirs;
        failures += !ok;
        char note[96];
        std::snprintf(note, sizeof note, "chi2 %.10g, scipy %.10g; Relaxation emulated", chi2, theirs);
        PrintRow({"qel_t2_l2 one pass", size, t[0], "scipy.optimize.nnls", t[1], ok, note});
    }
    {
        relaxation::SvdInversion inversion(kEchoes, kGridPoints);
        if (!inversion.Allocate()) return 1;
        std::vector<double> answer;
        // Values below 1e-6 of the largest are dropped: the kernel's
        // smallest ones are rounding noise, and a solution through them
        // differs between any two correct programs.
        double lambda = 0;
        int32_t rank = 0;
        auto ours = [&] {
            const double s =
                TimeOnce([] {}, [&] { inversion.Run(decay, grid.data() + 1, relaxation::kUseRidge, kEchoes, 1e-6); });
            lambda = inversion.Outcome().lambda;
            rank = inversion.Outcome().ratioRank;
            return s;
        };
        auto peer = [&] {
            char l[32];
            std::snprintf(l, sizeof l, "%.17g", lambda);
            python.Ask("ridge " + inA + " " + inB + " " + out + " " + std::to_string(kEchoes) + " " +
                           std::to_string(kGridPoints) + " " + l + " " + std::to_string(rank),
                       &answer);
            return answer.empty() ? -1.0 : answer[0];
        };
        const std::vector<Timing> t = Alternate(rounds, {ours, peer});
        const double chi2 = inversion.Outcome().chi2;
        const double theirs = answer.size() >= 2 ? answer[1] : -1.0;
        const bool ok = inversion.Outcome().solved && std::fabs(chi2 - theirs) <= 1e-6 * theirs;
        failures += !ok;
        char note[112];
        std::snprintf(note, sizeof note, "rank %d, lambda %.4g, chi2 %.10g, numpy %.10g; Relaxation emulated", int(rank),
                      lambda, chi2, theirs);
        PrintRow({"qel_t2_svd ridge", size, t[0], "numpy.linalg.svd + ridge", t[1], ok, note});
    }
    standin::TheHost().Reset();
    return failures == 0 ? 0 : 1;
}
