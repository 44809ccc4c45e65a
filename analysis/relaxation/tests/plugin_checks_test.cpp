// The checks every Relaxation function makes before its work, through the
// host on real waves: missing, complex, single-precision and
// multi-dimensional waves, units, and lengths.
#include "relaxation_plugin_fixture.h"

#include <standin/data_folder.h>

#include <string>
#include <vector>

namespace {

using relaxation_test::RelaxationPlugin;
using standin::TheHost;

// One function's arguments: wave names, or numbers written as "#value".
struct Signature {
    const char* function;
    // In the function's own parameter order. The names are those of the waves that MakeWaves
    // creates, and CallWith turns "#0.05" into the number 0.05.
    std::vector<std::string> args;
    // Both notices are compared with the whole history text, including the closing carriage
    // return. They name the parameter as the function labels it, which may be tau_wav although the
    // wave passed is tau.
    const char* tauUnitsNotice;
    const char* gridUnitsNotice;
};

// The order of the rows matters: UnequalLengthsGiveTheFunctionsNotices pairs them by index with
// its own list, so a row added here needs its notice at the same place there. The arguments must
// also make a valid call on the waves from MakeWaves, because the last test expects each row to
// return 0.
const Signature kFits[] = {
    {"qel_t2_l1", {"tau", "ampin", "std_dev", "t2in", "t2_out", "amp_out", "#3", "#0", "results"},
     "\tqel_t2_l1 expects tau to have the units of s (seconds)!!!\r",
     "\tqel_t2_l1 expects t2in to have the units of s (seconds)!!!\r"},
    {"qel_t2_l2", {"tau", "ampin", "std_dev", "t2in", "t2_out", "amp_out", "#3", "#0", "results"},
     "\tqel_t2_l2 expects tau to have the units of s (seconds)!!!\r",
     "\tqel_t2_l2 expects t2in to have the units of s (seconds)!!!\r"},
    {"qel_t2_l1_flt", {"tau", "ampin", "std_dev", "t2in", "amp_out", "#100", "results"},
     "\tqel_t2_l1_flt expects tau_wav to have the units of s (seconds)!!!\r",
     "\tqel_t2_l1_flt expects t2in_wav to have the units of s (seconds)!!!\r"},
    {"qel_t2_l2_sml", {"tau", "ampin", "std_dev", "t2in", "amp_out", "#5", "#0", "#1e9", "results"},
     "\tqel_t2_l2_sml expects tau_wav to have the units of s (seconds)!!!\r",
     "\tqel_t2_l2_sml expects t2in_wav to have the units of s (seconds)!!!\r"},
    {"qel_t2_l1_mm", {"tau", "ampin", "std_dev", "t2in", "amp_out", "wt", "#1", "#100", "results"},
     "\tqel_t2_l1_mm expects tau_wav to have the units of s (seconds)!!!\r",
     "\tqel_t2_l1_mm expects t2_wav to have the units of s (seconds)!!!\r"},
    {"qel_t2_l1_mm_bv", {"tau", "ampin", "std_dev", "t2in", "amp_out", "wt", "#1", "#100", "#10", "results"},
     "\tqel_t2_l1_mm_bv expects tau_wav to have the units of s (seconds)!!!\r",
     "\tqel_t2_l1_mm_bv expects t2_wav to have the units of s (seconds)!!!\r"},
    {"qel_t2_svd", {"tau", "ampin", "std_dev", "t2in", "amp_out", "#1", "#10", "#0", "results"},
     "\tqel_t2_svd expects tau to have the units of s (seconds)!!!\r",
     "\tqel_t2_svd expects t2in to have the units of s (seconds)!!!\r"},
    {"qel_t2_sprd",
     {"tau", "ampin", "std_dev", "t2in", "#0.05", "tradeoff", "#1", "#0", "#0", "width", "estimate", "noise", "avg"},
     "\tqel_t2_sprd expects tau_wav to have the units of s (seconds)!!!\r",
     "\tqel_t2_sprd expects t2in to have the units of s (seconds)!!!\r"},
};

// Each test starts from waves that every function accepts, spoils one property, and expects an
// error code with the outputs unchanged. The waves are made again before each call, so one case
// cannot be refused for what an earlier one spoiled.
class RelaxationChecks : public RelaxationPlugin {
protected:
    // A small decay, a grid, weights, and every output wave with one point.
    void MakeWaves() {
        // Twelve decay points and six grid points. The tests below rely on these lengths when they
        // replace a wave with one that matches (12) or is one short (11 for std_dev, 5 for wt).
        MakeDecayWaves(relaxation_test::MakeDecay({{0.02, 1.0}}, 12, 0.005, 0.01, 3),
                       relaxation_test::LogGrid(1e-3, 0.5, 6));
        Doubles("wt", std::vector<double>(6, 1.0));
        Doubles("tradeoff", {0.5});
        // The 42 is the marker that OutputsUntouched looks for, so the value and the list of names
        // must agree in both places.
        for (const char* out : {"t2_out", "amp_out", "results", "width", "estimate", "noise", "avg"})
            Doubles(out, {42.0});
    }
    // resultIn is what the result slot holds before the call, and resultOut, if given, receives
    // what it holds afterwards.
    int32_t CallWith(const Signature& s, double resultIn = 1234.5, double* resultOut = nullptr) {
        std::vector<standin::FunctionArg> args;
        for (const std::string& a : s.args) args.push_back(a[0] == '#' ? N(std::stod(a.substr(1))) : W(a));
        return Call(s.function, args, resultIn, resultOut);
    }
    // The outputs still hold what MakeWaves put there.
    static bool OutputsUntouched() {
        // Whole vectors are compared, so a wave that was only resized counts as changed, just as
        // one with a new value does.
        for (const char* out : {"t2_out", "amp_out", "results", "width", "estimate", "noise", "avg"})
            if (Values(out) != std::vector<double>{42.0}) return false;
        return true;
    }
};

TEST_F(RelaxationChecks, AMissingWaveGivesHostError2) {
    for (const Signature& s : kFits) {
        SCOPED_TRACE(s.function);
        MakeWaves();
        // All the functions take std_dev, so removing this one wave serves every row of kFits.
        TheHost().RootFolder().KillWave(*standin::LookUpWave("std_dev"));
        ASSERT_EQ(standin::LookUpWave("std_dev"), nullptr);
        EXPECT_EQ(CallWith(s), 2);
        EXPECT_TRUE(OutputsUntouched());
    }
}

// Complex data: 101. Any other type but 64-bit floats: the shared notice
// (which names qel_t2_l2 whichever function checks) and 10006.
TEST_F(RelaxationChecks, OnlyDoublePrecisionWavesAreTaken) {
    // The complex case keeps 64-bit floats, so only the complex flag can cause its 101. Its empty
    // notice means that the error code comes without any history text.
    struct Case {
        int32_t numType;
        int32_t error;
        const char* notice;
    } const kCases[] = {
        {standin::num_type::kFloat64 | standin::num_type::kComplex, 101, ""},
        {standin::num_type::kFloat32, 10006, "\tqel_t2_l2 works only with double precisions waves!!!\r"},
        {standin::num_type::kInt32, 10006, "\tqel_t2_l2 works only with double precisions waves!!!\r"},
    };
    for (const Signature& s : kFits) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(s.function) + " type " + std::to_string(c.numType));
            MakeWaves();
            // The replacement keeps the 12 points of the decay, so the number type is what differs
            // and not the length.
            standin::MakeWave("ampin", std::vector<double>(12, 1.0), c.numType);
            TheHost().ClearHistory();
            EXPECT_EQ(CallWith(s), c.error);
            EXPECT_EQ(History(), c.notice);
            EXPECT_TRUE(OutputsUntouched());
        }
    }
}

TEST_F(RelaxationChecks, TimesAndGridsMustBeInSecondsExactly) {
    for (const Signature& s : kFits) {
        // One other unit, one difference in case only, one longer spelling and no unit at all:
        // none of them may pass for "s".
        for (const char* units : {"ms", "S", "sec", ""}) {
            SCOPED_TRACE(std::string(s.function) + " units '" + units + "'");
            MakeWaves();
            standin::LookUpWave("tau")->SetUnits(0, units);
            // The history is compared as a whole, so text left from the previous call would make
            // the comparison fail.
            TheHost().ClearHistory();
            EXPECT_EQ(CallWith(s), 10006);
            EXPECT_EQ(History(), s.tauUnitsNotice);
            EXPECT_TRUE(OutputsUntouched());
            // Fresh waves give tau its valid units back, so the second refusal can only come from
            // the grid.
            MakeWaves();
            standin::LookUpWave("t2in")->SetUnits(0, units);
            TheHost().ClearHistory();
            EXPECT_EQ(CallWith(s), 10006);
            EXPECT_EQ(History(), s.gridUnitsNotice);
            EXPECT_TRUE(OutputsUntouched());
        }
    }
}

// A two-dimensional input: 10003, whose text speaks of a 3D wave.
TEST_F(RelaxationChecks, ATwoDimensionalDecayGivesError10003) {
    for (const Signature& s : kFits) {
        SCOPED_TRACE(s.function);
        MakeWaves();
        // Six rows by two columns still hold 12 values, so the total number of points matches the
        // other decay waves.
        standin::Wave& tau = standin::MakeWave("tau", std::vector<double>(12, 0.01), standin::num_type::kFloat64,
                                               {6, 2, 0, 0});
        // Without seconds on the new wave, a units refusal with 10006 could take the place of the
        // expected 10003.
        tau.SetUnits(0, "s");
        EXPECT_EQ(CallWith(s), 10003);
        EXPECT_EQ(TheHost().ErrorText(&plugin(), 10003), "This function requires a 3D wave.");
        EXPECT_TRUE(OutputsUntouched());
    }
}

// Each function's own length notices; std_dev one point short.
TEST_F(RelaxationChecks, UnequalLengthsGiveTheFunctionsNotices) {
    // In the order of kFits. The wording differs between functions, in the order of the two waves
    // and in "stddev" for qel_t2_sprd, so the texts cannot be built from the function's name
    // alone.
    const char* const kStdDevNotices[] = {
        "\tqel_t2_l1: std_dev and tau waves have to have same length!!!\r",
        "\tqel_t2_l2: std_dev and tau waves have to have same length!!!\r",
        "\tqel_t2_l1_flt: tau and std_dev waves have to have same length!!!\r",
        "\tqel_t2_l2_sml: tau and std_dev waves have to have same length!!!\r",
        "\tqel_t2_l1_mm: std_dev and tau waves have to have same length!!!\r",
        "\tqel_t2_l1_mm_bv: std_dev and tau waves have to have same length!!!\r",
        "\tqel_t2_svd: std_dev and tau waves have to have same length!!!\r",
        "\tqel_t2_sprd: tau and stddev waves have to have same length!!!\r",
    };
    for (size_t i = 0; i < std::size(kFits); ++i) {
        SCOPED_TRACE(kFits[i].function);
        MakeWaves();
        Doubles("std_dev", std::vector<double>(11, 0.01));
        TheHost().ClearHistory();
        EXPECT_EQ(CallWith(kFits[i]), 10006);
        EXPECT_EQ(History(), kStdDevNotices[i]);
        EXPECT_TRUE(OutputsUntouched());
        // Not even the grid's units: the outputs change only with a fit.
        EXPECT_EQ(standin::LookUpWave("t2_out")->Units(0), "");
    }
    // The weights must match the grid.
    for (const char* name : {"qel_t2_l1_mm", "qel_t2_l1_mm_bv"}) {
        // The history is cleared once, before the search through kFits for the row with this name.
        // If no row matched, no call would be made and the comparison after the loop would fail on
        // an empty history.
        MakeWaves();
        Doubles("wt", std::vector<double>(5, 1.0));
        TheHost().ClearHistory();
        for (const Signature& s : kFits) {
            if (std::string(s.function) == name) {
                EXPECT_EQ(CallWith(s), 10006);
                EXPECT_TRUE(OutputsUntouched());
            }
        }
        EXPECT_EQ(History(), std::string("\t") + name + ": t2 and wt waves have to have same length!!!\r");
    }
}

// Relaxation's functions leave their result slot as the host passed it,
// also on success, and release every block and work vector.
TEST_F(RelaxationChecks, TheResultSlotIsNeverWrittenAndNothingStaysHeld) {
    for (const Signature& s : kFits) {
        SCOPED_TRACE(s.function);
        MakeWaves();
        // Starting at 0 makes the check meaningful: 1234.5 can appear here only if the call handed
        // the slot's value back.
        double result = 0;
        EXPECT_EQ(CallWith(s, 1234.5, &result), 0);
        EXPECT_EQ(result, 1234.5);
        // A call that returned 0 without doing its work would also leave the slot alone, so at
        // least one output must have changed.
        EXPECT_FALSE(OutputsUntouched());
        EXPECT_TRUE(AllReleased());
    }
}

}  // namespace
