// Every settings keyword set to a value other than its factory default, the
// experiment saved and opened again: the window that comes back from its
// recreation macro holds the same settings record, field by field, but for
// the fields listed here with the reason the macro cannot keep them.
#include "dalvex_test_host.h"

#include "plot_settings.h"

#include <orvik/object_names.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace dalvex_test {
namespace {

using dalvex::PlotSettings;
using dalvex::PlotWindow;

// Fields the macro does not bring back, and why: none. (The skirt switches,
// the shadow and the frame's line width were once among them; a reopened
// window lost its skirt and its shadow.)
const std::map<std::string, const char*> kNotKept = {};

// Fields no settings keyword writes itself: the plot type sets the first
// ones, the panel's popups and dialogs some, nothing the reserved ones.
const char* const kNoKeyword[] = {
    "version",        "fillSurface",    "smoothFill",     "pointCloudMode", "reserved112",    "drawTop",
    "drawBottom",     "triangulationMode", "reserved164", "reservedRGB384", "reservedRGB390", "useContourLevelWave",
    "plotTypeItem",   "reserved536",    "dropLinesOn",    "titleSet",       "name",
    // Its default is the window's own automatic-update flag.
    "liveUpdate",
    // The plot of three 1-D waves below gives it.
    "srcType",
};

// The keywords, every one of the settings keywords with a value other than
// its default, in commands a user could type; the source and the other
// waves are the next test's. Not here: rotateCloud and addTickLabel, which
// set nothing (a spin, a tick label), and QD, the window's quick-draw flag,
// which is no field of the settings and has no line in the macro.
const char* const kStyling[] = {
    "ModifyVelmar update=1, setControlView=3",
    "ModifyVelmar theta=40.5, phi=21.5, thetaIncrement=3, phiIncrement=4, mass=2.5",
    "ModifyVelmar rotationType=0, idleEventRotation=1, timeInterval=30, mode=2",
    "ModifyVelmar zScale=1.25, xStep=3, yStep=1, vCenter=90, xCenter=0.123456789, yCenter=-0.5",
    "ModifyVelmar highTripX=3.14159265, lowTripX=0.25, highTripY=4, lowTripY=0.5, highTripZ=5, lowTripZ=0.75",
    "ModifyVelmar xmin=2, xmax=15, ymin=1, ymax=18, zmin=-5, zmax=400, zoom=63, equalAxes=1, autoScale=0",
    "ModifyVelmar plotType=4, plotMode=8, fill=1, plotXLines=0, plotYLines=0",
    "ModifyVelmar drawSkirtLines=1, drawSolidSkirt=1, fillFrame=2, shadow=1, waterFall=1, forceColorWave=1",
    "ModifyVelmar secondaryMode=1, imageType=1, imageInterpolation=1, cloudColor=2, BPP=32, maskFactor=8",
    "ModifyVelmar lightSource={1,-2,3}, lineWidth=1.5, lineColor=1, triangleColorMode=2, triangulationLevel=1",
    "ModifyVelmar drawBox=1, drawFrame=1, frame=511, frameBase=0.5, frameFactor=0.75, frameLineWidth=3",
    "ModifyVelmar addFrameSegment=512, deleteFrameSegment=1",
    "ModifyVelmar printFrame=0, ticks=127, numXTicks=7, numYTicks=6, numZTicks=3, ticksLength=8",
    "ModifyVelmar ticksStyle=2, ticksMode=1, noTicksRegion=1, noTicksX=1, noTicksY=2, noTicksZ=3",
    "ModifyVelmar drawTicks=1, tickLabelFont=\"Courier New\", tickLabelSize=14, tickLabelFontStyle=1",
    "ModifyVelmar axisLabels=1, axisLabelUnits=1, labelFormat=2, xLabelsPosition=1, yLabelsPosition=2",
    "ModifyVelmar grids=1, numGrids=4",
    "ModifyVelmar topRGB=(1,2,3), bottomRGB=(4,5,6), skirtLinesRGB=(7,8,9), skirtPaintRGB=(10,11,12)",
    "ModifyVelmar axesRGB=(13,14,15), labelsRGB=(16,17,18), gridRGB=(19,20,21), backRGB=(22,23,24)",
    "ModifyVelmar fillFrameRGB=(25,26,27), markerRGB=(28,29,30), dropLinesRGB=(31,32,33)",
    "ModifyVelmar topContourRGB=(34,35,36), bottomContourRGB=(37,38,39), triangleRGB=(40,41,42)",
    "ModifyVelmar textMarkerRGB=(43,44,45), palette=Rainbow, reverseColorMap=1",
    "ModifyVelmar colorScale=0, colorMinZ=0.125, colorMaxZ=0.75, colorClip=1, colorTolerance=3",
    "ModifyVelmar contour=3, numContourLevels=12",
    "ModifyVelmar marker=5, markerSize=7, markerColorType=2, scatterDepthCue=1",
    "ModifyVelmar dropLines=2, dropLinesType=1, arrowSize=12",
    "ModifyVelmar textMarkerFontSize=9, textMarkerFontStyle=2, textMarkerHOffset=3, textMarkerVOffset=-4",
    "ModifyVelmar textMarkerWave=labels, textMarkerFont=\"Courier New\"",
    "ModifyVelmar/T=\"Round trip\" expandWindow=0",
};

std::string NameOf(WaveHandle wave) {
    char name[kObjectNameBufferSize] = "";
    if (wave != nullptr) GetWaveName(wave, name);
    return name;
}

class SettingsRoundTrip : public ReopeningHost {
protected:
    void SetUp() override {
        ReopeningHost::SetUp();
        ASSERT_EQ(Run("Make/N=(20,20) bump; bump = p*q"), 0);
        ASSERT_EQ(Run("Make/T/N=400 labels"), 0);
    }
    // The settings as the window keeps them when it closes: the panel's
    // switches and swatches read in, and the view angles the plot shows.
    static PlotSettings Kept(PlotWindow* w) {
        dalvex::SetCurrentWindow(w);
        EXPECT_EQ(w->ReadPanel(), 0);
        if (w->plotView->engine != nullptr) w->plotView->engine->GetViewAngles(&w->settings.theta, &w->settings.phi);
        return w->settings;
    }
};

TEST_F(SettingsRoundTrip, EverySettingComesBackFieldByField) {
    ASSERT_EQ(Run("CreateVelmar/N=styled/K=2"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
    for (const char* command : kStyling) ASSERT_EQ(Run(command), 0) << command;
    PlotWindow* original = Window("styled");
    ASSERT_NE(original, nullptr);
    const PlotSettings before = Kept(original);
    const int32_t maskFactor = original->maskFactor;

    // Every field a keyword writes holds a value other than its default.
    PlotSettings defaults{};
    original->SetDefaults(&defaults);
    const uint8_t* a = reinterpret_cast<const uint8_t*>(&before);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(&defaults);
    for (const auto& f : dalvex::SettingsFields()) {
        if (f.fill == dalvex::FieldDefault::NotSet || std::count(std::begin(kNoKeyword), std::end(kNoKeyword),
                                                                  std::string(f.name)) > 0)
            continue;
        EXPECT_NE(std::memcmp(a + f.offset, d + f.offset, f.width), 0) << f.name << " was left at its default";
    }

    ASSERT_EQ(SaveAndReopen(), 0);
    ASSERT_EQ(Names(), std::vector<std::string>{"styled"});
    PlotWindow* w = Window("styled");
    const PlotSettings after = Kept(w);
    EXPECT_EQ(w->maskFactor, maskFactor);
    EXPECT_EQ(NameOf(w->sources[0].wave), "bump");
    EXPECT_EQ(NameOf(w->sources[6].wave), "labels");
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&after);
    for (const auto& f : dalvex::SettingsFields()) {
        // Texts up to their terminator.
        const bool same = f.type == dalvex::FieldType::Text
                              ? std::strncmp(reinterpret_cast<const char*>(a + f.offset),
                                             reinterpret_cast<const char*>(b + f.offset), f.width) == 0
                              : std::memcmp(a + f.offset, b + f.offset, f.width) == 0;
        const auto notKept = kNotKept.find(f.name);
        if (notKept != kNotKept.end()) {
            EXPECT_FALSE(same) << f.name << " is kept after all: take it off the list";
            continue;
        }
        // Numbers of more than six digits too (xCenter, highTripX).
        EXPECT_TRUE(same) << "the field " << f.name << " differs";
    }
}

// The waves a plot is made from, each in a slot of its own, come back from
// their full paths: a source of three 1-D waves and every other wave slot.
TEST_F(SettingsRoundTrip, EveryWaveAndTheSourceTypeComeBack) {
    const char* const waves[] = {
        "Make/N=4 xw = {0, 1, 0, 1}; Make/N=4 yw = {0, 0, 1, 1}; Make/N=4 zw = {0, 1, 1, 2}",
        "Make/N=(2,3) tri; tri = (1 - p) * q + p * (1 + 2 * q - 3 * floor(q / 2))",
        "Make/N=4 sizes = p + 1; Make/N=(4,3) tints = 20000 * q; Make/N=3 levels = p / 2",
        "Make/N=4 shades = p; Make/N=4 other = 2 * p; NewDataFolder/O root:more",
        "Make/N=4 root:more:'mark size' = p",
    };
    for (const char* command : waves) ASSERT_EQ(Run(command), 0) << command;
    ASSERT_EQ(Run("CreateVelmar/N=scattered"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=(xw, yw, zw), markerWave=root:more:'mark size'"), 0);
    ASSERT_EQ(Run("ModifyVelmar pathRGBWave=tints, contourLevelWave=levels, textMarkerWave=labels"), 0);
    ASSERT_EQ(Run("ModifyVelmar TWave=tri, CWave=shades, secondWave=other"), 0);
    PlotWindow* original = Window("scattered");
    ASSERT_NE(original, nullptr);
    std::vector<std::string> slots;
    for (const dalvex::SourceSlot& slot : original->sources) slots.push_back(NameOf(slot.wave));
    EXPECT_EQ(slots, (std::vector<std::string>{"xw", "yw", "zw", "mark size", "tints", "levels", "labels", "tri",
                                               "shades", "other"}));
    const PlotSettings before = Kept(original);
    EXPECT_EQ(before.srcType, 4);
    EXPECT_EQ(before.plotType, 256);

    ASSERT_EQ(SaveAndReopen(), 0);
    PlotWindow* w = Window("scattered");
    ASSERT_NE(w, nullptr);
    std::vector<std::string> back;
    for (const dalvex::SourceSlot& slot : w->sources) back.push_back(NameOf(slot.wave));
    EXPECT_EQ(back, slots);
    const PlotSettings after = Kept(w);
    EXPECT_EQ(after.srcType, 4);
    EXPECT_EQ(after.plotType, 256);
    EXPECT_EQ(after.plotTypeItem, 9);
}

}  // namespace
}  // namespace dalvex_test
