// The settings keywords that store one value: the field, its width, the
// accepted range, and whether the plot is updated after the keywords.
#include "dalvex_test_host.h"

#include "axis_labels.h"
#include "dalvex_errors.h"
#include "label_items.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"

#include <orvik_host_drawing.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace dalvex_test {
namespace {

using dalvex::PlotSettings;
using dalvex::PlotWindow;

class SettingsKeywords : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
};

int UpdatesSent(PlotWindow* w) {
    int n = 0;
    for (const auto& e : w->panelRecord.Entries())
        if (e.kind == dalvex::PanelRecordEntry::Command && e.code == dalvex::kCommandUpdatePlot) ++n;
    return n;
}

// A settings field as a number, to read and to set.
struct FieldAccess {
    std::function<double(const PlotSettings&)> get;
    std::function<void(PlotSettings&, double)> set;
};
#define FIELD(member)                                                    \
    FieldAccess {                                                        \
        [](const PlotSettings& s) { return double(s.member); },          \
            [](PlotSettings& s, double v) { s.member = decltype(s.member)(v); } \
    }

TEST_F(SettingsKeywords, AValueInRangeIsStoredAndOneOutsideChangesNothing) {
    struct Case {
        const char* keyword;
        FieldAccess field;
        double before;  // put into the field first
        double after;
        int updated;  // the plot is updated after the keywords
    } cases[] = {
        {"vCenter=150", FIELD(vCenter), 50, 50, 0},
        {"vCenter=100", FIELD(vCenter), 50, 100, 1},
        {"frameBase=2", FIELD(frameBase), 0.25, 0.25, 0},
        {"frameBase=-0.5", FIELD(frameBase), 0.25, -0.5, 1},
        {"frameFactor=0", FIELD(frameFactor), 0.5, 0.5, 0},
        {"frameFactor=1", FIELD(frameFactor), 0.5, 1, 1},
        {"rotationType=2", FIELD(rotationType), 0, 0, 0},
        {"rotationType=1", FIELD(rotationType), 0, 1, 1},
        {"timeInterval=0", FIELD(timeInterval), 5, 5, 0},
        {"timeInterval=7", FIELD(timeInterval), 5, 7, 0},
        {"thetaIncrement=-2.5", FIELD(thetaIncrement), 1, -2.5, 0},
        {"lineWidth=-1", FIELD(lineWidth), 1, 1, 0},
        {"lineWidth=1.5", FIELD(lineWidth), 1, 1.5, 1},
        {"ticksStyle=4", FIELD(ticksStyle), 2, 2, 0},
        {"ticksStyle=3", FIELD(ticksStyle), 2, 3, 1},
        {"colorClip=3", FIELD(colorClip), 1, 1, 0},
        {"colorClip=2", FIELD(colorClip), 1, 2, 1},
        {"printFrame=1", FIELD(printFrame), 0, 1, 0},
        {"marker=-1", FIELD(marker), 3, 3, 0},
        // The tick-free shares take what the Axes Labels dialog takes.
        {"noTicksX=150", FIELD(noTicksX), 5, 5, 0},
        {"noTicksY=100", FIELD(noTicksY), 5, 100, 1},
        {"noTicksZ=101", FIELD(noTicksZ), 5, 5, 0},
        // A keyword of a range takes only what its field holds: past a
        // 16-bit field a number would be kept as another, or as a negative
        // one (40000 as -25536).
        {"textMarkerFontSize=40000", FIELD(textMarkerFontSize), 10, 10, 0},
        {"textMarkerFontSize=32767", FIELD(textMarkerFontSize), 10, 32767, 1},
        {"shadow=65536", FIELD(shadow), 1, 1, 0},
        {"marker=65537", FIELD(marker), 3, 3, 0},
        {"arrowSize=40000", FIELD(arrowSize), 5, 5, 0},
        {"colorTolerance=2147483647", FIELD(colorTolerance), 2, 2, 0},
        // Integers of any value are cut to the width of their field.
        {"markerSize=65537", FIELD(markerSize), 3, 1, 1},
        {"imageInterpolation=257", FIELD(imageInterpolation), 0, 1, 1},
        // ticksMode and noTicksRegion keep 16-bit numbers in 32-bit fields:
        // none past 32767, as the other 16-bit settings with a range.
        {"ticksMode=65535", FIELD(ticksMode), 0, 0, 0},
        {"ticksMode=65537", FIELD(ticksMode), 0, 0, 0},
        {"ticksMode=32767", FIELD(ticksMode), 0, 32767, 1},
        {"noTicksRegion=40000", FIELD(noTicksRegion), 5, 5, 0},
        // equalAxes and autoScale keep the low 8 bits, as the page says.
        {"autoScale=256", FIELD(autoScale), 1, 0, 1},
        {"equalAxes=257", FIELD(equalAxes), 0, 1, 1},
        {"xCenter=0.1", FIELD(xCenter), 0, double(0.1f), 1},
        {"highTripZ=1e300", FIELD(highTripZ), 0, 1e300, 1},
    };
    for (const Case& c : cases) {
        Fresh();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        PlotWindow* w = manager().WindowAt(0);
        c.field.set(w->settings, c.before);
        w->panelRecord.Clear();
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keyword), 0) << c.keyword;
        EXPECT_EQ(c.field.get(w->settings), c.after) << c.keyword;
        EXPECT_EQ(UpdatesSent(w), c.updated) << c.keyword;
    }
}

TEST_F(SettingsKeywords, AValueOfTheWrongFormEndsTheCommandAfterTheKeywordsBeforeIt) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    w->settings.vCenter = 10;
    w->settings.marker = 1;
    w->settings.lineWidth = 1;
    w->panelRecord.Clear();
    // A text where an integer is due: the host's code for a missing number.
    EXPECT_EQ(Run("ModifyVelmar vCenter=20, marker=\"x\", lineWidth=3"), 702);
    EXPECT_EQ(w->settings.vCenter, 20);
    EXPECT_EQ(w->settings.marker, 1);
    EXPECT_EQ(w->settings.lineWidth, 1);
    EXPECT_EQ(UpdatesSent(w), 0);
    EXPECT_EQ(manager().Count(), 1);
}

TEST_F(SettingsKeywords, KeywordsWithTheirOwnRules) {
    using Check = std::function<bool(const PlotWindow&)>;
    using Prepare = std::function<void(PlotWindow&)>;
    const Prepare none = [](PlotWindow&) {};
    struct Case {
        const char* keywords;
        Prepare prepare;
        int32_t code;
        Check check;
        int updated;
    } cases[] = {
        {"zMin=-1, zMax=1", none, 0,
         [](auto& w) { return w.settings.limitMask == 3 && w.settings.zMin == -1 && w.settings.zMax == 1; }, 1},
        {"xMin=0, yMax=2", none, 0, [](auto& w) { return w.settings.limitMask == (8 | 16); }, 1},
        {"zoom=0", [](auto& w) { w.settings.limitMask = 63; }, 0,
         [](auto& w) { return w.settings.limitMask == 0; }, 1},
        {"zoom=-1", [](auto& w) { w.settings.limitMask = 63; }, 0,
         [](auto& w) { return w.settings.limitMask == 63; }, 0},
        {"equalAxes=0", [](auto& w) { w.settings.limitMask = 5; }, 0,
         [](auto& w) { return w.settings.limitMask == 0 && w.settings.equalAxes == 0; }, 1},
        {"autoScale=2", [](auto& w) { w.settings.limitMask = 5; }, 0,
         [](auto& w) { return w.settings.limitMask == 5 && w.settings.autoScale == 2; }, 1},
        {"autoScale=1", [](auto& w) { w.settings.limitMask = 5; }, 0,
         [](auto& w) { return w.settings.limitMask == 0; }, 1},
        {"deleteFrameSegment=8", [](auto& w) { w.settings.frame = 7; }, 0,
         [](auto& w) { return w.settings.frame == 7; }, 0},
        {"deleteFrameSegment=12", [](auto& w) { w.settings.frame = 7; }, 0,
         [](auto& w) { return w.settings.frame == 3 + 8; }, 1},
        {"addFrameSegment=8", [](auto& w) { w.settings.frame = 7; }, 0,
         [](auto& w) { return w.settings.frame == 15; }, 1},
        {"triangulationLevel=3", none, 0, [](auto& w) { return w.settings.triangulationLevel == 0; }, 1},
        {"triangulationLevel=-1", none, 0, [](auto& w) { return w.settings.triangulationLevel == -1; }, 1},
        {"lightSource={1,2,3}", none, 0,
         [](auto& w) {
             return w.settings.lightSource[0] == 1 && w.settings.lightSource[1] == 2 &&
                    w.settings.lightSource[2] == 3;
         },
         1},
        {"lightSource=(1,2,3)", [](auto& w) { w.settings.lightSource[0] = 9; }, 3,
         [](auto& w) { return w.settings.lightSource[0] == 9; }, 0},
        {"markerRGB=(1,2,3)", none, 0,
         [](auto& w) {
             return w.settings.markerRGB.red == 1 && w.settings.markerRGB.green == 2 &&
                    w.settings.markerRGB.blue == 3;
         },
         1},
        {"markerRGB={1,2,3}, marker=4", none, 0,
         [](auto& w) { return w.settings.markerRGB.blue == 3 && w.settings.marker == 4; }, 1},
        {"markerRGB={70000,0,0}", none, 0, [](auto& w) { return w.settings.markerRGB.red == 4464; }, 1},
        {"markerRGB=1", [](auto& w) { w.settings.markerRGB = {5, 5, 5}; }, 98,
         [](auto& w) { return w.settings.markerRGB.red == 5; }, 0},
        {"markerRGB=(1,2", [](auto& w) { w.settings.markerRGB = {5, 5, 5}; }, 709,
         [](auto& w) { return w.settings.markerRGB.red == 5; }, 0},
        {"colorMinZ=-2", [](auto& w) { w.settings.colorScale = 1; }, 0,
         [](auto& w) { return w.settings.colorMinZ == -2 && w.settings.colorScale == 0; }, 1},
        {"colorScale=5", none, 0, [](auto& w) { return w.settings.colorScale == 1; }, 1},
        {"contour=-1", [](auto& w) { w.settings.contour = 2; }, 0,
         [](auto& w) { return w.settings.contour == 2 && w.contoursChanged == 1; }, 0},
        {"numContourLevels=9", none, 0,
         [](auto& w) { return w.settings.numContourLevels == 9 && w.contoursChanged == 1; }, 1},
        {"dropLines=2", none, 0,
         [](auto& w) { return w.settings.dropLines == 2 && w.settings.dropLinesOn == 1; }, 1},
        {"dropLines=0", [](auto& w) { w.settings.dropLinesOn = 1; }, 0,
         [](auto& w) { return w.settings.dropLinesOn == 0; }, 1},
        // Past their 16 bits these counts are refused, not kept as the
        // number their low bits make (65536 as 0, 40000 as -25536).
        {"contour=65536", [](auto& w) { w.settings.contour = 2; }, 0,
         [](auto& w) { return w.settings.contour == 2 && w.contoursChanged == 1; }, 0},
        {"numContourLevels=40000", [](auto& w) { w.settings.numContourLevels = 9; }, 0,
         [](auto& w) { return w.settings.numContourLevels == 9 && w.contoursChanged == 1; }, 0},
        {"dropLines=65536", [](auto& w) { w.settings.dropLines = 3; w.settings.dropLinesOn = 1; }, 0,
         [](auto& w) { return w.settings.dropLines == 3 && w.settings.dropLinesOn == 1; }, 0},
        {"maskFactor=1", none, 0, [](auto& w) { return w.maskFactor == 4; }, 0},
        // A new mask factor sizes the horizons anew: the plot is drawn again.
        {"maskFactor=6", none, 0, [](auto& w) { return w.maskFactor == 6; }, 1},
        {"qd=1", none, 0, [](auto& w) { return w.quickDraw == 1; }, 0},
        {"ticks=0", [](auto& w) { w.settings.ticks = 9; }, 0, [](auto& w) { return w.settings.ticks == 0; }, 1},
        {"ticks=-4", [](auto& w) { w.settings.ticks = 9; }, 0, [](auto& w) { return w.settings.ticks == 0; }, 1},
        // The point types on three waves, which they fit.
        {"plotType=5", [](auto& w) { w.settings.srcType = 4; }, 0,
         [](auto& w) { return w.settings.plotType == 16 && w.settings.plotTypeItem == 5; }, 1},
        {"plotType=8", [](auto& w) { w.settings.srcType = 4; }, 0,
         [](auto& w) {
             return w.settings.plotType == 128 && w.settings.triangulationMode == 1 && w.triangulationChanged == 1;
         },
         1},
        {"plotType=10", [](auto& w) { w.settings.plotType = 2; }, 0,
         [](auto& w) { return w.settings.plotType == 2; }, 0},
        {"plotType=0", [](auto& w) { w.settings.plotType = 2; }, 0,
         [](auto& w) { return w.settings.plotType == 2; }, 0},
        {"plotMode=256", [](auto& w) { w.settings.srcType = 4; }, 0,
         [](auto& w) {
             return w.settings.plotType == 256 && w.settings.plotTypeItem == 9 && w.settings.triangulationMode == 2;
         },
         1},
        {"plotMode=3", [](auto& w) { w.settings.plotType = 2; }, 0,
         [](auto& w) { return w.settings.plotType == 2; }, 0},
        {"bpp=8", [](auto& w) { w.settings.BPP = 32; w.sourceChanged = 0; }, 0,
         // The plot view takes the new depth at once: it lets its image go.
         [](auto& w) { return w.settings.BPP == 8 && w.panelRecord.LastCommand(8213) != nullptr; }, 0},
        {"bpp=16", [](auto& w) { w.settings.BPP = 32; w.sourceChanged = 0; }, 0,
         [](auto& w) { return w.settings.BPP == 32 && w.sourceChanged == 0; }, 0},
        {"tickLabelFont=\"Courier\", marker=2", none, 0,
         [](auto& w) { return w.settings.tickLabelFont == getfnum("Courier") && w.settings.marker == 2; }, 1},
        {"forceColorWave=1", [](auto& w) { w.paletteChanged = 0; }, 0,
         // The colours are made again: the colour bar is told, and
         // realises them at once.
         [](auto& w) { return w.settings.forceColorWave == 1 && w.panelRecord.LastCommand(8213) != nullptr; }, 1},
        {"forceColorWave=-1", [](auto& w) { w.paletteChanged = 0; w.settings.forceColorWave = 0; }, 0,
         [](auto& w) { return w.settings.forceColorWave == 0 && w.paletteChanged == 0; }, 0},
        {"forceColorWave=65536", [](auto& w) { w.paletteChanged = 0; w.settings.forceColorWave = 1; }, 0,
         [](auto& w) { return w.settings.forceColorWave == 1 && w.paletteChanged == 0; }, 0},
        {"textMarkerFont=\"Courier\", marker=2", none, 0,
         [](auto& w) { return std::string(w.settings.textMarkerFont) == "Courier" && w.settings.marker == 2; }, 1},
        {"textMarkerFont=\"a font name of more than 31 chars\"",
         [](auto& w) { std::strcpy(w.settings.textMarkerFont, "Kept"); }, 0,
         [](auto& w) { return std::string(w.settings.textMarkerFont) == "Kept"; }, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        PlotWindow* w = manager().WindowAt(0);
        w->contoursChanged = 0;
        w->triangulationChanged = 0;
        c.prepare(*w);
        w->panelRecord.Clear();
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keywords), c.code) << c.keywords;
        EXPECT_TRUE(c.check(*w)) << c.keywords;
        EXPECT_EQ(UpdatesSent(w), c.updated) << c.keywords;
    }
}

// drawTicks shows its value in the Show Labels box and keeps it in the
// setting at once, as grids does: a window without a plot, whose panel no
// plot reads, writes it into its recreation macro all the same, and the
// window the macro makes has it.
TEST_F(SettingsKeywords, DrawTicksWithoutAPlotIsKeptInTheSettingAndTheMacro) {
    ASSERT_EQ(Run("CreateVelmar/N=bare"), 0);
    PlotWindow* w = Window("bare");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->plotView->engine, nullptr);
    for (int value : {1, 0, 7}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(Run("ModifyVelmar drawTicks=" + std::to_string(value)), 0);
        EXPECT_EQ(w->settings.drawTicks, value >= 1 ? 1 : 0);
        int32_t shown = -1;
        ASSERT_TRUE(dalvex::ReadPanelCheckBox(dalvex::kControlTickLabels, &shown));
        EXPECT_EQ(shown, value >= 1 ? 1 : 0);
    }
    const std::string text = MacroOf(w);
    EXPECT_NE(text.find("drawTicks=1"), std::string::npos) << text;
    w = RebuildFromMacro(w, "bare");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->settings.drawTicks, 1);
}

TEST_F(SettingsKeywords, ThePlotTypeSetsTheSwitchesTheEngineDrawsWith) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    struct Case {
        int32_t type;
        int32_t modeBefore;
        // x lines, y lines, point cloud, fill, smooth, triangulation mode, rebuilt
        int32_t expected[7];
    } cases[] = {
        {1, 0, {0, 0, 1, 0, 0, 0, 0}}, {2, 0, {1, 1, 0, 0, 0, 0, 0}}, {3, 0, {1, 1, 0, 1, 0, 0, 0}},
        {4, 0, {1, 1, 0, 1, 1, 0, 0}}, {5, 0, {0, 0, 7, 0, 0, 0, 0}}, {7, 2, {0, 0, 7, 0, 0, 1, 1}},
        {8, 1, {0, 0, 7, 0, 0, 1, 0}}, {9, 1, {0, 0, 7, 0, 0, 2, 1}}, {9, 0, {0, 0, 7, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlotSettings& s = w->settings;
        s.plotXLines = s.plotYLines = s.fillSurface = s.smoothFill = 9;
        s.pointCloudMode = 7;
        s.triangulationMode = c.modeBefore;
        w->triangulationChanged = 0;
        dalvex::SetCurrentWindow(w);
        dalvex::SetPlotTypeControls(c.type);
        const int32_t got[7] = {s.plotXLines, s.plotYLines, s.pointCloudMode, s.fillSurface,
                                s.smoothFill, s.triangulationMode, w->triangulationChanged};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.expected[i]) << "type " << c.type << " switch " << i;
    }
}


int CommandsSentFor(PlotWindow* w, int32_t code) {
    int n = 0;
    for (const auto& e : w->panelRecord.Entries())
        n += e.kind == dalvex::PanelRecordEntry::Command && e.code == code;
    return n;
}

// With a plot: the limits are applied once after the keywords, a tick
// keyword has the labels made again even when its value is refused, and the
// view angles go to the view in one call.
TEST_F(SettingsKeywords, WithAPlotLimitsLabelsAndAnglesAreAppliedOnceAfterTheKeywords) {
    ASSERT_EQ(Run("Make/N=(12,10) hill; hill = sin(p / 4) + q / 10"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=hill"), 0);
    PlotWindow* w = manager().WindowAt(0);
    dalvex::PlotEngine* engine = w->plotView->engine;
    ASSERT_NE(engine, nullptr);

    // The data are prepared again once, which shows the ranges once.
    w->panelRecord.Clear();
    EXPECT_EQ(Run("ModifyVelmar zMin=-1, zMax=1, xMin=2"), 0);
    EXPECT_EQ(w->settings.limitMask, 1 | 2 | 8);
    EXPECT_EQ(CommandsSentFor(w, dalvex::kCommandShowScales), 1);
    w->panelRecord.Clear();
    EXPECT_EQ(Run("ModifyVelmar zoom=0"), 0);
    EXPECT_EQ(w->settings.limitMask, 0);
    EXPECT_EQ(CommandsSentFor(w, dalvex::kCommandShowScales), 1);
    w->panelRecord.Clear();
    EXPECT_EQ(Run("ModifyVelmar vCenter=10"), 0);
    EXPECT_EQ(CommandsSentFor(w, dalvex::kCommandShowScales), 0) << "no limit keyword, no preparation";

    struct TickCase {
        const char* keyword;
        int rebuilt;
    } ticks[] = {{"ticksStyle=4", 1}, {"numXTicks=-1", 1}, {"ticksStyle=2", 1}, {"vCenter=150", 0},
                 {"noTicksX=1", 0}};
    for (const TickCase& c : ticks) {
        engine->labelsNeedRebuild = 0;
        w->settings.ticksStyle = 1;
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keyword), 0) << c.keyword;
        EXPECT_EQ(engine->labelsNeedRebuild, c.rebuilt) << c.keyword;
    }
    EXPECT_EQ(w->settings.ticksStyle, 1) << "ticksStyle=2 came after the check";

    w->panelRecord.Clear();
    EXPECT_EQ(Run("ModifyVelmar theta=30, phi=60, vCenter=20"), 0);
    double theta = 0, phi = 0;
    engine->GetViewAngles(&theta, &phi);
    EXPECT_EQ(theta, 30);
    EXPECT_EQ(phi, 60);
    EXPECT_EQ(CommandsSentFor(w, dalvex::kCommandShowAngles), 1);
    EXPECT_EQ(UpdatesSent(w), 1) << "the update of the settings follows the angles";

    // A negative source type is left out and the source selected again; a
    // type the source cannot take (three waves from one matrix) answers the
    // source's code and is not stored.
    w->panelRecord.Clear();
    EXPECT_EQ(Run("ModifyVelmar srcType=-1"), 0);
    EXPECT_EQ(w->settings.srcType, 1);
    EXPECT_EQ(Run("ModifyVelmar srcType=4"), -2);
    EXPECT_EQ(w->settings.srcType, 1);
    EXPECT_EQ(CommandsSentFor(w, dalvex::kCommandSourceSelected), 1);
    // A type past the setting's 16 bits is no type, not the one its low bits
    // name (65537 is not 1, 65538 not 2).
    for (const char* type : {"65537", "65538", "2147483647"}) {
        EXPECT_EQ(Run(std::string("ModifyVelmar srcType=") + type), dalvex::kErrorUnsupportedWave) << type;
        EXPECT_EQ(w->settings.srcType, 1) << type;
    }
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

// Tick labels as large as the keyword lets them be: the window's paint
// measures them for the plot's margin without overflowing (their widths
// are pinned with the labels' own), and a smaller size gives the labels
// their room again.
TEST_F(SettingsKeywords, TickLabelsOfTheLargestSizeLeaveAPlotThatASmallerSizeRestores) {
    ASSERT_EQ(Run("Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("ModifyVelmar plotType=3, srcWave=bump, drawTicks=1"), 0);
    PlotWindow* w = manager().WindowAt(0);
    ASSERT_NE(w->plotView->engine, nullptr);
    EXPECT_EQ(Run("ModifyVelmar tickLabelSize=2147483647"), 0);
    EXPECT_EQ(w->settings.tickLabelSize, INT32_MAX);
    // The idle time shows the window, and its paint lays the plot out.
    Send(2);
    standin::win32::PumpMessages();
    dalvex::PlotEngine* engine = w->plotView->engine;
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(Run("ModifyVelmar tickLabelSize=9"), 0);
    EXPECT_EQ(Run("ModifyVelmar update"), 0);
    EXPECT_GT(engine->widestXLabel, 9);
    EXPECT_LT(engine->widestXLabel, 100);
}

// A label asked for by keyword stays through the engine's rebuilds; a value
// outside the axis or a malformed list keeps nothing.
TEST_F(SettingsKeywords, AddTickLabelPutsALabelOnTheEdgeThatRebuildsKeep) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    if (w->plotView == nullptr || w->plotView->engine == nullptr) {
        EXPECT_EQ(Run("ModifyVelmar addTickLabel=(2, 5)"), 10004);
    }
    ASSERT_EQ(Run("Make/N=(12,10) hill; hill = sin(p / 4) + q / 10"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=hill"), 0);
    dalvex::PlotEngine* engine = w->plotView->engine;
    ASSERT_NE(engine, nullptr);
    // Edge 2 shows x at the default view; x runs 0..11.
    ASSERT_EQ(engine->EdgeAxis(2), 1);
    EXPECT_EQ(Run("ModifyVelmar addTickLabel=2"), 98);
    EXPECT_EQ(Run("ModifyVelmar addTickLabel=(2, 50)"), 10020);
    EXPECT_TRUE(engine->addedTickLabels.empty());
    // An edge past 32 bits names no edge, though its low bits would name 2.
    EXPECT_EQ(Run("ModifyVelmar addTickLabel=(4294967298, 5.5)"), -1);
    EXPECT_TRUE(engine->addedTickLabels.empty());
    EXPECT_EQ(Run("ModifyVelmar addTickLabel=(2, 5.5)"), 0);
    ASSERT_EQ(engine->addedTickLabels.size(), 1u);

    w->settings.ticks = 0;
    ASSERT_EQ(engine->Layout(), 0);
    engine->RebuildAxisLabels();
    std::vector<std::string> texts;
    for (dalvex::TextItemNode* p = engine->AxisLabels()->First(); p != nullptr; p = p->next) {
        auto* leader = dynamic_cast<dalvex::LeaderLabel*>(p->item);
        ASSERT_NE(leader, nullptr);
        auto* number = dynamic_cast<dalvex::NumberLabel*>(leader->Attached());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(leader->edgeBit, 2);
        texts.push_back(number->Format(number->digits));
    }
    EXPECT_EQ(texts, std::vector<std::string>{"5.500"});
}

// A limit already in force given a new value: the mask stays as it was, and
// the plot takes the new limit all the same, as the settings and the macro
// hold it.
TEST_F(SettingsKeywords, ANewValueOfALimitInForceIsApplied) {
    ASSERT_EQ(Run("Make/N=(16,12) bump = p * q / 10"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=1, zMax=3"), 0);
    ASSERT_NE(w->plotView->engine, nullptr);
    EXPECT_EQ(w->plotView->engine->zMax, 3);
    ASSERT_EQ(Run("ModifyVelmar zMax=0.5"), 0);
    EXPECT_EQ(w->settings.zMax, 0.5);
    EXPECT_EQ(w->plotView->engine->zMax, 0.5);
    double field = 0;
    ASSERT_TRUE(dalvex::ReadPanelNumber(dalvex::kControlZMax, &field));
    EXPECT_EQ(field, 0.5);
}

}  // namespace
}  // namespace dalvex_test
