// The source wave keyword: one matrix or three 1-D waves, and what a missing,
// unclosed or refused source gives.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "data_source.h"

#include <orvik/waves.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class WaveKeywords : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("Make/N=(40,30) bump"), 0);
        ASSERT_EQ(Run("bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        for (const char* name : {"a", "b", "c"}) ASSERT_EQ(Run(std::string("Make/N=10 ") + name + " = p*p"), 0);
        ASSERT_EQ(Run("Make/C/N=(4,4) cplx"), 0);
        ASSERT_EQ(Run("Make/T/N=(4,4) lettered"), 0);
        ASSERT_EQ(Run("CreateVelmar"), 0);
    }
    PlotWindow* W() { return manager().WindowAt(0); }
};

TEST_F(WaveKeywords, SourceWaveForms) {
    struct Case {
        const char* command;
        int32_t code;
        int srcType;  // after the command
        bool engine;  // the plot has an engine
    } cases[] = {
        {"ModifyVelmar srcWave=bump", 0, dalvex::kSourceMatrixZ, true},
        {"ModifyVelmar srcWave=(a,b,c)", 0, dalvex::kSourceThreeWaves, true},
        {"ModifyVelmar srcWave=(a b c)", 0, dalvex::kSourceThreeWaves, true},
        {"ModifyVelmar srcWave=(a,b", 79, -1, false},
        {"ModifyVelmar srcWave=nosuch", 2, -1, false},
        {"ModifyVelmar srcWave=(a,nosuch,c)", 2, -1, false},
        {"ModifyVelmar srcWave=cplx", 10017, dalvex::kSourceMatrixZ, false},
        // A text wave holds no numbers: the host's own code for that.
        {"ModifyVelmar srcWave=lettered", 412, dalvex::kSourceMatrixZ, false},
        {"ModifyVelmar srcWave=(a,lettered,c)", 412, dalvex::kSourceMatrixZ, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const int before = W()->settings.srcType;
        EXPECT_EQ(Run(c.command), c.code) << c.command;
        EXPECT_EQ(W()->settings.srcType, c.srcType < 0 ? before : c.srcType) << c.command;
        EXPECT_EQ(W()->plotView->engine != nullptr, c.engine) << c.command;
        EXPECT_EQ(manager().Count(), 1) << c.command;
        Fresh();
    }
}

// A window without a source keeps a type for its next one, but none past
// the setting's 16 bits, which it could only keep as another (65538 as 2).
TEST_F(WaveKeywords, ATypePast16BitsIsRefusedWithoutASourceToo) {
    EXPECT_EQ(Run("ModifyVelmar srcType=7"), 0);
    EXPECT_EQ(W()->settings.srcType, 7);
    EXPECT_EQ(Run("ModifyVelmar srcType=65538"), dalvex::kErrorUnsupportedWave);
    EXPECT_EQ(W()->settings.srcType, 7);
}

// Only a text wave gives the markers their texts; a command that names
// another wave, or none, is refused with 2 even under /Z, and the markers
// keep the texts they had.
TEST_F(WaveKeywords, TheTextMarkerWaveMustBeATextWave) {
    ASSERT_EQ(Run("Make/T/N=3 labels, words"), 0);
    struct Case {
        const char* command;
        int32_t code;
        const char* held;  // the text wave the markers take afterwards
    } cases[] = {
        {"ModifyVelmar textMarkerWave=words", 0, "words"},
        {"ModifyVelmar textMarkerWave=bump", 2, "labels"},
        {"ModifyVelmar/Z textMarkerWave=bump", 2, "labels"},
        {"ModifyVelmar/Z textMarkerWave=nosuch", 2, "labels"},
        {"ModifyVelmar textMarkerWave=\"words\"", 2, "labels"},
        {"ModifyVelmar textMarkerWave=words(", 83, "labels"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run("ModifyVelmar textMarkerWave=labels"), 0);
        EXPECT_EQ(Run(c.command), c.code) << c.command;
        EXPECT_EQ(W()->sources[6].wave, FindWave(c.held)) << c.command;
    }
    // The other side waves keep what they are given, or nothing.
    EXPECT_EQ(Run("ModifyVelmar markerWave=a, pathRGBWave=b, secondWave=nosuch"), 0);
    EXPECT_NE(W()->sources[3].wave, nullptr);
    EXPECT_NE(W()->sources[4].wave, nullptr);
    EXPECT_EQ(W()->sources[9].wave, nullptr);
}

// A wave keyword whose value is no name (a text, a list, a sign), or a
// name with something run on to it, is refused before the window's wave
// changes: the command answers what its next keyword's reading would.
TEST_F(WaveKeywords, AValueThatIsNoNameLeavesTheWaveAsItWas) {
    const char* const values[] = {"\"a\"", "(1, 2)", "{1, 2}", "-1", "b(", "nosuch[0]", "b \"c\""};
    for (const char* keyword : {"srcWave", "markerWave", "pathRGBWave", "contourLevelWave", "CWave", "secondWave"}) {
        for (const char* value : values) {
            const std::string command = std::string("ModifyVelmar ") + keyword + "=" + value;
            ASSERT_EQ(Run("ModifyVelmar srcWave=bump, markerWave=a, pathRGBWave=a, contourLevelWave=a, CWave=a, "
                          "secondWave=a"),
                      0);
            dalvex::SourceSlot before[dalvex::kSourceSlotCount];
            std::copy(std::begin(W()->sources), std::end(W()->sources), before);
            EXPECT_NE(Run(command), 0) << command;
            for (int32_t slot = 0; slot < dalvex::kSourceSlotCount; ++slot)
                EXPECT_EQ(W()->sources[slot].wave, before[slot].wave) << command << ": slot " << slot;
        }
    }
    // A name of no wave still empties a side wave, alone or before the next
    // keyword.
    EXPECT_EQ(Run("ModifyVelmar markerWave=nosuch theta=20, pathRGBWave=nosuch"), 0);
    EXPECT_EQ(W()->sources[3].wave, nullptr);
    EXPECT_EQ(W()->sources[4].wave, nullptr);
}

TEST_F(WaveKeywords, TheViewAnglesOfAPlotAreReportedInWholeDegrees) {
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, theta=40"), 0);
    ASSERT_EQ(Run("GetVelmar angleInfo"), 0);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Theta")->real, 40);
    ASSERT_EQ(Run("ModifyVelmar theta=33.9, phi=12.7"), 0);
    ASSERT_EQ(Run("GetVelmar angleInfo"), 0);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Theta")->real, 33);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Phi")->real, 12);
}

}  // namespace
}  // namespace dalvex_test
