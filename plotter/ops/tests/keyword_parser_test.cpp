// The keyword parser of ModifyVelmar, GetVelmar and ExportVelmar: flags, the
// keyword loop and its codes, the after-loop window geometry and the reports.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "draw_objects.h"
#include "keyword_parser.h"
#include "offscreen_image.h"
#include "keyword_table.h"
#include "panel_link.h"
#include "platform_window.h"
#include "plot_view.h"
#include "text_items.h"

#include <standin/winmm.h>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class KeywordParser : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
    void Restart() {
        Fresh();
        Start();
    }
    // The window's content origin on the screen.
    static Point Origin(PlotWindow* w) {
        GrafPtr saved;
        GetPort(&saved);
        SetPort(w->Port());
        Point p = {0, 0};
        LocalToGlobal(&p);
        SetPort(saved);
        return p;
    }
};

TEST_F(KeywordParser, WithoutAWindowModifyAndExportGive10004AndGetEmptiesSValue) {
    ASSERT_EQ(Run("String S_VelmarName = \"kept\""), 0);
    ASSERT_EQ(Run("String S_Value = \"old\""), 0);
    EXPECT_EQ(Run("ModifyVelmar theta=1"), dalvex::kErrorNotInitialized);
    EXPECT_EQ(Run("ExportVelmar"), dalvex::kErrorNotInitialized);
    EXPECT_EQ(Run("PrintVelmar"), dalvex::kErrorNotInitialized);
    EXPECT_EQ(Run("GetVelmar velmarName"), 0);
    EXPECT_EQ(StringVariable("S_Value"), "");
    EXPECT_EQ(StringVariable("S_VelmarName"), "kept");
}

TEST_F(KeywordParser, CodesOfTheFlagsAndTheLoop) {
    struct Case {
        const char* command;
        int32_t code;
        int modified;  // the window is marked modified afterwards
    } cases[] = {
        {"ModifyVelmar foo=1", 83, 1},
        {"ModifyVelmar/Z foo=1", 0, 1},
        {"ModifyVelmar ThEtA=5", 0, 1},
        {"ModifyVelmar theta=5, phi=3", 0, 1},
        // CLEAR has no value form: the 1 is read as the next keyword.
        {"ModifyVelmar clear=1", 83, 1},
        {"ModifyVelmar/K", 11, 1},
        {"ModifyVelmar/Z/K", 11, 1},
        {"ModifyVelmar/Q", 9, 1},
        {"ModifyVelmar/Z/Q", 0, 1},
        {"ModifyVelmar/Q/Z", 9, 1},
        // Looking for the window leaves none current, so none is marked.
        {"ModifyVelmar frontWindow=nosuch", 10024, 0},
        {"ModifyVelmar velmarName", 3, 1},
        {"ModifyVelmar/Z velmarName", 3, 1},
        {"ModifyVelmar/Z velmarNameList", 3, 1},
        {"ModifyVelmar theta=\"text\"", 702, 1},
        {"ModifyVelmar/Z theta=\"text\"", 0, 1},
        {"ModifyVelmar/N=renamed, theta=4", 0, 1},
        {"GetVelmar foo", 83, 0},
        {"GetVelmar theta=5", 0, 0},
        // GetVelmar takes no flags.
        {"GetVelmar/Z theta=5", 83, 0},
        {"ModifyVelmar theta=5 7", 83, 1},
        {"ExportVelmar velmarName", 3, 0},
        {"ExportVelmar/X", 9, 0},
        // Words of the table this version does not act on are no keywords
        // of the operation: nothing is silently left undone.
        {"ModifyVelmar killLine=a", 83, 1},
        // The host keeps the window's macro; the window stays.
        {"ModifyVelmar saveRecreationMacro", 0, 1},
        // A window without a plot has no engine to place a label on.
        {"ModifyVelmar addTickLabel=(1,2.5)", 10004, 1},
        // A settings keyword without its value does nothing.
        {"ModifyVelmar vCenter", 0, 1},
        // A comma may end the command.
        {"ModifyVelmar theta=5,", 0, 1},
    };
    for (const Case& c : cases) {
        Restart();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        PlotWindow* w = manager().WindowAt(0);
        w->modified = 0;
        EXPECT_EQ(Run(c.command), c.code) << c.command;
        ASSERT_EQ(manager().Count(), 1) << c.command;
        EXPECT_EQ(w->modified, c.modified) << c.command;
    }
}

TEST_F(KeywordParser, FlagsOfModifyAndExport) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    EXPECT_EQ(Run("ModifyVelmar/N=second/T=\"Second\""), 0);
    EXPECT_STREQ(w->settings.name, "second");
    EXPECT_EQ(TitleOf(w), "Second");
    EXPECT_EQ(Run("ModifyVelmar/K=3"), 0);
    EXPECT_EQ(w->settings.closeQuietly, 3);
    // A negative quiet-close value is left out.
    EXPECT_EQ(Run("ModifyVelmar/K=-1"), 0);
    EXPECT_EQ(w->settings.closeQuietly, 3);

    struct Case {
        const char* command;
        int32_t flags;
    } cases[] = {{"ExportVelmar/O=0/I/Q", 0x24}, {"ExportVelmar/O", 0x1}, {"ExportVelmar/Q=1/Q=0", 0},
                 {"ExportVelmar", 0}};
    for (const Case& c : cases) {
        w->exportSettings.flags = 0x8;
        EXPECT_EQ(Run(c.command), 0) << c.command;
        EXPECT_EQ(w->exportSettings.flags, c.flags) << c.command;
    }
}

TEST_F(KeywordParser, AnUnknownPathEndsTheExportAtOnceWithTheHostsCode) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    // The path's code comes back as it is, before any keyword is read.
    const int32_t code = Run("ExportVelmar/P=nosuch name=changed");
    EXPECT_GT(code, 0);
    EXPECT_NE(code, 9);
    EXPECT_STREQ(w->settings.name, "Surface0");
}

TEST_F(KeywordParser, QuitClosesTheFrontWindowAskingOnlyOutsideModify) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    EXPECT_EQ(Run("ModifyVelmar quit, theta=5"), 0);
    EXPECT_EQ(manager().Count(), 0);
    EXPECT_EQ(Requests(176), 0);

    ASSERT_EQ(Run("CreateVelmar"), 0);
    host().ClearRequestLog();
    // The host is asked; its answer 0 keeps the window.
    host().Windows().closeAnswers.push_back({0, std::nullopt});
    EXPECT_EQ(Run("GetVelmar quit"), 0);
    EXPECT_EQ(Requests(176), 1);
    EXPECT_EQ(manager().Count(), 1);
}

TEST_F(KeywordParser, FrontWindowBringsTheNamedWindowForwardAtTheNextIdleAndEndsTheCommand) {
    ASSERT_EQ(Run("CreateVelmar/N=first"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=second"), 0);
    EXPECT_EQ(Run("ModifyVelmar frontWindow=FIRST"), 0);
    EXPECT_EQ(Send(2), 0);
    EXPECT_EQ(manager().FrontPlotWindow(), Window("first"));
    // Anything after the name is the host's end-of-command error.
    EXPECT_EQ(Run("ModifyVelmar frontWindow=second theta=3"), 713);
}

// A name, a wave name or a keyword without a value with something run on
// to it (a bracket, a sign, a text, an "=" where none belongs) is refused
// before it changes anything: the window keeps its name, its export name,
// its objects and annotations, and the window named stays behind.
TEST_F(KeywordParser, AValueWithSomethingRunOnIsRefusedBeforeItActs) {
    ASSERT_EQ(Run("CreateVelmar/N=first"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=second"), 0);
    const char* const commands[] = {
        "ModifyVelmar name=renamed(",
        "ModifyVelmar name=renamed \"x\"",
        "ModifyVelmar frontWindow=first(",
        "ModifyVelmar frontWindow=first theta=3",
        "ModifyVelmar wave=picture(",
        "ModifyVelmar killLine=NaN",
        "ModifyVelmar killLine(L)=1",
        "ModifyVelmar killRect \"R\"",
        "ModifyVelmar killAnnotation=A",
        "ModifyVelmar killAnnotation(A) {1}",
        "ModifyVelmar killTriangle(T)=0",
    };
    for (const char* command : commands) {
        ASSERT_EQ(Run("ModifyVelmar/Z killLine, killRect, killTriangle, killAnnotation"), 0);
        ASSERT_EQ(Run("ModifyVelmar drawLine(L)={0,0,0,10,10,1}, drawRect(R)={0,0,0,5,5,0,1,1,1,1,0,0}, "
                      "drawTriangle(T)={0,0,0,1,0,0,0,1,0}, addAnnotation(A)=\"note\""),
                  0);
        PlotWindow* w = Window("second");
        ASSERT_NE(w, nullptr);
        std::strcpy(w->exportSettings.fileName, "kept");
        auto objects = [&] {
            int32_t n = 0;
            for (const dalvex::DrawObject* o = w->plotView->drawObjects->First(); o != nullptr; o = o->next) ++n;
            return n;
        };
        const int32_t held = objects();
        ASSERT_EQ(held, 3);
        EXPECT_NE(Run(command), 0) << command;
        EXPECT_EQ(Send(2), 0);
        ASSERT_EQ(Window("second"), w) << command;
        EXPECT_EQ(manager().FrontPlotWindow(), w) << command;
        EXPECT_STREQ(w->exportSettings.fileName, "kept") << command;
        EXPECT_EQ(objects(), held) << command;
        EXPECT_NE(w->plotView->textItems->First(), nullptr) << command;
    }
}

TEST_F(KeywordParser, WindowGeometryMovesOnlyWhenNoSettingChanged) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    const Point start = Origin(w);
    const int32_t height = w->platformWindow->PortHeight();
    EXPECT_EQ(Run("ModifyVelmar theta=3, windowLeft=10"), 0);
    EXPECT_EQ(Origin(w).h, start.h);
    EXPECT_EQ(Run("ModifyVelmar windowLeft=10, windowTop=-1"), 0);
    EXPECT_EQ(Origin(w).h, 10);
    EXPECT_EQ(Origin(w).v, start.v);
    EXPECT_EQ(Run("ModifyVelmar windowWidth=600, windowHeight=0"), 0);
    EXPECT_EQ(w->platformWindow->PortWidth(), 600);
    EXPECT_EQ(w->platformWindow->PortHeight(), height);
}

TEST_F(KeywordParser, NameListsAndTheKeywordList) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=plot"), 0);
    EXPECT_EQ(Run("GetVelmar velmarNameList"), 0);
    EXPECT_EQ(StringVariable("S_VelmarNames"), "Surface0;plot");
    EXPECT_EQ(Run("GetVelmar velmarName, windowName"), 0);
    EXPECT_EQ(StringVariable("S_VelmarName"), "plot");
    EXPECT_EQ(StringVariable("S_Value"), "plot");

    host().ClearHistory();
    EXPECT_EQ(Run("GetVelmar help"), 0);
    std::string expected;
    for (int32_t i = 0; i < dalvex::kKeywordCount; ++i) expected += std::string(dalvex::kKeywordNames[i]) + "\r";
    EXPECT_NE(host().HistoryText().find(expected), std::string::npos);
}

TEST_F(KeywordParser, WindowAndPlotRectanglesAreReportedOnTheScreen) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    const Point o = Origin(w);
    const HostRect view = w->plotView->bounds;
    EXPECT_EQ(Run("GetVelmar windowInfo"), 0);
    EXPECT_EQ(NumberVariable("V_Left"), o.h);
    EXPECT_EQ(NumberVariable("V_Top"), o.v);
    EXPECT_EQ(NumberVariable("V_Right"), o.h + w->platformWindow->PortWidth());
    EXPECT_EQ(NumberVariable("V_Bottom"), o.v + w->platformWindow->PortHeight());
    EXPECT_EQ(Run("GetVelmar plotInfo"), 0);
    EXPECT_EQ(NumberVariable("V_Left"), o.h + view.left + 1);
    EXPECT_EQ(NumberVariable("V_Top"), o.v + view.top + 1);
    EXPECT_EQ(NumberVariable("V_Right"), o.h + view.right - 1);
    EXPECT_EQ(NumberVariable("V_Bottom"), o.v + view.bottom - 1);
}

TEST_F(KeywordParser, ExportKeywordsFillTheExportSettings) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    struct Case {
        const char* command;
        int32_t resolution;
    } cases[] = {{"GetVelmar saveResolution=144", 2}, {"GetVelmar saveResolution=150", 2},
                 {"GetVelmar saveResolution=71", 4},  {"GetVelmar saveResolution=504", 7},
                 {"GetVelmar saveResolution=576", 4}, {"GetVelmar saveResolution=-72", 4}};
    EXPECT_EQ(w->exportSettings.resolution, 4) << "a new window's factor";
    for (const Case& c : cases) {
        w->exportSettings.resolution = 4;
        EXPECT_EQ(Run(c.command), 0) << c.command;
        EXPECT_EQ(w->exportSettings.resolution, c.resolution) << c.command;
    }
    // A name longer than the 31 characters kept is refused, not cut.
    EXPECT_EQ(Run("GetVelmar fileName=\"a_name_of_thirty_one_characters\""), 0);
    EXPECT_STREQ(w->exportSettings.fileName, "a_name_of_thirty_one_characters");
    EXPECT_EQ(Run("GetVelmar fileName=\"a_name_longer_than_thirty_one_chars\""), 10030);
    EXPECT_STREQ(w->exportSettings.fileName, "a_name_of_thirty_one_characters");
}

// How many times the window's controls were sent the command.
int CommandsSent(PlotWindow* w, int32_t code) {
    int n = 0;
    for (const auto& e : w->panelRecord.Entries())
        if (e.kind == dalvex::PanelRecordEntry::Command && e.code == code) ++n;
    return n;
}

TEST_F(KeywordParser, CommandsSentToTheControlsAfterTheLoop) {
    struct Case {
        const char* command;
        int32_t code;
        int updates;      // 8201
        int applyAngles;  // 8203
        int fullUpdates;  // 8222
        int prints;       // 8221
    } cases[] = {
        {"ModifyVelmar fill=1", 0, 1, 0, 0, 0},
        // The update the settings ask for follows the view angles.
        {"ModifyVelmar fill=1, theta=30, phi=60", 0, 1, 0, 0, 0},
        {"ModifyVelmar theta=30, phi=60", 0, 0, 0, 0, 0},
        {"ModifyVelmar rotateCloud", 0, 0, 1, 0, 0},
        {"ModifyVelmar fullUpdate", 0, 0, 0, 1, 0},
        // An error skips the after-loop actions, with /Z too.
        {"ModifyVelmar fill=1, rotateCloud, foo", 83, 0, 0, 0, 0},
        {"ModifyVelmar/Z fill=1, rotateCloud, foo", 0, 0, 0, 0, 0},
        {"GetVelmar windowInfo", 0, 0, 0, 0, 0},
        {"PrintVelmar", 0, 0, 0, 0, 1},
        {"PrintVelmar/C=0", 0, 0, 0, 0, 1},
        {"PrintVelmar/C=3", 0, 0, 0, 0, 1},
        // A copy count the integer reader refuses prints nothing.
        {"PrintVelmar/C=NaN", 716, 0, 0, 0, 0},
        {"PrintVelmar/C=1e10", 716, 0, 0, 0, 0},
        {"PrintVelmar/X", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Restart();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        PlotWindow* w = manager().WindowAt(0);
        w->panelRecord.Clear();
        EXPECT_EQ(Run(c.command), c.code) << c.command;
        EXPECT_EQ(CommandsSent(w, dalvex::kCommandUpdatePlot), c.updates) << c.command;
        EXPECT_EQ(CommandsSent(w, dalvex::kCommandApplyAngles), c.applyAngles) << c.command;
        EXPECT_EQ(CommandsSent(w, dalvex::kCommandFullUpdate), c.fullUpdates) << c.command;
        EXPECT_EQ(CommandsSent(w, dalvex::kCommandPrintPlot), c.prints) << c.command;
        EXPECT_EQ(w->printCopies, 0) << c.command;
    }
}

TEST_F(KeywordParser, SettingValuesArePrintedInTheHistory) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    w->settings.frame = 6;
    host().ClearHistory();
    EXPECT_EQ(Run("GetVelmar printTicksVal, printFrameVal"), 0);
    EXPECT_NE(host().HistoryText().find("Ticks=255\rFrame=6\r"), std::string::npos) << host().HistoryText();
    host().ClearHistory();
    // The plug-in's own version block says 1.0.0.
    EXPECT_EQ(Run("GetVelmar version"), 0);
    EXPECT_NE(host().HistoryText().find("PC Version: 100\r"), std::string::npos) << host().HistoryText();
    EXPECT_EQ(Run("GetVelmar debugMode=3"), 0);
    EXPECT_EQ(dalvex::gDebugMode, 3);
    dalvex::gDebugMode = 0;
}

TEST_F(KeywordParser, TheMediaControlTextIsSentAndItsFailureShownInTheHistory) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    standin::winmm::ResetMci();
    standin::winmm::AnswerMciCommand({0, ""});
    standin::winmm::AnswerMciCommand({MCIERR_HARDWARE, ""});
    host().ClearHistory();
    EXPECT_EQ(Run("ModifyVelmar MCI=\"open cdaudio\", theta=3"), 0);
    EXPECT_EQ(host().HistoryText().find('\r'), std::string::npos) << host().HistoryText();
    EXPECT_EQ(Run("ModifyVelmar MCI=\"play cdaudio\""), 0);
    const auto calls = standin::winmm::MciCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, "open cdaudio");
    EXPECT_EQ(calls[1].command, "play cdaudio");
    EXPECT_EQ(calls[1].returnLength, 0u);
    char expected[1001] = "";
    ASSERT_TRUE(mciGetErrorStringA(MCIERR_HARDWARE, expected, 1000));
    EXPECT_NE(host().HistoryText().find(std::string(expected) + "\r"), std::string::npos) << host().HistoryText();
    standin::winmm::ResetMci();
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

using dalvex::RGB16;

bool SameColor(const RGB16& a, const RGB16& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// A window without panel controls keeps the panel's values in its settings;
// the keywords that can only show something in the panel give -2.
TEST_F(KeywordParser, WithoutPanelControlsTheSettingsHoldThePanelsValues) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    PlotWindow* w = manager().WindowAt(0);
    RemovePanel(w);
    dalvex::PlotSettings& s = w->settings;
    s.drawSkirtLines = 0;
    s.drawTicks = 0;
    w->paletteChanged = 0;
    EXPECT_EQ(Run("ModifyVelmar topRGB=(1,2,3), backRGB={4,5,6}, drawSkirtLines=1, drawTicks=2, drawBox=1"), 0);
    EXPECT_TRUE(SameColor(s.topRGB, {1, 2, 3}));
    EXPECT_TRUE(SameColor(s.backRGB, {4, 5, 6}));
    EXPECT_EQ(w->paletteChanged, 1);
    EXPECT_EQ(s.drawSkirtLines, 1);
    EXPECT_EQ(s.drawTicks, 1);
    EXPECT_EQ(s.drawBox, 1);
    // The colour table by the host's name for it, in any case.
    EXPECT_EQ(Run("ModifyVelmar palette=RAINBOW"), 0);
    EXPECT_EQ(s.colorTableItem, 2);
    EXPECT_EQ(w->lastColorTableItem, 2);
    EXPECT_EQ(Run("ModifyVelmar palette=NoSuchTable"), 10021);
    EXPECT_EQ(s.colorTableItem, 2);
    for (const char* k : {"ModifyVelmar showTools", "ModifyVelmar showColors", "ModifyVelmar setControlView=2"})
        EXPECT_EQ(Run(k), -2) << k;
    EXPECT_EQ(Run("ModifyVelmar setControlView=9"), 0) << "a view outside 1..6 is ignored";
    EXPECT_EQ(Run("ModifyVelmar update=5"), 0);
    EXPECT_EQ(w->liveUpdate, 1);
    EXPECT_EQ(s.liveUpdate, 1);
    EXPECT_EQ(Run("ModifyVelmar idleEventRotation=-1"), 0);
    EXPECT_EQ(s.idleEventRotation, 0);
    EXPECT_EQ(Run("ModifyVelmar idleEventRotation=2"), 0);
    EXPECT_EQ(s.idleEventRotation, 2);
    EXPECT_EQ(Run("ModifyVelmar plotXLines=0, plotYLines=1"), 0);
    EXPECT_EQ(s.plotXLines, 0);
    EXPECT_EQ(s.plotYLines, 1);
    EXPECT_EQ(Run("ModifyVelmar expandWindow=2"), 3);
    EXPECT_EQ(Run("ModifyVelmar/Z expandWindow=2"), 0);
}

TEST_F(KeywordParser, FactoryDefaultsSendToBackAndTheExportWave) {
    ASSERT_EQ(Run("CreateVelmar/N=first"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=second"), 0);
    PlotWindow* second = Window("second");
    ASSERT_EQ(manager().FrontPlotWindow(), second);
    second->settings.vCenter = 80;
    second->settings.backRGB = {1, 1, 1};
    second->maskFactor = 7;
    EXPECT_EQ(Run("ModifyVelmar factoryDefaults"), 0);
    dalvex::PlotSettings defaults{};
    second->SetDefaults(&defaults);
    EXPECT_EQ(second->settings.vCenter, defaults.vCenter);
    EXPECT_TRUE(SameColor(second->settings.backRGB, defaults.backRGB));
    EXPECT_EQ(second->maskFactor, 4);
    EXPECT_STREQ(second->settings.name, "second") << "the name is the window's, not a default";

    EXPECT_EQ(Run("ModifyVelmar sendToBack"), 0);
    EXPECT_EQ(manager().FrontPlotWindow(), Window("first"));

    ASSERT_EQ(Run("NewDataFolder/O root:exports"), 0);
    EXPECT_EQ(Run("ExportVelmar/Q wave=root:exports:surfaceImage, skipCMap"), 0);
    PlotWindow* front = manager().FrontPlotWindow();
    EXPECT_STREQ(front->exportSettings.fileName, "surfaceImage");
    EXPECT_NE(front->exportSettings.waveFolder, nullptr);
    EXPECT_EQ(Run("ExportVelmar/Q wave=plain"), 0);
    EXPECT_STREQ(front->exportSettings.fileName, "plain");
}


// The factory settings are the plot's: the window keeps its name, whether it
// closes without asking and whether its title was given (the title field is
// emptied, the title shown stays until one is set again). A window made with
// /K and rebuilt from its recreation macro, which runs CreateVelmar/K=n
// before FactoryDefaults, therefore still closes without asking.
TEST_F(KeywordParser, FactoryDefaultsKeepTheNameTheQuietCloseAndTheGivenTitle) {
    ASSERT_EQ(Run("CreateVelmar/N=quiet/T=\"Quiet one\"/K=1"), 0);
    PlotWindow* w = Window("quiet");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->settings.closeQuietly, 1);
    ASSERT_EQ(w->settings.titleSet, 1);
    EXPECT_EQ(Run("ModifyVelmar factoryDefaults"), 0);
    EXPECT_STREQ(w->settings.name, "quiet");
    EXPECT_EQ(w->settings.closeQuietly, 1);
    EXPECT_EQ(w->settings.titleSet, 1);
    EXPECT_STREQ(w->settings.title, "");
    EXPECT_EQ(TitleOf(w), "Quiet one");

    EXPECT_EQ(Run("ModifyVelmar title=\"Again\""), 0);
    w = RebuildFromMacro(w, "quiet");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->settings.closeQuietly, 1);
    EXPECT_EQ(TitleOf(w), "Again");
    // Closed as the close box does, it asks nothing.
    host().ClearRequestLog();
    EXPECT_EQ(Send(533, {ItemOf(w->Hwnd()), 0}), 0);
    EXPECT_EQ(Requests(176), 0);
    EXPECT_EQ(manager().Count(), 0);
}


// A redraw that fails on the way ends the command with its code, which /Z
// covers like any other error.
TEST_F(KeywordParser, AFailedRedrawIsTheCommandsErrorAndZCoversIt) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("Make/N=(3,1) thin; thin = p"), 0);
    // Updating automatically, the plot is drawn at once, and fails already.
    ASSERT_EQ(Run("ModifyVelmar srcWave=thin, update=1"), 10025);
    EXPECT_EQ(Run("ModifyVelmar theta=5"), 10025) << "one row gives no lines to draw";
    EXPECT_EQ(Run("ModifyVelmar/Z theta=5"), 0);
    EXPECT_EQ(manager().Count(), 1);
}

}  // namespace
}  // namespace dalvex_test
