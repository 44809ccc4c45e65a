// The plot view driving the data source and the engine: source assignment
// and its failures, reloads, data limits and view angles, and the window's
// colour table and palette.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "data_source.h"
#include "plot_color_table.h"
#include "plot_engine.h"
#include "panel_link.h"
#include "plot_view.h"
#include "buttons.h"
#include "offscreen_image.h"
#include "../../engine/tests/recorded_calls.h"
#include "label_items.h"
#include "progress_control.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/host_services.h>
#include <standin/waves.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace dalvex_test {
namespace {

using dalvex::ColorTableEntry;
using dalvex::PlotView;
using dalvex::PlotWindow;
namespace nt = standin::num_type;

const ColorTableEntry* EntriesOf(dalvex::ColorTable table) {
    return reinterpret_cast<const ColorTableEntry*>(*table + sizeof(dalvex::ColorTableHeader));
}

class PlotViewEngine : public DalvexWindowHost {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DalvexWindowHost::SetUp());
        view_ = window_->plotView;
    }
    // A 40 x 30 float matrix, as the window's source wave.
    WaveHandle Surface(const std::string& name = "surface") {
        std::vector<double> v;
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 40; ++i) v.push_back(std::sin(i * 0.2) * std::cos(j * 0.3) * 10);
        WaveHandle w = standin::MakeWave(name, v, nt::kFloat32, {40, 30, 0, 0}).Block();
        window_->sources[0].wave = w;
        return w;
    }
    std::vector<std::string> Texts(int32_t command) {
        const dalvex::PanelRecordEntry* e = window_->panelRecord.LastCommand(command);
        if (e == nullptr) return {};
        return {e->texts.text[0], e->texts.text[1]};
    }
    gfx::Rgb PixelAt(int x, int y) { return standin::PortSurface(window_->Port())->ColorAt(x, y); }

    PlotView* view_ = nullptr;
};

TEST_F(PlotViewEngine, AWindowGivenAFloatMatrixRendersAndShowsItsRanges) {
    WaveHandle w = Surface();
    const std::vector<double> before = standin::WaveOfHandle(w)->Values();
    ASSERT_EQ(view_->SetSource(w, nullptr, nullptr, 0), 0);
    ASSERT_NE(view_->engine, nullptr);
    ASSERT_NE(view_->dataSource, nullptr);
    EXPECT_EQ(view_->dataSource->sourceType, dalvex::kSourceMatrixZ);
    EXPECT_EQ(view_->engine->nx, 40);
    EXPECT_EQ(view_->engine->ny, 30);
    EXPECT_EQ(window_->sources[0].stamp, standin::WaveOfHandle(w)->ModificationStamp());
    EXPECT_EQ(standin::WaveOfHandle(w)->Values(), before);

    view_->Draw();
    EXPECT_EQ(view_->engine->renderError, 0);
    EXPECT_EQ(view_->engine->redrawPending, 0);
    ASSERT_NE(view_->image, nullptr);
    // The plot area shows the background colour; the view's frame is black.
    const HostRect r = view_->plotRect;
    EXPECT_EQ(PixelAt((r.left + r.right) / 2, (r.top + r.bottom) / 2), (gfx::Rgb{0xB3, 0xB3, 0xB3}));
    EXPECT_EQ(PixelAt(view_->bounds.left, view_->bounds.top), (gfx::Rgb{0, 0, 0}));

    EXPECT_EQ(Texts(8217), (std::vector<std::string>{"0", "39"}));
    EXPECT_EQ(Texts(8218), (std::vector<std::string>{"0", "29"}));
    EXPECT_EQ(Texts(8205), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(Texts(8199), (std::vector<std::string>{"33.0", "33.0"}));
    const std::vector<std::string> z = Texts(8208);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_LT(std::stod(z[0]), -9);
    EXPECT_GT(std::stod(z[1]), 9);
}

TEST_F(PlotViewEngine, AFailedAssignmentLeavesThePlotCleared) {
    const struct {
        const char* what;
        int32_t srcType;
        int32_t numType;
        bool threeWaves;
        int32_t code;
    } cases[] = {
        {"a complex matrix", dalvex::kSourceMatrixZ, nt::kFloat32 | nt::kComplex, false, dalvex::kErrorBadSourceWave},
        {"three 1-D waves, one given", dalvex::kSourceThreeWaves, nt::kFloat64, false, dalvex::kOutOfMemory},
        {"three 1-D waves of unequal length", dalvex::kSourceThreeWaves, nt::kFloat64, true,
         dalvex::kErrorUnequalWaves},
        {"an unknown source type", 3, nt::kFloat64, false, dalvex::kErrorUnsupportedWave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(view_->SetSource(Surface(), nullptr, nullptr, 0), 0);
        window_->settings.srcType = int16_t(c.srcType);
        const size_t count = (c.numType & nt::kComplex) != 0 ? 8 : 4;  // real and imaginary parts
        WaveHandle a = standin::MakeWave("a", std::vector<double>(count, 1.0), c.numType, {2, 2, 0, 0}).Block();
        WaveHandle b = standin::MakeWave("b", {1, 2, 3}).Block();
        WaveHandle d = standin::MakeWave("d", {1, 2}).Block();
        if (c.srcType == dalvex::kSourceThreeWaves) a = standin::MakeWave("a", {1, 2, 3}).Block();
        for (int slot = 0; slot < 5; ++slot) window_->sources[slot].wave = a;
        EXPECT_EQ(view_->SetSource(a, c.threeWaves ? b : nullptr, c.threeWaves ? d : nullptr, 0), c.code);
        EXPECT_EQ(view_->engine, nullptr);
        EXPECT_EQ(view_->dataSource, nullptr);
        EXPECT_EQ(view_->image, nullptr);
        for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(window_->sources[slot].wave, nullptr) << slot;
        window_->settings.srcType = dalvex::kSourceMatrixZ;
    }
}

TEST_F(PlotViewEngine, ReloadsLimitsAndAnglesReachTheEngine) {
    WaveHandle w = Surface();
    ASSERT_EQ(view_->SetSource(w, nullptr, nullptr, 0), 0);
    dalvex::PlotEngine* engine = view_->engine;

    // New values in the same wave: a reload keeps data source and engine.
    standin::WaveOfHandle(w)->SetPoint(0, 50);
    window_->liveUpdate = 0;
    ASSERT_EQ(view_->ReloadSource(), 0);
    EXPECT_EQ(view_->engine, engine);
    EXPECT_EQ(engine->zMax, 50);
    EXPECT_EQ(engine->redrawPending, 1);

    // User limits: applied by the data source, answered with -1.
    window_->settings.limitMask = dalvex::kLimitZMax;
    window_->settings.zMax = 5;
    EXPECT_EQ(view_->ApplyDataLimits(window_->settings.limitMask), -1);
    EXPECT_EQ(engine->zMax, 5);
    EXPECT_EQ(Texts(8208)[1], "5");

    // Angles: kept, shown, and marked for the next drawing.
    engine->redrawPending = 0;
    view_->SetViewAngles(400, -30, 3);
    EXPECT_EQ(engine->theta, 40);
    EXPECT_EQ(engine->phi, 330);
    EXPECT_EQ(Texts(8199), (std::vector<std::string>{"40.0", "330.0"}));
    EXPECT_EQ(engine->redrawPending, 1);
    // With automatic update the view draws at once.
    window_->liveUpdate = 1;
    view_->SetViewAngles(0, 45, 2);
    EXPECT_EQ(engine->redrawPending, 0);
    EXPECT_NE(view_->image, nullptr);

    // A cleared plot keeps its data source, but a reload reads nothing of the
    // waves the window let go of: the plot stays without an engine.
    dalvex::ClearPlot(0);
    EXPECT_EQ(view_->engine, nullptr);
    ASSERT_NE(view_->dataSource, nullptr);
    const double kept = view_->dataSource->slots[0].valueMax;
    standin::WaveOfHandle(w)->SetPoint(0, 80);
    EXPECT_EQ(view_->ReloadSource(), 0);
    EXPECT_EQ(view_->engine, nullptr);
    EXPECT_EQ(view_->dataSource->slots[0].valueMax, kept);
    view_->SetViewAngles(10, 10, 3);
    EXPECT_EQ(view_->ApplyDataLimits(0), -1);
}

// Each plot type needs its kind of source; one that does not fit leaves the
// plot area erased and framed, engine and data kept.
TEST_F(PlotViewEngine, APlotTypeTheSourceCannotGiveLeavesTheAreaEmpty) {
    const struct {
        int16_t srcType;
        int16_t plotType;
        int32_t unsuitable;
    } cases[] = {
        {dalvex::kSourceMatrixZ, 1, 0},     {dalvex::kSourceMatrixZ, 8, 0},     {dalvex::kSourceMatrixZ, 16, -1},
        {dalvex::kSourceMatrixZ, 256, -1},  {dalvex::kSourceMatrixXYZ, 1, 0},   {dalvex::kSourceMatrixXYZ, 2, -1},
        {dalvex::kSourceMatrixXYZ, 8, -1},  {dalvex::kSourceMatrixXYZ, 16, 0},  {dalvex::kSourceThreeWaves, 1, -1},
        {dalvex::kSourceThreeWaves, 4, -1}, {dalvex::kSourceThreeWaves, 32, 0}, {dalvex::kSourceThreeWaves, 256, 0},
    };
    for (const auto& c : cases) {
        window_->settings.srcType = c.srcType;
        window_->settings.plotType = c.plotType;
        EXPECT_EQ(window_->SourceUnsuitable(), c.unsuitable) << c.srcType << " " << c.plotType;
    }

    window_->settings.srcType = dalvex::kSourceMatrixZ;
    window_->settings.plotType = 2;
    ASSERT_EQ(view_->SetSource(Surface(), nullptr, nullptr, 0), 0);
    view_->Draw();
    const HostRect r = view_->plotRect;
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    ASSERT_EQ(PixelAt(midX, midY), (gfx::Rgb{0xB3, 0xB3, 0xB3}));
    // A scatter of a Z matrix.
    window_->settings.plotType = 16;
    view_->Draw();
    EXPECT_EQ(PixelAt(midX, midY), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(view_->bounds.left, view_->bounds.top), (gfx::Rgb{0, 0, 0}));
    EXPECT_NE(view_->engine, nullptr);
    EXPECT_NE(view_->dataSource, nullptr);
}

// Annotations are drawn once over every drawing of the plot, except over
// the point cloud that the engine draws alone; the debugging mode draws
// straight into the window.
TEST_F(PlotViewEngine, TheDrawingsOfThePlotAndTheirOverlays) {
    ASSERT_EQ(view_->SetSource(Surface(), nullptr, nullptr, 0), 0);
    dalvex::TextItemAttribute text;
    text.text = "Q";
    ASSERT_EQ(view_->textItems->SetAttribute("note", 8, text, view_->plotRect), 0);
    // How often the annotation's text is drawn.
    auto notes = [](const std::vector<std::string>& calls) { return CallsWith(calls, "\"Q\"").size(); };
    const HostRect r = view_->plotRect;
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    dalvex::PlotSettings& s = window_->settings;
    const gfx::Rgb grey{0xB3, 0xB3, 0xB3}, black{0, 0, 0};

    EXPECT_EQ(notes(RecordedDrawing([&] { view_->Draw(); })), 1u);
    EXPECT_EQ(notes(RecordedDrawing([&] { view_->RedrawIfVisible(); })), 1u);

    // The point cloud in colour is a plot like the others.
    dalvex::SetPlotTypeControls(1);
    s.plotType = 1;
    s.cloudColor = 1;
    EXPECT_EQ(notes(RecordedDrawing([&] { view_->Draw(); })), 1u);
    ASSERT_NE(view_->image, nullptr);
    EXPECT_EQ(view_->image->Depth(), 8);
    // The grey cloud on black: no axes, no annotations, now or on a repaint.
    s.cloudColor = 0;
    view_->engine->redrawPending = 1;
    EXPECT_EQ(notes(RecordedDrawing([&] { view_->Draw(); })), 0u);
    EXPECT_EQ(view_->engine->redrawPending, 0);
    ASSERT_NE(view_->image, nullptr);
    EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), black);
    EXPECT_EQ(notes(RecordedDrawing([&] { view_->RedrawIfVisible(); })), 0u);
    EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), black);
    // A cloud the engine cannot draw (no memory for its own image) is an
    // error of the drawing: the area is erased and the code thrown.
    view_->engine->DeleteOffscreenImage();
    FailPtrOfSize(int32_t(sizeof(dalvex::OffscreenImage)));
    int32_t thrown = 0;
    try {
        view_->Draw();
    } catch (int32_t code) {
        thrown = code;
    }
    ServeAllocations();
    EXPECT_EQ(thrown, dalvex::kOutOfMemory);
    EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(view_->bounds.left, view_->bounds.top), black);

    // Debugging: the surface drawn into the window, no image made.
    dalvex::SetPlotTypeControls(2);
    s.plotType = 2;
    delete view_->image;
    view_->image = nullptr;
    dalvex::gDebugMode = 1;
    SetPort(window_->Port());
    EraseRect(&r);
    EXPECT_EQ(notes(RecordedDrawing([&] { view_->Draw(); })), 1u);
    dalvex::gDebugMode = 0;
    EXPECT_EQ(view_->image, nullptr);
    EXPECT_EQ(PixelAt(midX, midY), grey);
    EXPECT_EQ(PixelAt(view_->bounds.left, view_->bounds.top), black);
}

// A filled surface that takes long: each row the renderer finishes takes a
// second on the host's clock (moved on at each poll for a stop between
// rows), so the panel's progress display shows itself with its estimate
// while the rows are drawn, and the end of the drawing hides it again.
TEST_F(PlotViewEngine, ALongFillShowsTheProgressDisplayAndItsEndHidesIt) {
    auto* progress = dynamic_cast<dalvex::ProgressControl*>(window_->progressControl);
    ASSERT_NE(progress, nullptr);
    ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, plotType=3, update"), 0);
    EXPECT_EQ(progress->visible, 0);  // a quick drawing shows nothing

    int polls = 0, shown = 0;
    double largestEstimate = 0;
    host().SetRequestHandler(48, [&](standin::RequestCall& call) {
        host().AdvanceTicks(60);
        ++polls;
        shown += progress->visible != 0;
        largestEstimate = std::max(largestEstimate, progress->remainingSeconds);
        call.result = 0;
    });
    ASSERT_EQ(Run("ModifyVelmar theta=40, update"), 0);
    EXPECT_GT(polls, 10);
    EXPECT_GT(shown, polls / 2);
    EXPECT_GT(largestEstimate, 3.0);
    EXPECT_EQ(progress->visible, 0);
    EXPECT_EQ(progress->remainingSeconds, 0);
}

// Export, Home and Rotate act on the engine: they are enabled exactly while
// the view has one.
TEST_F(PlotViewEngine, TheEngineButtonsFollowTheEngine) {
    auto enabled = [] {
        std::vector<int32_t> states;
        for (int32_t id : {3, 8, 16}) {
            auto* button = dynamic_cast<dalvex::BevelButton*>(dalvex::PanelControl(id));
            states.push_back(button != nullptr ? button->enabled : -1);
        }
        return states;
    };
    const std::vector<int32_t> on{1, 1, 1}, off{0, 0, 0};
    ASSERT_EQ(view_->SetSource(Surface(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(enabled(), on);
    dalvex::ClearPlot(0);
    EXPECT_EQ(enabled(), off);
    ASSERT_EQ(view_->SetSource(Surface(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(enabled(), on);
    // A failed assignment clears the plot.
    WaveHandle complex = standin::MakeWave("c", std::vector<double>(8, 1.0), nt::kFloat32 | nt::kComplex,
                                           {2, 2, 0, 0}).Block();
    EXPECT_EQ(view_->SetSource(complex, nullptr, nullptr, 0), dalvex::kErrorBadSourceWave);
    EXPECT_EQ(enabled(), off);
}

TEST_F(PlotViewEngine, ThePlotTableTakes201NamedColoursThenTheFixedOnes) {
    dalvex::PlotSettings& s = window_->settings;
    s.backRGB = {0x1111, 0x2222, 0x3333};
    s.markerRGB = {0x4444, 0x5555, 0x6666};
    // A host whose "Grays" has 256 colours, black to white (the host finds
    // the last table of a name); read anew.
    auto grays = std::make_unique<standin::NamedColorTable>();
    grays->name = "Grays";
    grays->bytes.resize(256 * 10);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint16_t grey = uint16_t(std::lround(i * 65535.0 / 255));
        const uint16_t rgb[3] = {grey, grey, grey};
        std::memcpy(grays->bytes.data() + i * 10, &i, 4);
        std::memcpy(grays->bytes.data() + i * 10 + 4, rgb, 6);
    }
    grays->entries = reinterpret_cast<char*>(grays->bytes.data());
    host().ColorTables().push_back(std::move(grays));
    window_->lastColorTableItem = 0;
    ASSERT_EQ(window_->RealizePalette(view_->colorTable), 0);
    const ColorTableEntry* e = EntriesOf(view_->colorTable);
    // The first 201 of its colours are taken.
    EXPECT_EQ(e[0].red, 0);
    EXPECT_EQ(e[200].value, 200);
    EXPECT_EQ(e[200].red, uint16_t(std::lround(200 * 65535.0 / 255)));
    EXPECT_EQ(e[209].red, 0x1111);
    EXPECT_EQ(e[209].blue, 0x3333);
    EXPECT_EQ(e[203].green, 0x5555);
    const struct {
        int entry;
        uint16_t r, g, b;
    } fixed[] = {{210, 0x9999, 0x9999, 0x9999}, {211, 0x99AA, 0x99AA, 0xF000}, {212, 0xCCCC, 0xCCCC, 0xF000},
                 {217, 0xFFFF, 0xFFFF, 0}, {218, 0, 0xFFFF, 0}, {219, 0xFFFF, 0, 0}, {220, 0, 0, 0xFFFF},
                 {221, 0xFFFF, 0xFFFF, 0xFFFF}, {222, 0, 0, 0}};
    for (const auto& f : fixed) {
        SCOPED_TRACE(f.entry);
        EXPECT_EQ(e[f.entry].value, f.entry);
        EXPECT_EQ(e[f.entry].red, f.r);
        EXPECT_EQ(e[f.entry].green, f.g);
        EXPECT_EQ(e[f.entry].blue, f.b);
    }
    for (int i = 223; i < 256; ++i) EXPECT_EQ(e[i].value, 0) << i;
    ASSERT_NE(window_->palette, nullptr);

    // "Rainbow": 100 colours. Its 256-entry table is black after them, and
    // the plot table takes that black for entries 100 to 200.
    ASSERT_NE(e[150].red, 0);
    s.colorTableItem = 2;
    dalvex::ShowPanelPopupItem(dalvex::kControlColorTablePopup, 2, 0);
    window_->paletteChanged = 1;
    ASSERT_EQ(window_->RealizePalette(view_->colorTable), 0);
    EXPECT_EQ(window_->paletteChanged, 0);
    EXPECT_EQ(window_->lastColorTableItem, 2);
    EXPECT_EQ(e[0].red, 0xFFFF);
    EXPECT_EQ(e[0].green, 0);
    EXPECT_EQ(e[99].value, 99);
    for (int i : {100, 150, 200}) {
        EXPECT_EQ(e[i].value, i);
        EXPECT_EQ(e[i].red, 0);
        EXPECT_EQ(e[i].green, 0);
        EXPECT_EQ(e[i].blue, 0);
    }
    EXPECT_EQ(e[201].value, 201);
    EXPECT_EQ(e[213].red, s.topRGB.red);
}

TEST_F(PlotViewEngine, TablesOfTheWrongSizeAreCutAndSaySo) {
    // A palette of 300 colours fills 201 entries of a 256-entry table.
    dalvex::ColorTable big = NewHandle(8 + 300 * 8);
    std::memset(*big, 0x77, 8 + 300 * 8);
    reinterpret_cast<dalvex::ColorTableHeader*>(*big)->size = 299;
    host().ClearHistory();
    dalvex::FillPlotColorTable(view_->colorTable, big);
    EXPECT_NE(host().HistoryText().find("Bad CTAB size 1\r"), std::string::npos);
    const ColorTableEntry* e = EntriesOf(view_->colorTable);
    EXPECT_EQ(e[200].red, 0x7777);
    EXPECT_EQ(e[200].value, 200);
    EXPECT_EQ(e[222].value, 222);
    // A plot table of 100 entries gets the palette's colours only.
    dalvex::ColorTable small = NewHandle(8 + 100 * 8);
    std::memset(*small, 0, 8 + 100 * 8);
    reinterpret_cast<dalvex::ColorTableHeader*>(*small)->size = 99;
    host().ClearHistory();
    dalvex::FillPlotColorTable(small, view_->colorTable);
    EXPECT_NE(host().HistoryText().find("Bad CTAB size 1\r"), std::string::npos);
    EXPECT_NE(host().HistoryText().find("Bad CTAB size 2\r"), std::string::npos);
    EXPECT_EQ(EntriesOf(small)[99].red, 0x7777);
    DisposeHandle(big);
    DisposeHandle(small);
}

}  // namespace
}  // namespace dalvex_test
