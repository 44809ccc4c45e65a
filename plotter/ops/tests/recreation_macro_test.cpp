// The recreation macro of a plot window: its text for windows of known
// settings, the window the host builds from it, and the three ways it reaches
// the host (message 16, the close question, saveRecreationMacro).
#include "dalvex_test_host.h"
#include "draw_objects.h"

#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

// The fixed lines every macro starts with, for a window of that name.
std::string Head(const std::string& name) {
    return "Window " + name +
           "() : SurfacePlot\r"
           "\t// PC \r"
           "\tPauseUpdate; Silent 1\t// Building window...\r"
           "\r"
           "\t// Do nothing if the Dalvex Qel is not available.\r"
           "\tif (exists(\"CreateVelmar\") !=4)\r"
           "\t\tDoAlert 0, \"Dalvex Qel must be installed\"\r"
           "\t\treturn\r"
           "\tendif\r"
           "\r";
}

// A new window's content is 521 x 348 pixels with its top-left corner at
// (46, 27) of the host's client area; at 96 pixels per inch that is, in
// points, 46 * 0.75, 27 * 0.75 + 20 (the points' top offset), 567 * 0.75 and
// 375 * 0.75 + 20.
constexpr const char* kMoveWindow = "\tMoveWindow 34.5,40.25,425.25,301.25 \r";
// A line that needs root:bump runs only when the wave is there ...
constexpr const char* kIfBump = "\tif (((exists(\"root:bump\") != 1) != 0) != 1)\r";
// ... and the end of the procedure says so when it is not.
constexpr const char* kBumpMissing =
    "\tif (exists(\"root:bump\") != 1)\r"
    "\t\tPrint \"Missing wave: root:bump\"\r"
    "\t\tnumpnts(root:bump)\r"
    "\tendif\r";

class RecreationMacro : public DalvexWindowHost {
protected:
    // The window's macro, or nullopt with the code when none was written.
    std::optional<std::string> Macro(int32_t* code = nullptr, PlotWindow* w = nullptr) {
        Handle h = reinterpret_cast<Handle>(1);
        const int32_t result = (w ? w : window_)->WriteRecreationMacro(&h);
        if (code != nullptr) *code = result;
        if (result != 0) {
            EXPECT_EQ(h, nullptr);
            return std::nullopt;
        }
        EXPECT_NE(h, nullptr);
        if (h == nullptr) return std::nullopt;
        std::string text(*h, size_t(GetHandleSize(h)));
        DisposeHandle(h);
        return text;
    }
    std::string MacroText() {
        auto m = Macro();
        return m ? *m : "(no macro)";
    }
    // The text after the first occurrence of `marker` (empty without one).
    static std::string After(const std::string& macro, const std::string& marker) {
        const size_t at = macro.find(marker);
        return at == std::string::npos ? std::string() : macro.substr(at + marker.size());
    }
    static bool HasLine(const std::string& macro, const std::string& line) {
        return ("\r" + macro).find("\r" + line + "\r") != std::string::npos;
    }
    // Lines that start with the text.
    static std::vector<std::string> LinesStarting(const std::string& macro, const std::string& start) {
        std::vector<std::string> lines;
        for (size_t at = 0; at < macro.size();) {
            size_t end = macro.find('\r', at);
            if (end == std::string::npos) end = macro.size();
            std::string line = macro.substr(at, end - at);
            if (line.compare(0, start.size(), start) == 0) lines.push_back(line);
            at = end + 1;
        }
        return lines;
    }
    void Plot() { ASSERT_EQ(Run("Make/N=(20,20) bump = p*q; ModifyVelmar srcWave=bump"), 0); }
    // Closes every window, runs the macro and calls its procedure: the one
    // window that makes.
    PlotWindow* Rebuild(const std::string& macro, const std::string& name) {
        while (manager().Count() > 0) {
            dalvex::SetCurrentWindow(manager().WindowAt(0));
            EXPECT_EQ(Run("ModifyVelmar quit"), 0);
        }
        EXPECT_EQ(host().Execute(macro).code, 0);
        EXPECT_EQ(Run(name + "()"), 0);
        EXPECT_EQ(manager().Count(), 1);
        return manager().Count() == 1 ? manager().WindowAt(0) : nullptr;
    }
};

TEST_F(RecreationMacro, ADefaultWindowWithOneSourceWave) {
    Plot();
    // The factory settings save the tick-label font, which a new window
    // takes from its stored name, "Arial", rather than the host's Geneva.
    EXPECT_EQ(MacroText(), Head("Surface0") +
                               "\tCreateVelmar\r" + kMoveWindow +
                               "\tModifyVelmar  FactoryDefaults, Update=0\r"
                               "\tModifyVelmar/N=Surface0\r" +
                               kIfBump + "\tModifyVelmar srcWave=root:bump\r\tendif\r" +
                               kIfBump + "\tModifyVelmar  srcType=1,plotType=2\r\tendif\r"
                               "\tModifyVelmar  setControlView=1\r"
                               "\tModifyVelmar  theta=33,  phi=33,  zScale=1,  xStep=2,  yStep=2\r"
                               "\tModifyVelmar  frame=895,  drawFrame=0\r"
                               "\tModifyVelmar tickLabelFont=\"Arial\"\r"
                               "\tModifyVelmar palette=Grays\r"
                               "\tModifyVelmar  Update \r" +
                               kBumpMissing + "End\r\r");
}

// A window without a plot writes no source lines; its view line holds the
// angles its panel shows (those given it, for the plot it is given next),
// so that it comes back turned as it was.
TEST_F(RecreationMacro, WithoutSourceNoSourceLinesAndWithoutEngineThePanelsView) {
    ASSERT_EQ(window_->plotView->engine, nullptr);
    ASSERT_EQ(Run("ModifyVelmar theta=40.5, phi=12, zScale=0.5"), 0);
    const std::string m = MacroText();
    EXPECT_TRUE(LinesStarting(m, "\tModifyVelmar srcWave").empty());
    EXPECT_TRUE(LinesStarting(m, "\tModifyVelmar  srcType").empty());
    EXPECT_TRUE(HasLine(m, "\tModifyVelmar  theta=40.5,  phi=12,  zScale=0.5,  xStep=2,  yStep=2")) << m;
    EXPECT_TRUE(HasLine(m, "\tModifyVelmar  setControlView=1"));
    EXPECT_TRUE(HasLine(m, "\tModifyVelmar  frame=895,  drawFrame=0"));

    // A source without an engine (the plot was cleared) still writes its
    // source, and the view the panel shows.
    Plot();
    ASSERT_NE(window_->plotView->engine, nullptr);
    ASSERT_EQ(Run("ModifyVelmar theta=20, phi=10"), 0);
    window_->plotView->DropEngine();
    ASSERT_EQ(window_->plotView->engine, nullptr);
    const std::string cleared = MacroText();
    EXPECT_TRUE(HasLine(cleared, "\tModifyVelmar srcWave=root:bump"));
    EXPECT_EQ(LinesStarting(cleared, "\tModifyVelmar  theta").size(), 1u) << cleared;
    EXPECT_NE(cleared.find("theta=20,  phi=10"), std::string::npos) << cleared;
}

TEST_F(RecreationMacro, AMinimisedWindowIsPlacedByTheHostAndMinimisedAtTheEnd) {
    Plot();
    ShowWindow(window_->Hwnd(), SW_MINIMIZE);
    const std::string m = MacroText();
    EXPECT_EQ(LinesStarting(m, "\tMoveWindow ").size(), 1u) << m;
    EXPECT_EQ(After(m, "\tCreateVelmar\r").substr(0, 41), "\tModifyVelmar  FactoryDefaults, Update=0\r");
    const std::string tail = std::string("\tModifyVelmar  Update \r\tMoveWindow 0,0,0,0\r") + kBumpMissing + "End\r\r";
    ASSERT_GE(m.size(), tail.size());
    EXPECT_EQ(m.substr(m.size() - tail.size()), tail);
}

TEST_F(RecreationMacro, ACollapsedWindowIsPlacedWiderByThePanelAndCollapsedAgain) {
    Plot();
    ASSERT_EQ(window_->panelExtraWidth, 105);
    ASSERT_EQ(Run("ModifyVelmar expandWindow=0"), 0);
    // The content is 105 pixels narrower (right at 462 pixels, 346.5
    // points); the macro adds the 78.75 points back, so the window is
    // placed as it was expanded, then collapsed.
    const std::string m = MacroText();
    const std::string expected = std::string(kMoveWindow) +
                                 "\tModifyVelmar  FactoryDefaults, Update=0\r"
                                 "\tModifyVelmar/N=Surface0\r"
                                 "\tModifyVelmar expandWindow=0\r" +
                                 kIfBump + "\tModifyVelmar srcWave=root:bump\r";
    EXPECT_EQ(After(m, "\tCreateVelmar\r").substr(0, expected.size()), expected);
}

TEST_F(RecreationMacro, SettingsAreWrittenByTheTableInItsOrder) {
    Plot();
    dalvex::PlotSettings& st = window_->settings;
    double nan;
    StoreNanFloat64(&nan);
    st.thetaIncrement = 5;
    st.frameBase = nan;    // a NaN is never written
    st.mass = nan;         // not even where the default is a number (4)
    st.vCenter = 1000000;  // "%g": six significant digits
    st.numYTicks = 9;
    st.colorClip = 200;    // 8-bit fields print as signed bytes
    st.topRGB = {65535, 0, 1};
    st.backRGB = {1, 2, 3};
    st.skirtLinesRGB = {4, 5, 6};
    st.reverseColorMap = 5;  // written as 1
    st.colorMinZ = 0.5f;
    // Every limit that has a value is written, then the mask in force when
    // it is not the one those limits give.
    st.limitMask = 1;
    st.xMin = -1, st.xMax = 1, st.yMin = -2, st.yMax = 2, st.zMin = 0.125, st.zMax = 1e-7;
    st.lowTripZ = -3.5;
    st.lineWidth = 0.25;
    st.lightSource[0] = -1;
    st.equalAxes = 1;
    st.closeQuietly = 200;  // the low 8 bits of /K, as they are
    window_->maskFactor = 8;
    std::strcpy(st.textMarkerFont, "Courier \"New\"");
    window_->sources[6] = window_->sources[0];
    const std::string m = MacroText();
    EXPECT_TRUE(HasLine(m, "\tCreateVelmar/K=200")) << m;
    const std::string expected =
        std::string("\tendif\r") + kIfBump +
        "\tModifyVelmar textMarkerWave=root:bump\r\tendif\r" + kIfBump +
        "\tModifyVelmar  srcType=1,plotType=2\r\tendif\r"
        "\tModifyVelmar  setControlView=1\r"
        "\tModifyVelmar  theta=33,  phi=33,  zScale=1,  xStep=2,  yStep=2\r"
        "\tModifyVelmar  thetaIncrement=5\r"
        "\tModifyVelmar  frame=895,  drawFrame=0,  vCenter=1e+06\r"
        "\tModifyVelmar  numYTicks=9\r"
        "\tModifyVelmar tickLabelFont=\"Arial\"\r"
        "\tModifyVelmar topRGB={65535,0,1},  backRGB={1,2,3},  skirtLinesRGB={4,5,6}\r"
        "\tModifyVelmar palette=Grays\r"
        "\tModifyVelmar  reverseColorMap=1\r"
        // colorScale follows the Z range, whose keywords turn it off.
        "\tModifyVelmar  colorClip=-56,  colorMinZ=0.5,  colorScale=1\r"
        "\tModifyVelmar  xmin=-1,  xmax=1,  ymin=-2,  ymax=2,  zmin=0.125,  zmax=1e-07\r"
        "\tModifyVelmar zoom=1\r"
        "\tModifyVelmar  lowTripZ=-3.5\r"
        "\tModifyVelmar textMarkerFont=\"Courier \\\"New\\\"\"\r"
        "\tModifyVelmar  lineWidth=0.25\r"
        "\tModifyVelmar  maskFactor=8\r"
        "\tModifyVelmar lightsource={-1,10,0}\r"
        "\tModifyVelmar  equalAxes=1\r"
        "\tModifyVelmar  Update \r" +
        kBumpMissing + kBumpMissing + "End\r\r";
    EXPECT_EQ(After(m, "\tModifyVelmar srcWave=root:bump\r"), expected);

    // Limits out of force are kept with the mask that leaves them out; one
    // without a value is never written; limits that are all in force need
    // no mask.
    st.limitMask = 0;
    EXPECT_TRUE(HasLine(MacroText(), "\tModifyVelmar zoom=0"));
    st.limitMask = 8;
    st.xMax = nan;
    EXPECT_TRUE(HasLine(MacroText(), "\tModifyVelmar  xmin=-1,  ymin=-2,  ymax=2,  zmin=0.125,  zmax=1e-07"));
    EXPECT_TRUE(HasLine(MacroText(), "\tModifyVelmar zoom=8"));
    st.limitMask = 59;
    EXPECT_TRUE(LinesStarting(MacroText(), "\tModifyVelmar zoom").empty());
}

TEST_F(RecreationMacro, TheHostRebuildsTheWindowWithTheSameSettings) {
    Plot();
    const char* const styling[] = {
        "ModifyVelmar/T=\"Styled \\\"one\\\"\" theta=40.123456789, phi=21, zScale=1.25, xStep=3, yStep=1",
        "ModifyVelmar thetaIncrement=3, phiIncrement=4, frameBase=0.5, frame=511, drawFrame=1, vCenter=90",
        "ModifyVelmar frameFactor=1.5, drawBox=1, axisLabelUnits=1, ticks=127, numXTicks=7, numZTicks=3",
        "ModifyVelmar ticksStyle=1, ticksMode=1, ticksLength=8, drawTicks=1, axisLabels=1, noTicksRegion=1",
        "ModifyVelmar tickLabelSize=14, tickLabelFontStyle=1, tickLabelFont=\"Courier New\", noTicksY=1",
        "ModifyVelmar topRGB=(1,2,3), bottomRGB=(4,5,6), backRGB=(7,8,9), palette=Rainbow, reverseColorMap=1",
        "ModifyVelmar fillFrameRGB=(10,11,12), triangleRGB=(13,14,15), topContourRGB=(16,17,18)",
        "ModifyVelmar dropLinesRGB=(19,20,21), markerRGB=(22,23,24), axesRGB=(25,26,27), gridRGB=(28,29,30)",
        "ModifyVelmar labelsRGB=(31,32,33), colorMinZ=0.125, colorMaxZ=0.75, colorTolerance=3",
        "ModifyVelmar xmin=2, xmax=15, ymin=1, ymax=18, zmin=-5, zmax=400",
        "ModifyVelmar highTripX=3, lowTripY=-2, xLabelsPosition=1, labelFormat=2, grids=3, numGrids=4",
        "ModifyVelmar numContourLevels=12, marker=5, markerSize=7, markerColorType=1, scatterDepthCue=1",
        "ModifyVelmar dropLinesType=1, textMarkerVOffset=2, textMarkerFontSize=9, lineWidth=1.5, lineColor=1",
        "ModifyVelmar mass=2, printFrame=1, secondaryMode=1, cloudColor=2, fillFrame=1, imageType=1",
        "ModifyVelmar timeInterval=30, maskFactor=8, rotationType=2, waterFall=1, xCenter=0.25, yCenter=-0.5",
        "ModifyVelmar arrowSize=12, BPP=32, triangulationLevel=2, lightsource={1,-2,3}, equalAxes=1",
    };
    for (const char* command : styling) ASSERT_EQ(Run(command), 0) << command;
    const std::string m = MacroText();
    const dalvex::PlotSettings before = window_->settings;
    const int32_t maskFactor = window_->maskFactor;
    PlotWindow* w = Rebuild(m, "Surface0");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->maskFactor, maskFactor);
    // The view angles are the engine's; the settings take them when a macro
    // is written.
    ASSERT_NE(w->plotView->engine, nullptr);
    w->plotView->engine->GetViewAngles(&w->settings.theta, &w->settings.phi);
    const uint8_t* a = reinterpret_cast<const uint8_t*>(&before);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&w->settings);
    for (const auto& f : dalvex::SettingsFields()) {
        if (std::memcmp(a + f.offset, b + f.offset, f.width) == 0) continue;
        if (f.type == dalvex::FieldType::Float64) {
            // "%g" keeps six significant digits.
            double x, y;
            std::memcpy(&x, a + f.offset, 8);
            std::memcpy(&y, b + f.offset, 8);
            if (std::fabs(x - y) <= 1e-5 * std::fabs(x)) continue;
        }
        ADD_FAILURE() << "the field " << f.name << " differs";
    }
    EXPECT_STREQ(w->settings.title, "Styled \"one\"");
    EXPECT_EQ(TitleOf(w), "Styled \"one\"");
}

TEST_F(RecreationMacro, TitlesAndFontNamesComeBackAsTheyWereWhateverTheyHold) {
    Plot();
    // The text markers' font is written while there is a text marker wave.
    ASSERT_EQ(Run("Make/T/N=400 labels; ModifyVelmar textMarkerWave=labels"), 0);
    const char* const titles[] = {
        "He said \"stop\"",
        // What the rest of a title would run as, were the quote to end it.
        "\"; KillWaves bump; Make/O x \"",
        "C:\\temp\\new",    // backslashes before letters that are escapes
        "ends in \\",
        "a \\\\ pair, \\101 octal, \\\" quoted",
        "tab\there, line\rbreak",
    };
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        window_ = manager().WindowAt(0);
        dalvex::SetCurrentWindow(window_);
        window_->SetTitle(title);
        std::strcpy(window_->settings.textMarkerFont, title + std::strlen(title) / 2);
        const std::string marker = window_->settings.textMarkerFont;
        PlotWindow* w = Rebuild(MacroText(), "Surface0");
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->settings.title, title);
        EXPECT_EQ(TitleOf(w), title);
        EXPECT_EQ(w->settings.textMarkerFont, marker);
        EXPECT_NE(FindWave("bump"), nullptr);
        EXPECT_EQ(FindWave("x"), nullptr);
    }
}

TEST_F(RecreationMacro, TheHostAsksForTheMacroWithMessageSixteen) {
    Plot();
    std::string expected = MacroText();
    std::vector<char> name(32, 'x');
    Handle cell = nullptr;
    // Asked to skip, the window writes nothing.
    EXPECT_EQ(Send(16, {ItemOf(window_->Hwnd()), ItemOf(name.data()), 1, ItemOf(&cell)}), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(name[0], 'x');
    // A window of another plug-in, or none: nothing either.
    EXPECT_EQ(Send(16, {ItemOf(host().ClientWindow()), ItemOf(name.data()), 0, ItemOf(&cell)}), 0);
    EXPECT_EQ(cell, nullptr);

    EXPECT_EQ(Send(16, {ItemOf(window_->Hwnd()), ItemOf(name.data()), 0, ItemOf(&cell)}), 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(name.data(), "Surface0");
    EXPECT_EQ(std::string(*cell, size_t(GetHandleSize(cell))), expected);
    DisposeHandle(cell);
}

TEST_F(RecreationMacro, SaveRecreationMacroKeepsItUnderTheWindowsName) {
    Plot();
    ASSERT_EQ(Run("ModifyVelmar/N=kept"), 0);
    const size_t handles = host().Memory().LiveHandleCount();
    host().ClearRequestLog();
    EXPECT_EQ(Run("ModifyVelmar saveRecreationMacro"), 0);
    EXPECT_EQ(Requests(179), 1);
    const auto& macros = host().Windows().recreationMacros;
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_EQ(macros.begin()->first, "kept");
    EXPECT_EQ(macros.begin()->second, MacroText());
    // The window stays, and the host's copy is all that is left of the text.
    EXPECT_EQ(manager().Count(), 1);
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
}

// The plot's drawing objects, then its annotations, each by its own
// recreation line before the update; the host's run of the macro brings
// both back.
TEST_F(RecreationMacro, DrawingObjectsAndThenAnnotationsComeBackWithTheWindow) {
    Plot();
    ASSERT_EQ(Run("ModifyVelmar addAnnotation(note)=\"peak\", drawLine(arrow)={0,0,0,10,10,1}, drawLineArrow(ARROW)=2"), 0);
    const std::string m = MacroText();
    const size_t line = m.find("drawLine(ARROW)=");
    const size_t note = m.find("AddAnnotation(note)=\"peak\"");
    ASSERT_NE(line, std::string::npos) << m;
    ASSERT_NE(note, std::string::npos) << m;
    EXPECT_LT(line, note);
    const size_t update = m.find("ModifyVelmar  Update");
    ASSERT_NE(update, std::string::npos) << m;
    EXPECT_LT(note, update);
    PlotWindow* w = Rebuild(m, "Surface0");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->plotView->drawObjects, nullptr);
    const dalvex::DrawObject* first = w->plotView->drawObjects->First();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "ARROW");
    EXPECT_EQ(first->next, nullptr);
    ASSERT_NE(w->plotView->textItems, nullptr);
    EXPECT_EQ(w->plotView->textItems->Count(), 1);
}

TEST_F(RecreationMacro, LiberalNamesAndBackslashesComeBackAsTheyWere) {
    Plot();
    // The annotation's text is C:\new once the language and the keyword
    // have each taken their escapes out.
    ASSERT_EQ(Run(R"(ModifyVelmar addAnnotation('my note')="C:\\\\new", drawLine('a b')={0,0,0,10,10,1})"), 0);
    const std::string m = MacroText();
    EXPECT_NE(m.find("AddAnnotation('my note')="), std::string::npos) << m;
    PlotWindow* w = Rebuild(m, "Surface0");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->plotView->drawObjects, nullptr);
    const dalvex::DrawObject* line = w->plotView->drawObjects->First();
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->name, "A B");
    ASSERT_NE(w->plotView->textItems, nullptr);
    auto* note = dynamic_cast<dalvex::Annotation*>(w->plotView->textItems->FindByName("my note"));
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->Text(), "C:\\new");
}

// A procedure is called by a standard name that is none of the language's
// own: a window of another name gets a procedure name made from its own,
// which no other plot window bears, and its own name back from /N.
TEST_F(RecreationMacro, AWindowNoProcedureCanBeNamedAfterHasAProcedureOfAMadeName) {
    const struct {
        const char* command;
        std::string head;
        const char* rename;
    } cases[] = {
        {"ModifyVelmar/N=plain", "plain", "\tModifyVelmar/N=plain\r"},
        {"ModifyVelmar/N='a b'", "a_b", "\tModifyVelmar/N='a b'\r"},
        {"ModifyVelmar/N='2 d'", "X2_d", "\tModifyVelmar/N='2 d'\r"},
        {"ModifyVelmar name=Print", "Print_0", "\tModifyVelmar/N=Print\r"},
        {"ModifyVelmar/N=endif", "endif_0", "\tModifyVelmar/N=endif\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Run(c.command), 0);
        const std::string m = MacroText();
        EXPECT_EQ(m.substr(0, Head(c.head).size()), Head(c.head));
        EXPECT_NE(m.find(c.rename), std::string::npos) << m;
    }
    // Another plot window bears the made name: the next one is taken.
    ASSERT_EQ(Run("CreateVelmar/N=a_b"), 0);
    ASSERT_EQ(Run("CreateVelmar/N='a b'"), 0);
    const std::string m = Macro(nullptr, Window("a b")).value_or("(no macro)");
    EXPECT_EQ(m.substr(0, Head("a_b_0").size()), Head("a_b_0"));
}

TEST_F(RecreationMacro, AnAnnotationLongerThanAKeywordTakesComesBackCutAndTheRestFollows) {
    Plot();
    auto* note = new dalvex::Annotation;
    note->SetText(std::string(300, 'x').c_str());
    note->SetName("long");
    ASSERT_EQ(window_->plotView->textItems->Append(note), 0);
    ASSERT_EQ(Run("ModifyVelmar addAnnotation(after)=\"next\""), 0);
    PlotWindow* w = Rebuild(MacroText(), "Surface0");
    ASSERT_NE(w, nullptr);
    auto* cut = dynamic_cast<dalvex::Annotation*>(w->plotView->textItems->FindByName("long"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->Text()), std::string(255, 'x'));
    EXPECT_NE(w->plotView->textItems->FindByName("after"), nullptr);
}

TEST_F(RecreationMacro, AFailureEndsTheMacroWithItsCodeAndLeavesNoText) {
    Plot();
    const size_t handles = host().Memory().LiveHandleCount();
    struct Case {
        const char* what;
        standin::AllocationRequest::Kind kind;
        int32_t size;
        int32_t code;
    } cases[] = {
        {"no block for the text", standin::AllocationRequest::NewHandle, 512, 1},
        // The text grows from 512 bytes in steps of 512.
        {"the text cannot grow", standin::AllocationRequest::ResizeHandle, 1024, 1},
    };
    for (const Case& c : cases) {
        host().Memory().SetFailurePolicy(
            [&](const standin::AllocationRequest& r) { return r.kind == c.kind && r.size == c.size; });
        int32_t code = 0;
        EXPECT_FALSE(Macro(&code).has_value()) << c.what;
        ServeAllocations();
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(host().Memory().LiveHandleCount(), handles) << c.what;
    }
    // Without the colour-table popup the palette cannot be named: -2.
    dalvex::Control* popup = window_->rootControl->FindById(dalvex::kControlColorTablePopup);
    ASSERT_NE(popup, nullptr);
    popup->id = 0;
    int32_t code = 0;
    EXPECT_FALSE(Macro(&code).has_value());
    EXPECT_EQ(code, -2);
    popup->id = dalvex::kControlColorTablePopup;
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
    // The host hears the code of a macro it asked for, and gets no text.
    popup->id = 0;
    Handle cell = nullptr;
    std::vector<char> name(32, 0);
    EXPECT_EQ(Send(16, {ItemOf(window_->Hwnd()), ItemOf(name.data()), 0, ItemOf(&cell)}), -2);
    EXPECT_EQ(cell, nullptr);
    popup->id = dalvex::kControlColorTablePopup;
}

}  // namespace
}  // namespace dalvex_test
