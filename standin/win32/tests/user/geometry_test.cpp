/*
 * Checks how windows are placed, sized, shown and hidden by calling the Win32 functions and
 * reading back rectangles, states and messages. The windows under test come from Recorder, and the
 * messages they get land in the shared Log. A test that reads the log clears it just before the
 * call it measures, because entries are compared by position or as an exact list. Many expected
 * numbers rest on the same few sizes: a 1-pixel border, a 19-pixel caption and the place of
 * host.client on the screen.
 */
#include "user_test_support.h"

#include <limits>

namespace {

using namespace standin::win32;
using user_test::Log;
using user_test::MessagesOf;
using user_test::UserTest;

class GeometryTest : public UserTest {};

TEST_F(GeometryTest, TheScreenHasFixedMetrics) {
    // The values must agree with one another: the full-screen height is the screen less one
    // caption, 768 - 19 = 749. The last row holds that an unknown index answers 0.
    struct Case {
        int index;
        int value;
    } cases[] = {
        {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},    {SM_CXFULLSCREEN, 1024}, {SM_CYFULLSCREEN, 749},
        {SM_CYCAPTION, 19},  {SM_CXFRAME, 4},       {SM_CYFRAME, 4},         {SM_CXDLGFRAME, 3},
        {SM_CXBORDER, 1},    {SM_CXVSCROLL, 16},    {SM_CYMENU, 19},         {9999, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
}

TEST_F(GeometryTest, MovingAndSizingSendWmMoveAndWmSizeAtOnce) {
    HWND child = Recorder(WS_CHILD | WS_VISIBLE | WS_BORDER, host.client, 1);
    Log().clear();
    ASSERT_TRUE(MoveWindow(child, 30, 40, 100, 50, TRUE));
    // Fatal on a mismatch, since the lines below index both entries. The move must come before the
    // size.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, UINT(WM_MOVE));
    EXPECT_EQ(Log()[0].lParam, MAKELPARAM(31, 41));  // the client area, inside the border
    EXPECT_EQ(Log()[1].message, UINT(WM_SIZE));
    EXPECT_EQ(Log()[1].wParam, WPARAM(SIZE_RESTORED));
    // The size is the client's too: 100 x 50 less a 1-pixel border on both sides is 98 x 48.
    EXPECT_EQ(Log()[1].lParam, MAKELPARAM(98, 48));
    Log().clear();
    MoveWindow(child, 30, 40, 100, 50, TRUE);
    EXPECT_TRUE(Log().empty());  // nothing changed
    // SWP_NOMOVE makes the 0, 0 ignored, so only the width changes, from 100 to 120, and no
    // WM_MOVE may appear.
    SetWindowPos(child, nullptr, 0, 0, 120, 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(MessagesOf(child), std::vector<UINT>{WM_SIZE});
}

// Windows keeps a window's place and size in 16 bits: whatever 32-bit
// values are asked for, the place is held to -32768..32767 and the size to
// 0..32767.
TEST_F(GeometryTest, PlacesAndSizesAreHeldToSixteenBits) {
    constexpr int kLowest = std::numeric_limits<int>::min(), kHighest = std::numeric_limits<int>::max();
    HWND child = Recorder(WS_CHILD | WS_VISIBLE | WS_BORDER, host.client, 1);
    // Place and size are clamped separately, then right and bottom are summed in full 32-bit
    // range, so an edge may pass 32767. In the third row x 40000 becomes 32767 and width 40000
    // becomes 32767, giving right 65534; height -5 becomes 0, so bottom equals top at -32768.
    struct Case {
        int x, y, width, height;
        RECT placed;
    } cases[] = {
        {kLowest, kHighest, 100, 50, {-32768, 32767, -32668, 32817}},
        {kHighest, kLowest, kHighest, kHighest, {32767, -32768, 65534, -1}},
        {40000, -40000, 40000, -5, {32767, -32768, 65534, -32768}},
        {-32768, 32767, 32767, 32767, {-32768, 32767, -1, 65534}},
        {10, 20, kLowest, kLowest, {10, 20, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.width << " x " << c.height);
        ASSERT_TRUE(MoveWindow(child, c.x, c.y, c.width, c.height, TRUE));
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ASSERT_TRUE(GetWindowPlacement(child, &placement));
        EXPECT_EQ(placement.rcNormalPosition.left, c.placed.left);
        EXPECT_EQ(placement.rcNormalPosition.top, c.placed.top);
        EXPECT_EQ(placement.rcNormalPosition.right, c.placed.right);
        EXPECT_EQ(placement.rcNormalPosition.bottom, c.placed.bottom);
    }
    // A move alone keeps the size.
    ASSERT_TRUE(MoveWindow(child, 0, 0, 32767, 32767, TRUE));
    // With SWP_NOSIZE the zero width and height are ignored. The client must still measure 32767
    // less the two border pixels, even though the place itself was clamped.
    ASSERT_TRUE(SetWindowPos(child, nullptr, kLowest, kLowest, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    RECT r{};
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 32767 - 2);
    EXPECT_EQ(r.bottom, 32767 - 2);
}

TEST_F(GeometryTest, RectanglesAndPointsConvertBetweenWindowsAndTheScreen) {
    HWND child = Recorder(WS_CHILD | WS_VISIBLE | WS_BORDER, host.client, 1);
    MoveWindow(child, 30, 40, 100, 50, TRUE);
    // The MDI client's area starts at 6, 25 on the screen.
    RECT window, client;
    // Screen coordinates of the outer edge: 6 + 30 = 36 and 25 + 40 = 65. The client origin
    // checked further down lies one border pixel further in, at 37, 66.
    GetWindowRect(child, &window);
    EXPECT_EQ(window.left, 36);
    EXPECT_EQ(window.top, 65);
    EXPECT_EQ(window.right, 136);
    EXPECT_EQ(window.bottom, 115);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 98);
    EXPECT_EQ(client.bottom, 48);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 37);
    EXPECT_EQ(p.y, 66);
    // Takes the screen point back into the parent's client area: 37 - 6 = 31 and 66 - 25 = 41.
    // MapWindowPoints below must reach the same point in one step.
    ScreenToClient(host.client, &p);
    EXPECT_EQ(p.x, 31);
    EXPECT_EQ(p.y, 41);
    POINT q{0, 0};
    MapWindowPoints(child, host.client, &q, 1);
    EXPECT_EQ(q.x, 31);
    EXPECT_EQ(q.y, 41);
    RECT adjusted{0, 0, 100, 100};
    // Grows a client rectangle to its window rectangle. The dialog frame adds 3 on each side and
    // the caption 19 more at the top, so top is -(3 + 19) = -22.
    AdjustWindowRectEx(&adjusted, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    EXPECT_EQ(adjusted.left, -3);
    EXPECT_EQ(adjusted.top, -22);
    EXPECT_EQ(adjusted.right, 103);
    EXPECT_EQ(adjusted.bottom, 103);
}

TEST_F(GeometryTest, MaximizingMinimizingAndRestoringKeepTheNormalRectangle) {
    HWND child = Recorder(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, host.client, 1);
    MoveWindow(child, 10, 10, 300, 200, TRUE);
    RECT area;
    // The parent's client area is the yardstick for the maximized child, so the test does not
    // depend on the size of the host.
    GetClientRect(host.client, &area);
    Log().clear();
    ShowWindow(child, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(child));
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].message, UINT(WM_SIZE));
    EXPECT_EQ(Log()[0].wParam, WPARAM(SIZE_MAXIMIZED));
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, area.right);  // the frame lies outside; the caption inside
    EXPECT_EQ(client.bottom, area.bottom - 19);
    ShowWindow(child, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(child));
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 0);
    WINDOWPLACEMENT wp{};
    // The structure is passed zeroed and the call fills in its length. The normal rectangle must
    // still be the one set by MoveWindow, 10 to 310, after both maximizing and minimizing.
    ASSERT_TRUE(GetWindowPlacement(child, &wp));
    EXPECT_EQ(wp.length, sizeof wp);
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMINIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.left, 10);
    EXPECT_EQ(wp.rcNormalPosition.right, 310);
    ShowWindow(child, SW_RESTORE);
    RECT window;
    GetWindowRect(child, &window);
    // Compares the width, not the edges, because GetWindowRect answers in screen coordinates while
    // the child was placed relative to its parent.
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_FALSE(IsIconic(child));
}

TEST_F(GeometryTest, SetWindowPlacementMovesAndShowsTheWindow) {
    HWND popup = Recorder(WS_POPUP | WS_CAPTION);
    EXPECT_FALSE(IsWindowVisible(popup));
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(popup, &wp);
    // A window that is still hidden reports SW_SHOWNORMAL. Handing the same structure back below
    // is therefore what makes it visible.
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWNORMAL));
    wp.flags = 0;
    wp.rcNormalPosition = {0, 20, 400, 220};
    Log().clear();
    ASSERT_TRUE(SetWindowPlacement(popup, &wp));
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(MessagesOf(popup), (std::vector<UINT>{WM_MOVE, WM_SIZE, WM_SHOWWINDOW}));
    RECT window;
    GetWindowRect(popup, &window);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 20);
    EXPECT_EQ(window.right, 400);
    // The length filled in by GetWindowPlacement let the earlier call through; a wrong length must
    // be refused.
    wp.length = 0;
    EXPECT_FALSE(SetWindowPlacement(popup, &wp));
}

TEST_F(GeometryTest, VisibilityDependsOnEveryParent) {
    HWND parent = Recorder(WS_POPUP);
    HWND child = Recorder(WS_CHILD | WS_VISIBLE, parent, 1);
    // The child has WS_VISIBLE itself, but its parent is still hidden, and that alone makes the
    // answer false.
    EXPECT_FALSE(IsWindowVisible(child));
    Log().clear();
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded,
    // so showing answers false here and hiding answers true below.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));  // it was hidden
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(MessagesOf(parent), std::vector<UINT>{WM_SHOWWINDOW});
    EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
}

}  // namespace
