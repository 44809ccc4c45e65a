// libbidim.so as the host loads it: start-up gate, the function list, the
// two function messages, and the behaviour all pair operations share.
#include "bidim_functions.h"
#include "bidim_plugin_fixture.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace bidim_test {
namespace {

using standin::TheHost;

// The gate lies between 2.9.9 and 3.0.0: a high minor number does not make up for a lower major
// one.
TEST_F(BidimPlugin, StartsFromHost300AndRefusesOlderHostsWith10001) {
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
    } cases[] = {{2, 9, 9, 10001}, {3, 0, 0, 0}};
    for (const Case& c : cases) {
        // The fixture has already loaded the plug-in once. The host is emptied and given its
        // version before loading again, since the start-up result is fixed during the load.
        TheHost().Reset();
        TheHost().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = TheHost().Load("bidim", ORVIK_PLUGIN_DIR);
        EXPECT_EQ(p.startupResult, c.result);
        EXPECT_EQ(p.ModeFlags(), 0);
    }
}

TEST_F(BidimPlugin, ListsItsThirteenFunctionsInTheShellsTableOrder) {
    const auto& table = bidim::kBidimFunctions;
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(plugin().functions.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        // Order matters as well as content, because the function message carries only an index;
        // two swapped entries would run the wrong function.
        EXPECT_EQ(plugin().functions[i].name, table[i].name);
        EXPECT_EQ(plugin().functions[i].category, 0x2080);
        EXPECT_EQ(plugin().functions[i].returnType, orvik::ParamNumber);
        EXPECT_EQ(plugin().functions[i].paramTypes, analysis_testing::ParamTypes(table[i].signature))
            << table[i].name;
    }
}

TEST_F(BidimPlugin, GivesNoAddressSoEveryCallGoesThroughMessage14) {
    for (int32_t index = 0; index <= 13; ++index)
        EXPECT_EQ(TheHost().Send(plugin(), MessageFunctionAddress, {index}), 0);
    standin::Wave& re = Filled("re", 2, 2, 1);
    standin::Wave& im = Filled("im", 2, 2, 1);
    EXPECT_FALSE(Call("qel_mph", {W(re), W(im), N(0)}).calledDirectly);
}

// The pair operations with arguments that do nothing to the data: the
// selector or phase comes last.
struct PairFunction {
    const char* name;
    std::function<std::vector<FunctionArg>(FunctionArg re, FunctionArg im, double selector)> args;
};

// Each lambda puts the selector where its function expects it: fourth for qel_mbc, third for
// qel_mef, qel_mft and qel_mls. qel_mph takes a phase instead, so 1.5 is mapped to phase 0, which
// changes nothing, and any other value to phase 1.
const PairFunction kPairFunctions[] = {
    {"qel_mbc", [](auto re, auto im, double s) { return std::vector{re, im, FunctionArg::Num(3), FunctionArg::Num(s), FunctionArg::Num(0), FunctionArg::Num(1)}; }},
    {"qel_mef", [](auto re, auto im, double s) { return std::vector{re, im, FunctionArg::Num(s), FunctionArg::Num(1)}; }},
    {"qel_mft", [](auto re, auto im, double s) { return std::vector{re, im, FunctionArg::Num(s), FunctionArg::Num(-1)}; }},
    {"qel_mls", [](auto re, auto im, double s) { return std::vector{re, im, FunctionArg::Num(s), FunctionArg::Num(1)}; }},
    {"qel_mph", [](auto re, auto im, double s) { return std::vector{re, im, FunctionArg::Num(s == 1.5 ? 0.0 : 1.0)}; }},
};

// Every TEST_P below runs once for each entry of kPairFunctions.
class PairOperations : public BidimPlugin, public ::testing::WithParamInterface<PairFunction> {
protected:
    std::vector<FunctionArg> Args(FunctionArg re, FunctionArg im, double selector) {
        return GetParam().args(re, im, selector);
    }
};

TEST_P(PairOperations, ASelectorOfNeitherDimensionLeavesTheDataButMarksBoth) {
    std::vector<double> values;
    for (int i = 0; i < 32; ++i) values.push_back(i * 0.5 - 3);
    standin::Wave& re = Matrix("re", 4, 8, values);
    standin::Wave& im = Matrix("im", 4, 8, values);
    // 3 is no selector either, although it is a valid value for the ends of a baseline.
    for (double selector : {1.5, 0.0, 3.0}) {
        ClearLog();
        double result = 0;
        // The slot starts at 99, so a 0 afterwards must have been written by the function. A
        // selector that matches no dimension is not an error.
        EXPECT_EQ(CallWithResult(GetParam().name, Args(W(re), W(im), selector), 99, &result), 0);
        EXPECT_EQ(result, 0);  // cleared first
        EXPECT_EQ(re.Values(), values);
        EXPECT_EQ(im.Values(), values);
        EXPECT_EQ(Marked(), (std::vector<Handle>{im.Block(), re.Block()}));  // imaginary part first
        // The next selectors would give qel_mph a phase of 1, which does change the data, so it
        // runs only the first round.
        if (std::string(GetParam().name) == "qel_mph") break;
    }
    EXPECT_TRUE(AllReleased());
    EXPECT_EQ(History(), "");
}

TEST_P(PairOperations, RefuseMissingWrongTypedAndWrongShapedParts) {
    // The notice names qel_t2_l2 whichever function was called, so the text is the same for all of
    // them.
    const std::string notice = "\tqel_t2_l2 works only with double precisions waves!!!\r";
    // The size notice, in contrast, starts with the name of the function called.
    const std::string sizes = std::string(GetParam().name) + " needs two matrices with identical numRows!!!\r";
    standin::Wave& re = Filled("re", 4, 8, 1);
    standin::Wave& im = Filled("im", 4, 8, 2);
    standin::Wave& complex = standin::MakeWave("c", kComplex | kFloat64, {4, 8, 0, 0});
    standin::Wave& single = standin::MakeWave("f", kFloat32, {4, 8, 0, 0});
    // Made as a plain matrix first and then given two layers, which makes it three-dimensional.
    standin::Wave& cube = Filled("cube", 4, 8, 0);
    cube.Redimension(-1, {4, 8, 2, 0});
    standin::Wave& line = standin::MakeWave("line", std::vector<double>(32, 1.0));
    // Has the same four rows as its partner but fewer columns. The notice speaks of numRows in
    // this case too.
    standin::Wave& smaller = Filled("small", 4, 4, 2);
    standin::Wave& fewerRows = Filled("rows", 2, 8, 2);
    // A missing wave gives 2 and a complex one 101, both silently. Single precision and unequal
    // sizes give 10006 with a line in the history, and a wrong number of dimensions gives 10003
    // without one.
    struct Case {
        FunctionArg re, im;
        int32_t error;
        std::string history;
    } cases[] = {
        {Missing(), W(im), 2, ""},
        {W(re), Missing(), 2, ""},
        {W(complex), W(im), 101, ""},
        {W(single), W(im), 10006, notice},
        {W(re), W(complex), 101, ""},
        {W(re), W(single), 10006, notice},
        {W(cube), W(im), 10003, ""},
        {W(line), W(im), 10003, ""},
        {W(re), W(line), 10003, ""},
        {W(re), W(smaller), 10006, sizes},
        {W(re), W(fewerRows), 10006, sizes},
    };
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        ClearLog();
        // Selector 1 is valid for these 4 x 8 matrices, so the refusal can only come from the
        // parts.
        standin::FunctionResult r = Call(GetParam().name, Args(c.re, c.im, 1));
        EXPECT_EQ(r.error, c.error) << c.history;
        EXPECT_EQ(History(), c.history);
        // A refused call must not mark anything, unlike a call with an unused selector, which
        // marks both parts.
        EXPECT_TRUE(Marked().empty());
        EXPECT_EQ(re.Values(), std::vector<double>(32, 1));
        EXPECT_EQ(im.Values(), std::vector<double>(32, 2));
    }
    EXPECT_EQ(TheHost().ErrorText(&plugin(), 10003), "This function requires a 3D wave.");
    EXPECT_TRUE(AllReleased());
}

// Names each instance after its function, so a failure report shows which one broke.
INSTANTIATE_TEST_SUITE_P(Bidim, PairOperations, ::testing::ValuesIn(kPairFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BidimPlugin, AStopDuringAPassKeepsTheRowsBeforeItSaysHowManyAndStillMarksBoth) {
    // 40 rows along dimension 1: polls before rows 0 and 16, the second
    // answers "stop".
    std::vector<double> values(40 * 8);
    // The element at row r and column c is r + 100 * c, so a shift by one column raises a value by
    // exactly 100.
    for (size_t k = 0; k < values.size(); ++k) values[k] = double(k % 40) + 100 * double(k / 40);
    standin::Wave& re = Matrix("re", 40, 8, values);
    standin::Wave& im = Matrix("im", 40, 8, values);
    TheHost().AbortAnswers() = {0, 1};
    // A user break is not an error: the call returns 0, and only the history tells that the pass
    // is incomplete.
    EXPECT_EQ(Call("qel_mls", {W(re), W(im), N(1), N(1)}).error, 0);
    for (int32_t r = 0; r < 40; ++r) {
        for (int32_t c = 0; c < 7; ++c) {
            const double before = values[size_t(r + c * 40)];
            const double shifted = values[size_t(r + (c + 1) * 40)];
            // Waves are stored column by column, hence r + c * 40.
            EXPECT_EQ(re.Real(r + c * 40), r < 16 ? shifted : before) << r << " " << c;
        }
    }
    // Both parts were changed in their first 16 rows, so both have to be marked even though the
    // pass was cut short.
    EXPECT_EQ(Marked(), (std::vector<Handle>{im.Block(), re.Block()}));
    // The history says how far the pass got: a matrix half shifted would
    // otherwise read as a finished one.
    EXPECT_EQ(History(), "\tUser break in qel_mls: 16 of 40 lines done, the others as they were!!!\r");
}

// The pass polls the host while it works, and each request may move blocks. Correct values show
// that the function does not go on using an address a request has made stale, and the last check
// that it left no block locked behind.
TEST_F(BidimPlugin, WorksOnBlocksThatMoveAtEveryRequest) {
    TheHost().Memory().SetScrambleMode(true);
    standin::Wave& re = Matrix("re", 1, 6, {1, 2, 3, 4, 5, 6});
    standin::Wave& im = Matrix("im", 1, 6, {6, 5, 4, 3, 2, 1});
    // A shift by three on a single row of six, small enough to check the complete result.
    EXPECT_EQ(Call("qel_mls", {W(re), W(im), N(1), N(3)}).error, 0);
    EXPECT_EQ(re.Values(), (std::vector<double>{4, 5, 6, 0, 0, 0}));
    EXPECT_EQ(im.Values(), (std::vector<double>{3, 2, 1, 0, 0, 0}));
    EXPECT_TRUE(AllReleased());
}

}  // namespace
}  // namespace bidim_test
