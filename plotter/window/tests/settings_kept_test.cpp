// Settings that live in the window's settings, whatever made them: a dialog
// answered without a wave, a number field that was only shown or only
// committed, a check box or radio button of a dialog, an annotation's
// style, a window collapsed at the largest width. Each is driven as a user
// drives it, through the script runner, and each window is saved with its
// experiment, the experiment closed and opened again: the window comes
// back as it was, and what the window shows agrees with what it holds.
#include "script_host.h"

#include "dalvex_errors.h"
#include "experiment_block_builder.h"
#include "label_items.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "text_edit_control.h"
#include "text_items.h"

#include <png.h>
#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::Control;
using dalvex::PlotWindow;

constexpr const char* kKeptSources =
    "Make/O/N=(20,16)/D bump = exp(-((p-10)*(p-10) + (q-8)*(q-8)) / 20)\n"
    "Make/O/N=(20,16)/D mk = p + q\n"
    "Make/O/N=60 sx = sqrt(p / 60) * cos(p * 2.399963), sy = sqrt(p / 60) * sin(p * 2.399963)\n"
    "Make/O/N=60 sz = cos(3 * sx[p]) * cos(2 * sy[p])\n"
    "Make/O/N=3 lv = {0.05, 0.1, 0.15}\n";

class KeptSettings : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        Script(std::string("@map-scratch-drive E\n") + kKeptSources);
    }
    void TearDown() override {
        standin::win32::SetKeyDown(VK_SHIFT, false);
        DalvexScriptHost::TearDown();
    }

    // A click at the middle of the panel control.
    std::string ClickOn(const std::string& name, int32_t id) {
        PlotWindow* w = Window(name);
        Control* c = w != nullptr && w->rootControl != nullptr ? w->rootControl->FindById(id) : nullptr;
        EXPECT_NE(c, nullptr) << "control " << id;
        if (c == nullptr) return "";
        EXPECT_TRUE(c->visible) << "control " << id << " is not shown";
        return "@click " + name + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }
    // The text typed into the field in place of what it holds, then Return.
    std::string TypeInto(const std::string& name, int32_t id, const std::string& text) {
        Control* c = Window(name)->rootControl->FindById(id);
        const int32_t y = (c->bounds.top + c->bounds.bottom) / 2;
        return "@click " + name + " " + std::to_string(c->bounds.left + 4) + " " + std::to_string(y) +
               "\n@key-down VK_SHIFT\n@click " + name + " " + std::to_string(c->bounds.right - 3) + " " +
               std::to_string(y) + "\n@key-up VK_SHIFT\n@type \"" + text + "\\n\"\n";
    }
    // The experiment saved, closed and opened again, as the host's menu
    // commands do; the stored defaults of new windows are forgotten first,
    // so that the windows come back from their macros alone.
    void SaveAndReopen() {
        Script("@save-experiment E:\\kept.oexp\n@new-experiment\n");
        host().Preferences().clear();
        Script("@load-experiment E:\\kept.oexp\n@idle\n");
    }
    // The plot area's pixels as the screen shows them, as 0xRRGGBB.
    std::vector<uint32_t> Picture(const std::string& name) {
        std::vector<uint32_t> out;
        PlotWindow* w = Window(name);
        if (w == nullptr || w->plotView == nullptr) return out;
        const HostRect r = w->plotView->plotRect;
        auto surface = standin::PortSurface(w->Port());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                out.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return out;
    }
    // The picture with no annotation selected (which is the window's state,
    // not the plot's: a pasted one is, and the keywords that name one
    // select it), drawn anew.
    std::vector<uint32_t> Drawn(const std::string& name) {
        PlotWindow* w = Window(name);
        if (w == nullptr) return {};
        w->plotView->textItems->DeselectAll();
        Script("ModifyVelmar frontWindow=" + name + "\n@idle\nModifyVelmar update\n@idle\n");
        return Picture(name);
    }
    static size_t PixelsApart(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size()) return std::max(a.size(), b.size());
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    std::string InfoText(const std::string& name) {
        auto* field = dynamic_cast<dalvex::TextEditControl*>(Window(name)->rootControl->FindById(
            dalvex::kControlInfoText));
        char text[300] = "";
        if (field != nullptr) GetWindowTextA(reinterpret_cast<HWND>(field->editRecord), text, sizeof text);
        return text;
    }
    std::vector<dalvex::Annotation*> Annotations(const std::string& name) {
        std::vector<dalvex::Annotation*> out;
        for (dalvex::TextItemNode* n = Window(name)->plotView->textItems->First(); n != nullptr; n = n->next)
            if (auto* a = dynamic_cast<dalvex::Annotation*>(n->item)) out.push_back(a);
        return out;
    }
    // The pixels of an exported PNG file, as RGB bytes (empty when it
    // cannot be read).
    static std::vector<uint8_t> PngPixels(const std::string& windowsPath) {
        std::vector<uint8_t> rgb;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, standin::win32::NativePath(windowsPath).c_str())) return rgb;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
        return rgb;
    }
    // Result of a command, without failing the test.
    int32_t Result(const std::string& command) { return host().Execute(command).code; }
};

// ---- the Source dialog answered without a wave -------------------------------------------

// "Do It" with every list on "_none_" (three waves chosen as the source's
// kind while a data folder without waves is current) takes the window's
// source away: the window is then a window without a source in every way a
// user meets it, and its waves are free.
TEST_F(KeptSettings, ASourceDialogAnsweredWithNoWaveLeavesAWindowWithoutASource) {
    Script("Make/O/N=(20,16)/D cw = p\n"
           "CreateVelmar/N=fresh\nModifyVelmar update=1, showTools\n@idle\n"
           "CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1, showTools\n@idle\n");
    Script("NewDataFolder root:empty\nSetDataFolder root:empty\n@answer-dialog 1119 choose 3 2 click 1\n" +
           ClickOn("s", dalvex::kControlSourceButton) + "SetDataFolder root:\n@idle\n");
    PlotWindow* s = Window("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sources[dalvex::kSlotSource].wave, nullptr);
    EXPECT_EQ(s->plotView->engine, nullptr);
    EXPECT_EQ(s->plotView->dataSource, nullptr);
    EXPECT_EQ(InfoText("s"), s->BuildInfoText());
    EXPECT_EQ(Result("KillWaves bump"), 0) << "the window still holds its old source";
    // Every command answers as it does for a window that never had one.
    const char* const commands[] = {
        "ModifyVelmar update", "ModifyVelmar xmin=5", "ModifyVelmar zoom=0", "ModifyVelmar CWave=cw",
        "ModifyVelmar fullUpdate", "ModifyVelmar update", "ExportVelmar/O destination=0, wave=exported",
        "GetVelmar angleInfo",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        Script("ModifyVelmar frontWindow=fresh\n@idle\n");
        const int32_t inFresh = Result(command);
        Script("ModifyVelmar frontWindow=s\n@idle\n");
        EXPECT_EQ(Result(command), inFresh);
    }
    Script("@idle\n");
    EXPECT_EQ(PixelsApart(Picture("s"), Picture("fresh")), 0u);
    const std::vector<uint32_t> before = Picture("s");
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->sources[dalvex::kSlotSource].wave, nullptr);
    EXPECT_EQ(PixelsApart(Picture("s"), before), 0u);
}

// The Source dialog opens each list on the window's wave: "Do It" without a
// change keeps the marker wave (and the source) the window has.
TEST_F(KeptSettings, TheSourceDialogKeepsTheMarkerWaveItDidNotChange) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, markerWave=mk, update=1, showTools\n@idle\n");
    Script("@answer-dialog 1119 click 1\n" + ClickOn("s", dalvex::kControlSourceButton) + "@idle\n");
    PlotWindow* s = Window("s");
    ASSERT_NE(s, nullptr);
    char name[32] = "";
    ASSERT_NE(s->sources[dalvex::kSlotMarker].wave, nullptr);
    GetWaveName(s->sources[dalvex::kSlotMarker].wave, name);
    EXPECT_STREQ(name, "mk");
    GetWaveName(s->sources[dalvex::kSlotSource].wave, name);
    EXPECT_STREQ(name, "bump");
}

// ---- the Z limit fields ---------------------------------------------------------------

// A limit given by keyword keeps every digit when another field is only
// committed (Return in Z-Max without typing), and the field committed
// without an edit sets no limit.
TEST_F(KeptSettings, ReturnInAnUneditedZFieldSetsNoLimitAndKeepsTheOtherExactly) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1, showParams\n@idle\n"
           "ModifyVelmar zmin=0.123456789\n@idle\n");
    Control* zMax = Window("s")->rootControl->FindById(dalvex::kControlZMax);
    ASSERT_NE(zMax, nullptr);
    Script("@click s " + std::to_string(zMax->bounds.left + 4) + " " +
           std::to_string((zMax->bounds.top + zMax->bounds.bottom) / 2) + "\n@type \"\\n\"\n@idle\n");
    PlotWindow* s = Window("s");
    EXPECT_EQ(s->settings.zMin, 0.123456789);
    EXPECT_TRUE(std::isnan(s->settings.zMax));
    EXPECT_EQ(s->settings.limitMask, dalvex::kLimitZMin);
    const std::string macro = MacroOf(s);
    EXPECT_NE(macro.find("zmin=0.123456789"), std::string::npos) << macro;
    EXPECT_EQ(macro.find("zmax"), std::string::npos) << macro;
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->settings.zMin, 0.123456789);
    EXPECT_EQ(Window("s")->settings.limitMask, dalvex::kLimitZMin);
}

// Z-Min typed alone is the only limit: the data made three times higher
// afterwards is drawn up to its new top, in the window and in the window
// the experiment brings back.
TEST_F(KeptSettings, AZMinTypedAloneLeavesTheTopFreeThroughSaving) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1, showParams\n@idle\n");
    Script(TypeInto("s", dalvex::kControlZMin, "0.2") + "@idle\n");
    Script("Make/O/N=(20,16)/D bump = 3 * exp(-((p-10)*(p-10) + (q-8)*(q-8)) / 20)\n@idle\nModifyVelmar update\n");
    PlotWindow* s = Window("s");
    EXPECT_EQ(s->settings.zMin, 0.2);
    EXPECT_TRUE(std::isnan(s->settings.zMax));
    EXPECT_EQ(s->settings.limitMask, dalvex::kLimitZMin);
    const std::vector<uint32_t> before = Picture("s");
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->settings.limitMask, dalvex::kLimitZMin);
    EXPECT_TRUE(std::isnan(Window("s")->settings.zMax));
    EXPECT_EQ(PixelsApart(Picture("s"), before), 0u);
}

// The number the Z-Max field shows (the data's top, 1), typed in again: an
// edit all the same, and so a limit, which holds when the data grow.
TEST_F(KeptSettings, TheShownZMaxTypedAgainIsALimit) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1, showParams\n@idle\n");
    Script(TypeInto("s", dalvex::kControlZMax, "1") + "@idle\n");
    PlotWindow* s = Window("s");
    EXPECT_EQ(s->settings.zMax, 1.0);
    EXPECT_EQ(s->settings.limitMask, dalvex::kLimitZMax);
    Script("Make/O/N=(20,16)/D bump = 3 * exp(-((p-10)*(p-10) + (q-8)*(q-8)) / 20)\n@idle\nModifyVelmar update\n");
    const std::vector<uint32_t> clipped = Picture("s");
    EXPECT_NE(MacroOf(s).find("zmax=1"), std::string::npos);
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->settings.limitMask, dalvex::kLimitZMax);
    EXPECT_EQ(PixelsApart(Picture("s"), clipped), 0u);
}

// Text that reads as no number, typed into a Z field that still shows the
// data's end, is refused and sets nothing: the shown end is no value the
// user gave, so it does not become a limit (the data made three times
// higher then draw whole, as in a fresh window).
TEST_F(KeptSettings, ARefusedTextInAnUntouchedZFieldSetsNoLimit) {
    const struct {
        int32_t field;
        const char* text;
    } kCases[] = {{dalvex::kControlZMax, "nan"}, {dalvex::kControlZMax, "abc"}, {dalvex::kControlZMax, "1e999"},
                  {dalvex::kControlZMin, "nan"}, {dalvex::kControlZMin, "-inf"}, {dalvex::kControlZMin, "abc"}};
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.field == dalvex::kControlZMax ? "Z-Max " : "Z-Min ") + c.text);
        const std::string name = "s" + std::to_string(n), fresh = "f" + std::to_string(n++);
        Script("Make/O/N=(20,16)/D bump = exp(-((p-10)*(p-10) + (q-8)*(q-8)) / 20)\n"
               "CreateVelmar/N=" + fresh + "\nModifyVelmar srcWave=bump, update=1\n@idle\n"
               "CreateVelmar/N=" + name + "\nModifyVelmar srcWave=bump, update=1, showParams\n@idle\n");
        Script(TypeInto(name, c.field, c.text) + "@idle\n");
        PlotWindow* s = Window(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->settings.limitMask, 0);
        const std::string macro = MacroOf(s);
        EXPECT_EQ(macro.find("zmax"), std::string::npos) << macro;
        EXPECT_EQ(macro.find("zmin"), std::string::npos) << macro;
        Script("bump = bump[p][q] * 3 - 1\nModifyVelmar frontWindow=" + name + "\nModifyVelmar fullUpdate\n@idle\n"
               "ModifyVelmar frontWindow=" + fresh + "\nModifyVelmar fullUpdate\n@idle\n");
        EXPECT_EQ(PixelsApart(Drawn(name), Drawn(fresh)), 0u);
    }
}

// A limit the user took away (Autoscale, Factory Settings) stays away: the
// field shows the data's end again, and a refused text typed into it then
// brings back nothing, also where the removed limit showed as that very end.
TEST_F(KeptSettings, ALimitTakenAwayStaysAwayThroughARefusedText) {
    const struct {
        const char* name;
        int32_t field;
        const char* value;
        int32_t button;
    } kCases[] = {{"auto_max", dalvex::kControlZMax, "1", dalvex::kControlAutoscaleButton},
                  {"auto_min", dalvex::kControlZMin, "0.2", dalvex::kControlAutoscaleButton},
                  {"fact_max", dalvex::kControlZMax, "0.5", dalvex::kControlFactoryButton},
                  {"fact_min", dalvex::kControlZMin, "0.2", dalvex::kControlFactoryButton}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string fresh = std::string(c.name) + "_fresh";
        Script("Make/O/N=(20,16)/D bump = exp(-((p-10)*(p-10) + (q-8)*(q-8)) / 20)\n"
               "CreateVelmar/N=" + fresh + "\nModifyVelmar srcWave=bump, update=1\n@idle\n"
               "CreateVelmar/N=" + c.name + "\nModifyVelmar srcWave=bump, update=1, showParams\n@idle\n");
        Script(TypeInto(c.name, c.field, c.value) + "@idle\n");
        ASSERT_NE(Window(c.name)->settings.limitMask, 0);
        if (c.button == dalvex::kControlFactoryButton) Script("ModifyVelmar showTools\n@idle\n");
        Script(ClickOn(c.name, c.button) + "@idle\n");
        if (c.button == dalvex::kControlFactoryButton) Script("ModifyVelmar showParams\n@idle\n");
        EXPECT_EQ(Window(c.name)->settings.limitMask, 0) << "taken away";
        EXPECT_EQ(PixelsApart(Picture(c.name), Drawn(fresh)), 0u) << "drawn without it";
        Script(TypeInto(c.name, c.field, "nan") + "@idle\n");
        EXPECT_EQ(Window(c.name)->settings.limitMask, 0) << "after nan";
        EXPECT_EQ(MacroOf(Window(c.name)).find(c.field == dalvex::kControlZMax ? "zmax" : "zmin"),
                  std::string::npos);
    }
}

// ---- colours ------------------------------------------------------------------------------

// The line colours given by keyword are drawn by every drawing that follows,
// whether or not the data were prepared again: a colour given in a later
// command, a colour given while Always Update was off and drawn when its box
// is ticked again, and a window its experiment brings back (whose macro
// gives the colours before its last update), each as a fresh window draws
// it.
TEST_F(KeptSettings, LineColoursAreDrawnByEveryDrawingThatFollows) {
    const struct {
        const char* name;
        const char* keyword;
        const char* view;
    } kCases[] = {{"top", "topRGB={0,21845,43690}", ""}, {"bottom", "bottomRGB={0,43690,0}", ", theta=300"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.keyword);
        const std::string later = std::string(c.name) + "_later", ticked = std::string(c.name) + "_ticked",
                          fresh = std::string(c.name) + "_fresh";
        const std::string make = "ModifyVelmar srcWave=bump, plotType=2, update=1" + std::string(c.view);
        Script("CreateVelmar/N=" + fresh + "\n" + make + ", " + c.keyword + "\n@idle\n"
               "CreateVelmar/N=" + later + "\n" + make + "\n@idle\nModifyVelmar " + c.keyword + "\n@idle\n"
               "CreateVelmar/N=" + ticked + "\n" + make + "\n@idle\n"
               "ModifyVelmar update=0\nModifyVelmar " + c.keyword + "\n@idle\n");
        Script(ClickOn(ticked, dalvex::kControlAlwaysUpdate) + "@idle\n");
        // Switched on by keyword, nothing is drawn until the next drawing,
        // which an export is: it draws the colour given meanwhile.
        const std::string keyword = std::string(c.name) + "_keyword";
        Script("CreateVelmar/N=" + keyword + "\n" + make + "\n@idle\n"
               "ModifyVelmar update=0\nModifyVelmar " + c.keyword + "\nModifyVelmar update=1\n@idle\n"
               "ExportVelmar/O destination=4, fileName=\"E:" + keyword + ".png\"\n"
               "ModifyVelmar frontWindow=" + fresh + "\n@idle\n"
               "ExportVelmar/O destination=4, fileName=\"E:" + fresh + ".png\"\n");
        const std::vector<uint8_t> exported = PngPixels("E:" + keyword + ".png");
        EXPECT_FALSE(exported.empty());
        EXPECT_TRUE(exported == PngPixels("E:" + fresh + ".png")) << "exported after update=1";
        const std::vector<uint32_t> drawn = Drawn(fresh);
        EXPECT_EQ(PixelsApart(Picture(later), drawn), 0u) << "given in a later command";
        EXPECT_EQ(PixelsApart(Picture(ticked), drawn), 0u) << "Always Update ticked again";
        SaveAndReopen();
        ASSERT_NE(Window(later), nullptr);
        EXPECT_EQ(PixelsApart(Picture(later), drawn), 0u) << "reopened";
    }
}

// A cloud in the colour table's colours drawn after a grey one (the window
// drew a wire-frame, then a point cloud, then took cloudColor=1) is the
// cloud a fresh window draws: no depth level of the grey cloud's palette
// hides a point.
TEST_F(KeptSettings, ACloudInTheTablesColoursIsTheSameAfterAGreyCloud) {
    Script("Make/O/N=(40,30)/D hump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
           "CreateVelmar/N=cloud_fresh\nModifyVelmar srcWave=hump, plotType=1, cloudColor=1, drawTicks=1, update=1\n"
           "@idle\nCreateVelmar/N=cloud_after\nModifyVelmar srcWave=hump, plotType=2, drawTicks=1, update=1\n"
           "ModifyVelmar plotType=1\n@idle\nModifyVelmar cloudColor=1\n@idle\n");
    EXPECT_EQ(PixelsApart(Picture("cloud_after"), Picture("cloud_fresh")), 0u);
}

// ---- switches that dialogs set --------------------------------------------------------

// "Drop Lines" switched off in "Scatter Settings" stays off, the drop-line
// bits kept for the next time it is switched on.
TEST_F(KeptSettings, DropLinesSwitchedOffInTheScatterDialogStayOff) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=(sx,sy,sz), plotType=5, update=1, showSettings, dropLines=5, "
           "scatterDepthCue=1\n@idle\n");
    Script("@answer-dialog 1120 click 23 click 1\n" +
           ClickOn("s", dalvex::kControlScatterButton) + "@idle\n");
    PlotWindow* s = Window("s");
    EXPECT_EQ(s->settings.dropLinesOn, 0);
    EXPECT_EQ(s->settings.dropLines, 5);
    const std::vector<uint32_t> before = Picture("s");
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->settings.dropLinesOn, 0);
    EXPECT_EQ(Window("s")->settings.dropLines, 5);
    EXPECT_EQ(PixelsApart(Picture("s"), before), 0u);
}

// Levels taken from a wave in "Contour Settings" are still taken from it
// after saving.
TEST_F(KeptSettings, ContourLevelsFromAWaveStayFromTheWave) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1, showSettings, contour=3\n@idle\n");
    Script("@answer-dialog 1122 click 7 choose 9 \"lv\" click 1\n" +
           ClickOn("s", dalvex::kControlContourButton) + "@idle\n");
    PlotWindow* s = Window("s");
    EXPECT_EQ(s->settings.useContourLevelWave, 1);
    const std::vector<uint32_t> before = Picture("s");
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->settings.useContourLevelWave, 1);
    EXPECT_EQ(PixelsApart(Picture("s"), before), 0u);
}

// What a dialog or a typed field set stays set through everything that
// sets nothing: an idle redraw, an update, a full update, a keyword of
// another setting. Each is checked after each, in turn.
TEST_F(KeptSettings, WhatADialogOrFieldSetOutlivesUpdatesAndOtherKeywords) {
    using Held = std::string (*)(PlotWindow*);
    const struct {
        const char* what;
        const char* window;
        // The dialog's or field's lines, made once the window is shown.
        std::function<std::string()> lines;
        Held held;
        const char* expected;
    } cases[] = {
        {"levels from the level wave (Contour Settings)", "srcWave=bump, update=1, showSettings, contour=3",
         [this] {
             return "@answer-dialog 1122 click 7 choose 9 \"lv\" click 1\n" +
                    ClickOn("s", dalvex::kControlContourButton);
         },
         [](PlotWindow* w) {
             char name[40] = "-";
             if (w->sources[dalvex::kSlotContourLevels].wave != nullptr)
                 GetWaveName(w->sources[dalvex::kSlotContourLevels].wave, name);
             return "switch " + std::to_string(w->settings.useContourLevelWave) + " wave " + name;
         },
         "switch 1 wave lv"},
        {"drop lines off (Scatter Settings)",
         "srcWave=(sx,sy,sz), plotType=5, update=1, showSettings, dropLines=5, scatterDepthCue=1",
         [this] {
             return "@answer-dialog 1120 click 23 click 1\n" + ClickOn("s", dalvex::kControlScatterButton);
         },
         [](PlotWindow* w) {
             return "switch " + std::to_string(w->settings.dropLinesOn) + " bits " +
                    std::to_string(w->settings.dropLines);
         },
         "switch 0 bits 5"},
        {"Z-Min typed", "srcWave=bump, update=1, showParams",
         [this] { return TypeInto("s", dalvex::kControlZMin, "0.123456789"); },
         [](PlotWindow* w) {
             char text[80];
             std::snprintf(text, sizeof text, "%.17g %.17g mask %d", w->settings.zMin, w->settings.zMax,
                           int(w->settings.limitMask));
             return std::string(text);
         },
         "0.123456789 nan mask 2"},
        {"an annotation in bold italic (Font button)", "srcWave=bump, update=1, showLabels",
         [this] {
             return "@answer-dialog 1113 type 6 \"Styled\" click 3 click 1\n@answer-font \"Times\" 14 bold italic\n" +
                    ClickOn("s", dalvex::kControlAnnotationButton);
         },
         [](PlotWindow* w) {
             std::string out;
             for (dalvex::TextItemNode* n = w->plotView->textItems->First(); n != nullptr; n = n->next)
                 if (auto* a = dynamic_cast<dalvex::Annotation*>(n->item))
                     out += "size " + std::to_string(a->size) + " style " + std::to_string(a->style);
             return out;
         },
         "size 14 style 3"},
    };
    const char* const afterwards[] = {"@idle", "ModifyVelmar update", "ModifyVelmar fullUpdate",
                                      "ModifyVelmar mass=2", "ModifyVelmar theta=20, update"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Script(std::string("CreateVelmar/N=s\nModifyVelmar ") + c.window + "\n@idle\n");
        Script(c.lines() + "@idle\n");
        ASSERT_NE(Window("s"), nullptr);
        EXPECT_EQ(c.held(Window("s")), c.expected) << "as the dialog or field left it";
        for (const char* line : afterwards) {
            Script(std::string(line) + "\n@idle\n");
            EXPECT_EQ(c.held(Window("s")), c.expected) << "after " << line;
        }
        ASSERT_EQ(Run("ModifyVelmar/N=s quit"), 0);
    }
}

// Contours are traced from the level wave given after a drawing, whether
// the levels were taken from a wave by the dialog or by keyword: the window
// draws what a fresh window given that wave draws, and a wave that holds no
// numbers for levels ends each drawing with 10029.
TEST_F(KeptSettings, ContourLevelsFollowTheLevelWaveGivenAfterADrawing) {
    Script("Make/O/N=4 lv2 = {0.3, 0.5, 0.7, 0.9}\nMake/O/C/N=3 cl = p\n"
           "CreateVelmar/N=fresh\nModifyVelmar srcWave=bump, update=1, contour=3, contourLevelWave=lv2, "
           "useContourLevelWave=1\n@idle\nModifyVelmar update\n@idle\n");
    const std::vector<uint32_t> fresh = Picture("fresh");
    const struct {
        const char* route;
        std::function<std::string()> lines;
    } routes[] = {
        {"Contour Settings",
         [this] {
             return "@answer-dialog 1122 click 7 choose 9 \"lv\" click 1\n" +
                    ClickOn("s", dalvex::kControlContourButton);
         }},
        {"keywords", [] { return std::string("ModifyVelmar contourLevelWave=lv, useContourLevelWave=1\n"); }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1, showSettings, contour=3\n@idle\n");
        Script(r.lines() + "@idle\nModifyVelmar update\n@idle\n");
        Script("ModifyVelmar contourLevelWave=lv2\n@idle\nModifyVelmar update\n@idle\n");
        EXPECT_EQ(PixelsApart(Picture("s"), fresh), 0u);
        // With automatic update the keyword's own drawing answers too.
        EXPECT_EQ(Result("ModifyVelmar contourLevelWave=cl"), dalvex::kErrorBadImageWave);
        Script("@idle\n");
        EXPECT_EQ(Result("ModifyVelmar update"), dalvex::kErrorBadImageWave);
        ASSERT_EQ(Run("ModifyVelmar/N=s quit"), 0);
    }
}

// "Number of Levels:" reads its text as one number, as every dialog field.
TEST_F(KeptSettings, TheContourDialogsNumberOfLevelsReadsAWholeNumber) {
    const struct {
        const char* typed;
        int16_t levels;
    } cases[] = {{"1e2", 100}, {"12", 12}, {" 7 ", 7}, {"12abc", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Script("CreateVelmar/N=s\nModifyVelmar factoryDefaults\nModifyVelmar srcWave=bump, numContourLevels=5, "
               "showSettings\n@idle\n");
        Script("@answer-dialog 1122 click 5 type 6 \"" +
               std::string(c.typed) + "\" click 1\n" + ClickOn("s", dalvex::kControlContourButton) + "@idle\n");
        EXPECT_EQ(Window("s")->settings.numContourLevels, c.levels);
        ASSERT_EQ(Run("ModifyVelmar/N=s quit"), 0);
    }
}

// ---- an annotation's style ----------------------------------------------------------------

// Bold italic chosen with the annotation's Font button, and a pasted
// annotation's style, come back with the experiment.
TEST_F(KeptSettings, AnAnnotationsStyleComesBackWithTheExperiment) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1, showLabels\n@idle\n");
    Script("@answer-dialog 1113 type 6 \"Styled\" click 3 click 1\n@answer-font \"Times\" 14 bold italic\n" +
           ClickOn("s", dalvex::kControlAnnotationButton) + "@idle\n");
    ClipItem pasted{2, 10, 10, "pasted"};
    pasted.style = 4;
    const std::string hex = [&] {
        std::string out;
        char two[3];
        for (uint8_t b : BuildClipboardBlock({pasted})) {
            std::snprintf(two, sizeof two, "%02x", b);
            out += two;
        }
        return out;
    }();
    // The plot takes the focus, which the host's Paste goes to.
    const HostRect plot = Window("s")->plotView->plotRect;
    Script("@click s " + std::to_string(plot.left + 150) + " " + std::to_string(plot.top + 150) + "\n");
    POINT at{plot.left + 60, plot.top + 90};
    ClientToScreen(Window("s")->Hwnd(), &at);
    Script("@clipboard vlPD hex \"" + hex + "\"\n@mouse " + std::to_string(at.x) + " " + std::to_string(at.y) +
           "\n@press-at-button-poll\n@send dalvex 524 window:s 0\n@idle\nModifyVelmar update\n");
    std::vector<dalvex::Annotation*> items = Annotations("s");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->style, 3);
    EXPECT_EQ(items[1]->style, 4);
    const std::vector<uint32_t> before = Drawn("s");
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    items = Annotations("s");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->style, 3);
    EXPECT_EQ(items[1]->style, 4);
    EXPECT_EQ(PixelsApart(Drawn("s"), before), 0u);
}

// ---- a window collapsed at the largest width ------------------------------------------------

// A collapsed window 8192 pixels wide, expanded: the window cannot grow,
// so the plot gives the panel its room; every control lies within the
// window, and the window comes back with the same plot.
TEST_F(KeptSettings, ACollapsedWindowAtTheLargestWidthExpandsWithinItself) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=0, expandWindow=0\n@idle\n"
           "ModifyVelmar windowWidth=8192\n@idle\nModifyVelmar expandWindow=1\n@idle\n");
    PlotWindow* s = Window("s");
    ASSERT_NE(s, nullptr);
    const int32_t width = s->platformWindow->PortWidth();
    EXPECT_EQ(width, 8192);
    for (Control::ChildNode* n = s->rootControl->children; n != nullptr; n = n->next) {
        if (n->control != nullptr && n->control->visible) {
            EXPECT_LE(n->control->bounds.right, width) << "control " << n->control->id;
        }
    }
    const HostRect plot = s->plotView->bounds;
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->platformWindow->PortWidth(), width);
    EXPECT_EQ(Window("s")->plotView->bounds.right - Window("s")->plotView->bounds.left, plot.right - plot.left);
}

// The same window saved while collapsed comes back collapsed, as wide as it
// was, its plot as wide as it was.
TEST_F(KeptSettings, ACollapsedWindowAtTheLargestWidthComesBackAsWide) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=0, expandWindow=0\n@idle\n"
           "ModifyVelmar windowWidth=8192\n@idle\n");
    PlotWindow* s = Window("s");
    ASSERT_NE(s, nullptr);
    const int32_t width = s->platformWindow->PortWidth();
    const HostRect plot = s->plotView->bounds;
    SaveAndReopen();
    ASSERT_NE(Window("s"), nullptr);
    EXPECT_EQ(Window("s")->settings.expandWindow, 0);
    EXPECT_EQ(Window("s")->platformWindow->PortWidth(), width);
    EXPECT_EQ(Window("s")->plotView->bounds.right - Window("s")->plotView->bounds.left, plot.right - plot.left);
}

// ---- what the window stores --------------------------------------------------------------

// The name field that the settings carry into the preferences and into
// experiments holds the name and nothing after it, whatever names came
// before.
TEST_F(KeptSettings, TheStoredNameHoldsNothingButTheName) {
    Script("CreateVelmar/N=a_rather_long_window_name_xx\nModifyVelmar/N=s\n");
    PlotWindow* s = Window("s");
    ASSERT_NE(s, nullptr);
    const char* name = s->settings.name;
    for (size_t i = std::strlen(name); i < sizeof s->settings.name; ++i) EXPECT_EQ(name[i], 0) << "byte " << i;
}

// A quick-drawn matrix read again does not draw from the data it read
// before: the plot is empty until it is drawn anew, and nothing reads the
// data source it replaced.
TEST_F(KeptSettings, AQuickDrawnMatrixReadAgainDrawsNothingOld) {
    Script("CreateVelmar/N=s\nModifyVelmar srcWave=bump, update=1\n@idle\nModifyVelmar QD=1\n"
           "ModifyVelmar fullUpdate\nModifyVelmar update\n@idle\n");
    PlotWindow* s = Window("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->plotView->engine, nullptr);
    Script("ModifyVelmar QD=0\nModifyVelmar fullUpdate\n@idle\n");
    EXPECT_NE(s->plotView->engine, nullptr);
}

}  // namespace
}  // namespace dalvex_test
