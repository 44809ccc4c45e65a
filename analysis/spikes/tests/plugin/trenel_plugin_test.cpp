// libtrenel.so as the host loads it: start-up gate, resources, the function
// list and its parameter blocks, and calls through the host's function path.
#include "trenel_params.h"

#include <orvik/resource_formats.h>
#include <standin/host.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace {

using standin::FunctionArg;
using standin::TheHost;

// Finds, loads and locks a resource and views its bytes without copying them, so the span is good
// only as long as the memory LockResource gives. A resource that is not there yields an empty
// span, which the callers' comparisons then report as a failed test.
std::span<const uint8_t> Resource(HMODULE module, int id, const char* type) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(id), type);
    if (found == nullptr) return {};
    HGLOBAL data = LoadResource(module, found);
    return {static_cast<const uint8_t*>(LockResource(data)), size_t(SizeofResource(module, found))};
}

// The host is one shared object, so it is reset on both sides of a test: neither a loaded plug-in
// nor a version set by one test reaches the next. Tests call Load themselves, because some must
// set the host's version first.
class TrenelPlugin : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
    standin::Plugin& Load() { return TheHost().Load("trenel", ORVIK_PLUGIN_DIR); }
};

TEST_F(TrenelPlugin, StartsFromHost200AndRefusesOlderHosts) {
    // 1.9.9 lies just below the limit and 2.0.0 exactly on it, so the pair pins the comparison at
    // 200. The last case shows that later major versions pass as well.
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
    } cases[] = {{1, 9, 9, 10001}, {2, 0, 0, 0}, {3, 1, 3, 0}};
    for (const Case& c : cases) {
        TheHost().Reset();
        // The version has to be set between the reset and the load, since the start-up result
        // checked below is decided while the plug-in loads.
        TheHost().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = Load();
        EXPECT_EQ(p.startupResult, c.result) << c.major << "." << c.minor << "." << c.third;
        EXPECT_EQ(p.ModeFlags(), 0);
        if (c.result != 0) {
            // Code 10001 is item 1 of the plug-in's own error list, so this also ties the refusal
            // to its text.
            EXPECT_EQ(TheHost().ErrorText(&p, c.result), "External functions require Orvik version >= 2.00");
        }
    }
}

TEST_F(TrenelPlugin, ListsItsSevenFunctionsWithTheirCategoriesAndTypes) {
    standin::Plugin& p = Load();
    constexpr uint16_t W = orvik::ParamWave, N = orvik::ParamNumber;
    struct Expected {
        const char* name;
        std::vector<uint16_t> params;
    } expected[] = {
        {"DeleteCycles", {W, N, N, N}},
        {"EventFreq", {W, N, N, N}},
        {"MakeCycleWave", {W, N, N}},
        {"RectIntegrate", {W, N, N, N, N}},
        {"WindowDiscr", {W, N, N, N, N, N, N}},
        {"InstFreq", {W, N, N}},
        {"CrossCorrTimes", {W, W, W, N, N, N}},
    };
    // The loop indexes both lists up to 6, so a shorter function list must end the test here.
    ASSERT_EQ(p.functions.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        // The position matters as much as the name: the host calls by index, and the dispatch
        // table picks the function by the same index.
        EXPECT_EQ(p.functions[i].name, expected[i].name);
        EXPECT_EQ(p.functions[i].category, 4) << expected[i].name;
        EXPECT_EQ(p.functions[i].returnType, orvik::ParamNumber) << expected[i].name;
        EXPECT_EQ(p.functions[i].paramTypes, expected[i].params) << expected[i].name;
    }
    EXPECT_TRUE(p.operations.empty());
}

TEST_F(TrenelPlugin, ItsParameterBlocksHaveTheHostsLayout) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.functions.size(), 7u);
    using namespace trenel;
    // The functions read their arguments through these structs, while the host lays the block out
    // from the parameter types each function registers. If a field's offset differed from the
    // computed one, a function would read an argument from the wrong bytes or put its answer
    // outside the result slot. The entries stand in the order of the function list.
    struct Expected {
        std::vector<uint32_t> offsets;  // in order of declaration
        uint32_t result;
    } expected[] = {
        {{offsetof(DeleteCyclesParams, train), offsetof(DeleteCyclesParams, first),
          offsetof(DeleteCyclesParams, last), offsetof(DeleteCyclesParams, flags)},
         offsetof(DeleteCyclesParams, result)},
        {{offsetof(EventFreqParams, train), offsetof(EventFreqParams, x), offsetof(EventFreqParams, mode),
          offsetof(EventFreqParams, flags)},
         offsetof(EventFreqParams, result)},
        {{offsetof(MakeCycleWaveParams, train), offsetof(MakeCycleWaveParams, start),
          offsetof(MakeCycleWaveParams, period)},
         offsetof(MakeCycleWaveParams, result)},
        {{offsetof(RectIntegrateParams, signal), offsetof(RectIntegrateParams, x1),
          offsetof(RectIntegrateParams, x2), offsetof(RectIntegrateParams, base),
          offsetof(RectIntegrateParams, quiet)},
         offsetof(RectIntegrateParams, result)},
        {{offsetof(WindowDiscrParams, signal), offsetof(WindowDiscrParams, level1),
          offsetof(WindowDiscrParams, level2), offsetof(WindowDiscrParams, a), offsetof(WindowDiscrParams, b),
          offsetof(WindowDiscrParams, mode), offsetof(WindowDiscrParams, flags)},
         offsetof(WindowDiscrParams, result)},
        {{offsetof(InstFreqParams, train), offsetof(InstFreqParams, period), offsetof(InstFreqParams, flags)},
         offsetof(InstFreqParams, result)},
        {{offsetof(CrossCorrTimesParams, first), offsetof(CrossCorrTimesParams, second),
          offsetof(CrossCorrTimesParams, histogram), offsetof(CrossCorrTimesParams, window),
          offsetof(CrossCorrTimesParams, binWidth), offsetof(CrossCorrTimesParams, unused)},
         offsetof(CrossCorrTimesParams, result)},
    };
    // The layout comes from the registered types alone, so a type changed in the function list
    // without its struct, or the other way round, shows up here.
    for (size_t i = 0; i < 7; ++i) {
        const orvik::ParamBlockLayout layout = orvik::ComputeParamBlockLayout(p.functions[i]);
        EXPECT_EQ(layout.paramOffsets, expected[i].offsets) << p.functions[i].name;
        EXPECT_EQ(layout.resultOffset, expected[i].result) << p.functions[i].name;
    }
}

TEST_F(TrenelPlugin, CarriesItsInformationErrorTextsHelpAndVersion) {
    standin::Plugin& p = Load();
    EXPECT_EQ(orvik::ReadPluginInfo(Resource(p.module, 1100, "QelI")), (std::vector<uint16_t>{4, 0, 0, 1, 0}));
    // A text's position gives its code: item n belongs to 10000 + n, so the seven texts serve
    // 10001 to 10007. Removing or inserting one would shift the codes of all that follow, which is
    // why the second stays although no function returns it.
    EXPECT_EQ(p.errorTexts, (std::vector<std::string>{
                                "External functions require Orvik version >= 2.00",
                                "Not enough room was reserved for event times",
                                "Cross correlation requires that both waves be either single- or double-precision.",
                                "Cross correlation requires a window and a bin width that are finite numbers greater than 0.",
                                "WindowDiscr requires levels, range ends and a mode that are numbers, not NaN.",
                                "WindowDiscr requires a signal whose x axis a 32-bit float holds: samples at least "
                                "1.2e-38 apart, times within 3.4e38.",
                                "MakeCycleWave requires a start and a period that keep every cycle's time within "
                                "3.4e38, as a 32-bit float holds it.",
                            }));
    EXPECT_EQ(orvik::ReadStringList(Resource(p.module, 1101, "STR#")),
              (std::vector<std::string>{"-1", "No Menu Item", "Trenel Help.ohf"}));
    // Only the presence of the version resource is checked, not its contents.
    EXPECT_FALSE(Resource(p.module, 1, RT_VERSION).empty());
}

TEST_F(TrenelPlugin, AnswersOnlyTheFunctionCallMessage) {
    standin::Plugin& p = Load();
    // The zeros expected below mean something only for a plug-in that has started, so a refused
    // start ends the test.
    ASSERT_EQ(p.startupResult, 0);
    // No address for direct calls: the host must come through the record.
    for (int32_t index = 0; index < 7; ++index) EXPECT_EQ(TheHost().Send(p, 15, {index}), 0) << index;
    for (int16_t message : {2, 3, 4, 9, 12}) EXPECT_EQ(TheHost().Send(p, message, {0, 0}), 0) << message;
    // 7 is the first index past the list and -1 lies below it. 65536 has 0 in its low 16 bits and
    // would run DeleteCycles if the index were cut to 16 bits. The index is checked before the
    // block, so even a null block gives 2003 here.
    for (int32_t index : {7, -1, 65536}) EXPECT_EQ(TheHost().Send(p, 14, {index, 0}), 2003) << index;
}

TEST_F(TrenelPlugin, FunctionsCalledByTheHostReachTheDispatch) {
    standin::Plugin& p = Load();
    // A null wave handle stands for a wave that does not exist.
    const FunctionArg none = FunctionArg::WaveArg(nullptr);
    auto num = [](double v) { return FunctionArg::Num(v); };
    // The pairs differ only in the quiet bit, which turns error 2 into 0. Its value depends on the
    // function: 8 for EventFreq, 1 for RectIntegrate, 16 for WindowDiscr and 2 for InstFreq.
    // WindowDiscr's 3 + 16 keeps the flags of the case before it and adds the bit. DeleteCycles
    // gives 0 for a missing train without any such bit.
    struct Case {
        const char* behaviour;
        int index;
        std::vector<FunctionArg> args;
        int32_t error;
    } cases[] = {
        {"DeleteCycles on a missing train", 0, {none, num(0), num(0), num(0)}, 0},
        {"EventFreq on a missing train", 1, {none, num(2), num(0), num(0)}, 2},
        {"EventFreq on a missing train, quiet", 1, {none, num(2), num(0), num(8)}, 0},
        {"MakeCycleWave on a missing train", 2, {none, num(10), num(5)}, 2},
        {"RectIntegrate on a missing signal", 3, {none, num(0), num(0), num(0), num(0)}, 2},
        {"RectIntegrate on a missing signal, quiet", 3, {none, num(0), num(0), num(0), num(1)}, 0},
        {"WindowDiscr on a missing signal", 4, {none, num(0.5), num(0), num(0), num(0), num(1), num(3)}, 2},
        {"WindowDiscr on a missing signal, quiet", 4,
         {none, num(0.5), num(0), num(0), num(0), num(1), num(3 + 16)}, 0},
        {"InstFreq on a missing train", 5, {none, num(0), num(0)}, 2},
        {"InstFreq on a missing train, quiet", 5, {none, num(0), num(2)}, 0},
        {"CrossCorrTimes without a histogram", 6, {none, none, none, num(0.2), num(0.1), num(0)}, 2},
    };
    for (const Case& c : cases) {
        const standin::FunctionResult r = TheHost().CallFunction(p, c.index, c.args);
        EXPECT_EQ(r.error, c.error) << c.behaviour;
        // Message 15 gives no address for direct calls, so each call has to arrive as a message
        // with its index and block.
        EXPECT_FALSE(r.calledDirectly) << c.behaviour;
        EXPECT_FALSE(r.isText) << c.behaviour;
        // The result must be 0 whether the call fails or is quiet, so a caller never reads a
        // leftover number from the block.
        EXPECT_EQ(r.number, 0.0) << c.behaviour;
    }
}

}  // namespace
