// The engine's colours and its exchange with the panel: named tables from
// the host, the colour array and its reversal, the grey ramp, the point
// cloud's maps, and the field texts of ranges, scales, steps and angles.
#include "engine_fixture.h"

#include "dalvex_errors.h"
#include "offscreen_image.h"
#include "panel_link.h"

#include <standin/host_drawing.h>
#include <standin/host_services.h>
#include <standin/waves.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::ColorTableEntry;
using dalvex::PlotEngine;

const ColorTableEntry* EntriesOf(dalvex::ColorTable table) {
    return reinterpret_cast<const ColorTableEntry*>(*table + sizeof(dalvex::ColorTableHeader));
}

class EngineColours : public EngineTest {
protected:
    // A host table of `count` colours: colour i = {i + 1, 2i + 3, 65535 - i}.
    void AddTable(const std::string& name, int count) {
        auto table = std::make_unique<standin::NamedColorTable>();
        table->name = name;
        table->bytes.resize(size_t(count) * 10);
        for (int i = 0; i < count; ++i) {
            uint8_t* e = table->bytes.data() + size_t(i) * 10;
            const uint32_t value = uint32_t(i);
            const uint16_t rgb[3] = {uint16_t(i + 1), uint16_t(2 * i + 3), uint16_t(65535 - i)};
            std::memcpy(e, &value, 4);
            std::memcpy(e + 4, rgb, 6);
        }
        table->entries = reinterpret_cast<char*>(table->bytes.data());
        host().ColorTables().push_back(std::move(table));
    }
};

TEST_F(EngineColours, NamedTablesFillTheirColoursAndEndShortOnesInBlack) {
    const struct {
        int count;
        int filled;
        bool blackAfter;
    } cases[] = {{10, 10, true}, {253, 253, true}, {254, 254, false}, {300, 256, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const std::string name = "Test" + std::to_string(c.count);
        AddTable(name, c.count);
        window_->ready = 0;
        dalvex::ColorTable table = dalvex::LoadNamedColorTable(name.c_str());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(window_->ready, 1);
        const ColorTableEntry* e = EntriesOf(table);
        for (int i = 0; i < c.filled; ++i) {
            ASSERT_EQ(e[i].value, i);
            ASSERT_EQ(e[i].red, uint16_t(i + 1));
            ASSERT_EQ(e[i].green, uint16_t(2 * i + 3));
            ASSERT_EQ(e[i].blue, uint16_t(65535 - i));
        }
        if (c.blackAfter) {
            EXPECT_EQ(e[c.filled].red, 0);
            EXPECT_EQ(e[c.filled].green, 0);
            EXPECT_EQ(e[c.filled].blue, 0);
        }
        DisposeCTable(table);
    }
    // No name, or one the host does not know: no table.
    EXPECT_EQ(dalvex::LoadNamedColorTable(""), nullptr);
    EXPECT_EQ(dalvex::LoadNamedColorTable(nullptr), nullptr);
    EXPECT_EQ(dalvex::LoadNamedColorTable("NoSuchTable"), nullptr);
}

TEST_F(EngineColours, TheColourArrayTakesTheFirst100ColoursReversedOnRequest) {
    // The panel's first colour table, "Grays", is now this one (the host
    // finds the last table of a name).
    AddTable("Grays", 120);
    S().colorTableItem = 1;
    window_->lastColorTableItem = 0;  // chosen again: read anew
    PlotEngine& e = Engine(Matrix("m", 4, 4, [](int i, int j) { return double(i + j); }));
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(e.colorArray->colors[i].red, uint16_t(i + 1)) << i;
        ASSERT_EQ(e.colorArray->colors[i].blue, uint16_t(65535 - i)) << i;
    }
    EXPECT_EQ(e.colorArray->count, 100);
    S().reverseColorMap = 1;
    ASSERT_EQ(e.FillColorArray(), 0);
    EXPECT_EQ(e.colorArray->colors[0].red, EntriesOf(e.colorTable)[99].red);
    EXPECT_EQ(e.colorArray->colors[0].red, 100);
    EXPECT_EQ(e.colorArray->colors[99].red, 1);
}

TEST_F(EngineColours, TheGreyRampAndTheCloudMapsFollowTheCurrentPalette) {
    S().cloudColor = 0;
    PlotEngine& e = Engine(Matrix("m", 4, 4, [](int i, int j) { return double(i * j); }));
    EXPECT_EQ(e.cloudLevels, 50);
    const ColorTableEntry* ramp = EntriesOf(e.greyRamp);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(ramp[i].value, i);
        ASSERT_EQ(ramp[i].red, uint16_t(i << 8));
        ASSERT_EQ(ramp[i].blue, uint16_t(i << 8));
    }
    // With the grey ramp's image current, level i is the grey nearest to
    // 910 i + 20000.
    std::unique_ptr<dalvex::OffscreenImage> image(new dalvex::OffscreenImage);
    ASSERT_EQ(image->Allocate(window_->Port(), &e.paneRect, e.greyRamp, 8), 0);
    image->SelectImagePort();
    e.BuildColourMaps();
    image->RestorePort();
    for (int i = 0; i < 50; ++i) {
        const int grey = (910 * i + 20000) >> 8;
        const UINT want = GetNearestPaletteIndex(image->palette, RGB(grey, grey, grey));
        ASSERT_EQ(e.colourToPalette[i], want) << i;
        ASSERT_EQ(e.paletteToColour[want], i) << i;
    }
}

TEST_F(EngineColours, RangesScalesStepsAndAnglesGoToThePanelAsFieldTexts) {
    WaveHandle m = Matrix("m", 40, 30, [](int i, int j) { return 0.25 * i - j; }, standin::num_type::kFloat32);
    standin::WaveOfHandle(m)->SetScaling(1, 0.5, -2);
    S().zScale = 1.5;
    S().xStep = 3;
    PlotEngine& e = Engine(m);
    std::vector<int32_t> order;
    for (const dalvex::PanelRecordEntry& r : window_->panelRecord.Entries()) order.push_back(r.code);
    // The constructor's ranges, scales and angles, then the preparation's.
    EXPECT_EQ(order, (std::vector<int32_t>{8204, 8205, 8217, 8218, 8208, 8199, 8204, 8205, 8217, 8218, 8208}));
    EXPECT_EQ(Texts(8204), (std::vector<std::string>{"1", "1", "1.5"}));
    EXPECT_EQ(Texts(8205), (std::vector<std::string>{"3", "2", ""}));
    EXPECT_EQ(Texts(8217), (std::vector<std::string>{"0", "39", ""}));
    EXPECT_EQ(Texts(8218), (std::vector<std::string>{"-2", "12.5", ""}));
    EXPECT_EQ(Texts(8208), (std::vector<std::string>{"-29", "9.75", ""}));
    EXPECT_EQ(Texts(8199), (std::vector<std::string>{"33.0", "33.0", ""}));
    // Angles are shown modulo 360 with one decimal.
    e.SetViewAngles(400, -30.25, 3);
    e.ShowAngles();
    EXPECT_EQ(Texts(8199), (std::vector<std::string>{"40.0", "329.8", ""}));
    // A full turn, which the angles keep, is shown as one.
    e.theta = 360;
    e.phi = 360;
    e.ShowAngles();
    EXPECT_EQ(Texts(8199), (std::vector<std::string>{"360.0", "360.0", ""}));
    // A window without a panel keeps the last commands only.
    for (int i = 0; i < 100; ++i) e.ShowAngles();
    EXPECT_EQ(window_->panelRecord.Entries().size(), dalvex::kPanelRecordSize);
}

TEST_F(EngineColours, WithoutAPanelProgressCallsAreKeptAmongTheCommands) {
    PlotEngine& e = Engine(Matrix("m", 4, 4, [](int i, int j) { return double(i - j); }));
    window_->panelRecord.Clear();
    dalvex::ProgressStart(300);
    e.ShowAngles();
    dalvex::ProgressStep(120);
    dalvex::ProgressFinish();
    using K = dalvex::PanelRecordEntry;
    const struct {
        K::Kind kind;
        int32_t code;
    } want[] = {{K::ProgressStart, 300}, {K::Command, 8199}, {K::ProgressStep, 120}, {K::ProgressFinish, 0}};
    const auto& entries = window_->panelRecord.Entries();
    ASSERT_EQ(entries.size(), std::size(want));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].kind, want[i].kind) << i;
        EXPECT_EQ(entries[i].code, want[i].code) << i;
    }
    // A progress call is no command: the last 8199 is still the one sent.
    ASSERT_NE(window_->panelRecord.LastCommand(8199), nullptr);
    EXPECT_EQ(window_->panelRecord.LastCommand(8199), &entries[1]);
    EXPECT_EQ(window_->panelRecord.LastCommand(300), nullptr);
}

// A new window takes its colours from "Grays": the colour array runs from
// black to white, and a filled surface coloured by height spans the ramp.
TEST_F(EngineColours, ANewWindowsColoursRunFromBlackToWhite) {
    PlotEngine& e = Engine(Matrix("m", 4, 4, [](int i, int j) { return double(i + j); }));
    const dalvex::RGB16* c = e.colorArray->colors;
    EXPECT_EQ(c[0].red, 0);
    EXPECT_EQ(c[99].red, 65535);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(c[i].green, c[i].red) << i;
        ASSERT_EQ(c[i].blue, c[i].red) << i;
        if (i > 0) {
            ASSERT_GT(c[i].red, c[i - 1].red) << i;
        }
    }

    std::vector<double> v;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i) v.push_back(std::exp(-((i - 20) * (i - 20) + (j - 15) * (j - 15)) / 50.0));
    standin::MakeWave("bump", v, standin::num_type::kFloat64, {40, 30, 0, 0});
    ASSERT_EQ(Run("ModifyVelmar plotType=3, srcWave=bump, update"), 0);
    const HostRect r = window_->plotView->plotRect;
    auto surface = standin::PortSurface(window_->Port());
    int light = 0, lightest = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const gfx::Rgb p = surface->ColorAt(x, y);
            if (p.r != p.g || p.g != p.b || p.r == 179) continue;
            light += p.r >= 230;
            lightest = std::max<int>(lightest, p.r);
        }
    // The cells at the top of the bump are near white.
    EXPECT_GT(light, 20);
    EXPECT_GE(lightest, 240);
}

}  // namespace
}  // namespace dalvex_test
