// Times qel_t2_l1's, qel_t2_l2's and qel_t2_svd's computations on a decay of
// 2000 echoes with a 100-point T2 grid. Not a test: run it by hand.
//
//     build/bin/relaxation_benchmark
#include "core/decay.h"
#include "core/refinement_fits.h"
#include "core/svd_inversion.h"

#include <orvik/host_record.h>
#include <standin/host.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kEchoes = 2000;
constexpr int32_t kGridPoints = 100;
constexpr double kSpacing = 0.0005;  // s: the record spans 1 s
constexpr double kNoise = 0.002;

// Two components and a fixed-seed normal noise.
struct BenchDecay {
    std::vector<double> tau, ampin, stdDev;
    // The pointers lead into this object's vectors, so it must outlive the Decay made from it and
    // its vectors must not grow meanwhile.
    relaxation::Decay Data() const { return {tau.data(), ampin.data(), stdDev.data(), kEchoes}; }
};

BenchDecay MakeBenchDecay() {
    BenchDecay d;
    uint64_t state = 12345;
    auto uniform = [&] {
        // The unsigned product wraps modulo 2^64, which is the generator's modulus.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits plus a half, over 2^53: the result is always above 0, so the logarithm
        // below stays finite.
        return (double(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int32_t i = 0; i < kEchoes; ++i) {
        const double t = kSpacing * (i + 1);
        // Box-Muller: two uniform numbers give one normal deviate of mean 0 and variance 1.
        const double normal = std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        d.tau.push_back(t);
        d.ampin.push_back(0.6 * std::exp(-t / 0.02) + 0.4 * std::exp(-t / 0.2) + kNoise * normal);
        d.stdDev.push_back(kNoise);
    }
    return d;
}

template <class F>
double Seconds(F&& f) {
    // The steady clock never steps back, so a change of the system time cannot distort the result.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    standin::TheHost().Reset();
    standin::Plugin& self = standin::TheHost().Attach("relaxation_benchmark", {});
    BindHostRecord(self.record);

    const BenchDecay d = MakeBenchDecay();
    std::vector<double> grid;
    // Logarithmic spacing from 0.001 s at j = 0 to 3 s at j = 99; each point is about 1.084 times
    // the one before.
    for (int32_t j = 0; j < kGridPoints; ++j) grid.push_back(1e-3 * std::pow(3.0 / 1e-3, double(j) / (kGridPoints - 1)));

    std::printf("%d echoes, %d-point grid\n", kEchoes, kGridPoints);
    {
        relaxation::L1RefinementFit fit(kEchoes, kGridPoints);
        // Allocation stays outside the timed call, and a failure ends the program with exit code
        // 1.
        if (!fit.Allocate()) return 1;
        const double s = Seconds([&] { fit.Run(d.Data(), grid.data(), 1, relaxation::kNoOffset); });
        std::printf("qel_t2_l1 (one pass):  %8.3f s  chi2 %g\n", s, fit.Outcome().chi2);
    }
    {
        relaxation::L2RefinementFit fit(kEchoes, kGridPoints);
        if (!fit.Allocate()) return 1;
        const double s = Seconds([&] { fit.Run(d.Data(), grid.data(), 1, relaxation::kNoOffset); });
        std::printf("qel_t2_l2 (one pass):  %8.3f s  chi2 %g\n", s, fit.Outcome().chi2);
    }
    {
        relaxation::SvdInversion inversion(kEchoes, kGridPoints);
        if (!inversion.Allocate()) return 1;
        // The ratio limit of 0.0 drops no singular value for its size.
        const double s = Seconds([&] { inversion.Run(d.Data(), grid.data(), relaxation::kUseRidge, kEchoes, 0.0); });
        std::printf("qel_t2_svd (ridge):    %8.3f s  chi2 %g\n", s, inversion.Outcome().chi2);
    }
    // The fits and the inversion live in their own blocks, so they are destroyed before the host
    // is reset.
    standin::TheHost().Reset();
    return 0;
}
