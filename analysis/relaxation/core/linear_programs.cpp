#include "linear_programs.h"

#include "solver_notices.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/constrained_l1.h>
#include <orvik/numerics/finite.h>

#include <algorithm>
#include <cmath>

namespace relaxation {

using orvik::analysis::PrintNotice;

namespace {
constexpr double kDcl1Tolerance = 1e-9;
constexpr int32_t kPivotsPerRow = 30;
// Maximising fits the weighted sum to this value in the L1 sense, which
// pushes it as high as the constraints allow: in units of the largest
// weight times the amplitude unit, so that it lies as far beyond any sum
// the data allow in every unit they come in.
constexpr double kMaximizeTarget = 1e30;
// The share of the target a maximised sum reaches when nothing but the
// target bounds it.
constexpr double kUnboundedShare = 0.999;
// Amplitudes below this many amplitude units (tiny negative ones of the
// solver included) are 0.
constexpr double kAmplitudeFloor = 1e-15;
// A bound the written amplitudes pass by more than this share of it (or of
// 1 for a smaller bound) was broken, not rounded.
constexpr double kBoundSlack = 1e-6;
}  // namespace

LinearProgramFit::LinearProgramFit(LinearProgram program, int32_t nDat, int32_t nt2)
    : program_(program), nDat_(nDat), nt2_(nt2),
      differences_(program != LinearProgram::MinMax) {
    const int32_t pairs = differences_ ? std::max(nt2 - 1, 0) : 0;
    equalities_ = nDat + pairs;
    inequalities_ = program == LinearProgram::MinMaxBoundedVariation ? 2 : 1;
    n_ = nt2 + 2 * nDat + 2 * pairs;
}

bool LinearProgramFit::Allocate() {
    const int32_t klm = ConstraintRows();
    if (!(q_ = DMatrix(1, klm + 2, 1, n_ + 2))) return false;
    if (!(cu_ = DMatrix(1, 2, 1, n_ + klm))) return false;
    if (!(iu_ = LMatrix(1, 2, 1, n_ + klm))) return false;
    if (!(x_ = DVector(1, n_))) return false;
    if (!(res_ = DVector(1, klm))) return false;
    s_ = IVector(1, klm);
    return bool(s_);
}

void LinearProgramFit::Run(const Decay& decay, const double* t2, const LinearProgramBounds& bounds) {
    const bool minMax = program_ != LinearProgram::Flattest;
    if (minMax) {
        if (bounds.maximize == 0) PrintNotice("\tObjective function is minimized\r");
        if (bounds.maximize == 1) PrintNotice("\tObjective function is maximized\r");
    }

    const int32_t klm = ConstraintRows();
    const int32_t rhs = n_ + 1;
    // The program works on amplitudes (and their differences) measured in
    // the decay's amplitude unit, and on the objective's weights divided by
    // their largest: its tolerance of 1e-9, the amplitude floor and the
    // maximising target then mean the same in any units of the data and of
    // the weights. The distribution is scaled back.
    const double unit = decay.AmplitudeUnit();
    double wtUnit = 1.0;
    if (minMax) {
        const double largest = LargestFiniteMagnitude(bounds.wt, 0, nt2_ - 1);
        if (largest > 0.0) wtUnit = largest;
    }
    const int32_t firstUV = nt2_ + 1;             // u_k at nt2 + 2k - 1, v_k at nt2 + 2k
    const int32_t firstPQ = nt2_ + 2 * nDat_ + 1;  // p_j at nt2 + 2 n_dat + 2j - 1
    const int32_t pairs = differences_ ? std::max(nt2_ - 1, 0) : 0;

    for (int32_t i = 1; i <= klm + 2; ++i) {
        for (int32_t j = 1; j <= n_ + 2; ++j) q_[i][j] = 0.0;
    }
    for (int32_t j = 1; j <= n_; ++j) x_[j] = 1.0;
    for (int32_t i = 1; i <= klm; ++i) res_[i] = 0.0;

    // Row 1, the one equation fitted in the L1 sense: the objective.
    if (minMax) {
        for (int32_t j = 1; j <= nt2_; ++j) q_[1][j] = bounds.wt[j - 1] / wtUnit;
        q_[1][rhs] = bounds.maximize == 1 ? kMaximizeTarget : 0.0;
    } else {
        for (int32_t j = firstPQ; j <= n_; ++j) q_[1][j] = 1.0;
    }
    // Equalities: the data, then the differences.
    int32_t row = 2;
    for (int32_t k = 1; k <= nDat_; ++k, ++row) {
        for (int32_t j = 1; j <= nt2_; ++j) q_[row][j] = decay.UnitKernel(k - 1, t2[j - 1], unit);
        q_[row][firstUV + 2 * (k - 1)] = 1.0;
        q_[row][firstUV + 2 * (k - 1) + 1] = -1.0;
        q_[row][rhs] = decay.Weighted(k - 1);
    }
    for (int32_t j = 1; j <= pairs; ++j, ++row) {
        q_[row][j] = -1.0;
        q_[row][j + 1] = 1.0;
        q_[row][firstPQ + 2 * (j - 1)] = -1.0;
        q_[row][firstPQ + 2 * (j - 1) + 1] = 1.0;
    }
    // Inequalities, row x <= right side: the misfit, then the variation.
    for (int32_t j = firstUV; j < firstPQ; ++j) q_[row][j] = 1.0;
    q_[row][rhs] = bounds.chi1Max;
    ++row;
    if (program_ == LinearProgram::MinMaxBoundedVariation) {
        for (int32_t j = firstPQ; j <= n_; ++j) q_[row][j] = 1.0;
        q_[row][rhs] = bounds.varSumMax / unit;
    }

    int32_t kode = 1;
    int32_t iter = kPivotsPerRow * klm;
    double error = 0.0;
    dcl1(1, equalities_, inequalities_, n_, q_.get(), kode, kDcl1Tolerance, iter, x_.get(),
         res_.get(), error, cu_.get(), iu_.get(), s_.get(), abort_polling);
    PrintDcl1Failure(kode);
    // A break leaves the variables at their entry markers of 1, which would
    // read as amplitudes of 1 with a misfit of 0: there is no solution, and
    // every output is NaN.
    if (kode == Dcl1UserBreak) FillNaN(x_.get(), 1, n_);

    outcome_ = LinearProgramOutcome{};
    // The floor is taken in the amplitude unit, as the solver's rounding is.
    for (int32_t j = 1; j <= nt2_; ++j) {
        if (x_[j] < kAmplitudeFloor) x_[j] = 0.0;
    }
    // A largest sum the data bound lies far below the target; one that
    // reaches it (to the solver's rounding) has no bound but the target.
    if (minMax && bounds.maximize == 1) {
        double reached = 0.0;
        for (int32_t j = 1; j <= nt2_; ++j) reached += bounds.wt[j - 1] / wtUnit * x_[j];
        outcome_.unbounded = reached >= kUnboundedShare * kMaximizeTarget;
    }
    ScaleValues(x_.get(), 1, nt2_, unit);
    // The misfit of the amplitudes written, not the program's residual
    // variables: those of a program that met no bound hold the bound, and
    // any program's differ from the amplitudes' by what the tolerance let
    // pass.
    // (The grid one-based, as the amplitudes are.)
    const Misfit misfit = DistributionMisfit(decay, t2 - 1, x_.get(), nt2_, 0.0);
    outcome_.amplitudes = x_.get();
    outcome_.chi1 = misfit.chi1;
    outcome_.chi2 = misfit.chi2;
    for (int32_t j = 1; j < nt2_; ++j) outcome_.varSum += std::fabs(x_[j + 1] - x_[j]);
    if (minMax) {
        for (int32_t j = 1; j <= nt2_; ++j) outcome_.obj += bounds.wt[j - 1] * x_[j];
    }
    if (kode == Dcl1Optimal) {
        const bool chi1Broken = outcome_.chi1 - bounds.chi1Max > kBoundSlack * std::fmax(bounds.chi1Max, 1.0);
        const bool varSumBroken = program_ == LinearProgram::MinMaxBoundedVariation &&
                                  outcome_.varSum - bounds.varSumMax > kBoundSlack * std::fmax(bounds.varSumMax, unit);
        outcome_.boundBroken = chi1Broken || varSumBroken;
    }
    outcome_.iterations = iter;
    outcome_.limit = kPivotsPerRow * klm;
}

LinearProgramOutcome LinearProgramFit::Outcome() const { return outcome_; }

}  // namespace relaxation
