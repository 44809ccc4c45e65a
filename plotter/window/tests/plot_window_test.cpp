// The plot window: creation and its memory gate, defaults and preferences,
// updates, and the plot view's drawing and offscreen rendering.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "offscreen_image.h"
#include "plot_view.h"
#include "shared_routines.h"

#include <orvik/text_utilities.h>
#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_gdi.h>

#include <cstring>
#include <memory>

namespace dalvex_test {
namespace {

using dalvex::PlotSettings;
using dalvex::PlotWindow;
using dalvex::PreferencesRecord;

class PlotWindows : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
    void TearDown() override {
        standin::graphics::Reset();
        DalvexHost::TearDown();
    }
    PlotWindow* Make(const std::string& command = "CreateVelmar") {
        EXPECT_EQ(Run(command), 0);
        return dalvex::TheWindowManager()->WindowAt(manager().Count() - 1);
    }
    // The stored preferences record of the given size, starting from a
    // window's own bytes.
    std::vector<uint8_t>& Stored() { return host().Preferences()["dalvex"]; }
    static std::vector<uint8_t> Record(const PreferencesRecord& r, size_t size) {
        std::vector<uint8_t> bytes(size, 0);
        std::memcpy(bytes.data(), &r, std::min(size, sizeof r));
        return bytes;
    }
    static size_t MdiChildren(HWND client) {
        size_t n = 0;
        for (HWND c = GetTopWindow(client); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) ++n;
        return n;
    }
};

TEST_F(PlotWindows, ANewWindowShowsAnErasedFramedPlotArea) {
    PlotWindow* w = Make();
    UpdateWindow(w->Hwnd());
    auto surface = standin::PortSurface(w->Port());
    ASSERT_NE(surface, nullptr);
    const HostRect b = dalvex::kThinViewBounds;
    const gfx::Rgb black{0, 0, 0}, white{255, 255, 255};
    for (auto [x, y] : {std::pair{b.left, b.top}, {b.right - 1, b.top}, {b.left, b.bottom - 1},
                        {b.right - 1, b.bottom - 1}, {(b.left + b.right) / 2, b.top}})
        EXPECT_EQ(surface->ColorAt(x, y), black) << x << "," << y;
    for (auto [x, y] : {std::pair{b.left + 1, b.top + 1}, {(b.left + b.right) / 2, (b.top + b.bottom) / 2},
                        {b.right - 2, b.bottom - 2}})
        EXPECT_EQ(surface->ColorAt(x, y), white) << x << "," << y;
    EXPECT_FALSE(standin::win32::PaintPending(w->Hwnd()));
}

TEST_F(PlotWindows, RenderOffscreenGivesAnEightBitImageOfTheViewWithItsColourTable) {
    for (int depth : {32, 8}) {
        ASSERT_TRUE(standin::graphics::SetScreenDepth(depth));
        PlotWindow* w = Make();
        dalvex::PlotView* view = w->plotView;
        // A ramp in the view's table.
        auto* entries = reinterpret_cast<dalvex::ColorTableEntry*>(*view->colorTable + 8);
        for (int i = 0; i < 256; ++i) entries[i] = {uint16_t(i), uint16_t(i << 8), uint16_t((255 - i) << 8), 0x4000};
        dalvex::OffscreenImage* image = nullptr;
        HostRect rect{};
        view->RenderOffscreen(&image, &rect);
        ASSERT_NE(image, nullptr);
        std::unique_ptr<dalvex::OffscreenImage> owned(image);
        EXPECT_EQ(image->Depth(), 8);
        int32_t width, height;
        image->GetSize(&width, &height);
        EXPECT_EQ(width, view->plotRect.right - view->plotRect.left);
        EXPECT_EQ(height, view->plotRect.bottom - view->plotRect.top);
        EXPECT_EQ(rect.top, view->plotRect.top);
        EXPECT_EQ(rect.left, view->plotRect.left);
        EXPECT_EQ(rect.bottom, view->plotRect.bottom);
        EXPECT_EQ(rect.right, view->plotRect.right);
        dalvex::RGB16 colors[256];
        ASSERT_EQ(image->GetPaletteColors(colors), 0);
        const int offset = depth == 8 ? 10 : 0;  // the fixed colours come first
        for (int i = 0; i < 256 - 2 * offset; ++i) {
            EXPECT_EQ(colors[offset + i].red, uint16_t(i << 8)) << depth << " " << i;
            EXPECT_EQ(colors[offset + i].green, uint16_t((255 - i) << 8)) << depth << " " << i;
            EXPECT_EQ(colors[offset + i].blue, 0x4000) << depth << " " << i;
        }
        // The plot area as the window shows it: erased.
        auto pixels = standin::PortSurface(image->record.port);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->depth(), 8);
        owned.reset();
        Fresh();
        Start();
    }
}

TEST_F(PlotWindows, TooLittleFreeMemoryMakesNoWindow) {
    struct Case {
        int32_t largest;
        int32_t total;
        int32_t result;
    } cases[] = {{49999, 1000000, 1}, {60000, 169999, 1}, {50000, 170000, 0}};
    for (const Case& c : cases) {
        host().Toolbox().largestFreeBlock = c.largest;
        host().Toolbox().freeMemory = c.total;
        const size_t pointers = host().Memory().LivePtrCount();
        EXPECT_EQ(Run("CreateVelmar"), c.result) << c.largest << " " << c.total;
        if (c.result != 0) {
            EXPECT_EQ(manager().Count(), 0);
            EXPECT_EQ(MdiChildren(host().ClientWindow()), 0u);
            EXPECT_EQ(host().Memory().LivePtrCount(), pointers);
        }
    }
    EXPECT_EQ(manager().Count(), 1);
}

TEST_F(PlotWindows, AWindowThatCannotBeBuiltGives10004AndLeavesNothing) {
    PlotWindow* first = Make();
    // Each part of a window that cannot be had: the window, its platform
    // window (the second block of that size, after the list node) and its
    // plot view.
    struct Case {
        const char* part;
        int32_t size;
        int nth;
    } cases[] = {{"window", sizeof(PlotWindow), 1},
                 {"platform window", sizeof(dalvex::PlotPlatformWindow), 2},
                 {"plot view", sizeof(dalvex::PlotView), 1}};
    static_assert(sizeof(dalvex::PlotPlatformWindow) == sizeof(dalvex::WindowListNode));
    for (const Case& c : cases) {
        const size_t pointers = host().Memory().LivePtrCount();
        const size_t handles = host().Memory().LiveHandleCount();
        const size_t children = MdiChildren(host().ClientWindow());
        FailPtrOfSize(c.size, c.nth);
        EXPECT_EQ(Run("CreateVelmar"), dalvex::kErrorNotInitialized) << c.part;
        ServeAllocations();
        EXPECT_EQ(manager().Count(), 1) << c.part;
        EXPECT_EQ(dalvex::CurrentWindow(), nullptr) << c.part;
        EXPECT_EQ(host().Memory().LivePtrCount(), pointers) << c.part;
        EXPECT_EQ(host().Memory().LiveHandleCount(), handles) << c.part;
        EXPECT_EQ(MdiChildren(host().ClientWindow()), children) << c.part;
        EXPECT_EQ(first->ready, 1) << c.part;
    }
    // Without its colour table the view still shows, after a warning beep.
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewHandle && r.size == 2064;
    });
    standin::win32::ClearRecords();
    EXPECT_EQ(Run("CreateVelmar"), 0);
    ServeAllocations();
    EXPECT_EQ(standin::win32::Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(manager().WindowAt(1)->plotView->colorTable, nullptr);
}

TEST_F(PlotWindows, DefaultsIntoAGivenRecordLeaveTheWindowAlone) {
    PlotWindow* w = Make();
    w->maskFactor = 7;
    w->printCopies = 3;
    w->settings.theta = 80;
    std::strcpy(w->extra.tickLabelFontName, "Courier");
    PlotSettings scratch;
    std::memset(&scratch, 0, sizeof scratch);
    w->SetDefaults(&scratch);
    EXPECT_EQ(scratch.theta, 33.0);
    EXPECT_EQ(scratch.version, 0xE016);
    EXPECT_EQ(w->settings.theta, 80);
    EXPECT_EQ(w->maskFactor, 7);
    EXPECT_EQ(w->printCopies, 3);
    EXPECT_STREQ(w->extra.tickLabelFontName, "Courier");

    w->SetDefaults(nullptr);
    EXPECT_EQ(w->settings.theta, 33.0);
    EXPECT_EQ(w->maskFactor, 4);
    EXPECT_EQ(w->printCopies, 0);
    EXPECT_EQ(w->extra.size, 548);
    EXPECT_STREQ(w->extra.tickLabelFontName, "Arial");
    EXPECT_EQ(w->labelLogFont.lfHeight, 10);
    EXPECT_EQ(w->settings.tickLabelFont, gGenevaFontNumber);
}

TEST_F(PlotWindows, StoredPreferencesFollowTheVersionWordAndTheRecordsLength) {
    PreferencesRecord stored{};
    PlotSettings defaults;
    Make()->SetDefaults(&defaults);
    stored.settings = defaults;
    stored.settings.theta = 45;
    stored.settings.expandWindow = 0;  // a new window always starts expanded
    std::strcpy(stored.settings.name, "stale");
    std::strcpy(stored.settings.title, "stale");
    stored.extra.size = 548;
    std::strcpy(stored.extra.tickLabelFontName, "Arial");
    stored.extra.reserved40[0] = 0x77;
    stored.controlFontSize = 11;

    struct Case {
        const char* what;
        int32_t version;
        size_t size;
        bool settings;
        bool extra;
    } cases[] = {
        {"1500 bytes, this version", 0xE016, 1500, true, true},
        {"1500 bytes, another version", 0xE015, 1500, false, true},
        {"1000 bytes, this version", 0xE016, 1000, true, false},
        {"952 bytes", 0xE016, 952, true, false},
        {"951 bytes", 0xE016, 951, false, false},
        {"1000 bytes, another version", 0xE015, 1000, false, false},
    };
    for (const Case& c : cases) {
        stored.settings.version = c.version;
        Stored() = Record(stored, c.size);
        PlotWindow* w = Make();
        EXPECT_EQ(w->settings.theta, c.settings ? 45.0 : 33.0) << c.what;
        EXPECT_EQ(w->extra.reserved40[0], c.extra ? 0x77 : 0) << c.what;
        EXPECT_EQ(w->settings.expandWindow, 1) << c.what;
        EXPECT_EQ(w->controlFontSize, 11) << c.what;
        EXPECT_STRNE(w->settings.name, "stale") << c.what;
        EXPECT_EQ(w->settings.titleSet, 0) << c.what;
        EXPECT_TRUE(IsNanFloat64(&w->settings.zMax)) << c.what;
    }
}

TEST_F(PlotWindows, SavedPreferencesHoldThePlacementTheSettingsAndTheSideBlock) {
    PlotWindow* w = Make();
    w->settings.theta = 12.5;
    w->extra.reserved40[3] = 0x42;
    w->controlFontNumber = 5;
    w->controlFontSize = 9;
    Stored() = std::vector<uint8_t>(700, 0xEE);  // too short: replaced whole
    ASSERT_EQ(w->SavePreferences(), 0);
    ASSERT_EQ(Stored().size(), 1500u);
    PreferencesRecord saved;
    std::memcpy(&saved, Stored().data(), sizeof saved);
    EXPECT_EQ(saved.controlFontNumber, 5);
    EXPECT_EQ(saved.controlFontSize, 9);
    EXPECT_EQ(saved.restorePosition, 0);
    EXPECT_EQ(saved.settings.theta, 12.5);
    EXPECT_EQ(saved.settings.version, 0xE016);
    EXPECT_EQ(saved.extra.reserved40[3], 0x42);
    // The content's top-left in global coordinates, its size as bottom-right.
    SetPort(w->Port());
    Point origin = {0, 0};
    LocalToGlobal(&origin);
    EXPECT_EQ(saved.savedRect.top, origin.v);
    EXPECT_EQ(saved.savedRect.left, origin.h);
    EXPECT_EQ(saved.savedRect.bottom, dalvex::kThinWindowHeight);
    EXPECT_EQ(saved.savedRect.right, dalvex::kThinWindowWidth);

    // The next window starts from them.
    EXPECT_EQ(Make()->settings.theta, 12.5);
}

TEST_F(PlotWindows, AnUpdateForAWindowStillBeingBuiltIsOnlyFlushed) {
    PlotWindow* w = Make();
    UpdateWindow(w->Hwnd());
    w->ready = 0;
    InvalidateRect(w->Hwnd(), nullptr, FALSE);
    EXPECT_EQ(Send(515, {ItemOf(w->Hwnd())}), 0);
    EXPECT_EQ(w->needsFullRedraw, 1);
    EXPECT_FALSE(standin::win32::PaintPending(w->Hwnd()));
    // The next idle asks for the whole window again.
    w->ready = 1;
    Send(2);
    EXPECT_EQ(w->needsFullRedraw, 0);
    EXPECT_TRUE(standin::win32::PaintPending(w->Hwnd()));
}

TEST_F(PlotWindows, ANewWindowIsReadyModifiedAndCurrentAndLeavesTheOthersReady) {
    PlotWindow* first = Make();
    PlotWindow* second = Make();
    EXPECT_EQ(first->ready, 1);
    EXPECT_EQ(second->ready, 1);
    EXPECT_EQ(second->modified, 1);
    EXPECT_EQ(second->maskFactor, 4);
    EXPECT_EQ(second->exportSettings.saveColorMap, 1);
    EXPECT_EQ(second->exportSettings.resolution, 4);
    EXPECT_EQ(GetFocus(), second->Hwnd());
    EXPECT_EQ(GetWindowLongA(second->Hwnd(), GWL_USERDATA), LONG(reinterpret_cast<uintptr_t>(plugin_->module)));
    char className[64];
    GetClassNameA(second->Hwnd(), className, sizeof className);
    EXPECT_STREQ(className, "QZ_VelmarWindow");
    EXPECT_TRUE(GetWindowLongA(second->Hwnd(), GWL_EXSTYLE) & WS_EX_MDICHILD);
}

}  // namespace
}  // namespace dalvex_test
