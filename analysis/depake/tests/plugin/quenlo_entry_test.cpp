// libquenlo.so as the host loads it: the start-up gate, the function list and
// its parameter blocks, the messages it answers.
#include "quenlo_plugin_support.h"

#include <orvik/analysis_testing.h>
#include <orvik/resource_formats.h>

#include <gtest/gtest.h>

namespace {

using namespace quenlo_plugin_test;
using standin::TheHost;

constexpr uint16_t kCategory = 0x2080;
// One letter per parameter in declaration order, W for a wave and N for a number. A function's
// position counts as well: the layout test reads entries 4 and 15, so an insertion ahead of them
// changes which blocks it measures.
constexpr analysis_testing::ExpectedFunction kQuenlo[] = {
    {"qel_depake_iter_f", kCategory, "WWNNNN"},  {"qel_pake_f", kCategory, "WWN"},
    {"qel_pake_ellips_f", kCategory, "WWNN"},    {"qel_find_spec_center", kCategory, "WNN"},
    {"qel_clicks", kCategory, "WWNNNNNNN"},      {"qel_make_spec_center", kCategory, "WN"},
    {"qel_pake2d_short_f", kCategory, "WWN"},    {"qel_pake2d_long_f", kCategory, "WW"},
    {"qel_sim2d_fid", kCategory, "WWWNNN"},      {"qel_sim2d_ft", kCategory, "WWWNNN"},
    {"qel_depake_svd_f", kCategory, "WWWNNNW"},  {"qel_pake_f_nomue", kCategory, "WW"},
    {"qel_depake_nnls_f", kCategory, "WWWW"},    {"qel_depake_dcl1_f", kCategory, "WWWW"},
    {"qel_depake_nnls_sml_f", kCategory, "WWWNNNW"}, {"qel_depake_dcl1_flt_f", kCategory, "WWWNW"},
    {"qel_sim2d_ft_nomue", kCategory, "WWWNN"},
};

class QuenloEntry : public QuenloPlugin {};

TEST_F(QuenloEntry, ListsItsSeventeenFunctionsInOrderWithTheirTypesAndErrorTexts) {
    analysis_testing::ExpectFunctionList(Plugin().functions, kQuenlo);
    EXPECT_TRUE(Plugin().operations.empty());
    // Whole vectors are compared, so a reworded, added or reordered text fails here.
    EXPECT_EQ(Plugin().errorTexts, (std::vector<std::string>{"Samplex requires Orvik 3.0 or later.",
                                                             "Wave does not exist.",
                                                             "This function requires a 3D wave."}));
}

TEST_F(QuenloEntry, ItsParameterBlocksFollowTheHostsPacking) {
    // The worked layout of the largest block: qel_clicks, two waves and seven
    // numbers in reverse order of declaration.
    const orvik::ParamBlockLayout layout = orvik::ComputeParamBlockLayout(Plugin().functions[4]);
    // Seven 8-byte numbers fill 0 to 55, the last declared at 0; the two 4-byte waves follow at 56
    // and 60.
    EXPECT_EQ(layout.paramOffsets, (std::vector<uint32_t>{60, 56, 48, 40, 32, 24, 16, 8, 0}));
    EXPECT_EQ(layout.resultOffset, 64u);
    // qel_depake_dcl1_flt_f: results 0, chi1_max 4, std_dev 12, ... result 24.
    const orvik::ParamBlockLayout flat = orvik::ComputeParamBlockLayout(Plugin().functions[15]);
    // The number sits at 4, straight after a 4-byte wave, so it is not padded to a multiple of 8.
    EXPECT_EQ(flat.paramOffsets, (std::vector<uint32_t>{20, 16, 12, 4, 0}));
    EXPECT_EQ(flat.resultOffset, 24u);
}

TEST_F(QuenloEntry, StartsFromHost300) {
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
    } cases[] = {{2, 9, 9, 10001}, {3, 0, 0, 0}, {3, 1, 3, 0}};
    for (const Case& c : cases) {
        TheHost().Reset();
        // The version has to be set before Load, whose start-up result is checked below.
        TheHost().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = TheHost().Load("quenlo", ORVIK_PLUGIN_DIR);
        EXPECT_EQ(p.startupResult, c.result) << c.major << "." << c.minor << "." << c.third;
        EXPECT_EQ(p.ModeFlags(), 0);
    }
}

TEST_F(QuenloEntry, GivesNoAddressesSoThatEveryCallPassesTheDispatch) {
    // The first index, the last, and one past the end of the seventeen.
    for (int32_t index : {0, 16, 17}) EXPECT_EQ(TheHost().Send(Plugin(), 15, {index}), 0) << index;
    for (int16_t message : {2, 4, 12, 13}) EXPECT_EQ(TheHost().Send(Plugin(), message, {0, 0}), 0) << message;
}

}  // namespace
