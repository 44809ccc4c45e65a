/*
 * Runs the inversions on synthetic decays and prints what they find, for reading by eye. The cases
 * vary the chi-square goal of the SVD inversion, the weights and direction of a linear program
 * held near the L1 misfit, the grid size and noise, and the number of refinement passes. Each
 * builds a logarithmic grid and a decay, allocates a fit, runs it and reads its outcome. Only the
 * allocations are asserted, so a changed result shows in the printed numbers and not as a failure.
 */
#include "core/svd_inversion.h"
#include "core/linear_programs.h"
#include "core/refinement_fits.h"
#include "relaxation_test_support.h"
#include <cstdio>
using namespace relaxation_test;
class Explore : public HostTest {};
TEST_F(Explore, Svd) {
    const auto grid = LogGrid(1e-3, 2.0, 40);
    for (int c = 0; c < 3; ++c) {
    SyntheticDecay d = c==0? MakeDecay({{0.05, 1.0}}, 200, 0.002, 0.005, 1) : c==1? MakeDecay({{0.01, 0.6}, {0.2, 0.4}}, 200, 0.002, 0.005, 2) : MakeDecay(LogNormal(0.08, 0.4, 1.0, 41), 200, 0.002, 0.005, 3);
    // The goals lie on both sides of the decay's 200 points, to show how lambda and the
    // distribution respond.
    for (double goal : {10.0, 40.0, 100.0, 200.0, 400.0}) {
        relaxation::SvdInversion inv(200, 40);
        ASSERT_TRUE(inv.Allocate());
        inv.Run(d.Data(), grid.data(), 1, goal, 0.0);
        auto o = inv.Outcome();
        printf("case %d goal %g lambda %g chi2 %g:", c, goal, o.lambda, o.chi2);
        for (int j = 1; j <= 40; ++j) printf(" %.2f", o.amplitudes[j]);
        printf("\n");
    }}
}
TEST_F(Explore, Mm) {
    const auto grid = LogGrid(1e-3, 2.0, 40);
    SyntheticDecay d = MakeDecay({{0.01, 0.6}, {0.2, 0.4}}, 200, 0.002, 0.005, 2);
    relaxation::L1RefinementFit l1(200, 40); ASSERT_TRUE(l1.Allocate()); l1.Run(d.Data(), grid.data(), 1, 0);
    // The L1 fit's misfit sets the scale for the programs below, which are allowed 1.1 times as
    // much.
    double chi1 = l1.Outcome().chi1;
    printf("l1:"); for (int j = 1; j <= 40; ++j) { printf(" %.3f", l1.Outcome().amplitudes[j]); }
    printf("\n");
    for (int mx : {0, 1}) for (int all : {0, 1}) {
      // Without all, only grid values from 0.004 to 0.4 weigh in, a window that holds both
      // components, 0.01 and 0.2.
      std::vector<double> w; for (double t : grid) w.push_back(all || (t >= 0.004 && t <= 0.4) ? 1.0 : 0.0);
      relaxation::LinearProgramFit f(relaxation::LinearProgram::MinMax, 200, 40); ASSERT_TRUE(f.Allocate());
      // b keeps a bare pointer into w, so w has to outlive the Run call.
      relaxation::LinearProgramBounds b; b.wt = w.data(); b.maximize = mx; b.chi1Max = 1.1 * chi1;
      f.Run(d.Data(), grid.data(), b);
      printf("mx %d all %d obj %g:", mx, all, f.Outcome().obj); for (int j = 1; j <= 40; ++j) { printf(" %.3f", f.Outcome().amplitudes[j]); }
      printf("\n");
    }
    // The grid is zero-based and the amplitudes one-based: amplitude j belongs to grid[j - 1].
    for (int j = 0; j < 40; ++j) { printf(" %.4f", grid[j]); }
    printf("\n");
}
TEST_F(Explore, Many) {
    for (int ng : {60, 120, 200}) for (double noise : {1e-3, 1e-6, 1e-9}) {
    const auto grid = LogGrid(1e-3, 3.0, ng);
    SyntheticDecay d = MakeDecay(LogNormal(0.1, 1.0, 1.0, 101), 300, 0.002, noise, 5);
    relaxation::L1RefinementFit l1(300, ng); ASSERT_TRUE(l1.Allocate()); l1.Run(d.Data(), grid.data(), 1, 0);
    relaxation::L2RefinementFit l2(300, ng); ASSERT_TRUE(l2.Allocate()); l2.Run(d.Data(), grid.data(), 1, 0);
    int p1 = 0, p2 = 0, n1 = 0, n2 = 0;
    for (int j = 1; j <= ng; ++j) { n1 += l1.Outcome().amplitudes[j] != 0; n2 += l2.Outcome().amplitudes[j] != 0; }
    // Counts neighbours that are both nonzero: 0, 0.3, 0.4, 0, 0.2 has 3 nonzero values and 1
    // pair. The loop ends at ng - 1 because it reads j + 1.
    for (int j = 1; j < ng; ++j) { p1 += l1.Outcome().amplitudes[j] != 0 && l1.Outcome().amplitudes[j+1] != 0; p2 += l2.Outcome().amplitudes[j] != 0 && l2.Outcome().amplitudes[j+1] != 0; }
    printf("grid %d noise %g: l1 nonzero %d pairs %d; l2 nonzero %d pairs %d\n", ng, noise, n1, p1, n2, p2);
    }
}
TEST_F(Explore, Grow) {
    for (int ng : {40, 60}) for (int off : {0, 1}) {
    const auto grid = LogGrid(1e-3, 3.0, ng);
    SyntheticDecay d = MakeDecay(LogNormal(0.1, 1.0, 1.0, 101), 300, 0.002, 1e-9, 5);
    standin::TheHost().ClearHistory();
    // Up to 100 passes here instead of 1, so nt2 may move away from ng.
    relaxation::L1RefinementFit l1(300, ng); ASSERT_TRUE(l1.Allocate()); l1.Run(d.Data(), grid.data(), 100, off);
    printf("L1 grid %d off %d: nt2 %d iter %d hist %s\n", ng, off, l1.Outcome().nt2, l1.Outcome().nIter, History().c_str());
    // Cleared again so that the L2 line does not repeat the history of the L1 run.
    standin::TheHost().ClearHistory();
    relaxation::L2RefinementFit l2(300, ng); ASSERT_TRUE(l2.Allocate()); l2.Run(d.Data(), grid.data(), 100, off);
    printf("L2 grid %d off %d: nt2 %d iter %d hist %s\n", ng, off, l2.Outcome().nt2, l2.Outcome().nIter, History().c_str());
    }
}
