// The T2 fits and the resolution analysis through the host on real waves:
// their history in order, their outputs and how the numbers the user gives
// are read.
#include "relaxation_plugin_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using relaxation_test::LogGrid;
using relaxation_test::MakeDecay;
using relaxation_test::RelaxationPlugin;
using standin::FunctionArg;
using standin::TheHost;

class RelaxationFits : public RelaxationPlugin {
protected:
    void SetUp() override {
        RelaxationPlugin::SetUp();
        MakeDecayWaves(decay_, grid_);
        for (const char* out : {"t2_out", "amp_out", "results"}) Doubles(out, {});
    }
    int32_t Refine(const char* function, double nIterMax, double offsetFlag) {
        TheHost().ClearHistory();
        return Call(function, {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("t2_out"), W("amp_out"),
                               N(nIterMax), N(offsetFlag), W("results")});
    }
    static std::string Line(const char* format, double v) {
        char text[256];
        std::snprintf(text, sizeof text, format, v);
        return text;
    }

    relaxation_test::SyntheticDecay decay_ = MakeDecay({{0.01, 0.6}, {0.1, 0.4}}, 40, 0.004, 0.01, 41);
    std::vector<double> grid_ = LogGrid(2e-3, 1.0, 12);
};

// chi1, chi2, offset, n_iter, then the L1 fit's solver line; results holds
// the same four numbers; t2_out gets x units "s".
TEST_F(RelaxationFits, TheRefinementFitsReportInTheirOrder) {
    for (const char* function : {"qel_t2_l1", "qel_t2_l2"}) {
        SCOPED_TRACE(function);
        const bool l1 = std::string(function) == "qel_t2_l1";
        ASSERT_EQ(Refine(function, 3, 1.9), 0);  // 1.9 truncates to 1: the offset pair
        const std::vector<double> r = Values("results");
        ASSERT_EQ(r.size(), 4u);
        std::vector<std::string> expected = {
            "\tOffset calculated",
            Line("\tchi1 = \t%8g", r[0]),
            Line("\tchi2 =\t%8g", r[1]),
            Line("\toffset = \t%8g", r[2]),
            Line("\tn_iter = \t%.0f", r[3]),
        };
        std::vector<std::string> lines = HistoryLines();
        if (!l1 && r[3] == 3) {
            // The L2 fit says when it used its last pass.
            expected.insert(expected.begin() + 1, "\tNNLS failure!!!  Maximum iterations used!!!");
        }
        if (l1) {
            ASSERT_EQ(lines.size(), expected.size() + 1) << History();
            int used = 0, limit = 0;
            EXPECT_EQ(std::sscanf(lines.back().c_str(), "\t%d/%d \t[actual/maximum] dcl1 iterations", &used, &limit),
                      2)
                << lines.back();
            EXPECT_EQ(limit, 30 * 40);
            lines.pop_back();
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(standin::LookUpWave("t2_out")->Units(0), "s");
        EXPECT_EQ(Values("t2_out").size(), Values("amp_out").size());
        EXPECT_EQ(Marked().size() % 3, 0u);
        EXPECT_TRUE(AllReleased());
    }
}

// One pass fits the grid as given; no offset is reported as 0.
TEST_F(RelaxationFits, OnePassReportsTheStartingGridAndNoOffset) {
    std::vector<double> unordered = grid_;
    std::reverse(unordered.begin(), unordered.end());
    Doubles("t2in", unordered, "s");
    for (const char* function : {"qel_t2_l1", "qel_t2_l2"}) {
        SCOPED_TRACE(function);
        ASSERT_EQ(Refine(function, 1, 0), 0);
        EXPECT_EQ(HistoryLines().at(0), "\tNo offset calculated");
        EXPECT_EQ(Values("t2_out"), unordered);
        EXPECT_EQ(Values("results").at(2), 0.0);
        EXPECT_EQ(Values("results").at(3), 1.0);
    }
}

TEST_F(RelaxationFits, TheSmoothedFitSearchesItsWindow) {
    auto smoothed = [&](double nIterMax, double lo, double hi) {
        TheHost().ClearHistory();
        EXPECT_EQ(Call("qel_t2_l2_sml", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), N(nIterMax),
                                         N(lo), N(hi), W("results")}),
                  0);
        return Values("results");
    };
    // Met at once: one step, no notice, also with one step allowed.
    for (double nIterMax : {1.0, 8.0}) {
        const std::vector<double> r = smoothed(nIterMax, 0, 1e30);
        EXPECT_EQ(r.at(2), 1.0);
        EXPECT_EQ(History().find("Maximum iterations"), std::string::npos);
        EXPECT_EQ(HistoryLines().size(), 3u);
    }
    // Never met: the notice, and n_iter_max + 1.
    const std::vector<double> r = smoothed(4, -2, -1);
    EXPECT_EQ(r.at(2), 5.0);
    EXPECT_EQ(HistoryLines().at(0), "\tNNLS failure!!!  Maximum iterations used!!!");
    EXPECT_EQ(HistoryLines().at(3), "\tn_iter = \t5");
    EXPECT_EQ(Values("amp_out").size(), grid_.size());
}

// A bound that is not a number bounds nothing the solver can hold, and a
// chi2 window that is not one (an end that is not a number, or its lower end
// above its upper) can never be met: each is refused with one notice before
// anything is fitted, instead of outputs that are not numbers or a search
// that runs all its steps.
TEST_F(RelaxationFits, BoundsAndWindowsThatAreNoNumbersAreRefused) {
    const double kNaN = std::nan("");
    Doubles("wt", std::vector<double>(grid_.size(), 1.0));
    auto decay = [&](std::vector<FunctionArg> rest) {
        std::vector<FunctionArg> args{W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out")};
        args.insert(args.end(), rest.begin(), rest.end());
        args.push_back(W("results"));
        return args;
    };
    struct Case {
        const char* function;
        std::vector<FunctionArg> args;
        const char* notice;
    } const kCases[] = {
        {"qel_t2_l1_flt", decay({N(kNaN)}), "\tqel_t2_l1_flt: chi1_max has to be a number!!!"},
        {"qel_t2_l1_mm", decay({W("wt"), N(1), N(kNaN)}), "\tqel_t2_l1_mm: chi1_max has to be a number!!!"},
        {"qel_t2_l1_mm_bv", decay({W("wt"), N(1), N(kNaN), N(10)}), "\tqel_t2_l1_mm_bv: chi1_max has to be a number!!!"},
        {"qel_t2_l1_mm_bv", decay({W("wt"), N(1), N(50), N(kNaN)}),
         "\tqel_t2_l1_mm_bv: var_sum_max has to be a number!!!"},
        {"qel_t2_l2_sml", decay({N(8), N(kNaN), N(1e30)}),
         "\tqel_t2_l2_sml: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!"},
        {"qel_t2_l2_sml", decay({N(8), N(0), N(kNaN)}),
         "\tqel_t2_l2_sml: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!"},
        {"qel_t2_l2_sml", decay({N(8), N(20), N(10)}),
         "\tqel_t2_l2_sml: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.notice);
        Doubles("amp_out", {7});
        Doubles("results", {7});
        TheHost().ClearHistory();
        ClearLog();
        ASSERT_EQ(Call(c.function, c.args), 10006);
        EXPECT_EQ(HistoryLines(), (std::vector<std::string>{c.notice}));
        EXPECT_EQ(Values("amp_out"), (std::vector<double>{7}));
        EXPECT_EQ(Values("results"), (std::vector<double>{7}));
        EXPECT_TRUE(Marked().empty());
        EXPECT_TRUE(AllReleased());
    }
}

// A decay point that is no number (NaN, as a dropped sample or a CPMG
// baseline holding one gives) leaves nothing to fit: every fit carries it to
// amplitudes and misfits of NaN, never to zeros that read as a fitted
// distribution. The refinement adds no midpoint of NaN, the smoothed fit's
// search ends after its first step, and ridge regression reports no
// truncation.
TEST_F(RelaxationFits, ADecayHoldingNoNumberGivesAmplitudesAndMisfitsOfNaN) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        std::vector<double> ampin = decay_.ampin;
        ampin[5] = bad;
        Doubles("ampin", ampin);
        Doubles("wt", std::vector<double>(grid_.size(), 1.0));
        const FunctionArg kDecay[] = {W("tau"), W("ampin"), W("std_dev"), W("t2in")};
        auto args = [&](std::vector<FunctionArg> rest) {
            std::vector<FunctionArg> a(std::begin(kDecay), std::end(kDecay));
            a.insert(a.end(), rest.begin(), rest.end());
            return a;
        };
        struct Case {
            const char* function;
            std::vector<FunctionArg> args;
            size_t misfits;  // leading results that are chi values
        } const kCases[] = {
            {"qel_t2_l1", args({W("t2_out"), W("amp_out"), N(4), N(0), W("results")}), 2},
            {"qel_t2_l2", args({W("t2_out"), W("amp_out"), N(4), N(1), W("results")}), 2},
            {"qel_t2_l2_sml", args({W("amp_out"), N(50), N(0), N(1), W("results")}), 2},
            {"qel_t2_l1_flt", args({W("amp_out"), N(100), W("results")}), 2},
            {"qel_t2_l1_mm", args({W("amp_out"), W("wt"), N(1), N(100), W("results")}), 2},
            {"qel_t2_l1_mm_bv", args({W("amp_out"), W("wt"), N(0), N(100), N(10), W("results")}), 2},
            {"qel_t2_svd", args({W("amp_out"), N(1), N(40), N(0), W("results")}), 1},
            {"qel_t2_svd", args({W("amp_out"), N(0), N(40), N(0), W("results")}), 1},
        };
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.function);
            Doubles("t2_out", {});
            TheHost().ClearHistory();
            ASSERT_EQ(Call(c.function, c.args), 0);
            const std::vector<double> amps = Values("amp_out");
            ASSERT_EQ(amps.size(), grid_.size()) << History();
            for (double a : amps) EXPECT_TRUE(std::isnan(a)) << a;
            const std::vector<double> r = Values("results");
            for (size_t i = 0; i < c.misfits; ++i) EXPECT_TRUE(std::isnan(r.at(i))) << i;
            EXPECT_EQ(History().find("Maximum iterations"), std::string::npos) << History();
            EXPECT_EQ(History().find("is zero"), std::string::npos) << History();
            if (std::string(c.function) == "qel_t2_l2_sml") {
                EXPECT_EQ(r.at(2), 1.0);
            }
            if (std::string(c.function) == "qel_t2_l1") {
                EXPECT_EQ(Values("t2_out"), grid_);
            }
            EXPECT_TRUE(AllReleased());
        }
    }
}

// A user break in the L1 solver leaves no solution: its variables still
// hold their entry markers of 1, which would read as amplitudes of 1 with a
// misfit of 0. Every amplitude and result value is NaN instead (but
// qel_t2_l1's pass count), beside the solver's notice, and the refinement
// makes no further pass.
TEST_F(RelaxationFits, AUserBreakInTheL1SolverLeavesNoFitBehind) {
    Doubles("wt", std::vector<double>(grid_.size(), 1.0));
    const FunctionArg kDecay[] = {W("tau"), W("ampin"), W("std_dev"), W("t2in")};
    auto args = [&](std::vector<FunctionArg> rest) {
        std::vector<FunctionArg> a(std::begin(kDecay), std::end(kDecay));
        a.insert(a.end(), rest.begin(), rest.end());
        return a;
    };
    struct Case {
        const char* function;
        int poll;  // the solver's first pivot
        std::vector<FunctionArg> args;
    } const kCases[] = {
        {"qel_t2_l1", 2, args({W("t2_out"), W("amp_out"), N(4), N(1), W("results")})},
        {"qel_t2_l1_flt", 1, args({W("amp_out"), N(100), W("results")})},
        {"qel_t2_l1_mm", 1, args({W("amp_out"), W("wt"), N(1), N(100), W("results")})},
        {"qel_t2_l1_mm_bv", 1, args({W("amp_out"), W("wt"), N(0), N(100), N(10), W("results")})},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.function);
        TheHost().ClearHistory();
        TheHost().StopAtAbortPoll(c.poll);
        ASSERT_EQ(Call(c.function, c.args), 0);
        TheHost().StopAtAbortPoll(0);
        EXPECT_NE(History().find("\tDCL1 failure!!!  User break in dcl1!!!\r"), std::string::npos) << History();
        const std::vector<double> amps = Values("amp_out");
        ASSERT_EQ(amps.size(), grid_.size());
        for (double a : amps) EXPECT_TRUE(std::isnan(a)) << a;
        std::vector<double> r = Values("results");
        if (std::string(c.function) == "qel_t2_l1") {
            EXPECT_EQ(r.back(), 1.0);  // n_iter: the pass that was stopped
            r.pop_back();
            EXPECT_EQ(Values("t2_out"), grid_);
        }
        for (double v : r) EXPECT_TRUE(std::isnan(v)) << v;
        EXPECT_TRUE(AllReleased());
    }
}

// A user break at the first poll, before any fit is made, leaves no fit
// either: the zero distribution the outputs start from, with the data's own
// misfit as chi1 and chi2, would read as a fit. Amplitudes and misfits (and
// a fitted offset) are NaN, the history says why, and the next call without
// a break fits as before.
TEST_F(RelaxationFits, AUserBreakAtTheFirstPollLeavesNoFitBehind) {
    struct Case {
        const char* function;
        double offsetFlag;  // -1: a function without an offset
    } const kCases[] = {
        {"qel_t2_l1", 0}, {"qel_t2_l1", 1}, {"qel_t2_l2", 0}, {"qel_t2_l2", 1}, {"qel_t2_l2_sml", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.function << ", offset flag " << c.offsetFlag);
        const bool smoothed = c.offsetFlag < 0;
        auto run = [&] {
            if (!smoothed) return Refine(c.function, 4, c.offsetFlag);
            TheHost().ClearHistory();
            return Call(c.function,
                        {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), N(8), N(0), N(1e30), W("results")});
        };
        TheHost().StopAtAbortPoll(1);
        ASSERT_EQ(run(), 0);
        TheHost().StopAtAbortPoll(0);
        EXPECT_NE(History().find("\tUser break before the first fit!!!\r"), std::string::npos) << History();
        EXPECT_EQ(History().find("calculated"), std::string::npos) << History();
        const std::vector<double> amps = Values("amp_out");
        ASSERT_EQ(amps.size(), grid_.size());
        for (double a : amps) EXPECT_TRUE(std::isnan(a)) << a;
        const std::vector<double> r = Values("results");
        ASSERT_GE(r.size(), 3u);
        EXPECT_TRUE(std::isnan(r[0])) << r[0];
        EXPECT_TRUE(std::isnan(r[1])) << r[1];
        if (smoothed) {
            EXPECT_EQ(r[2], 1.0);  // n_iter: the step that was stopped
        } else {
            if (c.offsetFlag == 1) {
                EXPECT_TRUE(std::isnan(r[2])) << r[2];
            } else {
                EXPECT_EQ(r[2], 0.0);
            }
            EXPECT_EQ(r[3], 1.0);
            EXPECT_EQ(Values("t2_out"), grid_);
        }
        EXPECT_TRUE(AllReleased());

        ASSERT_EQ(run(), 0);
        EXPECT_EQ(History().find("User break"), std::string::npos) << History();
        for (double a : Values("amp_out")) EXPECT_TRUE(std::isfinite(a)) << a;
        for (double v : Values("results")) EXPECT_TRUE(std::isfinite(v)) << v;
    }
}

// Weights all 1 and maximize 1: the largest total amplitude the misfit bound
// allows, above the total of the least-misfit fit.
TEST_F(RelaxationFits, TheMinMaxFitMaximisesTheTotalWithinItsBound) {
    ASSERT_EQ(Refine("qel_t2_l1", 1, 0), 0);
    const double chi1 = Values("results").at(0);
    std::vector<double> amps = Values("amp_out");
    double least = 0;
    for (double a : amps) least += a;
    Doubles("wt", std::vector<double>(grid_.size(), 1.0));
    TheHost().ClearHistory();
    ASSERT_EQ(Call("qel_t2_l1_mm", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), W("wt"), N(1),
                                    N(1.2 * chi1), W("results")}),
              0);
    EXPECT_EQ(HistoryLines().at(0), "\tObjective function is maximized");
    const std::vector<double> r = Values("results");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_LE(r[0], 1.2 * chi1 * (1 + 1e-9));
    EXPECT_GT(r[2], least);
    amps = Values("amp_out");
    double total = 0;
    for (double a : amps) {
        EXPECT_GE(a, 0.0);
        total += a;
    }
    EXPECT_NEAR(total, r[2], 1e-9 * total);
}

TEST_F(RelaxationFits, TheInversionWritesChi2AndItsHistory) {
    for (double useRidge : {1.7, 0.0}) {
        TheHost().ClearHistory();
        ASSERT_EQ(Call("qel_t2_svd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), N(useRidge), N(40),
                                      N(1e-12), W("results")}),
                  0);
        const std::vector<std::string> lines = HistoryLines();
        ASSERT_EQ(lines.size(), 3u) << History();
        EXPECT_EQ(lines[1].rfind(useRidge == 0 ? "Usable rank (based on chi_goal) = " : "Ridge Regression Parameter: ",
                                 0),
                  0u);
        EXPECT_EQ(lines[2], Line("chi2 = %8g", Values("results").at(0)));
        EXPECT_EQ(Values("amp_out").size(), grid_.size());
    }
}

// Ridge regression reports a parameter only when it found one. Work storage
// refused at any block after the outputs are sized (the decomposition's, the
// ridge search's, the solution's) leaves the allocator's notice and no
// solution: amp_out and chi2 NaN, without a ridge line of a lambda
// that was never chosen. A decomposition stopped at its first step leaves
// no value to regularise: the solution has no components, and no ridge line
// follows either.
TEST_F(RelaxationFits, RidgeRegressionWithoutItsParameterPrintsNone) {
    const std::vector<FunctionArg> args = {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"),
                                           N(1),     N(40),      N(1e-12),     W("results")};
    int blocks = 0;
    TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
        blocks += r.kind == standin::AllocationRequest::NewPtr;
        return false;
    });
    ASSERT_EQ(Call("qel_t2_svd", args), 0);
    TheHost().Memory().SetFailurePolicy(nullptr);
    int withoutSolution = 0;
    for (int failing = 1; failing <= blocks; ++failing) {
        SCOPED_TRACE(testing::Message() << "block " << failing << " of " << blocks << " refused");
        Doubles("amp_out", {7});
        Doubles("results", {7});
        TheHost().ClearHistory();
        int ptrs = 0;
        TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
            return r.kind == standin::AllocationRequest::NewPtr && ++ptrs == failing;
        });
        const int32_t error = Call("qel_t2_svd", args);
        TheHost().Memory().SetFailurePolicy(nullptr);
        EXPECT_TRUE(AllReleased());
        const bool refused = History().find("\tError!!!\r") != std::string::npos;
        const bool ridgeLine = History().find("Ridge Regression Parameter: ") != std::string::npos;
        if (error == 1) {
            // The storage taken before the outputs are sized.
            EXPECT_TRUE(refused) << History();
            EXPECT_EQ(Values("results"), (std::vector<double>{7}));
            continue;
        }
        ASSERT_EQ(error, 0);
        if (!refused) {
            // A block the decomposition can do without.
            EXPECT_TRUE(ridgeLine) << History();
            EXPECT_TRUE(std::isfinite(Values("results").at(0)));
            continue;
        }
        ++withoutSolution;
        EXPECT_FALSE(ridgeLine) << History();
        EXPECT_TRUE(std::isnan(Values("results").at(0)));
        ASSERT_EQ(Values("amp_out").size(), grid_.size());
        for (double v : Values("amp_out")) EXPECT_TRUE(std::isnan(v));
    }
    // The decomposition's three work vectors, the ridge search's two, and
    // the solution's.
    EXPECT_GE(withoutSolution, 6);

    TheHost().ClearHistory();
    TheHost().StopAtAbortPoll(1);
    ASSERT_EQ(Call("qel_t2_svd", args), 0);
    TheHost().StopAtAbortPoll(0);
    // A decomposition cut short solves nothing: no distribution of zeros,
    // no rank or chi2 line.
    EXPECT_EQ(HistoryLines(), (std::vector<std::string>{"User break in t2_svd!"}));
    EXPECT_TRUE(std::isnan(Values("results").at(0)));
    ASSERT_EQ(Values("amp_out").size(), grid_.size());
    for (double v : Values("amp_out")) EXPECT_TRUE(std::isnan(v));
}

// A chi goal is a misfit to meet: ridge regression takes its logarithm, so
// a goal that is not a finite number above 0 is refused with one notice
// before anything is fitted or changed. The rank cut by the goal keeps its
// meaning for any goal (all components when none lies below it).
TEST_F(RelaxationFits, RidgeRegressionRefusesAChiGoalThatIsNoMisfit) {
    const char* kNotice = "\tqel_t2_svd: chi_goal has to be a finite number above 0 for ridge regression!!!\r";
    const double kInf = std::numeric_limits<double>::infinity();
    for (double goal : {0.0, -5.0, -0.0, std::nan(""), kInf}) {
        SCOPED_TRACE(goal);
        Doubles("amp_out", {7});
        Doubles("results", {7});
        TheHost().ClearHistory();
        ClearLog();
        ASSERT_EQ(Call("qel_t2_svd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), N(1), N(goal),
                                      N(0), W("results")}),
                  10006);
        EXPECT_EQ(History(), kNotice);
        EXPECT_EQ(Values("amp_out"), (std::vector<double>{7}));
        EXPECT_EQ(Values("results"), (std::vector<double>{7}));
        EXPECT_TRUE(Marked().empty());
        EXPECT_TRUE(AllReleased());
    }
    for (double goal : {0.0, -5.0}) {
        TheHost().ClearHistory();
        ASSERT_EQ(Call("qel_t2_svd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), N(0), N(goal),
                                      N(0), W("results")}),
                  0);
        const std::vector<std::string> lines = HistoryLines();
        ASSERT_EQ(lines.size(), 3u) << History();
        EXPECT_EQ(lines[1], Line("Usable rank (based on chi_goal) = %.0f", double(grid_.size())));
    }
}

// The rank cuts compare with ratio and chi_goal, and a comparison with NaN
// is never true: a NaN there would keep every component as 0 does. It is
// refused with one notice before anything changes, in both functions.
TEST_F(RelaxationFits, TheRankCutsRefuseARatioOrGoalThatIsNoNumber) {
    const double kNaN = std::nan("");
    for (const char* out : {"amp_out", "results", "tradeoff", "width", "estimate", "noise", "avg"}) Doubles(out, {7});
    struct Case {
        const char* function;
        std::vector<FunctionArg> args;
        const char* notice;
        std::vector<const char*> outputs;
    } const kCases[] = {
        {"qel_t2_svd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), N(0), N(40), N(kNaN), W("results")},
         "\tqel_t2_svd: ratio has to be a number!!!\r", {"amp_out", "results"}},
        {"qel_t2_svd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), W("amp_out"), N(0), N(kNaN), N(0), W("results")},
         "\tqel_t2_svd: chi_goal has to be a number!!!\r", {"amp_out", "results"}},
        {"qel_t2_sprd",
         {W("tau"), W("ampin"), W("std_dev"), W("t2in"), N(0.05), W("tradeoff"), N(1e3), N(kNaN), N(0), W("width"),
          W("estimate"), W("noise"), W("avg")},
         "\tqel_t2_sprd: ratio has to be a number!!!\r", {"tradeoff", "width", "estimate", "noise", "avg"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.notice);
        TheHost().ClearHistory();
        ClearLog();
        ASSERT_EQ(Call(c.function, c.args), 10006);
        EXPECT_EQ(History(), c.notice);
        for (const char* out : c.outputs) EXPECT_EQ(Values(out), (std::vector<double>{7})) << out;
        EXPECT_TRUE(Marked().empty());
        EXPECT_TRUE(AllReleased());
    }
}

// The target T2 gives the target rate 1/t2_target around which the spread
// is weighed, and noise_weight weighs the noise that the minimisation keeps
// small: a target that is not a finite number of seconds above 0 has no
// rate, and a weight below 0 (or not a finite number) turns the
// minimisation into a search for the noisiest function. Each is refused
// with one notice before the trade-off list is touched, instead of a flood
// of failed exponential integrals or outputs that are not numbers.
TEST_F(RelaxationFits, TheResolutionAnalysisRefusesATargetOrWeightWithoutMeaning) {
    const char* kTarget = "\tqel_t2_sprd: t2_target has to be a finite number above 0!!!\r";
    const char* kWeight = "\tqel_t2_sprd: noise_weight has to be a finite number of 0 or above!!!\r";
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double target, noiseWeight;
        const char* notice;
    } const kCases[] = {
        {0.0, 1e7, kTarget},   {-0.02, 1e7, kTarget},  {std::nan(""), 1e7, kTarget},
        {kInf, 1e7, kTarget},  {-kInf, 1e7, kTarget},  {0.05, -1.0, kWeight},
        {0.05, -1e7, kWeight}, {0.05, std::nan(""), kWeight}, {0.05, kInf, kWeight},
        {0.0, -1.0, kTarget},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.noiseWeight);
        Doubles("tradeoff", {0.5, 0.25, 0.75});
        for (const char* out : {"width", "estimate", "noise", "avg"}) Doubles(out, {7});
        TheHost().ClearHistory();
        ClearLog();
        ASSERT_EQ(Call("qel_t2_sprd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), N(c.target), W("tradeoff"),
                                       N(c.noiseWeight), N(1e-12), N(0), W("width"), W("estimate"), W("noise"),
                                       W("avg")}),
                  10006);
        EXPECT_TRUE(History().find("memory allocation") == std::string::npos);
        EXPECT_EQ(HistoryLines(), (std::vector<std::string>{std::string(c.notice, std::strlen(c.notice) - 1)}));
        EXPECT_EQ(Values("tradeoff"), (std::vector<double>{0.5, 0.25, 0.75}));
        for (const char* out : {"width", "estimate", "noise", "avg"}) EXPECT_EQ(Values(out), (std::vector<double>{7}));
        EXPECT_TRUE(Marked().empty());
        EXPECT_TRUE(AllReleased());
    }
    // A weight of 0 asks for resolution alone, and is taken.
    TheHost().ClearHistory();
    ASSERT_EQ(Call("qel_t2_sprd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), N(0.05), W("tradeoff"), N(0),
                                   N(1e-12), N(0), W("width"), W("estimate"), W("noise"), W("avg")}),
              0);
    EXPECT_EQ(HistoryLines().at(0).rfind("\tUsing ", 0), 0u) << History();
    EXPECT_EQ(Values("estimate").size(), 3u);
}

// Work storage the analysis cannot have is refused before any wave changes:
// the call answers 1 after the allocator's notice with the trade-off list
// and the outputs as they were. Only the decomposition's own blocks (taken
// inside it) end as its failure does, with the outputs sized and 0.
TEST_F(RelaxationFits, TheResolutionAnalysisWithoutItsStorageChangesNothing) {
    std::vector<FunctionArg> args;
    auto reset = [&] {
        Doubles("tradeoff", {0.5, 0.25, 0.75});
        for (const char* out : {"width", "estimate", "noise", "avg"}) Doubles(out, {7});
        args = {W("tau"),  W("ampin"),    W("std_dev"), W("t2in"),     N(0.05), W("tradeoff"), N(1e3),
                N(1e-10), N(0),          W("width"),   W("estimate"), W("noise"), W("avg")};
    };
    reset();
    int blocks = 0;
    TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
        blocks += r.kind == standin::AllocationRequest::NewPtr;
        return false;
    });
    ASSERT_EQ(Call("qel_t2_sprd", args), 0);
    TheHost().Memory().SetFailurePolicy(nullptr);
    int refused = 0;
    for (int failing = 1; failing <= blocks; ++failing) {
        SCOPED_TRACE(testing::Message() << "block " << failing << " of " << blocks << " refused");
        reset();
        TheHost().ClearHistory();
        ClearLog();
        int ptrs = 0;
        TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
            return r.kind == standin::AllocationRequest::NewPtr && ++ptrs == failing;
        });
        const int32_t error = Call("qel_t2_sprd", args);
        TheHost().Memory().SetFailurePolicy(nullptr);
        EXPECT_TRUE(AllReleased());
        if (error == 0) continue;
        ASSERT_EQ(error, 1);
        ++refused;
        EXPECT_EQ(HistoryLines().at(0), "\tError!!!") << History();
        EXPECT_EQ(Values("tradeoff"), (std::vector<double>{0.5, 0.25, 0.75}));
        for (const char* out : {"width", "estimate", "noise", "avg"}) EXPECT_EQ(Values(out), (std::vector<double>{7}));
        EXPECT_TRUE(Marked().empty());
    }
    // The wrapper's two blocks and the engine's twenty.
    EXPECT_GE(refused, 22);
}

// A decay of 12000 points asks the inversion and the resolution analysis for
// square work matrices of over a gigabyte each, more than the host has: the
// allocator's notice, 1 "Out of memory", and every wave as it was.
TEST_F(RelaxationFits, ADecayTooLargeForTheHostsMemoryIsRefusedAsOutOfMemory) {
    MakeDecayWaves(MakeDecay({{0.01, 0.6}, {0.1, 0.4}}, 12000, 1e-5, 0.01, 41), grid_);
    struct Case {
        const char* function;
        std::vector<const char*> outputs;
        std::vector<FunctionArg> numbers;
    } const kCases[] = {
        {"qel_t2_svd", {"amp_out", "results"}, {N(1), N(2), N(0)}},
        {"qel_t2_sprd", {"tradeoff", "width", "estimate", "noise", "avg"}, {N(0.05), N(1e3), N(1e-10), N(0)}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.function);
        for (const char* out : c.outputs) Doubles(out, {7});
        std::vector<FunctionArg> args = {W("tau"), W("ampin"), W("std_dev"), W("t2in")};
        if (std::string(c.function) == "qel_t2_svd") {
            args.insert(args.end(), {W("amp_out"), c.numbers[0], c.numbers[1], c.numbers[2], W("results")});
        } else {
            args.insert(args.end(), {c.numbers[0], W("tradeoff"), c.numbers[1], c.numbers[2], c.numbers[3], W("width"),
                                     W("estimate"), W("noise"), W("avg")});
        }
        TheHost().ClearHistory();
        ClearLog();
        ASSERT_EQ(Call(c.function, args), 1);
        EXPECT_EQ(HistoryLines().at(0), "\tError!!!") << History();
        EXPECT_NE(History().find("allocation failure"), std::string::npos) << History();
        for (const char* out : c.outputs) EXPECT_EQ(Values(out), (std::vector<double>{7})) << out;
        EXPECT_TRUE(Marked().empty());
        EXPECT_TRUE(AllReleased());
    }
}

// The spread is integrated from the rate of the grid's last value to that
// of its first: a grid in descending order gives what the same grid gives
// ascending, its averaging functions in the grid's own order. A trade-off
// value that is no number is refused before anything changes; values too
// small for their squares to add up to more than 0 are values all the same.
TEST_F(RelaxationFits, TheResolutionAnalysisTakesAGridInEitherOrderAndTinyTradeoffs) {
    auto analyse = [&](const std::vector<double>& tradeoff) {
        Doubles("tradeoff", tradeoff);
        for (const char* out : {"width", "estimate", "noise", "avg"}) Doubles(out, {7});
        TheHost().ClearHistory();
        return Call("qel_t2_sprd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), N(0.05), W("tradeoff"), N(1e3),
                                    N(1e-10), N(0), W("width"), W("estimate"), W("noise"), W("avg")});
    };
    ASSERT_EQ(analyse({0.2, 0.5, 0.8}), 0);
    const std::vector<double> widths = Values("width"), estimates = Values("estimate"), avg = Values("avg");
    for (double w : widths) EXPECT_GT(w, 1.0);
    std::vector<double> descending = grid_;
    std::reverse(descending.begin(), descending.end());
    Doubles("t2in", descending, "s");
    ASSERT_EQ(analyse({0.2, 0.5, 0.8}), 0);
    EXPECT_EQ(Values("width"), widths);
    EXPECT_EQ(Values("estimate"), estimates);
    std::vector<double> reversed = Values("avg");
    const size_t m = grid_.size();
    ASSERT_EQ(reversed.size(), 3 * m);
    for (size_t k = 0; k < 3; ++k) std::reverse(reversed.begin() + ptrdiff_t(k * m), reversed.begin() + ptrdiff_t((k + 1) * m));
    EXPECT_EQ(reversed, avg);
    Doubles("t2in", grid_, "s");

    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        ClearLog();
        ASSERT_EQ(analyse({0.2, bad, 0.8}), 10006);
        EXPECT_EQ(History(), "\tqel_t2_sprd: tradeoff values have to be finite numbers!!!\r");
        EXPECT_EQ(Values("tradeoff").at(0), 0.2);
        EXPECT_EQ(Values("width"), (std::vector<double>{7}));
        EXPECT_TRUE(Marked().empty());
    }

    ASSERT_EQ(analyse({3e-200, 1e-200, 2e-200}), 0);
    EXPECT_EQ(Values("tradeoff"), (std::vector<double>{1e-200, 2e-200, 3e-200}));
    for (double w : Values("width")) EXPECT_GT(w, 1.0);
}

// The T2 range runs between the rates of the grid's first and last values:
// an end of 0 (an infinite rate), below 0, infinite or NaN bounds no range,
// and is refused with one notice before anything changes, instead of a
// flood of failed exponential integrals and a failed decomposition.
TEST_F(RelaxationFits, TheResolutionAnalysisRefusesAGridWithoutARange) {
    const char* kNotice = "\tqel_t2_sprd: the first and last values of t2in have to be finite numbers above 0!!!\r";
    for (bool first : {true, false}) {
        for (double end : {0.0, -1e-3, std::numeric_limits<double>::infinity(), std::nan("")}) {
            SCOPED_TRACE(testing::Message() << (first ? "first " : "last ") << end);
            std::vector<double> grid = grid_;
            (first ? grid.front() : grid.back()) = end;
            Doubles("t2in", grid, "s");
            Doubles("tradeoff", {0.5, 0.25, 0.75});
            for (const char* out : {"width", "estimate", "noise", "avg"}) Doubles(out, {7});
            TheHost().ClearHistory();
            ClearLog();
            ASSERT_EQ(Call("qel_t2_sprd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), N(0.05), W("tradeoff"), N(1e3),
                                           N(1e-10), N(0), W("width"), W("estimate"), W("noise"), W("avg")}),
                      10006);
            EXPECT_EQ(History(), kNotice);
            EXPECT_EQ(Values("tradeoff"), (std::vector<double>{0.5, 0.25, 0.75}));
            for (const char* out : {"width", "estimate", "noise", "avg"}) EXPECT_EQ(Values(out), (std::vector<double>{7}));
            EXPECT_TRUE(Marked().empty());
            EXPECT_TRUE(AllReleased());
        }
    }
    // A T2 of 0 inside the grid is a point of it like any other.
    std::vector<double> grid = grid_;
    grid[3] = 0.0;
    Doubles("t2in", grid, "s");
    Doubles("tradeoff", {0.5});
    TheHost().ClearHistory();
    ASSERT_EQ(Call("qel_t2_sprd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), N(0.05), W("tradeoff"), N(1e3),
                                   N(1e-10), N(0), W("width"), W("estimate"), W("noise"), W("avg")}),
              0);
    EXPECT_EQ(History().find("Error!!!"), std::string::npos) << History();
}

// Given trade-off values are sorted in place; a zero after the first place
// cuts the list before it; an all-zero list is generated.
TEST_F(RelaxationFits, TheResolutionAnalysisOrdersItsTradeoffList) {
    struct Case {
        std::vector<double> tradeoff;
        std::vector<double> expected;  // empty: generated
    } const kCases[] = {
        {{0.5, 0.25, 0.75}, {0.25, 0.5, 0.75}},
        {{0.2, 0.5, 0, 0}, {0}},
        {{0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : kCases) {
        Doubles("tradeoff", c.tradeoff);
        for (const char* out : {"width", "estimate", "noise", "avg"}) Doubles(out, {});
        TheHost().ClearHistory();
        ClearLog();
        ASSERT_EQ(Call("qel_t2_sprd", {W("tau"), W("ampin"), W("std_dev"), W("t2in"), N(0.05), W("tradeoff"), N(1),
                                       N(1e-10), N(0), W("width"), W("estimate"), W("noise"), W("avg")}),
                  0);
        const std::vector<double> t = Values("tradeoff");
        if (c.expected.empty()) {
            ASSERT_EQ(t.size(), 5u);
            EXPECT_EQ(t.front(), 0.0);
            EXPECT_EQ(t.back(), 1.0);
            EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
        } else {
            EXPECT_EQ(t, c.expected);
        }
        for (const char* out : {"width", "estimate", "noise"}) EXPECT_EQ(Values(out).size(), t.size());
        const standin::Wave* avg = standin::LookUpWave("avg");
        EXPECT_EQ(avg->Sizes()[0], int32_t(grid_.size()));
        EXPECT_EQ(avg->Sizes()[1], int32_t(t.size()));
        EXPECT_EQ(HistoryLines().at(0).rfind("\tUsing ", 0), 0u) << History();
        EXPECT_EQ(History().find("Problem with sorting"), std::string::npos);
        EXPECT_EQ(Marked(), (std::vector<std::string>{"tradeoff", "width", "estimate", "noise", "avg"}));
        EXPECT_TRUE(AllReleased());
    }
}

}  // namespace
