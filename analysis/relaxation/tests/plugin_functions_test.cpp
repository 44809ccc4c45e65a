// The forward model, the echo-train reduction and the general functions,
// called through the host on real waves.
#include "relaxation_plugin_fixture.h"

#include <cmath>
#include <limits>

namespace {

using relaxation_test::RelaxationPlugin;
using standin::TheHost;

class RelaxationFunctions : public RelaxationPlugin {};

// ---- qel_t2_amptau ------------------------------------------------------------------

TEST_F(RelaxationFunctions, AmptauGivesTheDecayOfItsDistribution) {
    Doubles("tau", {0.0, 0.1, 0.2}, "s");
    Doubles("t2", {0.1}, "s");
    Doubles("amp", {2.0});
    Doubles("fit", {9.0});
    double result = 0;
    ASSERT_EQ(Call("qel_t2_amptau", {W("tau"), W("t2"), W("amp"), W("fit")}, 7.5, &result), 0);
    const std::vector<double> fit = Values("fit");
    ASSERT_EQ(fit.size(), 3u);
    EXPECT_DOUBLE_EQ(fit[0], 2.0);
    EXPECT_DOUBLE_EQ(fit[1], 2.0 * std::exp(-1.0));
    EXPECT_DOUBLE_EQ(fit[2], 2.0 * std::exp(-2.0));
    EXPECT_EQ(result, 7.5);  // never written
    EXPECT_EQ(Marked(), (std::vector<std::string>{"fit"}));
    EXPECT_TRUE(AllReleased());
}

// Every T2 value needs its amplitude: a shorter amp_res is refused with a
// notice instead of being read past its end.
TEST_F(RelaxationFunctions, AmptauRefusesFewerAmplitudesThanT2Values) {
    Doubles("tau", {0.0, 0.1}, "s");
    Doubles("t2", {0.1, 0.2}, "s");
    Doubles("amp", {2.0});
    Doubles("fit", {9.0});
    ASSERT_EQ(Call("qel_t2_amptau", {W("tau"), W("t2"), W("amp"), W("fit")}), 10006);
    EXPECT_EQ(History(), "\tqel_t2_amptau: amp_res has to have at least as many points as t2_res!!!\r");
    EXPECT_EQ(Values("fit"), (std::vector<double>{9.0}));
}

TEST_F(RelaxationFunctions, AmptauRefusesTimesOrT2ValuesNotInSeconds) {
    struct Case {
        const char* tauUnits;
        const char* t2Units;
        const char* notice;
    } const kCases[] = {
        {"ms", "s", "\tqel_t2_amptau expects tau_wav to have the units of s (seconds)!!!\r"},
        {"S", "s", "\tqel_t2_amptau expects tau_wav to have the units of s (seconds)!!!\r"},
        {"s", "sec", "\tqel_t2_amptau expects t2_res to have the units of s (seconds)!!!\r"},
    };
    for (const Case& c : kCases) {
        TheHost().ClearHistory();
        Doubles("tau", {0.0, 0.1}, c.tauUnits);
        Doubles("t2", {0.1}, c.t2Units);
        Doubles("amp", {2.0});
        Doubles("fit", {9.0});
        ASSERT_EQ(Call("qel_t2_amptau", {W("tau"), W("t2"), W("amp"), W("fit")}), 10006);
        EXPECT_EQ(History(), c.notice);
        EXPECT_EQ(Values("fit"), (std::vector<double>{9.0}));
    }
}

// ---- qel_t2_cpmg ----------------------------------------------------------------------

// Entries: origin 4 us, spacing 100 + 100 us, no pre-trigger, baseline points
// 0 ... 2, one point per echo, two echoes in each block, every 5th in b.
TEST_F(RelaxationFunctions, CpmgGivesEchoTimesAmplitudesAndTheBaselineDeviation) {
    Doubles("echo", {1, 2, 3, 4});
    Doubles("tau_out", {});
    Doubles("amp_out", {});
    Doubles("sd_out", {});
    Doubles("params", {4, 100, 100, 0, 0, 2, 1, 1, 2, 2, 5});
    ASSERT_EQ(Call("qel_t2_cpmg", {W("echo"), W("tau_out"), W("amp_out"), W("sd_out"), W("params")}), 0);
    EXPECT_EQ(History(), "\tBaseline standard deviation was        1\r");
    const std::vector<double> tau = Values("tau_out");
    const double expected[] = {0.000202, 0.000402, 0.001402, 0.002402};
    ASSERT_EQ(tau.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(tau[i], expected[i], 1e-15) << i;
    EXPECT_EQ(Values("amp_out"), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(standin::LookUpWave("tau_out")->Units(0), "s");
    EXPECT_EQ(Marked(), (std::vector<std::string>{"tau_out", "amp_out", "sd_out"}));
    EXPECT_TRUE(AllReleased());
}

// A baseline point that is no number (NaN, or an infinity, whose square
// leaves no variance) gives deviations that are no numbers either, never 0:
// a fit of the decay would weigh every echo without bound.
TEST_F(RelaxationFunctions, CpmgCarriesABaselineThatIsNoNumberToTheDeviations) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        TheHost().ClearHistory();
        Doubles("echo", {1, bad, 3, 4});
        Doubles("tau_out", {});
        Doubles("amp_out", {});
        Doubles("sd_out", {});
        Doubles("params", {4, 100, 100, 0, 0, 2, 1, 1, 2, 2, 5});
        ASSERT_EQ(Call("qel_t2_cpmg", {W("echo"), W("tau_out"), W("amp_out"), W("sd_out"), W("params")}), 0);
        EXPECT_EQ(History(), "\tBaseline standard deviation was      nan\r");
        const std::vector<double> sd = Values("sd_out");
        ASSERT_EQ(sd.size(), 4u);
        for (double v : sd) EXPECT_TRUE(std::isnan(v)) << v;
        EXPECT_EQ(Values("amp_out").at(0), 1.0);
    }
}

// A record exactly as long as the echo blocks is enough; one point less
// gives the notice after the outputs were resized.
TEST_F(RelaxationFunctions, CpmgNeedsARecordAsLongAsItsEchoBlocks) {
    Doubles("params", {4, 100, 100, 1, 0, 2, 1, 2, 2, 1, 1});  // needs 1 + 2 + 2 = 5 points
    for (int n : {5, 4}) {
        TheHost().ClearHistory();
        Doubles("echo", std::vector<double>(size_t(n), 1.0));
        Doubles("tau_out", {});
        Doubles("amp_out", {});
        Doubles("sd_out", {});
        const int32_t error =
            Call("qel_t2_cpmg", {W("echo"), W("tau_out"), W("amp_out"), W("sd_out"), W("params")});
        if (n == 5) {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(History().rfind("\tBaseline standard deviation was ", 0), 0u) << History();
            EXPECT_EQ(Values("amp_out").size(), 3u);
        } else {
            // A record too short for its echoes gives no decay: the outputs
            // are not sized for one.
            EXPECT_EQ(error, 10006);
            EXPECT_EQ(History(), "\tn_dat < (n_pre_trigger+n_ave_a*n_echo_a+n_ave_b*n_echo_b)!!!\r");
            EXPECT_EQ(Values("amp_out").size(), 0u);
        }
    }
}

// Parameters the Part leaves unchecked would read outside the waves or
// divide by zero: each is refused with a notice and nothing is read.
TEST_F(RelaxationFunctions, CpmgRefusesParametersItCannotUse) {
    struct Case {
        std::vector<double> params;
        const char* notice;
    } const kCases[] = {
        {{4, 100, 100, 0, 0, 2, 1, 1, 2, 2}, "\tqel_t2_cpmg: param_wav has to have at least 11 points!!!\r"},
        {{4, 100, 100, 0, 0, 9, 1, 1, 2, 2, 5},
         "\tqel_t2_cpmg: the baseline range has to lie inside echo_wav and hold at least 2 points!!!\r"},
        {{4, 100, 100, 0, 2, 2, 1, 1, 2, 2, 5},
         "\tqel_t2_cpmg: the baseline range has to lie inside echo_wav and hold at least 2 points!!!\r"},
        {{4, 100, 100, 0, 0, 1, 2, 1, 2, 0, 5}, "\tqel_t2_cpmg: the baseline has to hold more points than n_ave_a!!!\r"},
        {{4, 100, 100, 0, 0, 1, 1, 2, 0, 2, 5}, "\tqel_t2_cpmg: the baseline has to hold more points than n_ave_b!!!\r"},
        {{4, 100, 100, 0, 0, 2, 0, 1, 2, 2, 5},
         "\tqel_t2_cpmg: n_ave_a and n_ave_b have to be at least 1 for a block with echoes!!!\r"},
        {{4, 100, 100, -1, 0, 2, 1, 1, 2, 2, 5},
         "\tqel_t2_cpmg: counts in param_wav have to lie between 0 and 2147483647!!!\r"},
    };
    for (const Case& c : kCases) {
        TheHost().ClearHistory();
        Doubles("echo", {1, 2, 3, 4});
        Doubles("tau_out", {7});
        Doubles("amp_out", {7});
        Doubles("sd_out", {7});
        Doubles("params", c.params);
        ASSERT_EQ(Call("qel_t2_cpmg", {W("echo"), W("tau_out"), W("amp_out"), W("sd_out"), W("params")}), 10006);
        EXPECT_EQ(History(), c.notice);
        for (const char* out : {"tau_out", "amp_out", "sd_out"}) EXPECT_EQ(Values(out), (std::vector<double>{7}));
        EXPECT_TRUE(AllReleased());
    }
}

// ---- qel_nnls and qel_prob2chi2 at their places in the plug-in ---------------------------

TEST_F(RelaxationFunctions, TheGeneralFunctionsAnswerThroughThePlugIn) {
    standin::MakeWave("matrix", {1, 0, 0, 0, 1, 0}, standin::num_type::kFloat64, {3, 2, 0, 0});
    Doubles("vecb", {2, -3, 5});
    Doubles("x", {});
    double result = 0;
    ASSERT_EQ(Call("qel_nnls", {W("matrix"), W("x"), W("vecb")}, 7, &result), 0);
    EXPECT_EQ(Values("x"), (std::vector<double>{2, 0}));
    EXPECT_EQ(result, 7);

    ASSERT_EQ(Call("qel_prob2chi2", {N(1), N(0.95)}, 7, &result), 0);
    EXPECT_NEAR(result, 3.841, 1e-3);
    ASSERT_EQ(Call("qel_prob2chi2", {N(1), N(1.0)}, 7, &result), 0);
    EXPECT_EQ(result, std::numeric_limits<double>::infinity());
}

// The chi-square value of a small probability lies decades below 1 (or,
// with many degrees of freedom, far below 5 nu): it is found to the same
// share of itself as any other, not to a fixed accuracy that would answer
// an early estimate. References: scipy.stats.chi2.ppf.
TEST_F(RelaxationFunctions, Prob2chi2FindsTheValueOfASmallProbability) {
    const struct {
        double degFree, probab, want;
    } kCases[] = {
        {1, 1e-10, 1.5707963267948968e-20},
        {1, 1e-50, 1.570796326794877e-100},
        {2, 1e-6, 2.0000010000006676e-06},
        {10, 1e-8, 0.13232794458438146},
        {100, 1e-30, 10.889437699733415},
        {200, 1e-10, 97.766184107591911},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.degFree << " " << c.probab);
        TheHost().ClearHistory();
        double result = 0;
        ASSERT_EQ(Call("qel_prob2chi2", {N(c.degFree), N(c.probab)}, 7, &result), 0) << History();
        EXPECT_NEAR(result, c.want, 1e-5 * c.want);
        EXPECT_EQ(History(), "");
    }
}

// A probability or a count of degrees of freedom that is not a number lies
// in no range: it gets the range's notice and leaves the result as the
// host passed it, instead of a root finder's failure.
TEST_F(RelaxationFunctions, Prob2chi2RefusesValuesOutOfRangeWithTheirNotice) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double degFree, probab;
        const char* notice;
    } const kCases[] = {
        {1, -0.1, "\tProbab has to be >= 0.0!!!\r"}, {1, kNaN, "\tProbab has to be >= 0.0!!!\r"},
        {1, 1.5, "\tProbab has to be <= 1.0!!!\r"},  {0.5, 0.5, "\tdeg_free has to be >= 1!!!\r"},
        {kNaN, 0.5, "\tdeg_free has to be >= 1!!!\r"}, {kNaN, kNaN, "\tProbab has to be >= 0.0!!!\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.degFree << " " << c.probab);
        TheHost().ClearHistory();
        double result = 0;
        ASSERT_EQ(Call("qel_prob2chi2", {N(c.degFree), N(c.probab)}, 7, &result), 10006);
        EXPECT_EQ(History(), c.notice);
        EXPECT_EQ(result, 7);
    }
}

TEST_F(RelaxationFunctions, NnlsWithVecbAlsoAsXOutSolvesForTheVecbItWasGiven) {
    // The twelve-row problem whose answer scipy.optimize.nnls gives as
    // x = (1.9243467, 0, 0, 0, 0); x_out, resized to the five columns, is
    // the wave that held vecb.
    std::vector<double> matrix, vecb;
    for (int q = 0; q < 5; ++q)
        for (int p = 0; p < 12; ++p)
            matrix.push_back(std::exp(-(p + 1) * 0.3 * (q + 1) / 3) + 0.05 * std::sin(p * 7 + q * 3));
    for (int p = 0; p < 12; ++p)
        vecb.push_back(2 * std::exp(-(p + 1) * 0.1) - 0.3 * std::exp(-(p + 1) * 0.9) + 0.02 * std::cos(p * 5));
    standin::MakeWave("A", matrix, standin::num_type::kFloat64, {12, 5, 0, 0});
    Doubles("x", std::vector<double>(5, 0.0));
    Doubles("b", vecb);
    ASSERT_EQ(Call("qel_nnls", {W("A"), W("x"), W("b")}), 0);
    const std::vector<double> separate = Values("x");
    ASSERT_EQ(separate.size(), 5u);
    EXPECT_NEAR(separate[0], 1.9243467, 1e-6);
    for (size_t j = 1; j < 5; ++j) EXPECT_EQ(separate[j], 0) << j;

    ClearLog();
    ASSERT_EQ(Call("qel_nnls", {W("A"), W("b"), W("b")}), 0);
    EXPECT_EQ(Values("b"), separate);
    EXPECT_EQ(Values("A"), matrix);
    EXPECT_EQ(History(), "");
    EXPECT_EQ(Marked(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(TheHost().RootFolder().Waves().size(), 3u);
    EXPECT_TRUE(AllReleased());
}

}  // namespace
