// The control panel built from the panel template: one control per item,
// ids equal to item numbers, each of the class its caption names, the view
// found, the window's minimum and its final place.
#include "dalvex_test_host.h"

#include "buttons.h"
#include "control.h"
#include "display_controls.h"
#include "plot_view.h"
#include "popup_menu_control.h"
#include "progress_control.h"
#include "text_edit_control.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>

#include <functional>
#include <utility>
#include <vector>
#include <map>
#include <typeinfo>

namespace dalvex_test {
namespace {

using dalvex::Control;

class PanelBuild : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        window_ = manager().WindowAt(0);
        // The panel is built again here, from a window without one.
        RemovePanel(window_);
        delete window_->plotView;
        window_->plotView = nullptr;
    }
    void TearDown() override {
        standin::graphics::Reset();
        DalvexHost::TearDown();
    }
    static int CountControls(Control* control) {
        int n = 0;
        for (Control::ChildNode* node = control->children; node != nullptr; node = node->next)
            n += 1 + CountControls(node->control);
        return n;
    }
    Point ContentOrigin() {
        SetPort(window_->Port());
        Point p = {0, 0};
        LocalToGlobal(&p);
        return p;
    }

    dalvex::PlotWindow* window_ = nullptr;
};

// The class each item's caption makes.
const std::map<int, const std::type_info*>& ItemClasses() {
    static const std::map<int, const std::type_info*> classes = [] {
        std::map<int, const std::type_info*> m;
        for (int i : {1, 3, 5, 6, 8, 9, 16, 27, 28, 29, 30, 35, 36, 46, 53, 60, 62, 63, 64, 67, 68})
            m[i] = &typeid(dalvex::BevelButton);
        for (int i : {7, 14, 24, 42, 47, 48}) m[i] = &typeid(dalvex::PopupMenuControl);
        m[61] = &typeid(dalvex::TextEditControl);
        for (int i : {4, 25, 26, 31, 55, 57, 58, 65, 66}) m[i] = &typeid(dalvex::CheckBox);
        for (int i : {15, 44}) m[i] = &typeid(dalvex::TextLabel);
        m[2] = &typeid(dalvex::PlotView);
        for (int i : {10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 23, 33, 34, 49, 50, 51})
            m[i] = &typeid(dalvex::NumberEditControl);
        for (int i : {32, 37, 38, 39, 40, 43, 45, 54, 56}) m[i] = &typeid(dalvex::ColorSwatch);
        m[41] = &typeid(dalvex::OffscreenPane);
        m[52] = &typeid(dalvex::ProgressControl);
        m[59] = &typeid(dalvex::IconToggleButton);
        return m;
    }();
    return classes;
}

TEST_F(PanelBuild, EveryItemBecomesItsControlUnderItsNumber) {
    window_->restorePosition = 1;
    window_->savedRect = {120, 200, 400, 600};
    ASSERT_EQ(window_->BuildPanel(1100), 0);
    Control* root = window_->rootControl;
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->title, "root");
    EXPECT_EQ(root->visible, 0);
    EXPECT_EQ(root->id, 0);
    EXPECT_EQ(CountControls(root), 68);
    ASSERT_EQ(ItemClasses().size(), 68u);
    for (const auto& [id, type] : ItemClasses()) {
        SCOPED_TRACE(id);
        Control* control = root->FindById(id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(typeid(*control), *type) << typeid(*control).name();
        // Only the panel's fixed part starts visible.
        const bool fixed = id == 1 || id == 2 || id == 5 || id == 7 || id == 30 || id == 31 || id == 59 || id == 61;
        EXPECT_EQ(control->visible, fixed ? 1 : 0);
        // Every control lies inside the panel.
        EXPECT_GE(control->bounds.left, 0);
        EXPECT_GE(control->bounds.top, 0);
        EXPECT_LE(control->bounds.right, window_->panelWidth);
        EXPECT_LE(control->bounds.bottom, window_->panelHeight);
    }
    // The view is the panel's, left of every other control.
    ASSERT_EQ(window_->plotView, root->FindById(2));
    for (const auto& [id, type] : ItemClasses())
        if (id != 2) {
            EXPECT_GE(root->FindById(id)->bounds.left, window_->plotView->bounds.right) << id;
        }
    EXPECT_STREQ(root->FindById(22)->title, "Z Scale:");
    EXPECT_STREQ(root->FindById(8)->title, "Home");
    EXPECT_EQ(root->FindById(58)->referenceNumber, 57);
    EXPECT_EQ(root->FindById(68)->referenceNumber, 67);

    // 347 x 214 dialog units at base units 6 x 13.
    EXPECT_EQ(window_->panelWidth, 521);
    EXPECT_EQ(window_->panelHeight, 348);
    EXPECT_EQ(window_->platformWindow->PortWidth(), 521);
    EXPECT_EQ(window_->platformWindow->PortHeight(), 348);
    EXPECT_EQ(dalvex::MinimumClientWidth(), 390);
    EXPECT_EQ(dalvex::MinimumClientHeight(), 261);
    // Collapsed, the toggle stands beside Source as far from it as Source is
    // from the plot: the window loses the width between there and the
    // toggle's own place.
    const HostRect& source = root->FindById(1)->bounds;
    EXPECT_EQ(window_->panelExtraWidth, root->FindById(59)->bounds.left -
                                            (source.right + source.left - window_->plotView->bounds.right));
    EXPECT_EQ(window_->panelExtraWidth, 105);
    // A stored position applied during the build does not stay.
    const Point origin = ContentOrigin();
    EXPECT_EQ(origin.h, 50);
    EXPECT_EQ(origin.v, 50);
}

// A popup's title stands left of its box, inside the panel, clear of the
// controls shown with it.
TEST_F(PanelBuild, EachPopupsTitleStandsLeftOfItsBoxClearOfTheControlsShownWithIt) {
    ASSERT_EQ(window_->BuildPanel(1100), 0);
    Control* root = window_->rootControl;
    const std::vector<int> fixed = {1, 2, 5, 7, 30, 31, 59, 61};
    const std::vector<int> plotView = {14, 24, 55, 57, 4, 62, 63, 64, 68};
    const std::vector<int> colorView = {37, 38, 41, 54, 42, 43, 32, 45, 56, 58};
    const std::vector<std::pair<int, std::vector<int>>> popups = {
        {7, {}}, {14, plotView}, {24, plotView}, {42, colorView}, {47, {}}, {48, {}}};
    for (const auto& [id, view] : popups) {
        SCOPED_TRACE(id);
        Control* popup = root->FindById(id);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->titlePlacement, 14);
        SetPort(window_->Port());
        popup->Draw();
        const HostRect t = popup->titleRect;
        ASSERT_LT(t.left, t.right);
        EXPECT_LE(t.right, popup->bounds.left);
        EXPECT_GE(t.left, window_->plotView->bounds.right);
        EXPECT_GE(t.top, popup->bounds.top - 2);
        EXPECT_LE(t.bottom, popup->bounds.bottom + 2);
        std::vector<int> shown = fixed;
        shown.insert(shown.end(), view.begin(), view.end());
        for (int other : shown) {
            if (other == id) continue;
            const HostRect& b = root->FindById(other)->bounds;
            const bool apart = t.right <= b.left || b.right <= t.left || t.bottom <= b.top || b.bottom <= t.top;
            EXPECT_TRUE(apart) << "title over control " << other;
        }
    }
}

TEST_F(PanelBuild, AFailingControlFailsTheBuildAndLeavesOnlyTheRootToDelete) {
    const size_t ptrs = host().Memory().LivePtrCount();
    const size_t handles = host().Memory().LiveHandleCount();
    FailPtrOfSize(int32_t(sizeof(dalvex::IconToggleButton)));
    EXPECT_EQ(window_->BuildPanel(1100), -2);
    ServeAllocations();
    // The controls made before the failing one hang under the root, which
    // the window deletes with itself.
    ASSERT_NE(window_->rootControl, nullptr);
    const int made = CountControls(window_->rootControl);
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 68);
    delete window_->rootControl;
    window_->rootControl = nullptr;
    EXPECT_EQ(host().Memory().LivePtrCount(), ptrs);
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
    // The template's dialog is gone.
    EXPECT_EQ(FindWindowA("#32770", "Dalvex"), nullptr);
}

TEST_F(PanelBuild, ControlsAttachOnlyToContainersThatExist) {
    ASSERT_EQ(window_->BuildPanel(1100), 0);
    dalvex::BasicControl* loose = new dalvex::BasicControl;
    EXPECT_EQ(window_->AttachControlById(loose, 99), 10003);
    EXPECT_EQ(window_->AttachControl(loose, nullptr), 10001);
    EXPECT_EQ(window_->AttachControlById(loose, 41), 0);
    EXPECT_EQ(window_->rootControl->FindById(41)->children->control, loose);
}

// The size messages the window procedure receives, in order.
std::vector<std::pair<int, int>>& SizeMessages() {
    static std::vector<std::pair<int, int>> sizes;
    return sizes;
}
WNDPROC gPlotProc = nullptr;
LRESULT CALLBACK LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) SizeMessages().push_back({LOWORD(lParam), HIWORD(lParam)});
    return CallWindowProcA(gPlotProc, hwnd, message, wParam, lParam);
}

TEST_F(PanelBuild, TheWindowKeepsThePanelsMinimumSize) {
    ASSERT_EQ(window_->BuildPanel(1100), 0);
    HWND hwnd = window_->Hwnd();
    ShowWindow(hwnd, SW_SHOW);
    gPlotProc = reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, LONG(reinterpret_cast<uintptr_t>(&LoggingProc))));
    RECT frame{};
    GetWindowRect(hwnd, &frame);
    POINT corner = {frame.left, frame.top};
    ScreenToClient(GetParent(hwnd), &corner);
    const int extraWidth = (frame.right - frame.left) - window_->platformWindow->PortWidth();
    const int extraHeight = (frame.bottom - frame.top) - window_->platformWindow->PortHeight();
    struct Case {
        int width, height;          // the client size dragged to
        int expectWidth, expectHeight;
    } cases[] = {
        {300, 500, 390, 500},  // too narrow: the width snaps back
        {450, 100, 450, 261},  // too low
        {100, 100, 390, 261},
        {600, 400, 600, 400},  // large enough: as dragged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        SizeMessages().clear();
        MoveWindow(hwnd, corner.x, corner.y, c.width + extraWidth, c.height + extraHeight, TRUE);
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, c.expectWidth);
        EXPECT_EQ(client.bottom, c.expectHeight);
        ASSERT_FALSE(SizeMessages().empty());
        EXPECT_EQ(SizeMessages().front(), std::make_pair(c.width, c.height));
        if (c.width != c.expectWidth || c.height != c.expectHeight) {
            // The size told again carries the minimum.
            EXPECT_EQ(SizeMessages().back(), std::make_pair(390, 261));
        }
    }
    // Minimising is no drag below the minimum; nor is the program's own size.
    SizeMessages().clear();
    EXPECT_EQ(SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0), 0);
    EXPECT_EQ(SizeMessages().size(), 1u);
    dalvex::SetResizingByProgram(1);
    window_->platformWindow->Resize(200, 150);
    dalvex::SetResizingByProgram(0);
    EXPECT_EQ(window_->platformWindow->PortWidth(), 200);
    EXPECT_EQ(window_->platformWindow->PortHeight(), 150);
    SetWindowLongA(hwnd, GWL_WNDPROC, LONG(reinterpret_cast<uintptr_t>(gPlotProc)));
}

TEST_F(PanelBuild, NegativeSizesAndPlacesKeepTheCurrentOne) {
    // Sizes below the panel's minimum are asked for here.
    dalvex::SetMinimumClientSize(0, 0);
    dalvex::PlatformWindow* platform = window_->platformWindow;
    platform->Resize(500, 400);
    platform->MoveTo(60, 70);
    struct Case {
        int32_t h, v;
        int16_t expectH, expectV;
    } moves[] = {{-1, 100, 60, 100}, {80, -1, 80, 100}, {-1, -1, 80, 100}, {30, 40, 30, 40}};
    for (const Case& c : moves) {
        SCOPED_TRACE(c.h * 1000 + c.v);
        platform->MoveTo(c.h, c.v);
        const Point origin = ContentOrigin();
        EXPECT_EQ(origin.h, c.expectH);
        EXPECT_EQ(origin.v, c.expectV);
    }
    struct Size {
        int32_t width, height;
        int32_t expectWidth, expectHeight;
    } sizes[] = {{-1, 200, 500, 200}, {320, -1, 320, 200}, {-1, -1, 320, 200}, {410, 300, 410, 300}};
    for (const Size& c : sizes) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        platform->Resize(c.width, c.height);
        EXPECT_EQ(platform->PortWidth(), c.expectWidth);
        EXPECT_EQ(platform->PortHeight(), c.expectHeight);
    }
}

}  // namespace
}  // namespace dalvex_test
