// The plot window: creation and its memory gate, defaults and preferences,
// updates, and the plot view's drawing and offscreen rendering.
#include "dalvex_test_host.h"

#include "control.h"
#include "panel_link.h"
#include "text_edit_control.h"
#include "dalvex_errors.h"
#include "offscreen_image.h"
#include "plot_view.h"
#include "shared_routines.h"

#include <orvik/text_utilities.h>
#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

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
    const HostRect b = w->plotView->bounds;
    const gfx::Rgb black{0, 0, 0}, white{255, 255, 255};
    for (auto [x, y] : {std::pair{b.left, b.top}, {b.right - 1, b.top}, {b.left, b.bottom - 1},
                        {b.right - 1, b.bottom - 1}, {(b.left + b.right) / 2, b.top}})
        EXPECT_EQ(surface->ColorAt(x, y), black) << x << "," << y;
    for (auto [x, y] : {std::pair{b.left + 1, b.top + 1}, {(b.left + b.right) / 2, (b.top + b.bottom) / 2},
                        {b.right - 2, b.bottom - 2}})
        EXPECT_EQ(surface->ColorAt(x, y), white) << x << "," << y;
    EXPECT_FALSE(standin::win32::PaintPending(w->Hwnd()));
}

// A paint message may come while no port, or another window's port, is
// current: the panel is still drawn into its own window, first control
// included, and the port that was current stays so.
TEST_F(PlotWindows, APaintMessageDrawsThePanelIntoItsOwnWindow) {
    PlotWindow* other = Make();
    PlotWindow* w = Make();
    dalvex::Control* source = w->rootControl->FindById(1);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source, w->rootControl->children->control);  // drawn before the view sets the port
    const HostRect face = dalvex::InsetHostRect(source->bounds, 3);
    const gfx::Rgb grey{0xBB, 0xBB, 0xBB};
    for (GrafPtr current : {GrafPtr(nullptr), other->Port()}) {
        SCOPED_TRACE(current == nullptr ? "no port" : "the other window's port");
        SetPort(w->Port());
        EraseRect(&source->bounds);
        SetPort(current);
        InvalidateRect(w->Hwnd(), nullptr, FALSE);
        UpdateWindow(w->Hwnd());
        auto surface = standin::PortSurface(w->Port());
        ASSERT_NE(surface, nullptr);
        // The face is grey apart from the title.
        int greyPixels = 0, all = 0;
        for (int y = face.top; y < face.bottom; ++y)
            for (int x = face.left; x < face.right; ++x, ++all) greyPixels += surface->ColorAt(x, y) == grey;
        EXPECT_GT(greyPixels, all / 2);
        EXPECT_EQ(surface->ColorAt(source->bounds.left, source->bounds.top), (gfx::Rgb{0, 0, 0}));
        GrafPtr after = nullptr;
        GetPort(&after);
        EXPECT_EQ(after, current);
    }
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
    // Without its colour table (the first table the window makes) the view
    // still shows, after a warning beep.
    int tables = 0;
    host().Memory().SetFailurePolicy([&tables](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewHandle && r.size == 2064 && ++tables == 1;
    });
    standin::win32::ClearRecords();
    EXPECT_EQ(Run("CreateVelmar"), 0);
    ServeAllocations();
    EXPECT_EQ(standin::win32::Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(manager().WindowAt(1)->plotView->colorTable, nullptr);
}

// A caption the panel cannot make a control of fails the whole panel: the
// window made so far, plot view included, goes and nothing is left of it.
TEST_F(PlotWindows, APanelCaptionThatMakesNoControlLeavesNoWindow) {
    PlotWindow* first = Make();
    const struct {
        const char* what;
        int item;
        const char* caption;
    } cases[] = {
        {"unknown type", 30, "[VCT99s09b030]Update"},
        {"type that makes no control", 30, "[VCT05s09b030]Update"},
        {"unterminated quote", 61, "[VKM1T06s09b061\"Source not selected]"},
        {"unterminated parenthesis", 59, "[VM1C(0 2 1T23b059]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t pointers = host().Memory().LivePtrCount();
        const size_t handles = host().Memory().LiveHandleCount();
        const size_t children = MdiChildren(host().ClientWindow());
        // The template is read through a hidden dialog: its caption is
        // changed at the first allocation made while the dialog is there.
        bool changed = false;
        host().Memory().SetFailurePolicy([&](const standin::AllocationRequest&) {
            if (HWND dialog = changed ? nullptr : FindWindowA("#32770", "Dalvex")) {
                SetDlgItemTextA(dialog, c.item, c.caption);
                changed = true;
            }
            return false;
        });
        EXPECT_EQ(Run("CreateVelmar"), dalvex::kErrorNotInitialized);
        ServeAllocations();
        EXPECT_TRUE(changed);
        EXPECT_EQ(manager().Count(), 1);
        EXPECT_EQ(dalvex::CurrentWindow(), nullptr);
        EXPECT_EQ(host().Memory().LivePtrCount(), pointers);
        EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
        EXPECT_EQ(MdiChildren(host().ClientWindow()), children);
        EXPECT_EQ(FindWindowA("#32770", "Dalvex"), nullptr);
        EXPECT_EQ(first->ready, 1);
    }
    // The template itself is untouched: the next window is built whole.
    EXPECT_EQ(Run("CreateVelmar"), 0);
    EXPECT_EQ(manager().Count(), 2);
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
    EXPECT_EQ(w->labelLogFont.lfWeight, 400);
    EXPECT_STREQ(w->labelLogFont.lfFaceName, "Geneva");
    EXPECT_EQ(w->settings.tickLabelFont, gGenevaFontNumber);
    // A bold italic style, and a font number the host has no name for.
    w->settings.tickLabelFontStyle = 3;
    w->settings.tickLabelFont = 999;
    w->FillLabelLogFont();
    EXPECT_EQ(w->labelLogFont.lfHeight, 10);
    EXPECT_EQ(w->labelLogFont.lfWeight, 700);
    EXPECT_EQ(w->labelLogFont.lfItalic, 1);
    EXPECT_EQ(w->labelLogFont.lfUnderline, 0);
    EXPECT_STREQ(w->labelLogFont.lfFaceName, "Geneva");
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
    EXPECT_EQ(saved.savedRect.bottom, w->platformWindow->PortHeight());
    EXPECT_EQ(saved.savedRect.right, w->platformWindow->PortWidth());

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

// A focused control that takes keys and edit commands and answers each
// with 1 (select all with 2).
class Answering : public dalvex::BasicControl {
public:
    Answering() {
        visible = 1;
        focused = 1;
        acceptsKeys = 1;
        acceptsEditCommands = 1;
    }
    int32_t Key(dalvex::KeyParam*) override { return 1; }
    int32_t EditCommand(int32_t code) override {
        edits.push_back(code);
        return 1;
    }
    int32_t SelectAll() override { return 2; }
    std::vector<int32_t> edits;
};

TEST_F(PlotWindows, HostWindowMessagesReachThePanelAndTheirAnswers) {
    PlotWindow* w = Make();
    auto* control = new Answering;
    ASSERT_EQ(w->rootControl->AddChild(control), 0);
    int16_t size[2] = {0, 0};
    struct Case {
        int32_t code;
        int32_t item1;
        int32_t result;
        int32_t modified;
    } cases[] = {
        {519, 0, 0, 1},  // a key handled with 1 answers 0
        {522, 0, 0, 0},  // copy: 1 answers 0, the window stays as it was
        {523, 0, 0, 1},  // cut
        {524, 0, 0, 1},  // paste
        {525, 0, 1, 1},  // clear keeps its 1
        {537, 0, 2, 0},  // select all
        {517, ItemOf(size), 0, 0},
        {520, 0, 0, 0},
        {530, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        w->modified = 0;
        int32_t items[2] = {0, c.item1};
        EXPECT_EQ(w->HandleWindowMessage(c.code, items), c.result);
        EXPECT_EQ(w->modified, c.modified);
    }
    EXPECT_EQ(control->edits, (std::vector<int32_t>{dalvex::EventCopy, dalvex::EventCut, dalvex::EventPaste,
                                                    dalvex::EventClear}));
    EXPECT_EQ(size[0], 200);
    EXPECT_EQ(size[1], 200);

    // In use: a wave of a source slot, and only when item 1 is 1.
    WaveHandle wave = reinterpret_cast<WaveHandle>(uintptr_t(0x1234));
    w->sources[4].wave = wave;
    for (auto [item1, answer] : {std::pair{1, 1}, {0, 0}, {2, 0}}) {
        int32_t items[2] = {ItemOf(wave), item1};
        EXPECT_EQ(w->HandleWindowMessage(13, items), answer) << item1;
    }
    int32_t other[2] = {ItemOf(&size), 1};
    EXPECT_EQ(w->HandleWindowMessage(13, other), 0);
}

TEST_F(PlotWindows, ResizeMessagesSizeTheWindowAndTellThePanel) {
    PlotWindow* w = Make();
    dalvex::PlotPlatformWindow* platform = w->platformWindow;
    const HostRect view = w->plotView->bounds;
    const int32_t width = platform->PortWidth();
    const int32_t height = platform->PortHeight();

    // For another window: only marked.
    w->modified = 0;
    int32_t elsewhere[2] = {ItemOf(&w), int32_t(MAKELONG(700, 500))};
    EXPECT_EQ(w->HandleWindowMessage(516, elsewhere), 0);
    EXPECT_EQ(w->modified, 1);
    EXPECT_EQ(platform->PortWidth(), width);
    EXPECT_EQ(platform->PortHeight(), height);

    // A new size: the panel grows by the change, and the view with it.
    int32_t items[2] = {ItemOf(w->Hwnd()), int32_t(MAKELONG(width + 40, height + 30))};
    EXPECT_EQ(w->HandleWindowMessage(516, items), 0);
    EXPECT_EQ(platform->PortWidth(), width + 40);
    EXPECT_EQ(w->plotView->bounds.right, view.right + 40);
    EXPECT_EQ(w->plotView->bounds.bottom, view.bottom + 30);

    // Item 1 = 0: zoomed, and back to the user's size.
    for (int16_t state : {8, 7}) {
        int32_t zoom[2] = {ItemOf(w->Hwnd()), 0};
        const int32_t before = platform->PortWidth();
        EXPECT_EQ(w->HandleWindowMessage(516, zoom), 0);
        EXPECT_EQ(platform->zoomState, state);
        EXPECT_EQ(zoom[0], platform->PortWidth() - before);
    }
}

TEST_F(PlotWindows, TheWindowProcedureTurnsWindowsMessagesIntoHostEvents) {
    PlotWindow* w = Make();
    HWND hwnd = w->Hwnd();
    UpdateWindow(hwnd);
    auto* control = new Answering;
    ASSERT_EQ(w->rootControl->AddChild(control), 0);
    struct Case {
        UINT message;
        WPARAM wParam;
        LRESULT result;
        int32_t modified;  // the host event it made marks the window
    } cases[] = {
        {WM_KEYDOWN, 'A', 0, 1},
        {WM_LBUTTONDOWN, 0, 0, 1},
        {WM_MOUSEMOVE, 0, 1, 0},
        {WM_QUERYNEWPALETTE, 0, 1, 0},
        {WM_PALETTECHANGED, WPARAM(0), 1, 0},
        {WM_COMMAND, MAKEWPARAM(7, 256), 0, 1},  // an edit field took the focus: a click
        {WM_COMMAND, MAKEWPARAM(7, 512), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        w->modified = 0;
        control->focused = 1;
        EXPECT_EQ(SendMessageA(hwnd, c.message, c.wParam, 0), c.result);
        EXPECT_EQ(w->modified, c.modified);
    }
    // Close only asks the manager: the window stays until the next idle.
    EXPECT_EQ(SendMessageA(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(w->closeRequested, 1);
    EXPECT_TRUE(IsWindow(hwnd));

    // Help over a menu item is refused in the history; over a control its
    // text shows in a balloon round the mouse.
    host().ClearHistory();
    HELPINFO menu{sizeof(HELPINFO), HELPINFO_MENUITEM, 3, nullptr, 0, {5, 6}};
    EXPECT_EQ(SendMessageA(hwnd, WM_HELP, 0, LPARAM(&menu)), 1);
    EXPECT_EQ(host().HistoryText(), "No help for this menu item\r");
    control->SetBounds({300, 400, 320, 450});
    control->SetId(30);
    SetPort(w->Port());
    Point p = {310, 420};
    LocalToGlobal(&p);
    standin::win32::QueueMouseSamples({{p.h, p.v, false, false}});
    HELPINFO item{sizeof(HELPINFO), HELPINFO_WINDOW, 0, nullptr, 0, {p.h, p.v}};
    host().Toolbox().balloons.clear();
    EXPECT_EQ(SendMessageA(hwnd, WM_HELP, 0, LPARAM(&item)), 1);
    ASSERT_EQ(host().Toolbox().balloons.size(), 1u);
    const standin::BalloonRecord& balloon = host().Toolbox().balloons[0];
    char text[512] = "";
    LoadStringA(reinterpret_cast<HINSTANCE>(plugin_->module), 30, text, sizeof text);
    EXPECT_EQ(balloon.text, text);
    EXPECT_FALSE(balloon.text.empty());
    EXPECT_EQ(balloon.rect.left, p.h - 5);
    EXPECT_EQ(balloon.rect.right, p.h + 5);
    EXPECT_EQ(balloon.rect.top, p.v - 10);
    EXPECT_EQ(balloon.rect.bottom, p.v + 10);
    EXPECT_EQ(balloon.placement, -1);
}

TEST_F(PlotWindows, TheViewsImageFollowsItsSizeAndDepth) {
    PlotWindow* w = Make();
    ASSERT_EQ(Run("Make/N=(20,20) m; m = p * q"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=m, update=1"), 0);
    dalvex::PlotView* view = w->plotView;
    ASSERT_NE(view->engine, nullptr);
    view->Draw();
    ASSERT_NE(view->image, nullptr);
    EXPECT_EQ(view->image->Depth(), w->settings.BPP);

    // A resize drops the image; the next repaint draws in full.
    dalvex::ResizeParam grow{30, 20};
    w->rootControl->HandleEvent(dalvex::EventResize, &grow);
    EXPECT_EQ(view->image, nullptr);
    // The text items are placed relative to the new rectangle.
    ASSERT_NE(view->textItems, nullptr);
    EXPECT_EQ(view->textItems->plotRect.right, view->bounds.right);
    EXPECT_EQ(view->textItems->plotRect.bottom, view->bounds.bottom);
    standin::graphics::ClearRecordedCalls();
    view->RedrawIfVisible();
    ASSERT_NE(view->image, nullptr);
    int32_t imageWidth = 0, imageHeight = 0;
    view->image->GetSize(&imageWidth, &imageHeight);
    EXPECT_EQ(imageWidth, view->plotRect.right - view->plotRect.left);
    EXPECT_EQ(imageHeight, view->plotRect.bottom - view->plotRect.top);

    // Another depth makes a new image; the point cloud's is 8 bits deep.
    for (auto [bits, cloud, depth] : {std::tuple{8, 0, 8}, {32, 0, 32}, {32, 1, 8}}) {
        SCOPED_TRACE(bits * 10 + cloud);
        w->settings.BPP = int16_t(bits);
        w->settings.pointCloudMode = cloud;
        view->Draw();
        ASSERT_NE(view->image, nullptr);
        EXPECT_EQ(view->image->Depth(), depth);
    }

    // While a record is applied the view draws nothing.
    w->loading = 1;
    standin::graphics::ClearRecordedCalls();
    view->Draw();
    EXPECT_TRUE(standin::graphics::RecordedCalls().empty());
    w->loading = 0;
}

TEST_F(PlotWindows, AKeywordsValueGoesThroughItsPanelFieldIntoThePlot) {
    PlotWindow* w = Make();
    ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, zScale=2, update"), 0);
    dalvex::Control* field = dalvex::Control::FindById(w->rootControl, 22);
    ASSERT_NE(dynamic_cast<dalvex::NumberEditControl*>(field), nullptr);
    EXPECT_EQ(field->GetNumber(), 2);
    // The update read the panel into the engine.
    ASSERT_NE(w->plotView->engine, nullptr);
    EXPECT_EQ(w->plotView->engine->zScale, 2);
    // The field's text is the value's even while its panel view is hidden,
    // so that showing the field shows it and committing it keeps it.
    auto* zScale = static_cast<dalvex::NumberEditControl*>(field);
    ASSERT_FALSE(zScale->visible);
    EXPECT_EQ(standin::win32::ReadControl(zScale->editRecord).text, "2");
    zScale->Commit();
    EXPECT_EQ(zScale->numberValue, 2);
    // A value the text cannot hold exactly is kept as it was given.
    ASSERT_TRUE(dalvex::ShowPanelNumber(22, 1.0 / 3));
    EXPECT_EQ(zScale->numberValue, 1.0 / 3);
    EXPECT_EQ(standin::win32::ReadControl(zScale->editRecord).text, "0.333333");
    ASSERT_TRUE(dalvex::ShowPanelNumber(22, 2));
    // Once its panel view is on screen, the next paint writes the value in
    // the field.
    zScale->Show();
    UpdateWindow(w->Hwnd());
    EXPECT_EQ(standin::win32::ReadControl(zScale->editRecord).text, "2");
}

}  // namespace
}  // namespace dalvex_test
