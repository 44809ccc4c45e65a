// Relaxation's qel_nnls and qel_prob2chi2 at their places in Relaxation's
// function list (relaxation.rc), called through the host on real waves. The
// other ten functions of the list are left out of this program's table.
#include "relaxation_functions.h"

#include <orvik/analysis_shell.h>
#include <orvik/analysis_testing.h>

#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using standin::FunctionArg;
using standin::TheHost;
using standin::num_type::kComplex;
using standin::num_type::kFloat32;
using standin::num_type::kFloat64;

// Rows without a function stay in as nullptr so that qel_nnls keeps index 8 and qel_prob2chi2
// index 10, the places the resource list gives them. The tests must call only those two. R and W
// both stand where the resource list has a wave; in qel_nnls's "RWR" the W is x_out, the wave the
// call fills.
constexpr orvik::analysis::FunctionTableEntry kTable[] = {
    {"qel_t2_l1", "RRRRWWNNW", nullptr},   {"qel_t2_l2", "RRRRWWNNW", nullptr},
    {"qel_t2_l1_flt", "RRRRWNW", nullptr}, {"qel_t2_l2_sml", "RRRRWNNNW", nullptr},
    {"qel_t2_l1_mm", "RRRRWRNNW", nullptr}, {"qel_t2_l1_mm_bv", "RRRRWRNNNW", nullptr},
    {"qel_t2_amptau", "RRRW", nullptr},    {"qel_t2_cpmg", "RWWWR", nullptr},
    {"qel_nnls", "RWR", &qel_nnls},        {"qel_t2_svd", "RRRRWNNNW", nullptr},
    {"qel_prob2chi2", "NN", &qel_prob2chi2}, {"qel_t2_sprd", "RRRRNWNNNWWWW", nullptr},
};

void RelaxationMain(Handle record) { orvik::analysis::StartFunctionPlugin(record, kTable); }

// Starts each test on a reset host with the plug-in freshly attached. Tests go through Call, which
// builds the parameter block by hand so that they can see whether the result slot was written.
class GeneralFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        // Static because the host keeps a view of the image until its reset, which comes only in
        // TearDown; it also means the file is read once for all tests.
        static const std::vector<uint8_t> image =
            analysis_testing::ReadResourceFile(std::string(ANALYSIS_RES_DIR) + "/relaxation.res");
        plugin_ = &TheHost().Attach("relaxation", image, &RelaxationMain);
        ASSERT_EQ(plugin_->startupResult, 0);
        ASSERT_EQ(plugin_->functions.size(), 12u);
    }
    void TearDown() override { TheHost().Reset(); }

    // Calls through message 14 with `resultIn` in the result slot.
    int32_t Call(const char* name, const std::vector<FunctionArg>& args, double resultIn, double* resultOut) {
        // A missing name gives -1, which as a size_t is far out of range, so at() throws instead
        // of reading a wrong entry.
        const int index = analysis_testing::IndexOf(*plugin_, name);
        analysis_testing::ParamBlock block(plugin_->functions.at(size_t(index)));
        for (size_t i = 0; i < args.size(); ++i) {
            // The kind decides how many bytes are copied and how, so the arguments must follow the
            // order and kinds of the function's list entry.
            if (args[i].kind == FunctionArg::Number)
                block.SetNumber(i, args[i].number);
            else
                block.SetWave(i, args[i].wave);
        }
        block.SetResult(resultIn);
        // The message carries two 32-bit items, the function's index and the block's address. The
        // block has to live until its result is read on the next line.
        int32_t error = TheHost().Send(*plugin_, MessageCallFunction, {index, int32_t(uintptr_t(block.Data()))});
        *resultOut = block.Result();
        return error;
    }
    int32_t Nnls(FunctionArg matrix, FunctionArg xOut, FunctionArg vecb) {
        double result = 0;
        // Presetting 7 rather than 0 lets the check below notice even a function that writes 0.
        int32_t error = Call("qel_nnls", {matrix, xOut, vecb}, 7, &result);
        EXPECT_EQ(result, 7);  // never written
        return error;
    }
    static FunctionArg W(standin::Wave& w) { return FunctionArg::WaveArg(w.Block()); }
    static std::string History() { return TheHost().HistoryText(); }
    // Looks for a request of code 1 whose first item is this wave's block. The log keeps growing,
    // so a test that asks after several calls must clear it in between.
    static bool Marked(const standin::Wave& w) {
        for (const standin::RequestLogEntry& e : TheHost().RequestLog())
            if (e.code == 1 && e.items.at(0) == uint32_t(uintptr_t(w.Block()))) return true;
        return false;
    }
    static bool AllReleased() { return analysis_testing::AllReleased(); }

    standin::Plugin* plugin_ = nullptr;
};

// Rows (1, 0), (0, 1), (1, 1) in the host's layout, column by column.
const std::vector<double> kMatrix3x2 = {1, 0, 1, 0, 1, 1};

// x = (1, 2) solves all three rows exactly: 1 = 1, 2 = 2 and 1 + 2 = 3. The five points of x
// shrink to two, one per matrix column.
TEST_F(GeneralFunctions, NnlsFillsXOutWithOnePointPerColumn) {
    standin::Wave& a = standin::MakeWave("a", kMatrix3x2, kFloat64, {3, 2, 0, 0});
    standin::Wave& x = standin::MakeWave("x", std::vector<double>(5, 9.0));
    standin::Wave& b = standin::MakeWave("b", {1, 2, 3});
    EXPECT_EQ(Nnls(W(a), W(x), W(b)), 0);
    EXPECT_EQ(x.DimensionCount(), 1);
    // Stops here on a wrong size, before Real(1) is read.
    ASSERT_EQ(x.PointCount(), 2);
    EXPECT_NEAR(x.Real(0), 1, 1e-12);
    EXPECT_NEAR(x.Real(1), 2, 1e-12);
    EXPECT_TRUE(Marked(x));
    EXPECT_FALSE(Marked(a));
    EXPECT_EQ(History(), "");
    EXPECT_TRUE(AllReleased());
}

// Without the bound the first unknown would be -1, so it is held at 0. The third row is all zeros
// and cannot reach 5, which leaves a residual but no error. Here x grows from one point to two.
TEST_F(GeneralFunctions, NnlsKeepsTheSolutionNonNegative) {
    // Rows (1, 0), (0, 1), (0, 0) against (-1, 2, 5): x = (0, 2).
    standin::Wave& a = standin::MakeWave("a", {1, 0, 0, 0, 1, 0}, kFloat64, {3, 2, 0, 0});
    standin::Wave& x = standin::MakeWave("x", {0.0});
    standin::Wave& b = standin::MakeWave("b", {-1, 2, 5});
    EXPECT_EQ(Nnls(W(a), W(x), W(b)), 0);
    EXPECT_EQ(x.Values(), (std::vector<double>{0, 2}));
}

TEST_F(GeneralFunctions, NnlsReadsWavesOfTheOldestHeaderWhoseDataAreUnaligned) {
    standin::Wave& a = standin::MakeWave("a", kMatrix3x2, kFloat64, {3, 2, 0, 0});
    // Applies to waves made from here on: x and b get the old header, while the matrix above keeps
    // the default one.
    TheHost().Waves().newHeaderVersion = 0;
    standin::Wave& x = standin::MakeWave("x", {0.0, 0.0});
    standin::Wave& b = standin::MakeWave("b", {1, 2, 3});
    // Makes sure the test really runs on the old header.
    ASSERT_EQ(b.HeaderVersion(), 0);
    EXPECT_EQ(Nnls(W(a), W(x), W(b)), 0);
    EXPECT_NEAR(x.Real(0), 1, 1e-12);
    EXPECT_NEAR(x.Real(1), 2, 1e-12);
}

TEST_F(GeneralFunctions, NnlsRefusesWavesItCannotUse) {
    const std::string typeNotice = "\tqel_t2_l2 works only with double precisions waves!!!\r";
    const std::string rowNotice = "\tqel_nnls requires vecb to have same number of rows as matrix!!!\r";
    standin::Wave& a = standin::MakeWave("a", kMatrix3x2, kFloat64, {3, 2, 0, 0});
    standin::Wave& x = standin::MakeWave("x", std::vector<double>(5, 9.0));
    standin::Wave& b = standin::MakeWave("b", {1, 2, 3});
    // Six points, as many as the 3 by 2 matrix, so only the number of dimensions can be the reason
    // for the refusal.
    standin::Wave& line = standin::MakeWave("line", {1, 2, 3, 4, 5, 6});
    standin::Wave& cube = standin::MakeWave("cube", kFloat64, {3, 2, 2, 0});
    standin::Wave& b4 = standin::MakeWave("b4", {1, 2, 3, 4});
    // Its three rows match the matrix, yet a second dimension alone gets it refused.
    standin::Wave& b2d = standin::MakeWave("b2d", kFloat64, {3, 1, 0, 0});
    standin::Wave& complex = standin::MakeWave("c", kComplex | kFloat64, {3, 0, 0, 0});
    standin::Wave& single = standin::MakeWave("f", kFloat32, {3, 0, 0, 0});
    const FunctionArg none = FunctionArg::WaveArg(nullptr);
    // Each case spoils one argument and leaves the other two valid, so the expected code belongs
    // to that argument alone. An empty history means the error code is the whole answer.
    struct Case {
        FunctionArg matrix, xOut, vecb;
        int32_t error;
        std::string history;
    } cases[] = {
        {none, W(x), W(b), 2, ""},
        {W(a), none, W(b), 2, ""},
        {W(a), W(x), none, 2, ""},
        {W(a), W(complex), W(b), 101, ""},
        {W(a), W(x), W(single), 10006, typeNotice},
        {W(line), W(x), W(b), 10004, ""},
        {W(cube), W(x), W(b), 10004, ""},
        {W(a), W(x), W(b2d), 10003, ""},
        {W(a), W(x), W(b4), 10006, rowNotice},
    };
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        // Without this a mark logged by an earlier case would count against the present one.
        TheHost().ClearRequestLog();
        EXPECT_EQ(Nnls(c.matrix, c.xOut, c.vecb), c.error) << c.history;
        EXPECT_EQ(History(), c.history);
        // Checked in every case, since a refusal must come before x_out is resized or written.
        EXPECT_EQ(x.Values(), std::vector<double>(5, 9.0));
        EXPECT_FALSE(Marked(x));
    }
    EXPECT_EQ(TheHost().ErrorText(plugin_, 10004), "qel_nnls requires matrix to be a 2D wave.");
    EXPECT_TRUE(AllReleased());
}

TEST_F(GeneralFunctions, NnlsWithoutWorkStorageReleasesWhatItGot) {
    standin::Wave& a = standin::MakeWave("a", kMatrix3x2, kFloat64, {3, 2, 0, 0});
    standin::Wave& x = standin::MakeWave("x", std::vector<double>(5, 9.0));
    standin::Wave& b = standin::MakeWave("b", {1, 2, 3});
    // The number is the ordinal of the pointer allocation that fails: 5 lets the row table, the
    // data, b and x succeed and refuses w, so four blocks must be given back.
    for (int failing : {1, 2, 3, 5, 7}) {  // the matrix (row table, data), then b, x, w, zz, index
        TheHost().ClearHistory();
        int ptrs = 0;
        // Only NewPtr requests are counted, and just one is refused. The lambda refers to this
        // round's counter, so the policy has to be removed before the round ends.
        TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
            return r.kind == standin::AllocationRequest::NewPtr && ++ptrs == failing;
        });
        EXPECT_EQ(Nnls(W(a), W(x), W(b)), 1);  // out of memory
        TheHost().Memory().SetFailurePolicy(nullptr);
        // Finding the text at position 0 is a test for a prefix; whatever follows it in the notice
        // is not compared.
        EXPECT_EQ(History().rfind("\tError!!!\r", 0), 0u) << failing;
        // The work storage comes first: x_out is not resized for a solution
        // that is not made.
        EXPECT_EQ(x.Values(), std::vector<double>(5, 9.0)) << failing;
        EXPECT_FALSE(Marked(x)) << failing;
        EXPECT_TRUE(AllReleased());
    }
}

TEST_F(GeneralFunctions, Prob2chi2GivesTheChiSquareValueOfALowerTailProbability) {
    // References: scipy.stats.chi2.ppf(p, nu).
    struct Case {
        double degFree, probab, chi2;
    } cases[] = {
        {1, 0.95, 3.841458820694124}, {10, 0.5, 9.34181776559197}, {2.5, 0.1, 0.3807894678074635},
        {1, 0, 0}, {30, 0.999, 59.70306430442994},
    };
    for (const Case& c : cases) {
        double result = 0;
        // A chi-square value is never negative, so -5 left in the slot cannot pass for an answer.
        EXPECT_EQ(Call("qel_prob2chi2", {FunctionArg::Num(c.degFree), FunctionArg::Num(c.probab)}, -5, &result), 0);
        // The tolerance is relative above 1 and absolute below: about 6e-4 for 59.7, but 1e-5 for
        // 0.38.
        EXPECT_NEAR(result, c.chi2, 1e-5 * std::max(1.0, c.chi2)) << c.degFree << " " << c.probab;
    }
    double result = 0;
    EXPECT_EQ(Call("qel_prob2chi2", {FunctionArg::Num(3), FunctionArg::Num(1)}, -5, &result), 0);
    // Compared exactly, because the difference of two infinities is NaN and would fail a tolerance
    // check.
    EXPECT_EQ(result, std::numeric_limits<double>::infinity());
    EXPECT_EQ(History(), "");
}

// An empty notice marks the one case that is answered: error 0 and infinity as result. The others
// must return 10006 and leave the preset -5 in place.
TEST_F(GeneralFunctions, Prob2chi2RefusesArgumentsOutOfRangeLeavingItsResult) {
    struct Case {
        double degFree, probab;
        std::string notice;
    } cases[] = {
        {0.5, 0.5, "\tdeg_free has to be >= 1!!!\r"},
        {3, -0.1, "\tProbab has to be >= 0.0!!!\r"},
        {3, 1.5, "\tProbab has to be <= 1.0!!!\r"},
        {0.5, 1.0, ""},  // probability 1 is answered before the degrees of freedom
    };
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        double result = 0;
        EXPECT_EQ(Call("qel_prob2chi2", {FunctionArg::Num(c.degFree), FunctionArg::Num(c.probab)}, -5, &result),
                  c.notice.empty() ? 0 : 10006);
        EXPECT_EQ(History(), c.notice);
        EXPECT_EQ(result, c.notice.empty() ? std::numeric_limits<double>::infinity() : -5.0);
    }
}

}  // namespace
