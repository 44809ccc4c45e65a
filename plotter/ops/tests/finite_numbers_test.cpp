// NaN and the infinities never become a plot window's setting, nor a number
// of its recreation macro, which the host could not read back: every number
// keyword refuses them with 3 and keeps its value (the data limits keep NaN,
// their "no limit"), and a value that reached the settings all the same is
// left out of the macro.
#include "dalvex_test_host.h"

#include "draw_objects.h"
#include "keyword_parser.h"
#include "plot_engine.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotSettings;
using dalvex::PlotWindow;

constexpr int32_t kRefused = dalvex::kValueNotAllowed;

class FiniteNumbers : public ReopeningHost {
protected:
    void SetUp() override {
        ReopeningHost::SetUp();
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    }
};

struct NumberKeyword {
    const char* keyword;
    std::function<double(PlotWindow&)> field;
    bool limit;        // NaN is taken: no limit
    bool singleWidth;  // a 32-bit float field: numbers beyond its range are refused too
};
#define FIELD(member) [](PlotWindow& w) { return double(w.settings.member); }

// The view angles as the plot holds them.
double Angle(PlotWindow& w, bool theta) {
    double angles[2] = {0, 0};
    w.plotView->engine->GetViewAngles(&angles[0], &angles[1]);
    return angles[theta ? 0 : 1];
}

const NumberKeyword kNumberKeywords[] = {
    {"thetaIncrement", FIELD(thetaIncrement), false, false},
    {"phiIncrement", FIELD(phiIncrement), false, false},
    {"mass", FIELD(mass), false, false},
    {"xCenter", FIELD(xCenter), false, true},
    {"yCenter", FIELD(yCenter), false, true},
    {"highTripX", FIELD(highTripX), false, false},
    {"lowTripX", FIELD(lowTripX), false, false},
    {"highTripY", FIELD(highTripY), false, false},
    {"lowTripY", FIELD(lowTripY), false, false},
    {"highTripZ", FIELD(highTripZ), false, false},
    {"lowTripZ", FIELD(lowTripZ), false, false},
    {"lineWidth", FIELD(lineWidth), false, false},
    {"frameBase", FIELD(frameBase), false, false},
    {"frameFactor", FIELD(frameFactor), false, false},
    {"colorMinZ", FIELD(colorMinZ), false, true},
    {"colorMaxZ", FIELD(colorMaxZ), false, true},
    {"zScale", FIELD(zScale), false, false},
    {"theta", [](PlotWindow& w) { return Angle(w, true); }, false, false},
    {"phi", [](PlotWindow& w) { return Angle(w, false); }, false, false},
    {"xmin", FIELD(xMin), true, false},
    {"xmax", FIELD(xMax), true, false},
    {"ymin", FIELD(yMin), true, false},
    {"ymax", FIELD(yMax), true, false},
    {"zmin", FIELD(zMin), true, false},
    {"zmax", FIELD(zMax), true, false},
};
#undef FIELD

// Each number keyword of the settings, on a window with a plot: NaN and
// the infinities end the command with 3 and leave the setting as the good
// value before them set it, /Z turns that into 0 alike, and a good value
// after them is taken. A data limit takes NaN, its "no limit".
TEST_F(FiniteNumbers, EveryNumberKeywordRefusesNaNAndTheInfinitiesAndKeepsItsValue) {
    ASSERT_EQ(Run("CreateVelmar/N=w/K=1"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=1"), 0);
    PlotWindow* w = Window("w");
    ASSERT_NE(w, nullptr);
    for (const NumberKeyword& k : kNumberKeywords) {
        SCOPED_TRACE(k.keyword);
        const std::string set = std::string("ModifyVelmar ") + k.keyword + "=";
        ASSERT_EQ(Run(set + "0.5"), 0);
        ASSERT_EQ(k.field(*w), 0.5);
        std::vector<std::string> bad = {"1/0", "-1/0", "Inf"};
        if (!k.limit) bad.insert(bad.end(), {"0/0", "NaN"});
        if (k.singleWidth) bad.insert(bad.end(), {"1e300", "-1e39"});
        for (const std::string& value : bad) {
            SCOPED_TRACE(value);
            EXPECT_EQ(Run(set + value), kRefused);
            EXPECT_EQ(k.field(*w), 0.5);
            EXPECT_EQ(Run("ModifyVelmar/Z " + std::string(k.keyword) + "=" + value), 0);
            EXPECT_EQ(k.field(*w), 0.5);
        }
        if (k.limit) {
            EXPECT_EQ(Run(set + "0/0"), 0);
            EXPECT_TRUE(std::isnan(k.field(*w)));
        }
        ASSERT_EQ(Run(set + "0.25"), 0);
        EXPECT_EQ(k.field(*w), 0.25);
        ASSERT_EQ(Run("ModifyVelmar zoom=0"), 0);
    }
    ExpectNoNonFiniteNumber(MacroOf(w));
}

// The drawing-object and annotation keywords refuse NaN and the infinities
// in their numbers alike: nothing is made or changed, and the macro writes
// the objects as they were.
TEST_F(FiniteNumbers, TheObjectAndAnnotationKeywordsRefuseNaNAndTheInfinities) {
    ASSERT_EQ(Run("CreateVelmar/N=w/K=1"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=1"), 0);
    PlotWindow* w = Window("w");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Run("ModifyVelmar drawLine(L)={0,0,0,1,1,1}, drawRect(R)={0,0,0,1,0,0,1,1,0,0,1,0}"), 0);
    ASSERT_EQ(Run("ModifyVelmar drawTriangle(T)={0,0,0,1,0,0,0,1,0}, addAnnotation(A)=\"note\""), 0);
    const std::string before = MacroOf(w);
    const char* commands[] = {
        "ModifyVelmar drawLine(L2)={0,0,0,1,1,0/0}",
        "ModifyVelmar drawLine(L)={1/0,0,0,1,1,1}",
        "ModifyVelmar drawRect(R)={0,0,0,1,0,0,1,1,0,0,1,-1/0}",
        "ModifyVelmar drawTriangle(T)={0,0,0,1,0,0,0,NaN,0}",
        "ModifyVelmar drawLineWidth(L)=1/0",
        "ModifyVelmar rectLineWidth=0/0",
        "ModifyVelmar triangleLineWidth(T)=-1/0",
        "ModifyVelmar rectOrder(R)=0/0",
        "ModifyVelmar objectFillType(R)=1/0",
        "ModifyVelmar arrowSpecs(L)={1/0,2}",
        "ModifyVelmar moveAnnotation(A)={1/0,0}",
        "ModifyVelmar annotationSize(A)=0/0",
        "ModifyVelmar annotationColorMode(A)=1/0",
        "ModifyVelmar addTickLabel=(1, 1/0)",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run(command), kRefused);
    }
    EXPECT_EQ(w->plotView->drawObjects->Find("L2"), nullptr);
    const std::string after = MacroOf(w);
    EXPECT_EQ(after, before);
    ExpectNoNonFiniteNumber(after);
}

// The faults' own sequence: a window without a plot given NaN and an
// infinity, then its source and a setting; saved and opened again, it
// comes back with its factory values for the refused ones and the rest.
TEST_F(FiniteNumbers, AWindowGivenNaNAndInfinitiesComesBackWholeWithItsFactoryValues) {
    ASSERT_EQ(Run("CreateVelmar/N=w/K=1"), 0);
    EXPECT_EQ(Run("ModifyVelmar zScale=0/0"), kRefused);
    EXPECT_EQ(Run("ModifyVelmar thetaIncrement=1/0"), kRefused);
    EXPECT_EQ(Run("ModifyVelmar mass=0/0"), kRefused);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, vCenter=50"), 0);
    ASSERT_EQ(Run("ModifyVelmar numXTicks=3"), 0);
    ExpectNoNonFiniteNumber(MacroOf(Window("w")));
    ASSERT_EQ(SaveAndReopen(), 0);
    PlotWindow* w = Window("w");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->plotView->engine, nullptr);
    EXPECT_EQ(w->settings.zScale, 1);
    EXPECT_EQ(w->settings.thetaIncrement, 0);
    EXPECT_EQ(w->settings.mass, 4);
    EXPECT_EQ(w->settings.vCenter, 50);
    EXPECT_EQ(w->settings.numXTicks, 3);
}

// A window whose settings hold NaN or an infinity all the same: the macro
// leaves each such number out, keyword and all, and writes the rest.
TEST_F(FiniteNumbers, TheMacroLeavesOutEveryNumberThatIsNotFinite) {
    ASSERT_EQ(Run("CreateVelmar/N=w/K=1"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, vCenter=50, lowTripY=2"), 0);
    PlotWindow* w = Window("w");
    ASSERT_NE(w, nullptr);
    PlotSettings& s = w->settings;
    s.thetaIncrement = HUGE_VAL;
    s.mass = std::nan("");
    s.frameBase = -HUGE_VAL;
    s.colorMinZ = HUGE_VALF;
    s.lowTripX = -HUGE_VAL;
    s.xCenter = std::nanf("");
    s.zScale = std::nan("");
    s.limitMask = 8 | 4;
    s.xMin = -HUGE_VAL;
    s.xMax = 3;
    const std::string macro = MacroOf(w);
    ExpectNoNonFiniteNumber(macro);
    for (const char* written : {"vCenter=50", "lowTripY=2", "xmax=3", "theta=33"})
        EXPECT_NE(macro.find(written), std::string::npos) << written << " in " << macro;
    for (const char* left : {"thetaIncrement", "mass", "frameBase", "colorMinZ", "lowTripX", "xCenter", "zScale",
                             "xmin"})
        EXPECT_EQ(macro.find(std::string(left) + "="), std::string::npos) << left << " in " << macro;
}

// Drawing objects of an experiment's records whose numbers are not finite
// are left out: the objects could be neither drawn nor written back.
TEST_F(FiniteNumbers, ADrawingObjectRecordWithANumberThatIsNotFiniteMakesNoObject) {
    dalvex::DrawObjectList list;
    struct Case {
        const char* what;
        int32_t size;
        int32_t offset;  // of the number made not finite, -1 for none
        double value;
        bool made;
    } cases[] = {
        {"finite line", dalvex::kLineRecordSize, -1, 0, true},
        {"line end NaN", dalvex::kLineRecordSize, 96 + 8 * 5, std::nan(""), false},
        {"line width infinite", dalvex::kLineRecordSize, 40, HUGE_VAL, false},
        {"rectangle corner infinite", dalvex::kShapeRecordSize, 96 + 8 * 11, -HUGE_VAL, false},
        {"triangle vertex NaN", dalvex::kTriangleRecordSize, 96 + 8 * 4, std::nan(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> record(size_t(c.size), 0);
        const int32_t kind = c.size == dalvex::kLineRecordSize    ? dalvex::kObjectLine
                             : c.size == dalvex::kShapeRecordSize ? dalvex::kObjectRect
                                                                  : dalvex::kObjectTriangle;
        std::memcpy(record.data(), &kind, 4);
        std::memcpy(record.data() + 8, "OBJ", 3);
        const double width = 1;
        std::memcpy(record.data() + 40, &width, 8);
        if (c.offset >= 0) std::memcpy(record.data() + c.offset, &c.value, 8);
        list.Kill("*", dalvex::kObjectKinds);
        ASSERT_EQ(list.ReadItem(record.data(), c.size), 0);
        EXPECT_EQ(list.First() != nullptr, c.made);
    }
}

}  // namespace
}  // namespace dalvex_test
