// The wave steps every analysis function takes, on the host stand-in's real
// waves: missing handles, the wave-type check, dimensions, and blocks locked
// and restored.
#include <orvik/analysis_waves.h>

#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using orvik::analysis::LockedWaveData;
using standin::TheHost;
using namespace standin::num_type;

// Exercises the wave helpers directly on the simulated host's waves, with no function table or
// message in between. SetUp attaches a plugin without an entry point, so it has to bind the host
// record itself before any helper is used. The tests follow the order in which a function would
// use the helpers: missing handles and wave type, then the shape, then LockedWaveData, which locks
// blocks, reads and writes them, and restores them on request or when it goes out of scope.
class WaveSteps : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        standin::Plugin& p = TheHost().Attach("wavesteps", {});
        BindHostRecord(p.record);
    }
    void TearDown() override { TheHost().Reset(); }
    static bool Locked(const standin::Wave& w) { return TheHost().Memory().IsLocked(w.Block()); }
};

TEST_F(WaveSteps, TheCheckOfAWaveStopsOnMissingComplexAndNonDoubleWaves) {
    const std::string notice = "\tqel_t2_l2 works only with double precisions waves!!!\r";
    struct Case {
        int32_t numType;  // -1: no wave
        std::optional<int32_t> stop;
        bool notice;
    } cases[] = {
        {-1, 2, false},       {kFloat64, std::nullopt, false}, {kFloat64 | kComplex, 101, false},
        {kFloat32, 10006, true}, {kInt32, 10006, true},         {kUInt8, 10006, true},
        {kText, 10006, true},
    };
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        Handle wave = nullptr;
        if (c.numType >= 0) wave = standin::MakeWave("w", c.numType, {4, 0, 0, 0}).Block();
        // An empty Stop means go on, so the type is examined only when the handle exists. The case
        // -1 keeps the handle null and ends with 2 and no notice.
        orvik::analysis::Stop stop = orvik::analysis::MissingWave({wave});
        if (!stop) stop = orvik::analysis::WaveTypeStop(wave);
        EXPECT_EQ(stop, c.stop) << c.numType;
        EXPECT_EQ(TheHost().HistoryText(), c.notice ? notice : "") << c.numType;
    }
}

TEST_F(WaveSteps, TheShapeGivesTheDimensionCountAndLeadingSizes) {
    struct Case {
        standin::WaveSizes sizes;
        int32_t dimensions;
    } cases[] = {{{7, 0, 0, 0}, 1}, {{3, 5, 0, 0}, 2}, {{3, 5, 2, 0}, 3}, {{2, 2, 2, 2}, 4}};
    for (const Case& c : cases) {
        standin::Wave& w = standin::MakeWave("w", kFloat64, c.sizes);
        orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(w.Block());
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->dimensions, c.dimensions);
        // Sizes beyond the dimension count must be 0. The shape {2, 2, 2, 2} has no closing zero,
        // so the count cannot depend on finding one.
        for (int d = 0; d < 4; ++d) EXPECT_EQ(shape->sizes[size_t(d)], d < c.dimensions ? c.sizes[size_t(d)] : 0);
    }
}

TEST_F(WaveSteps, LockedDataAreRestoredOnEveryWayOut) {
    standin::Wave& a = standin::MakeWave("a", {1, 2, 3, 4}, kFloat64, {2, 2, 0, 0});
    standin::Wave& b = standin::MakeWave("b", {5, 6});
    {
        LockedWaveData data;
        ASSERT_EQ(data.Lock({a.Block(), b.Block()}), 0);
        EXPECT_TRUE(Locked(a));
        EXPECT_TRUE(Locked(b));
        // Index 3 is the last of the 2 x 2 points. The pointer leads into the wave's own block, so
        // the 40 is there afterwards without a call to Write.
        data.Doubles(0)[3] = 40;
        double v[2];
        data.Read(1, v, 2);
        EXPECT_EQ(v[1], 6);
    }  // the guard restores
    EXPECT_FALSE(Locked(a));
    EXPECT_FALSE(Locked(b));
    EXPECT_EQ(a.Real(3), 40);
}

TEST_F(WaveSteps, AFailingOffsetLocksNothing) {
    standin::Wave& a = standin::MakeWave("a", {1, 2});
    standin::Wave& t = standin::MakeTextWave("t", {"x", "y"});
    LockedWaveData data;
    // The valid wave comes first on purpose: a failure on the second must not leave the first one
    // locked or reachable through Doubles.
    EXPECT_EQ(data.Lock({a.Block(), t.Block()}), 412);  // a text wave has no numeric data
    EXPECT_FALSE(Locked(a));
    EXPECT_EQ(data.Doubles(0), nullptr);
}

TEST_F(WaveSteps, DataOfTheOldestHeaderAreCopiedNotGivenInPlace) {
    // Applies to waves made from now on, so it must precede MakeWave.
    TheHost().Waves().newHeaderVersion = 0;
    standin::Wave& old = standin::MakeWave("old", {1.5, 2.5, 3.5});
    ASSERT_EQ(old.HeaderVersion(), 0);
    LockedWaveData data;
    ASSERT_EQ(data.Lock({old.Block()}), 0);
    // 110 is not a multiple of 8, so a double pointer there would be misaligned. Callers have to
    // handle null and use Read and Write instead.
    EXPECT_EQ(data.Doubles(0), nullptr);  // 110 bytes into the block
    double v[2];
    // The last argument is the starting point: two values from point 1 give 2.5 and 3.5. The Write
    // below replaces the same two and leaves point 0 at 1.5.
    data.Read(0, v, 2, 1);
    EXPECT_EQ(v[0], 2.5);
    EXPECT_EQ(v[1], 3.5);
    const double w[] = {-1, -2};
    data.Write(0, w, 2, 1);
    // The destructor still runs after this explicit call, so restoring must be harmless when
    // nothing is locked any more.
    data.Restore();
    EXPECT_EQ(old.Values(), (std::vector<double>{1.5, -1, -2}));
}

}  // namespace
