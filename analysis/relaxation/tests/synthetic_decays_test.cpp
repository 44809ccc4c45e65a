// Every T2 fit on decays of known distributions, with fixed-seed noise: one
// component, two components, and a broad log-normal one. Each fit must put
// its weight where the truth is.
#include "core/linear_programs.h"
#include "core/refinement_fits.h"
#include "core/smoothed_fit.h"
#include "core/svd_inversion.h"

#include "relaxation_test_support.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using relaxation_test::Component;
using relaxation_test::LogGrid;
using relaxation_test::LogNormal;
using relaxation_test::MakeDecay;
using relaxation_test::SyntheticDecay;
using relaxation_test::Weight;
using relaxation_test::WeightIn;

// A distribution a fit gives, 0-based.
struct Distribution {
    std::vector<double> t2, amp;
    Weight In(double lo, double hi) const { return WeightIn(t2.data(), amp.data(), int32_t(t2.size()), lo, hi); }
    double Total() const { return In(0.0, 1e300).total; }
};

Distribution Copy(const double* t2, const double* amp, int32_t n) {
    return {std::vector<double>(t2 + 1, t2 + 1 + n), std::vector<double>(amp + 1, amp + 1 + n)};
}

constexpr double kNoise = 0.005;
// 120 echoes over 0.36 s: enough to see T2 from a few ms to a few hundred.
constexpr int32_t kEchoes = 120;
constexpr double kSpacing = 0.003;
const std::vector<double> kGrid = LogGrid(1e-3, 2.0, 30);

Distribution FitL1(const SyntheticDecay& d, int32_t passes) {
    relaxation::L1RefinementFit fit(int32_t(d.tau.size()), int32_t(kGrid.size()));
    EXPECT_TRUE(fit.Allocate());
    fit.Run(d.Data(), kGrid.data(), passes, relaxation::kNoOffset);
    relaxation::RefinementOutcome o = fit.Outcome();
    return Copy(o.grid, o.amplitudes, o.nt2);
}

double L1Misfit(const SyntheticDecay& d) {
    relaxation::L1RefinementFit fit(int32_t(d.tau.size()), int32_t(kGrid.size()));
    EXPECT_TRUE(fit.Allocate());
    fit.Run(d.Data(), kGrid.data(), 1, relaxation::kNoOffset);
    return fit.Outcome().chi1;
}

Distribution FitL2(const SyntheticDecay& d) {
    relaxation::L2RefinementFit fit(int32_t(d.tau.size()), int32_t(kGrid.size()));
    EXPECT_TRUE(fit.Allocate());
    fit.Run(d.Data(), kGrid.data(), 5, relaxation::kNoOffset);
    relaxation::RefinementOutcome o = fit.Outcome();
    return Copy(o.grid, o.amplitudes, o.nt2);
}

Distribution FitSmoothed(const SyntheticDecay& d) {
    const int32_t n = int32_t(d.tau.size());
    relaxation::SmoothedFit fit(n, int32_t(kGrid.size()));
    EXPECT_TRUE(fit.Allocate());
    // chi2 of the noise alone is about n: a window a little above it.
    fit.Run(d.Data(), kGrid.data(), 60, 1.02 * n, 1.1 * n);
    return Copy(kGrid.data() - 1, fit.Outcome().amplitudes, int32_t(kGrid.size()));
}

Distribution FitProgram(const SyntheticDecay& d, relaxation::LinearProgram program, int32_t maximize) {
    const double chi1Max = 1.1 * L1Misfit(d);
    relaxation::LinearProgramFit fit(program, int32_t(d.tau.size()), int32_t(kGrid.size()));
    EXPECT_TRUE(fit.Allocate());
    // Weight 1 on the T2 values the echoes resolve, from twice the echo
    // spacing to the record's length: below, an amplitude barely changes the
    // decay, so a largest total would pile up there.
    std::vector<double> weights;
    for (double t2 : kGrid) weights.push_back(t2 >= 2 * d.tau[0] && t2 <= d.tau.back() ? 1.0 : 0.0);
    relaxation::LinearProgramBounds bounds;
    bounds.wt = weights.data();
    bounds.maximize = maximize;
    bounds.chi1Max = chi1Max;
    bounds.varSumMax = 2.0;
    fit.Run(d.Data(), kGrid.data(), bounds);
    EXPECT_LE(fit.Outcome().chi1, chi1Max * (1 + 1e-9));
    return Copy(kGrid.data() - 1, fit.Outcome().amplitudes, int32_t(kGrid.size()));
}

Distribution FitSvd(const SyntheticDecay& d) {
    relaxation::SvdInversion inversion(int32_t(d.tau.size()), int32_t(kGrid.size()));
    EXPECT_TRUE(inversion.Allocate());
    // A residual of about one unit of weighted noise per grid value.
    inversion.Run(d.Data(), kGrid.data(), relaxation::kUseRidge, double(kGrid.size()), 0.0);
    return Copy(kGrid.data() - 1, inversion.Outcome().amplitudes, int32_t(kGrid.size()));
}

struct Variant {
    const char* name;
    std::function<Distribution(const SyntheticDecay&)> fit;
};

const Variant kVariants[] = {
    {"qel_t2_l1", [](const SyntheticDecay& d) { return FitL1(d, 5); }},
    {"qel_t2_l2", FitL2},
    {"qel_t2_l2_sml", FitSmoothed},
    {"qel_t2_l1_flt", [](const SyntheticDecay& d) { return FitProgram(d, relaxation::LinearProgram::Flattest, 0); }},
    {"qel_t2_l1_mm minimized",
     [](const SyntheticDecay& d) { return FitProgram(d, relaxation::LinearProgram::MinMax, 0); }},
    {"qel_t2_l1_mm maximized",
     [](const SyntheticDecay& d) { return FitProgram(d, relaxation::LinearProgram::MinMax, 1); }},
    {"qel_t2_l1_mm_bv maximized",
     [](const SyntheticDecay& d) { return FitProgram(d, relaxation::LinearProgram::MinMaxBoundedVariation, 1); }},
    {"qel_t2_svd with ridge", FitSvd},
};

class SyntheticDecaysTest : public relaxation_test::HostTest {};

// One component at 50 ms: nearly all the weight within a factor 2 of it,
// centred on it.
TEST_F(SyntheticDecaysTest, OneComponentGetsItsWeightAtItsT2) {
    const SyntheticDecay d = MakeDecay({{0.05, 1.0}}, kEchoes, kSpacing, kNoise, 1);
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const Distribution f = v.fit(d);
        const Weight near = f.In(0.05 / 2, 0.05 * 2);
        EXPECT_NEAR(near.total, 1.0, 0.1);
        EXPECT_NEAR(near.total / f.Total(), 1.0, 0.1);
        EXPECT_NEAR(near.meanLnT2, std::log(0.05), std::log(1.15));
    }
}

// 10 ms and 200 ms, 0.6 and 0.4: each side of the gap between them keeps
// its share, centred where it lies. The fast one is seen by few echoes (its
// T2 is about three echo spacings), so its place is known less well.
TEST_F(SyntheticDecaysTest, TwoComponentsKeepTheirShareAndPlace) {
    const SyntheticDecay d = MakeDecay({{0.01, 0.6}, {0.2, 0.4}}, kEchoes, kSpacing, kNoise, 2);
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const Distribution f = v.fit(d);
        const Weight fast = f.In(0.0, 0.03), gap = f.In(0.03, 0.1), slow = f.In(0.1, 0.4);
        EXPECT_NEAR(fast.total, 0.6, 0.15);
        EXPECT_NEAR(slow.total, 0.4, 0.1);
        EXPECT_NEAR(gap.total, 0.0, 0.1);
        EXPECT_NEAR(fast.meanLnT2, std::log(0.01), std::log(1.6));
        EXPECT_NEAR(slow.meanLnT2, std::log(0.2), std::log(1.3));
    }
}

// A log-normal distribution around 80 ms (0.4 in ln T2): its weight stays
// within the distribution's range and is centred on it.
TEST_F(SyntheticDecaysTest, ABroadDistributionIsCentredWhereItLies) {
    const SyntheticDecay d = MakeDecay(LogNormal(0.08, 0.4, 1.0, 41), kEchoes, kSpacing, kNoise, 3);
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const Distribution f = v.fit(d);
        const Weight inside = f.In(0.08 * std::exp(-1.2), 0.08 * std::exp(1.2));
        EXPECT_NEAR(inside.total, 1.0, 0.12);
        EXPECT_NEAR(inside.total / f.Total(), 1.0, 0.12);
        EXPECT_NEAR(inside.meanLnT2, std::log(0.08), 0.2);
    }
}

}  // namespace
