// The function lists of the three analysis plug-ins, read from their compiled
// resource scripts as the host reads them: every function in list order with
// its category and types, since the host calls a function by its index.
#include <orvik/analysis_testing.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using analysis_testing::ExpectedFunction;
using standin::TheHost;

constexpr uint16_t kFunction = 0x2080;
constexpr uint16_t kTableFunction = 0x2100;  // qel_prob2chi2 alone

// A row's place is the function's index, so qel_pake_f is 1 and a row inserted above it would move
// every later one. The table must follow the order of the resource script, not the alphabet or any
// grouping.
constexpr ExpectedFunction kQuenlo[] = {
    {"qel_depake_iter_f", kFunction, "WWNNNN"},
    {"qel_pake_f", kFunction, "WWN"},
    {"qel_pake_ellips_f", kFunction, "WWNN"},
    {"qel_find_spec_center", kFunction, "WNN"},
    {"qel_clicks", kFunction, "WWNNNNNNN"},
    {"qel_make_spec_center", kFunction, "WN"},
    {"qel_pake2d_short_f", kFunction, "WWN"},
    {"qel_pake2d_long_f", kFunction, "WW"},
    {"qel_sim2d_fid", kFunction, "WWWNNN"},
    {"qel_sim2d_ft", kFunction, "WWWNNN"},
    {"qel_depake_svd_f", kFunction, "WWWNNNW"},
    {"qel_pake_f_nomue", kFunction, "WW"},
    {"qel_depake_nnls_f", kFunction, "WWWW"},
    {"qel_depake_dcl1_f", kFunction, "WWWW"},
    {"qel_depake_nnls_sml_f", kFunction, "WWWNNNW"},
    {"qel_depake_dcl1_flt_f", kFunction, "WWWNW"},
    {"qel_sim2d_ft_nomue", kFunction, "WWWNN"},
};

// qel_nnls stands at index 8 and qel_prob2chi2 at 10. The dispatch table in
// general_nnls_functions_test.cpp keeps the same twelve places, so a change of order here has to
// be made there too.
constexpr ExpectedFunction kRelaxation[] = {
    {"qel_t2_l1", kFunction, "WWWWWWNNW"},
    {"qel_t2_l2", kFunction, "WWWWWWNNW"},
    {"qel_t2_l1_flt", kFunction, "WWWWWNW"},
    {"qel_t2_l2_sml", kFunction, "WWWWWNNNW"},
    {"qel_t2_l1_mm", kFunction, "WWWWWWNNW"},
    {"qel_t2_l1_mm_bv", kFunction, "WWWWWWNNNW"},
    {"qel_t2_amptau", kFunction, "WWWW"},
    {"qel_t2_cpmg", kFunction, "WWWWW"},
    {"qel_nnls", kFunction, "WWW"},
    {"qel_t2_svd", kFunction, "WWWWWNNNW"},
    {"qel_prob2chi2", kTableFunction, "NN"},
    {"qel_t2_sprd", kFunction, "WWWWNWNNNWWWW"},
};

constexpr ExpectedFunction kBidim[] = {
    {"qel_mbc", kFunction, "WWNNNN"},
    {"qel_mbr", kFunction, "WWWN"},
    {"qel_mef", kFunction, "WWNN"},
    {"qel_mconvolve", kFunction, "WW"},
    {"qel_mft", kFunction, "WWNN"},
    {"qel_mls", kFunction, "WWNN"},
    {"qel_mph", kFunction, "WWN"},
    {"qel_delta_sq", kFunction, "WNNN"},
    {"qel_delta_ci", kFunction, "WNNN"},
    {"qel_gw_delta", kFunction, "WNNNN"},
    {"qel_gw_show", kFunction, "WNNNN"},
    {"qel_rw_sq_show", kFunction, "WNNN"},
    {"qel_rw_ci_show", kFunction, "WNNN"},
};

// The span only views one of the constexpr tables above, which outlive every test case.
struct Script {
    const char* res;
    std::span<const ExpectedFunction> functions;
};

class FunctionLists : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
};

TEST_P(FunctionLists, HoldEveryFunctionInOrderWithItsCategoryAndTypes) {
    const std::string path = std::string(ANALYSIS_RES_DIR) + "/" + GetParam().res;
    // A tree without the compiled script skips the case; without this check ReadResourceFile would
    // throw and the case would fail.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "resource script not in the tree: " << path;
    // The host keeps a view of the image: it lives until the host's reset.
    static std::vector<std::vector<uint8_t>> images;
    // Growing the outer vector moves the inner ones, but their byte buffers stay where they are,
    // so views of earlier images hold. A local image would be gone before TearDown resets the
    // host.
    images.push_back(analysis_testing::ReadResourceFile(path));
    // No main function is given, so the checks below concern only what the host parsed from the
    // image.
    standin::Plugin& p = TheHost().Attach("analysis", images.back());
    analysis_testing::ExpectFunctionList(p.functions, GetParam().functions);
    EXPECT_TRUE(p.operations.empty());
    // The order counts as much as the wording, because a text is found by its error code: the
    // fourth, on qel_nnls's matrix, is the one the qel_nnls tests read for 10004. That makes the
    // sixth 10006, the code they expect together with a notice in the history.
    EXPECT_EQ(p.errorTexts,
              (std::vector<std::string>{"Samplex requires Orvik 3.0 or later.", "Wave does not exist.",
                                        "This function requires a 3D wave.",
                                        "qel_nnls requires matrix to be a 2D wave.",
                                        "One wave cannot be passed for two parameters that the function changes.",
                                        "Nothing was computed: the notice in the history says why."}));
}

INSTANTIATE_TEST_SUITE_P(Analysis, FunctionLists,
                         ::testing::Values(Script{"quenlo.res", kQuenlo}, Script{"relaxation.res", kRelaxation},
                                           Script{"bidim.res", kBidim}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension is cut: "quenlo.res" gives "quenlo".
                             std::string name = info.param.res;
                             return name.substr(0, name.find('.'));
                         });

// Measures the tables themselves, so a lost or added row shows even where the scripts are absent
// and the comparison above is skipped.
TEST(FunctionListCounts, AreThoseThePluginsAnnounce) {
    EXPECT_EQ(std::size(kQuenlo), 17u);
    EXPECT_EQ(std::size(kRelaxation), 12u);
    EXPECT_EQ(std::size(kBidim), 13u);
}

}  // namespace
