// qel_t2_l1's and qel_t2_l2's passes: the offset pair, the grid refinement,
// its stop rules and size limit, and which grid the outputs pair with the
// amplitudes.
#include "core/refinement_fits.h"
#include "core/refinement_grid.h"

#include "relaxation_test_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using relaxation::L1RefinementFit;
using relaxation::L2RefinementFit;
using relaxation::RefinementOutcome;
using relaxation_test::LogGrid;
using relaxation_test::LogNormal;
using relaxation_test::MakeDecay;
using relaxation_test::SyntheticDecay;
using standin::TheHost;

class RefinementFitsTest : public relaxation_test::HostTest {};

std::vector<double> GridOf(const RefinementOutcome& o) {
    return std::vector<double>(o.grid + 1, o.grid + 1 + o.nt2);
}
std::vector<double> AmplitudesOf(const RefinementOutcome& o) {
    return std::vector<double>(o.amplitudes + 1, o.amplitudes + 1 + o.nt2);
}

// Runs either fit; the history is cleared first.
template <class Fit>
RefinementOutcome RunFit(Fit& fit, const SyntheticDecay& d, const std::vector<double>& grid,
                         int32_t nIterMax, int32_t offsetFlag) {
    EXPECT_TRUE(fit.Allocate());
    TheHost().ClearHistory();
    fit.Run(d.Data(), grid.data(), nIterMax, offsetFlag);
    return fit.Outcome();
}

// ---- the grid ---------------------------------------------------------------------

TEST_F(RefinementFitsTest, MidpointsLieBetweenTheirNeighboursTowardsTheLargerAmplitude) {
    relaxation::RefinementGrid grid(10);
    ASSERT_TRUE(grid.Allocate());
    const double t2[] = {1.0, 2.0, 4.0, 8.0};
    grid.Start(t2, 4);
    // Pairs (1, 2) and (2, 4) have weight on both sides; (4, 8) has not.
    const double a[] = {0.0, 3.0, 1.0, 1.0, 0.0};
    ASSERT_EQ(grid.AppendMidpoints(a), 2);
    ASSERT_TRUE(grid.Grow(2));
    const std::vector<double> values(grid.Values() + 1, grid.Values() + 1 + grid.Size());
    EXPECT_EQ(values, (std::vector<double>{1.0, 1.25, 2.0, 3.0, 4.0, 8.0}));
}

// A pass may append a midpoint between every pair of a grid as large as its
// limit; all of them stay inside the storage.
TEST_F(RefinementFitsTest, AFullGridWithWeightEverywhereKeepsAllItsMidpointsInItsStorage) {
    const int32_t limit = 50;
    relaxation::RefinementGrid grid(limit);
    ASSERT_TRUE(grid.Allocate());
    std::vector<double> t2 = LogGrid(1e-3, 1.0, limit), a(limit + 1, 1.0);
    grid.Start(t2.data(), limit);
    EXPECT_EQ(grid.AppendMidpoints(a.data()), limit - 1);
    ASSERT_TRUE(grid.Grow(limit - 1));
    EXPECT_EQ(grid.Size(), 2 * limit - 1);
    EXPECT_TRUE(std::is_sorted(grid.Values() + 1, grid.Values() + 1 + grid.Size()));
}

// ---- the offset -------------------------------------------------------------------

// A decay on a constant background of 0.05.
SyntheticDecay BackgroundDecay() {
    SyntheticDecay d = MakeDecay({{0.05, 1.0}}, 150, 0.002, 0.002, 11);
    for (double& v : d.ampin) v += 0.05;
    return d;
}

struct OffsetCase {
    int32_t flag;
    const char* notice;
    bool fitted;
};
const OffsetCase kOffsetCases[] = {
    {0, "\tNo offset calculated\r", false},
    {1, "\tOffset calculated\r", true},
    // Only 1 adds the offset pair, and the notice says what is fitted.
    {2, "\tNo offset calculated\r", false},
};

TEST_F(RefinementFitsTest, TheOffsetFlagChoosesTheNoticeAndTheOffsetPair) {
    const SyntheticDecay d = BackgroundDecay();
    const std::vector<double> grid = LogGrid(1e-3, 0.5, 30);
    for (const OffsetCase& c : kOffsetCases) {
        SCOPED_TRACE(c.flag);
        L1RefinementFit l1(150, 30);
        RefinementOutcome o1 = RunFit(l1, d, grid, 1, c.flag);
        EXPECT_EQ(History().substr(0, std::string(c.notice).size()), c.notice);
        L2RefinementFit l2(150, 30);
        RefinementOutcome o2 = RunFit(l2, d, grid, 1, c.flag);
        EXPECT_EQ(History().substr(0, std::string(c.notice).size()), c.notice);
        if (c.fitted) {
            EXPECT_NEAR(o1.offset, 0.05, 0.005);
            EXPECT_NEAR(o2.offset, 0.05, 0.005);
        } else {
            EXPECT_EQ(o1.offset, 0.0);
            EXPECT_EQ(o2.offset, 0.0);
        }
    }
}

// No pass makes no fit: the history says nothing of an offset calculated or
// left out, with either flag, nor does a stop before the first pass.
TEST_F(RefinementFitsTest, NoPassSaysNothingOfAnOffset) {
    const SyntheticDecay d = BackgroundDecay();
    const std::vector<double> grid = LogGrid(1e-3, 0.5, 30);
    for (int32_t flag : {0, 1}) {
        for (int32_t passes : {0, -5}) {
            SCOPED_TRACE(testing::Message() << "flag " << flag << ", " << passes << " passes");
            L1RefinementFit l1(150, 30);
            EXPECT_EQ(RunFit(l1, d, grid, passes, flag).nIter, 0);
            EXPECT_EQ(History().find("calculated"), std::string::npos) << History();
            L2RefinementFit l2(150, 30);
            EXPECT_EQ(RunFit(l2, d, grid, passes, flag).nIter, 0);
            EXPECT_EQ(History().find("calculated"), std::string::npos) << History();
        }
        TheHost().StopAtAbortPoll(1);
        L1RefinementFit l1(150, 30);
        RunFit(l1, d, grid, 3, flag);
        EXPECT_EQ(History().find("calculated"), std::string::npos) << History();
        TheHost().StopAtAbortPoll(0);
    }
}

// A negative background is fitted with non-negative variables too.
TEST_F(RefinementFitsTest, TheOffsetPairFitsABackgroundBelowZero) {
    SyntheticDecay d = BackgroundDecay();
    for (double& v : d.ampin) v -= 0.1;
    const std::vector<double> grid = LogGrid(1e-3, 0.5, 30);
    L1RefinementFit l1(150, 30);
    EXPECT_NEAR(RunFit(l1, d, grid, 1, 1).offset, -0.05, 0.005);
    L2RefinementFit l2(150, 30);
    EXPECT_NEAR(RunFit(l2, d, grid, 1, 1).offset, -0.05, 0.005);
}

// ---- passes -----------------------------------------------------------------------

// One pass fits the grid as given, in its given order.
TEST_F(RefinementFitsTest, OnePassAllowedReportsTheGridInItsGivenOrder) {
    const SyntheticDecay d = MakeDecay(LogNormal(0.05, 0.5, 1.0, 21), 150, 0.002, 1e-4, 12);
    std::vector<double> grid = LogGrid(1e-3, 1.0, 25);
    std::reverse(grid.begin(), grid.end());
    std::swap(grid[3], grid[17]);
    L1RefinementFit l1(150, 25);
    RefinementOutcome o = RunFit(l1, d, grid, 1, 0);
    EXPECT_EQ(GridOf(o), grid);
    EXPECT_EQ(o.nIter, 1);
    L2RefinementFit l2(150, 25);
    o = RunFit(l2, d, grid, 1, 0);
    EXPECT_EQ(GridOf(o), grid);
    EXPECT_EQ(o.nIter, 1);
    // The last pass allowed was begun.
    EXPECT_NE(History().find("\tNNLS failure!!!  Maximum iterations used!!!\r"), std::string::npos);
}

// Noise-free data of one T2 that lies on the grid: one amplitude, no pair,
// so the first pass is the last.
TEST_F(RefinementFitsTest, AFitWithoutNeighbouringWeightEndsAfterItsFirstPass) {
    const std::vector<double> grid = LogGrid(1e-3, 1.0, 31);
    const SyntheticDecay d = MakeDecay({{grid[15], 1.0}}, 150, 0.002, 0.0, 0);
    SyntheticDecay weighted = d;
    for (double& s : weighted.stdDev) s = 0.01;
    L1RefinementFit l1(150, 31);
    RefinementOutcome o = RunFit(l1, weighted, grid, 10, 0);
    EXPECT_EQ(o.nIter, 1);
    EXPECT_EQ(GridOf(o), grid);
    L2RefinementFit l2(150, 31);
    o = RunFit(l2, weighted, grid, 10, 0);
    EXPECT_EQ(o.nIter, 1);
    EXPECT_EQ(GridOf(o), grid);
    EXPECT_EQ(History().find("Maximum iterations"), std::string::npos);
}

// A refining pass sorts the grid, whatever order the caller gave.
TEST_F(RefinementFitsTest, ARefinedGridIsAscendingAndHoldsTheCallersValues) {
    const SyntheticDecay d = MakeDecay(LogNormal(0.05, 0.6, 1.0, 41), 200, 0.002, 1e-6, 13);
    std::vector<double> grid = LogGrid(1e-3, 1.0, 30);
    std::reverse(grid.begin(), grid.end());
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "L1" : "L2");
        L1RefinementFit l1(200, 30);
        L2RefinementFit l2(200, 30);
        RefinementOutcome o = variant == 0 ? RunFit(l1, d, grid, 3, 0) : RunFit(l2, d, grid, 3, 0);
        const std::vector<double> out = GridOf(o);
        EXPECT_GT(out.size(), grid.size());
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
        for (double t2 : grid) EXPECT_NE(std::find(out.begin(), out.end(), t2), out.end());
    }
}

// A broad distribution fitted with almost no noise has many neighbouring
// pairs with weight: each pass adds its midpoints, until the grid has grown
// past the fit's limit (nt2_in + 100 for the L1 fit, whose size test counts
// two columns more, nt2_in + 102 for the L2 fit) and the size test stops the
// passes. The pass before the last appended beyond that limit, which the
// grid's storage must hold; the outputs pair that pass's amplitudes with the
// grid it fitted on.
struct GrowthCase {
    const char* name;
    bool l1;
    const char* tooBig;
    int32_t room;  // nt2_max - nt2_in
};
const GrowthCase kGrowthCases[] = {
    {"L1", true, "\tnt2 became too big!!!", 100},
    {"L2", false, "\t!!!nt2 became too big!!!", 102},
};

TEST_F(RefinementFitsTest, AGrowingGridStopsAtItsLimitAndReportsTheGridOfItsLastFit) {
    const int32_t nt2In = 12, nDat = 100;
    const std::vector<double> grid = LogGrid(1e-3, 3.0, nt2In);
    const SyntheticDecay d = MakeDecay(LogNormal(0.1, 1.0, 1.0, 101), nDat, 0.004, 1e-9, 5);
    for (const GrowthCase& c : kGrowthCases) {
        SCOPED_TRACE(c.name);
        L1RefinementFit l1(nDat, nt2In);
        L2RefinementFit l2(nDat, nt2In);
        const RefinementOutcome o = c.l1 ? RunFit(l1, d, grid, 100, 0) : RunFit(l2, d, grid, 100, 0);
        std::vector<std::string> lines = HistoryLines();
        // The L1 fit has no maximum-iterations line; each fit has its own.
        ASSERT_GE(lines.size(), 4u) << History();
        EXPECT_EQ(lines[1], c.tooBig);
        int grown = 0;
        ASSERT_EQ(std::sscanf(lines[2].c_str(), "\tnt2=%d", &grown), 1);
        // The size test counts two columns more in the L1 fit.
        EXPECT_GT(grown + (c.l1 ? 2 : 0), nt2In + c.room);
        EXPECT_EQ(lines[3], "\tnt2_max=" + std::to_string(nt2In + c.room));

        // The fit grid is the grid before the last growth, and the amplitudes
        // are the fit on it: fitting that grid once gives them back.
        const std::vector<double> fitted = GridOf(o);
        EXPECT_LT(int32_t(fitted.size()), grown);
        EXPECT_TRUE(std::is_sorted(fitted.begin(), fitted.end()));
        L1RefinementFit l1Again(nDat, int32_t(fitted.size()));
        L2RefinementFit l2Again(nDat, int32_t(fitted.size()));
        const RefinementOutcome once =
            c.l1 ? RunFit(l1Again, d, fitted, 1, 0) : RunFit(l2Again, d, fitted, 1, 0);
        EXPECT_EQ(AmplitudesOf(once), AmplitudesOf(o));
        EXPECT_EQ(once.chi2, o.chi2);
    }
}

// The user stops at the start of the second pass: the first pass's grid had
// already grown, but the outputs show the grid that pass fitted.
TEST_F(RefinementFitsTest, AnAbortBeforeAPassReportsTheGridOfTheFitBefore) {
    const std::vector<double> grid = LogGrid(1e-3, 1.0, 30);
    const SyntheticDecay d = MakeDecay(LogNormal(0.05, 0.6, 1.0, 41), 200, 0.002, 1e-6, 13);

    // L2: the solver does not poll, so the second answer is the second pass's.
    TheHost().AbortAnswers() = {0, 1};
    L2RefinementFit l2(200, 30);
    RefinementOutcome o = RunFit(l2, d, grid, 10, 0);
    EXPECT_EQ(o.nIter, 2);
    EXPECT_EQ(GridOf(o), grid);
    L2RefinementFit l2Once(200, 30);
    TheHost().AbortAnswers().clear();
    EXPECT_EQ(AmplitudesOf(RunFit(l2Once, d, grid, 1, 0)), AmplitudesOf(o));

    // L1: its solver polls before every pivot; count the polls of one pass,
    // then answer 1 to the next one, the second pass's.
    int polls = 0, stopAt = -1;
    TheHost().SetRequestHandler(48, [&](standin::RequestCall& call) {
        ++polls;
        call.result = polls == stopAt ? 1 : 0;
    });
    L1RefinementFit l1Once(200, 30);
    const RefinementOutcome first = RunFit(l1Once, d, grid, 1, 0);
    stopAt = polls + 1;
    polls = 0;
    L1RefinementFit l1(200, 30);
    o = RunFit(l1, d, grid, 10, 0);
    EXPECT_EQ(o.nIter, 2);
    EXPECT_EQ(GridOf(o), grid);
    EXPECT_EQ(AmplitudesOf(o), AmplitudesOf(first));
    EXPECT_EQ(o.chi1, first.chi1);
}

// Stopped before any fit: the starting grid and no fit. The zero
// distribution with the data's own misfit would read as one: amplitudes,
// misfit and a fitted offset are NaN, and the history says why.
TEST_F(RefinementFitsTest, AnAbortBeforeTheFirstPassReportsTheStartingGridAndNoFit) {
    const std::vector<double> grid = LogGrid(1e-3, 1.0, 20);
    const SyntheticDecay d = MakeDecay({{0.05, 1.0}}, 50, 0.002, 0.01, 14);
    for (int variant = 0; variant < 4; ++variant) {
        const int32_t flag = variant / 2;
        SCOPED_TRACE(testing::Message() << (variant % 2 == 0 ? "L1" : "L2") << ", offset flag " << flag);
        TheHost().ClearHistory();
        TheHost().AbortAnswers() = {1};
        L1RefinementFit l1(50, 20);
        L2RefinementFit l2(50, 20);
        RefinementOutcome o = variant % 2 == 0 ? RunFit(l1, d, grid, 5, flag) : RunFit(l2, d, grid, 5, flag);
        EXPECT_EQ(o.nIter, 1);
        EXPECT_EQ(GridOf(o), grid);
        for (double a : AmplitudesOf(o)) EXPECT_TRUE(std::isnan(a)) << a;
        EXPECT_TRUE(std::isnan(o.chi1));
        EXPECT_TRUE(std::isnan(o.chi2));
        EXPECT_EQ(std::isnan(o.offset), flag == 1) << o.offset;
        EXPECT_EQ(History(), "\tUser break before the first fit!!!\r");
    }
}

}  // namespace
