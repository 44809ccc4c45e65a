// Windows rebuilt from the settings blocks of older experiments, written by
// the test's own block builder in both byte orders: the windows made at
// once and filled at their next idle, the versions and their notes, the
// sources, the placement, the items after the record, and damaged blocks.
#include "dalvex_test_host.h"
#include "data_source.h"
#include "draw_objects.h"
#include "experiment_block_builder.h"
#include "plot_engine.h"
#include "settings_records.h"

#include <gfx/surface.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <orvik/data_folders.h>
#include <orvik/waves.h>
#include <orvik_host_drawing.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dalvex_test {
namespace {

using dalvex::PlotSettings;
using dalvex::PlotWindow;

constexpr int16_t kIdle = 2, kNewExperiment = 4, kLoadSettings = 8;
constexpr char kOtherVersion[] = "Experiment saved with a different version of the Dalvex.\r";
constexpr char kOlderVersion[] = "Experiment was saved with an older version of the Dalvex.\r";

class ExperimentRecords : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        char pattern[] = "/tmp/dalvex_experiment_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        standin::win32::MapDrive('E', dir_);
        ASSERT_EQ(Run("Make/N=(12,10) hill; hill = sin(p / 4) + q / 10"), 0);
        ASSERT_EQ(Run("NewDataFolder/O root:more; Make/N=5 root:more:levels"), 0);
    }
    void TearDown() override {
        for (const char* f : {"/base.oex", "/with_block.oex", "/huge.tif", "/again.oex"}) std::remove((dir_ + f).c_str());
        rmdir(dir_.c_str());
        DalvexHost::TearDown();
    }

    static StoredWindow Stored(const char* name, const char* title) {
        StoredWindow s;
        dalvex::FillFactoryDefaults(&s.settings, gGenevaFontNumber, 1);
        std::strcpy(s.settings.name, name);
        std::strcpy(s.settings.title, title);
        s.settings.titleSet = 1;
        s.settings.theta = 41;
        s.settings.phi = 17;
        s.settings.topRGB = {0x1234, 0x5678, 0x9ABC};
        s.settings.colorMinZ = -2.5f;
        s.settings.lineWidth = 2.25;
        s.source = {"hill", "root:"};
        s.references[4] = {"levels", "root:more:"};
        return s;
    }

    // The block goes into an experiment file's settings line for Dalvex and
    // the experiment is loaded: the host hands it over with message 8.
    void LoadThroughFile(const Bytes& block) {
        // The experiment's waves without windows: a window open now would
        // come back from its recreation macro besides the block's.
        Send(kNewExperiment);
        ASSERT_EQ(host().SaveExperiment("E:\\base.oex"), 0);
        std::ifstream in(dir_ + "/base.oex");
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = WithDalvexSettings(text.str(), block);
        ASSERT_FALSE(content.empty());
        std::ofstream(dir_ + "/with_block.oex") << content;
        ASSERT_EQ(host().LoadExperiment("E:\\with_block.oex"), 0);
    }

    // The windows of the experiment closed, then the block handed over
    // with message 8 as the host hands it; nothing read yet.
    void HandOver(const Bytes& block) {
        Send(kNewExperiment);
        host().ClearHistory();
        Handle h = NewHandle(int32_t(block.size()));
        ASSERT_NE(h, nullptr);
        if (!block.empty()) std::memcpy(*h, block.data(), block.size());
        Send(kLoadSettings, {ItemOf(h)});
        DisposeHandle(h);
    }
    void Idle() { Send(kIdle); }

    WaveHandle Levels() {
        DataFolderHandle more = nullptr;
        EXPECT_EQ(FindFolderByPath(nullptr, "root:more", &more), 0);
        return FindWaveInFolder(more, "levels");
    }

    // Loads the block cut short and with damaged words, one at a time.
    // Part 0 cuts the block short; parts 1 to 3 put one damaging value into
    // each word that counts, sizes or places something.
    void CheckDamagedBlocks(bool big, int part);

    std::string dir_;
};

TEST_F(ExperimentRecords, TwoWindowsAreMadeAtOnceAndTakeTheirStoredNamesAtTheNextIdleInEitherByteOrder) {
    PlotSettings loaded[2][2]{};
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "this byte order");
        StoredWindow a = Stored("alpha", "Alpha plot"), b = Stored("beta", "Beta \"quoted\" plot");
        b.settings.theta = 60;
        b.rect = {100, 120, 400, 720};
        LoadThroughFile(BuildExperimentBlock({a, b}, big));
        host().ClearHistory();
        ASSERT_EQ(manager().Count(), 2);
        EXPECT_EQ(Window("alpha"), nullptr);
        EXPECT_FALSE(IsWindowVisible(manager().WindowAt(0)->Hwnd()));

        Idle();
        PlotWindow* wa = Window("alpha");
        PlotWindow* wb = Window("beta");
        ASSERT_NE(wa, nullptr);
        ASSERT_NE(wb, nullptr);
        EXPECT_EQ(TitleOf(wa), "Alpha plot");
        EXPECT_EQ(TitleOf(wb), "Beta \"quoted\" plot");
        EXPECT_EQ(host().HistoryText(), "");
        for (PlotWindow* w : {wa, wb}) {
            EXPECT_TRUE(IsWindowVisible(w->Hwnd()));
            EXPECT_FALSE(IsIconic(w->Hwnd()));
            EXPECT_EQ(w->pendingRecord, nullptr);
            EXPECT_EQ(w->sources[0].wave, FindWave("hill"));
            EXPECT_EQ(w->sources[5].wave, Levels());
            EXPECT_NE(w->plotView->engine, nullptr);
            EXPECT_EQ(w->settings.phi, 17);
            EXPECT_EQ(w->settings.topRGB.blue, 0x9ABC);
            EXPECT_EQ(w->settings.colorMinZ, -2.5f);
            EXPECT_EQ(w->settings.lineWidth, 2.25);
            EXPECT_EQ(w->settings.version, 0xE016);
        }
        EXPECT_EQ(wa->settings.theta, 41);
        EXPECT_EQ(wb->settings.theta, 60);
        // The window's content where the rectangle says, in global
        // coordinates.
        int32_t left, top, right, bottom;
        wb->GetGlobalRect(&left, &top, &right, &bottom);
        EXPECT_EQ(right - left, 600);
        EXPECT_EQ(bottom - top, 300);
        loaded[big][0] = wa->settings;
        loaded[big][1] = wb->settings;
    }
    // Both byte orders give the same settings, byte for byte.
    EXPECT_EQ(std::memcmp(&loaded[0][0], &loaded[1][0], sizeof(PlotSettings)), 0);
    EXPECT_EQ(std::memcmp(&loaded[0][1], &loaded[1][1], sizeof(PlotSettings)), 0);
}

// The window drawn in full, as the host shows it: its paint waiting in the
// queue (which erases its background) first.
gfx::Surface Shot(PlotWindow* w) {
    standin::win32::PumpMessages();
    dalvex::SetCurrentWindow(w);
    SetPort(w->Port());
    w->plotView->ApplyPanelSettings();
    w->UpdateControls(nullptr);
    w->plotView->Draw();
    return standin::win32::SnapshotWindow(w->Hwnd());
}

TEST_F(ExperimentRecords, AWindowFromABuilderBlockLooksLikeTheWindowItWasWrittenFromPixelForPixel) {
    ASSERT_EQ(Run("CreateVelmar/N=orig"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=hill, theta=50, phi=25, backRGB={30000,50000,20000}, topRGB={0,0,0}"), 0);
    PlotWindow* original = Window("orig");
    ASSERT_NE(original, nullptr);
    Idle();
    // The settings as the window keeps them for saving: read back from
    // the panel, which shows the engine's angles.
    ASSERT_EQ(original->ReadPanel(), 0);
    StoredWindow plan;
    plan.settings = original->settings;
    plan.source = {"hill", "root:"};
    int32_t left, top, right, bottom;
    original->GetGlobalRect(&left, &top, &right, &bottom);
    plan.rect = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
    const gfx::Surface before = Shot(original);
    manager().CloseWindow(0, original->Hwnd(), 1);
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "this byte order");
        LoadThroughFile(BuildExperimentBlock({plan}, big));
        Idle();
        PlotWindow* loaded = Window("orig");
        ASSERT_NE(loaded, nullptr);
        const gfx::Surface after = Shot(loaded);
        ASSERT_EQ(after.width(), before.width());
        ASSERT_EQ(after.height(), before.height());
        int differing = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) differing += after.Pixel(x, y) != before.Pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(ExperimentRecords, EachVersionIsReadInItsLayoutWithItsNoteAndOlderSettingsAreUpgraded) {
    struct Case {
        int32_t header;
        int32_t record;
        const char* note;
        int32_t windows;
    } cases[] = {
        {6, 22, "File version is too old.\r", 0},
        {22, 22, "", 1},
        {22, 21, kOtherVersion, 1},
        {22, 12, kOtherVersion, 1},
        {22, 7, kOtherVersion, 1},
        {22, 4, kOlderVersion, 1},
    };
    for (bool big : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(big ? "other byte order, " : "") + "header " + std::to_string(c.header) +
                         ", record " + std::to_string(c.record));
            StoredWindow plan = Stored("stored", "Stored");
            plan.version = c.record;
            plan.settings.equalAxes = 1;
            plan.settings.autoScale = 0;
            plan.settings.waterFall = 3;
            plan.settings.cloudColor = 2;
            HandOver(BuildExperimentBlock({plan}, big, c.header));
            PlotSettings made{};
            if (manager().Count() > 0) made = manager().WindowAt(0)->settings;
            Idle();
            EXPECT_EQ(host().HistoryText(), c.note);
            ASSERT_EQ(manager().Count(), c.windows);
            if (c.windows == 0) continue;
            PlotWindow* w = manager().WindowAt(0);
            const PlotSettings& s = w->settings;
            EXPECT_EQ(s.version, 0xE016);
            EXPECT_EQ(w->sources[0].wave, FindWave("hill"));
            EXPECT_TRUE(IsWindowVisible(w->Hwnd()));
            int32_t left, top, right, bottom;
            w->GetGlobalRect(&left, &top, &right, &bottom);
            EXPECT_EQ(right - left, 660);
            EXPECT_EQ(bottom - top, 360);
            if (c.record <= 4) {
                // Path, name and rectangle only: the settings stay those
                // the window was made with.
                EXPECT_EQ(s.theta, made.theta);
                EXPECT_STREQ(s.name, made.name);
                continue;
            }
            EXPECT_EQ(s.theta, 41);
            // Fields newer than the record's version take their defaults.
            EXPECT_EQ(s.equalAxes, c.record < 22 ? 0 : 1);
            EXPECT_EQ(s.autoScale, c.record < 22 ? 1 : 0);
            EXPECT_EQ(s.waterFall, c.record < 21 ? 0 : 3);
            EXPECT_EQ(s.cloudColor, c.record < 12 ? 0 : 2);
            // Versions before 8 kept no name: the window keeps its own.
            if (c.record < 8) EXPECT_STRNE(s.name, "stored");
            else EXPECT_STREQ(s.name, "stored");
            // Only the current record keeps the nine references.
            EXPECT_EQ(w->sources[5].wave, c.record >= 9 ? Levels() : nullptr);
        }
    }
}

TEST_F(ExperimentRecords, AMissingSourceIsNotedAndAnEmptyRectangleLeavesTheWindowMinimised) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "this byte order");
        StoredWindow gone = Stored("gone", "Gone");
        gone.source = {"nothing", "root:"};
        StoredWindow badRef = Stored("badref", "Bad reference");
        badRef.references[2] = {"levels", "root:elsewhere:"};
        StoredWindow flat = Stored("flat", "Flat");
        flat.rect.right = flat.rect.left;
        StoredWindow low = Stored("low", "Low");
        low.rect.bottom = low.rect.top;
        // Waves that are there but make no source of the stored type.
        StoredWindow three = Stored("three", "Three");
        three.settings.srcType = dalvex::kSourceThreeWaves;
        // A stored name that is no standard one is not taken.
        StoredWindow odd = Stored("odd name", "Odd");
        HandOver(BuildExperimentBlock({gone, badRef, flat, low, three, odd}, big));
        DataFolderHandle before = nullptr;
        QueryCurrentFolder(&before);
        Idle();
        EXPECT_EQ(host().HistoryText(),
                  "Failed to load a source wave.\rFailed to load a source wave.\rFailed to load a source wave.\r");
        EXPECT_NE(Window("three"), nullptr);
        EXPECT_EQ(Window("odd name"), nullptr);
        DataFolderHandle after = nullptr;
        QueryCurrentFolder(&after);
        EXPECT_EQ(after, before);
        ASSERT_EQ(manager().Count(), 6);
        // The window stays, without its sources, and is not shown.
        PlotWindow* g = Window("gone");
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->sources[0].wave, nullptr);
        EXPECT_EQ(g->plotView->engine, nullptr);
        EXPECT_FALSE(IsWindowVisible(g->Hwnd()));
        for (const char* name : {"flat", "low"}) {
            ASSERT_NE(Window(name), nullptr) << name;
            EXPECT_TRUE(IsIconic(Window(name)->Hwnd())) << name;
        }
    }
}

// A record may place its window as far and as large as a host rectangle
// reaches and ask for tick labels of any size: the window comes back, and
// an ordinary size given afterwards leaves it with a plot whose TIFF export
// works.
TEST_F(ExperimentRecords, AWindowStoredAsFarAndLargeAsARectangleReachesComesBackUsable) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "this byte order");
        StoredWindow huge = Stored("huge", "Huge");
        huge.rect = {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
        huge.settings.drawTicks = 1;
        huge.settings.tickLabelSize = INT32_MAX;
        HandOver(BuildExperimentBlock({huge}, big));
        Idle();
        PlotWindow* w = Window("huge");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->settings.tickLabelSize, INT32_MAX);
        dalvex::SetCurrentWindow(w);
        ASSERT_EQ(Run("ModifyVelmar windowWidth=600, windowHeight=400"), 0);
        RECT client{};
        GetClientRect(w->Hwnd(), &client);
        EXPECT_EQ(client.right, 600);
        EXPECT_EQ(client.bottom, 400);
        ASSERT_EQ(Run("ModifyVelmar plotInfo"), 0);
        EXPECT_GT(NumberVariable("V_right"), NumberVariable("V_left"));
        EXPECT_GT(NumberVariable("V_bottom"), NumberVariable("V_top"));
        ASSERT_EQ(Run("NewPath/O records, \"E:\""), 0);
        ASSERT_EQ(Run("ExportVelmar/O/Q/P=records destination=3, fileName=\"huge.tif\""), 0);
        std::ifstream tiff(dir_ + "/huge.tif", std::ios::binary);
        char order[4] = {};
        tiff.read(order, 4);
        EXPECT_EQ(std::string(order, 4), std::string("II*\0", 4));
    }
}

// A record whose settings hold NaN or infinities where numbers belong, in
// either byte order: the window opens with the factory values instead (a
// user limit with none), draws its plot at the factory angles, and its
// recreation macro holds no such number.
TEST_F(ExperimentRecords, NumbersOfARecordThatAreNotFiniteBecomeTheFactoryValues) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "this byte order");
        StoredWindow plan = Stored("odd", "Odd");
        PlotSettings& s = plan.settings;
        s.theta = std::nan("");
        s.zScale = HUGE_VAL;
        s.thetaIncrement = std::nan("");
        s.mass = -HUGE_VAL;
        s.colorMinZ = HUGE_VALF;
        s.yCenter = -HUGE_VALF;
        s.frameFactor = std::nan("");
        s.limitMask = 4 | 8;
        s.xMax = HUGE_VAL;
        s.xMin = 2;
        s.vCenter = 50;
        HandOver(BuildExperimentBlock({plan}, big));
        Idle();
        PlotWindow* w = Window("odd");
        ASSERT_NE(w, nullptr);
        PlotSettings factory{};
        w->SetDefaults(&factory);
        EXPECT_EQ(w->settings.theta, factory.theta);
        EXPECT_EQ(w->settings.zScale, factory.zScale);
        EXPECT_EQ(w->settings.thetaIncrement, factory.thetaIncrement);
        EXPECT_EQ(w->settings.mass, factory.mass);
        EXPECT_EQ(w->settings.colorMinZ, factory.colorMinZ);
        EXPECT_EQ(w->settings.yCenter, factory.yCenter);
        EXPECT_EQ(double(w->settings.frameFactor), double(factory.frameFactor));
        EXPECT_TRUE(std::isnan(w->settings.xMax));
        EXPECT_EQ(w->settings.xMin, 2);
        EXPECT_EQ(w->settings.vCenter, 50);
        EXPECT_EQ(w->settings.phi, 17);
        ASSERT_NE(w->plotView->engine, nullptr);
        double theta = 0, phi = 0;
        w->plotView->engine->GetViewAngles(&theta, &phi);
        EXPECT_EQ(theta, factory.theta);
        const std::string macro = MacroOf(w);
        ExpectNoNonFiniteNumber(macro);
        EXPECT_NE(macro.find("xmin=2"), std::string::npos) << macro;
    }
}

// Stored settings a keyword could not give are held to what it gives, and
// a plot type or colour table that names no item is the factory one; the
// top and bottom line switches, which no keyword sets, are used as stored
// but not kept by the macro.
TEST_F(ExperimentRecords, StoredSettingsAreHeldToWhatTheirKeywordsCanGive) {
    StoredWindow plan = Stored("held", "Held");
    PlotSettings& s = plan.settings;
    s.ticks = -5;
    s.triangulationLevel = 7;
    s.controlView = 9;
    s.plotType = 3;  // two types' bits
    s.plotTypeItem = 40;
    s.colorTableItem = 999;
    s.ticksMode = 40000;
    s.noTicksRegion = -40000;
    s.drawTop = 0;
    HandOver(BuildExperimentBlock({plan}, false));
    Idle();
    PlotWindow* w = Window("held");
    ASSERT_NE(w, nullptr);
    PlotSettings factory{};
    w->SetDefaults(&factory);
    EXPECT_EQ(int32_t(w->settings.ticks), 0);
    EXPECT_EQ(int32_t(w->settings.triangulationLevel), 1);
    EXPECT_EQ(int32_t(w->settings.controlView), 6);
    EXPECT_EQ(int32_t(w->settings.plotType), int32_t(factory.plotType));
    EXPECT_EQ(int32_t(w->settings.plotTypeItem), int32_t(factory.plotTypeItem));
    EXPECT_EQ(int32_t(w->settings.colorTableItem), int32_t(factory.colorTableItem));
    EXPECT_EQ(int32_t(w->settings.ticksMode), 32767);
    EXPECT_EQ(int32_t(w->settings.noTicksRegion), 0);
    EXPECT_EQ(int32_t(w->settings.drawTop), 0);
    ASSERT_NE(w->plotView->engine, nullptr);
    EXPECT_EQ(w->plotView->engine->topOn, 0);
    EXPECT_EQ(MacroOf(w).find("drawTop"), std::string::npos);
}

// A stored panel switch past its two values is held to the nearer one, the
// same for the window, its recreation macro and so the window saved and
// opened again: 5 shows the panel, -3 hides it, both before and after.
TEST_F(ExperimentRecords, AStoredPanelSwitchPastItsValuesComesBackAsTheWindowShowedIt) {
    for (const int16_t stored : {int16_t(5), int16_t(-3)}) {
        SCOPED_TRACE(stored);
        StoredWindow plan = Stored("panel", "Panel");
        plan.settings.expandWindow = stored;
        HandOver(BuildExperimentBlock({plan}, false));
        // The window takes its name at the first idle, hides its panel at
        // the next.
        Idle();
        Idle();
        PlotWindow* w = Window("panel");
        ASSERT_NE(w, nullptr);
        dalvex::SetCurrentWindow(w);
        ASSERT_EQ(Run("GetVelmar windowInfo"), 0);
        const double width = NumberVariable("V_Right") - NumberVariable("V_Left");
        ASSERT_EQ(Run("GetVelmar plotInfo"), 0);
        const double plotWidth = NumberVariable("V_Right") - NumberVariable("V_Left");
        const int16_t shown = w->settings.expandWindow;
        EXPECT_EQ(shown, stored > 0 ? 1 : 0);
        ASSERT_EQ(host().SaveExperiment("E:\\again.oex"), 0);
        Send(kNewExperiment);
        ASSERT_EQ(host().LoadExperiment("E:\\again.oex"), 0);
        Idle();
        Idle();
        w = Window("panel");
        ASSERT_NE(w, nullptr);
        dalvex::SetCurrentWindow(w);
        ASSERT_EQ(Run("GetVelmar windowInfo"), 0);
        EXPECT_EQ(w->settings.expandWindow, shown);
        EXPECT_EQ(NumberVariable("V_Right") - NumberVariable("V_Left"), width);
        ASSERT_EQ(Run("GetVelmar plotInfo"), 0);
        EXPECT_EQ(NumberVariable("V_Right") - NumberVariable("V_Left"), plotWidth);
    }
}

// A record without a title, or marked as titled with an empty one, shows its
// stored name as its title, before and after saving and opening again.
TEST_F(ExperimentRecords, AStoredWindowWithoutATitleIsTitledByItsName) {
    for (const uint8_t titleSet : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(titleSet));
        StoredWindow plan = Stored("beta", "");
        plan.settings.titleSet = titleSet;
        for (int round = 0; round < 2; ++round) {
            if (round == 0) {
                HandOver(BuildExperimentBlock({plan}, false));
            } else {
                ASSERT_EQ(host().SaveExperiment("E:\\again.oex"), 0);
                Send(kNewExperiment);
                ASSERT_EQ(host().LoadExperiment("E:\\again.oex"), 0);
            }
            Idle();
            Idle();
            PlotWindow* w = Window("beta");
            ASSERT_NE(w, nullptr);
            char shown[256] = "";
            GetWindowTextA(w->Hwnd(), shown, int(sizeof shown));
            EXPECT_STREQ(shown, "beta") << "round " << round;
            EXPECT_EQ(MacroOf(w).find("/T=\"Surface"), std::string::npos) << MacroOf(w);
        }
    }
}

TEST_F(ExperimentRecords, AStoredSourceTypeNoSourceIsReadByTakesTheTypeOfTheStoredWaves) {
    ASSERT_EQ(Run("Make/N=30 wx = p, wy = sin(p / 5), wz = cos(p / 7)"), 0);
    struct Case {
        int16_t storedType;
        bool threeWaves;
        int32_t expected;
    };
    for (const Case& c : {Case{0, false, 1}, Case{99, false, 1}, Case{-3, false, 1}, Case{3, true, 4},
                          Case{0, true, 4}}) {
        SCOPED_TRACE(testing::Message() << "stored type " << c.storedType << (c.threeWaves ? ", three waves" : ""));
        Send(kNewExperiment);
        StoredWindow plan = Stored("typed", "Typed");
        plan.settings.srcType = c.storedType;
        if (c.threeWaves) {
            plan.source = {"wx", "root:"};
            plan.references[0] = {"wy", "root:"};
            plan.references[1] = {"wz", "root:"};
        }
        host().ClearHistory();
        HandOver(BuildExperimentBlock({plan}, false));
        Idle();
        PlotWindow* w = Window("typed");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(int32_t(w->settings.srcType), c.expected);
        EXPECT_EQ(host().HistoryText(), "");
        ASSERT_NE(w->plotView->engine, nullptr);
        EXPECT_NE(MacroOf(w).find(c.threeWaves ? "srcWave=(" : "srcWave=root:hill"), std::string::npos) << MacroOf(w);
    }
}

TEST_F(ExperimentRecords, TheItemWalkReadsTheSideBlockAndDrawingObjectsAndEndsAtAnUnknownKind) {
    Bytes print(166, 0x5A);
    Bytes extra(548, 0);
    std::strcpy(reinterpret_cast<char*>(extra.data()) + 4, "Courier New");
    struct Case {
        const char* what;
        std::vector<RecordItem> items;
        bool printRecord;
        const char* font;
        int objects;
    } cases[] = {
        {"print record", {{4096, print}}, true, nullptr, 0},
        {"side block", {{16, extra}, {4096, print}}, true, "Courier New", 0},
        // A record whose first word has the line bit, stored as written.
        {"drawing object", {{32, Bytes(184, 1)}, {16, extra}, {4096, print}}, true, "Courier New", 1},
        {"unknown kind", {{99, Bytes(40, 0)}, {32, Bytes(184, 1)}, {4096, print}}, false, nullptr, 0},
        // A drawing object's item shorter than its kind's record is damaged:
        // no object comes from it, and the items after it are read.
        {"drawing object too short", {{32, Bytes(100, 1)}, {16, extra}, {4096, print}}, true, "Courier New", 0},
        {"side block too short", {{16, Bytes(200, 0)}, {4096, print}}, false, nullptr, 0},
        // A print record shorter than a whole one is passed over.
        {"print record too short", {{4096, Bytes(20, 0x5A)}}, false, nullptr, 0},
    };
    for (bool big : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (big ? ", other byte order" : ""));
            StoredWindow plan = Stored("walk", "Walk");
            plan.items = c.items;
            if (big) {
                // The side block's size word in the other byte order.
                for (RecordItem& item : plan.items)
                    if (item.kind == 16 && item.data.size() == 548) std::swap(item.data[0], item.data[3]);
            }
            HandOver(BuildExperimentBlock({plan}, big));
            // Without a side block read the window keeps its own font.
            ASSERT_EQ(manager().Count(), 1);
            const std::string own = manager().WindowAt(0)->extra.tickLabelFontName;
            const std::string font = c.font != nullptr ? c.font : own;
            Idle();
            PlotWindow* w = Window("walk");
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->printRecord != nullptr, c.printRecord);
            if (c.printRecord) {
                EXPECT_EQ(GetHandleSize(w->printRecord), 166);
                EXPECT_EQ(uint8_t((*w->printRecord)[165]), 0x5A);
            }
            EXPECT_EQ(w->extra.tickLabelFontName, font);
            EXPECT_EQ(w->settings.tickLabelFont, getfnum(font.c_str()));
            int objects = 0;
            if (w->plotView->drawObjects != nullptr)
                for (const dalvex::DrawObject* o = w->plotView->drawObjects->First(); o != nullptr; o = o->next)
                    ++objects;
            EXPECT_EQ(objects, c.objects);
        }
    }
}

TEST_F(ExperimentRecords, TextItemsOfRecordsArriveAlikeFromEitherByteOrderAndOlderAnnotationsGetFreshNames) {
    const int32_t arial = getfnum("Arial");
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "this byte order");
        StoredTextItem wide;
        wide.name = "Lable1";
        wide.font = arial;
        wide.content = "first\rline";
        StoredTextItem narrow;
        narrow.kind = 5;
        narrow.font = gGenevaFontNumber;
        narrow.content = "second";
        narrow.relX = 0.75;
        StoredTextItem picture;
        picture.kind = 1;
        StoredWindow plan = Stored("texts", "Texts");
        plan.textItems = {{5, WideAnnotationRecord(wide, big, Bytes(6, 0xEE))},
                          {2, NarrowAnnotationRecord(narrow, big)},
                          {1, PictureRecord(picture, big)}};
        plan.items = {{4096, Bytes(166, 0)}};
        HandOver(BuildExperimentBlock({plan}, big));
        Idle();
        PlotWindow* w = Window("texts");
        ASSERT_NE(w, nullptr);
        dalvex::TextItemList& list = *w->plotView->textItems;
        ASSERT_EQ(list.Count(), 3);
        auto* first = dynamic_cast<dalvex::Annotation*>(list.First()->item);
        auto* second = dynamic_cast<dalvex::Annotation*>(list.First()->next->item);
        auto* third = dynamic_cast<dalvex::PictureItem*>(list.First()->next->next->item);
        ASSERT_TRUE(first && second && third);
        EXPECT_STREQ(first->Name(), "Lable1");
        EXPECT_STREQ(first->Text(), "first\rline");
        EXPECT_EQ(first->kind, 5);
        EXPECT_EQ(first->font, arial);
        EXPECT_EQ(first->size, 12);
        EXPECT_EQ(first->style, 1);
        EXPECT_EQ(first->textColor.green, 0x2222);
        EXPECT_EQ(first->backColor.blue, 0x6666);
        EXPECT_EQ(first->relX, 0.25);
        // The older annotation is named afresh, clear of the first's name.
        EXPECT_STREQ(second->Name(), "Lable2");
        EXPECT_STREQ(second->Text(), "second");
        EXPECT_EQ(second->font, gGenevaFontNumber);
        EXPECT_EQ(second->relX, 0.75);
        EXPECT_EQ(second->flags & 1, 1);
        // A picture of the stored frame's size.
        HostRect r{};
        ASSERT_EQ(third->GetBounds(&r), 0);
        EXPECT_EQ(r.right - r.left, 60);
        EXPECT_EQ(r.bottom - r.top, 40);
        EXPECT_NE(w->printRecord, nullptr);
    }
}

// Two stored annotations of one name: the later one is named afresh when it
// is read, so both come back from the window's recreation macro after a save
// and a reopen.
TEST_F(ExperimentRecords, StoredAnnotationsOfOneNameAreBothKeptThroughASaveAndAReopen) {
    StoredTextItem first, second;
    first.name = second.name = "NOTE";
    first.content = "first";
    second.content = "second";
    second.relX = 0.75;
    StoredWindow plan = Stored("notes", "Notes");
    plan.textItems = {{5, WideAnnotationRecord(first, false)}, {5, WideAnnotationRecord(second, false)}};
    LoadThroughFile(BuildExperimentBlock({plan}, false));
    Idle();
    auto texts = [&]() {
        std::string all;
        PlotWindow* w = Window("notes");
        if (w == nullptr) return std::string("<no window>");
        for (dalvex::TextItemNode* p = w->plotView->textItems->First(); p != nullptr; p = p->next)
            all += std::string(p->item->Name()) + "=" + dynamic_cast<dalvex::Annotation*>(p->item)->Text() + ";";
        return all;
    };
    ASSERT_NE(Window("notes"), nullptr);
    dalvex::SetCurrentWindow(Window("notes"));
    ASSERT_EQ(Run("GetVelmar annotationList"), 0);
    EXPECT_EQ(NumberVariable("V_NumLabels"), 2);
    EXPECT_EQ(StringVariable("S_LabelNames"), "NOTE;Lable1;");
    const std::string before = texts();
    EXPECT_EQ(before, "NOTE=first;Lable1=second;");

    ASSERT_EQ(Run("ModifyVelmar saveRecreationMacro"), 0);
    ASSERT_EQ(host().SaveExperiment("E:\\again.oex"), 0);
    Send(kNewExperiment);
    ASSERT_EQ(manager().Count(), 0);
    ASSERT_EQ(host().LoadExperiment("E:\\again.oex"), 0);
    Idle();
    EXPECT_EQ(texts(), before);
}

// A block cut at many lengths and with its counts and offsets overwritten:
// no window comes from a damaged part, nothing false is printed, nothing
// outside the block is read (the address sanitizer watches), and closing
// the windows frees everything the loading took.
// Damaged blocks of one byte order, a part at a time: every load makes
// windows, and a sanitized process has little address space for them.
void ExperimentRecords::CheckDamagedBlocks(bool big, int part) {
    StoredTextItem note;
    note.name = "Lable0";
    note.font = getfnum("Arial");
    StoredTextItem picture;
    picture.kind = 1;
    StoredWindow one = Stored("one", "One"), two = Stored("two", "Two");
    for (StoredWindow* s : {&one, &two}) {
        s->textItems = {{5, WideAnnotationRecord(note, big, Bytes(3, 0))},
                        {2, NarrowAnnotationRecord(note, big)},
                        {1, PictureRecord(picture, big)}};
        s->items = {{16, Bytes(548, 0)}, {32, Bytes(184, 0)}, {4096, Bytes(166, 0)}};
    }
    const Bytes block = BuildExperimentBlock({one, two}, big);
    const size_t secondEntry = 20 + 28 + (block.size() - 20 - 56) / 2;
    // Warm-up: the first close stores the preferences.
    HandOver(block);
    Idle();
    Send(kNewExperiment);
    const size_t handles = host().Memory().LiveHandleCount();
    const size_t ptrs = host().Memory().LivePtrCount();

    // `windows`: how many windows the block may make (-1: any up to
    // two).
    auto check = [&](const Bytes& damaged, const std::string& what, int32_t windows) {
        SCOPED_TRACE(what);
        HandOver(damaged);
        if (windows >= 0) {
            EXPECT_EQ(manager().Count(), windows);
        }
        EXPECT_LE(manager().Count(), 2);
        Idle();
        if (windows >= 0) {
            EXPECT_EQ(host().HistoryText(), "");
        }
        Send(kNewExperiment);
        EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
        EXPECT_EQ(host().Memory().LivePtrCount(), ptrs);
    };
    for (size_t cut = 0; part == 0 && cut < block.size(); cut += 331) {
        // A window is made only when its whole data is in the block.
        const int32_t whole = cut >= secondEntry ? 1 : 0;
        check(Bytes(block.begin(), block.begin() + long(cut)), "cut at " + std::to_string(cut), whole);
    }
    // Counts, sizes and offsets of the header and the entries; kind and
    // size of every item header of the first window; the text items'
    // kinds and the wide annotation's count of bytes to pass over.
    std::vector<size_t> words = {4, 20, 24, 36, 40, secondEntry, secondEntry + 16, secondEntry + 20};
    size_t item = 48 + (big ? 5260 : 5272);
    for (int i = 0; i < 6; ++i) {
        // Kind, size, the record's own kind and its relative x.
        words.insert(words.end(), {item, item + 4, item + 20 + 8, item + 20 + (big ? 44 : 48)});
        if (i == 0) words.push_back(item + 20 + 188);
        uint32_t size = 0;
        std::memcpy(&size, &block[item + 4], 4);
        if (big) size = __builtin_bswap32(size);
        item += 20 + size;
    }
    for (size_t at : words) {
        for (int32_t value : {-1, 7, 0x7FFFFFFF}) {
            if (part != 1 + (value == 7) + 2 * (value == 0x7FFFFFFF)) continue;
            ByteWriter damaged(big);
            damaged.bytes = block;
            damaged.I32(at, value);
            check(damaged.bytes, "word at " + std::to_string(at) + " = " + std::to_string(value), -1);
        }
    }
}

TEST_F(ExperimentRecords, BlocksCutShortMakeNothingFromTheDamageAndFreeWhatTheyTook) { CheckDamagedBlocks(false, 0); }
TEST_F(ExperimentRecords, WordsOfMinusOneMakeNothingFromTheDamageAndFreeWhatTheyTook) { CheckDamagedBlocks(false, 1); }
TEST_F(ExperimentRecords, WordsOfSevenMakeNothingFromTheDamageAndFreeWhatTheyTook) { CheckDamagedBlocks(false, 2); }
TEST_F(ExperimentRecords, HugeWordsMakeNothingFromTheDamageAndFreeWhatTheyTook) { CheckDamagedBlocks(false, 3); }
TEST_F(ExperimentRecords, SwappedBlocksCutShortMakeNothingFromTheDamage) { CheckDamagedBlocks(true, 0); }
TEST_F(ExperimentRecords, SwappedWordsOfMinusOneMakeNothingFromTheDamage) { CheckDamagedBlocks(true, 1); }
TEST_F(ExperimentRecords, SwappedWordsOfSevenMakeNothingFromTheDamage) { CheckDamagedBlocks(true, 2); }
TEST_F(ExperimentRecords, SwappedHugeWordsMakeNothingFromTheDamage) { CheckDamagedBlocks(true, 3); }

TEST_F(ExperimentRecords, ADamagedEntryLeavesTheWindowsBeforeItAndTheOtherWindowsWhole) {
    ASSERT_EQ(Run("CreateVelmar/N=kept"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=hill"), 0);
    PlotWindow* kept = Window("kept");
    ASSERT_NE(kept, nullptr);
    const PlotSettings before = kept->settings;
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "this byte order");
        const Bytes block = BuildExperimentBlock({Stored("first", "First"), Stored("second", "Second")}, big);
        const size_t secondEntry = 20 + 28 + (block.size() - 20 - 56) / 2;
        struct Damage {
            int32_t next;        // the first entry's link
            int32_t secondSize;  // the second entry's size
        } damages[] = {
            {int32_t(secondEntry), 0x7FFFFFF0},  // the second window's data runs past the block
            {int32_t(secondEntry), 1000},        // it is shorter than its record
            {int32_t(secondEntry), -4},
            {20, 0x7FFFFFF0},                    // the first entry links back to itself
            {0x7FFFFFF0, 0x7FFFFFF0},            // or past the block
        };
        for (const Damage& d : damages) {
            ByteWriter damaged(big);
            damaged.bytes = block;
            damaged.I32(secondEntry, d.secondSize);
            damaged.I32(20 + 20, d.next);
            host().ClearHistory();
            Handle h = NewHandle(int32_t(damaged.bytes.size()));
            std::memcpy(*h, damaged.bytes.data(), damaged.bytes.size());
            Send(kLoadSettings, {ItemOf(h)});
            DisposeHandle(h);
            Idle();
            EXPECT_EQ(host().HistoryText(), "");
            EXPECT_NE(Window("first"), nullptr);
            EXPECT_EQ(Window("second"), nullptr);
            ASSERT_EQ(Window("kept"), kept);
            EXPECT_EQ(std::memcmp(&kept->settings, &before, sizeof before), 0);
            EXPECT_EQ(kept->sources[0].wave, FindWave("hill"));
            // The loaded window goes again for the next round.
            manager().CloseWindow(0, Window("first")->Hwnd(), 1);
        }
    }
}

}  // namespace
}  // namespace dalvex_test
