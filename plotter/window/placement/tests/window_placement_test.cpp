// Window placement inside the host's MDI client, in pixels and in points,
// and the MDI routines, with the placement module linked alone.
#include "window_placement.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks placement by writing a rectangle to a real child window and reading it back, so the
// setter and getter are tested as a pair against the client's measured size. The fixture resets
// the host before and after each test, sizes the client and records its inner width and height,
// from which the expected values of the clamping cases are built. Tests then create children,
// place them in pixels or points, and compare the normal rectangle, the state bits or the active
// child.
class WindowPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        standin::TheHost().Reset();
        client_ = GetOrvikClientHWND();
        // A host window of a known size; its client area is what is left
        // inside its edge.
        MoveWindow(client_, 0, 0, 1000, 800, TRUE);
        RECT r;
        GetClientRect(client_, &r);
        width_ = int16_t(r.right);
        height_ = int16_t(r.bottom);
        // These bounds keep the fixed cases valid: a left of 1100 must lie past the right edge and
        // a top of 900 past the bottom, while 100 to 300 must lie inside. They are fatal because
        // the rectangles computed from a wrong size would mean nothing.
        ASSERT_GT(width_, 980);
        ASSERT_LE(width_, 1000);
        ASSERT_GT(height_, 780);
        ASSERT_LE(height_, 800);
    }
    void TearDown() override { standin::TheHost().Reset(); }

    HWND Child(const char* title = "child") {
        WNDCLASSA c{};
        c.lpfnWndProc = DefMDIChildProcA;
        c.lpszClassName = "PlacementChild";
        // Runs again for each child. Registering a name that is already taken fails, and the
        // result is ignored because the first registration still serves.
        RegisterClassA(&c);
        HWND w = CreateWindowExA(WS_EX_MDICHILD, "PlacementChild", title,
                                 WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 20, 20, 200, 150, client_,
                                 nullptr, nullptr, nullptr);
        // Does not stop the test: after a failed creation the caller still receives the null
        // handle.
        EXPECT_NE(w, nullptr);
        return w;
    }

    HWND client_ = nullptr;
    int16_t width_ = 0;
    int16_t height_ = 0;
};

TEST_F(WindowPlacement, AStoredRectangleOutsideTheClientIsBroughtBackWithinReach) {
    const int16_t b = height_;
    const int16_t w = width_;
    // Rectangles are top, left, bottom, right. Clamping moves a window and keeps its size. In
    // "left" the width is 200 and the right edge -300 is below 0, so left becomes 10 - 200 = -190
    // and right 10, leaving 10 pixels in reach. In "below", top 900 becomes b - 10, and the height
    // of 100 gives b + 90. The casts are needed because b - 10 is an int, which braces will not
    // narrow.
    struct Case {
        const char* where;
        HostRect given;
        HostRect placed;
    } cases[] = {
        {"above", {-300, 100, -200, 300}, {0, 100, 100, 300}},
        {"below", {900, 100, 1000, 300}, {int16_t(b - 10), 100, int16_t(b + 90), 300}},
        {"left", {100, -500, 200, -300}, {100, -190, 200, 10}},
        {"right", {100, 1100, 200, 1300}, {100, int16_t(w - 10), 200, int16_t(w + 190)}},
        {"inside", {100, 100, 200, 300}, {100, 100, 200, 300}},
        {"above and left", {-50, -400, 50, -100}, {0, -290, 100, 10}},
    };
    for (const Case& c : cases) {
        HWND w = Child();
        SetWindowNormalRect(w, &c.given, kPlaceShow);
        HostRect placed;
        int32_t state = 0;
        GetWindowNormalRect(w, &placed, &state);
        EXPECT_EQ(placed.top, c.placed.top) << c.where;
        EXPECT_EQ(placed.left, c.placed.left) << c.where;
        EXPECT_EQ(placed.bottom, c.placed.bottom) << c.where;
        EXPECT_EQ(placed.right, c.placed.right) << c.where;
        EXPECT_EQ(state, kWindowStateVisible) << c.where;
        DestroyWindow(w);
    }
}

TEST_F(WindowPlacement, FlagsHideShowOrMinimise) {
    const HostRect r = {10, 10, 110, 210};
    struct Case {
        int32_t flags;
        int32_t state;
    } cases[] = {{0, 0}, {kPlaceShow, kWindowStateVisible},
                 {kPlaceShow | kPlaceMinimize, kWindowStateVisible | kWindowStateMinimized}};
    for (const Case& c : cases) {
        HWND w = Child();
        SetWindowNormalRect(w, &r, c.flags);
        HostRect placed;
        // Starts at a value no case expects, so a state that was never written fails the
        // comparison.
        int32_t state = -1;
        GetWindowNormalRect(w, &placed, &state);
        EXPECT_EQ(state, c.state) << c.flags;
        // The normal rectangle is kept apart from the shown state, so it reads back the same while
        // the window is hidden or minimised.
        EXPECT_EQ(placed.left, 10) << c.flags;
        DestroyWindow(w);
    }
    // Hidden it stays, also when placed again without showing.
    HWND w = Child();
    SetWindowNormalRect(w, &r, 0);
    SetWindowNormalRect(w, &r, 0);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowPlacement, PointsAndPixelsConvertBothWaysAt96Dpi) {
    // Order here is left, top, right, bottom, unlike HostRect. At 96 dpi a pixel is 0.75 point:
    // bottom 288 gives 216, plus 20 is 236.
    double r[4] = {96, 96, 192, 288};
    ConvertPixelsAndPoints(kPixelsToPoints, r);
    EXPECT_DOUBLE_EQ(r[0], 72);
    EXPECT_DOUBLE_EQ(r[1], 92);  // the 20-point offset
    EXPECT_DOUBLE_EQ(r[2], 144);
    EXPECT_DOUBLE_EQ(r[3], 236);
    ConvertPixelsAndPoints(kPointsToPixels, r);
    EXPECT_DOUBLE_EQ(r[0], 96);
    EXPECT_DOUBLE_EQ(r[1], 96);
    EXPECT_DOUBLE_EQ(r[2], 192);
    EXPECT_DOUBLE_EQ(r[3], 288);

    const double odd[4] = {13, 7, 101, 555};
    double round[4] = {odd[0], odd[1], odd[2], odd[3]};
    ConvertPixelsAndPoints(kPixelsToPoints, round);
    ConvertPixelsAndPoints(kPointsToPixels, round);
    // The tolerance covers floating-point error only, since the conversion itself does not round
    // to whole pixels.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(round[i], odd[i], 1e-9) << i;

    double untouched[4] = {1, 2, 3, 4};
    ConvertPixelsAndPoints(2, untouched);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[3], 4);
}

TEST_F(WindowPlacement, ContentPointsPlaceTheContentAndReadBack) {
    HWND w = Child();
    // In pixels this is 48, 48, 336, 240: left 36 / 72 * 96 = 48, and top (56 - 20) / 72 * 96 =
    // 48.
    const double points[4] = {36, 56, 252, 200};
    SetWindowContentPoints(w, points, kPlaceShow);
    double read[4];
    int32_t state = 0;
    GetWindowContentPoints(w, read, &state);
    // 0.75 point is one pixel at 96 dpi.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(read[i], points[i], 0.75) << i;
    EXPECT_EQ(state, kWindowStateVisible);
    // The outer rectangle holds the frame and caption around the content.
    HostRect outer;
    GetWindowNormalRect(w, &outer, &state);
    EXPECT_EQ(outer.left, 48 - GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(outer.top, 48 - GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION));
}

// A window whose content starts left of the client comes back where it
// was: its pixels, given in points and placed from them, are the same
// pixels, on either side of the client's left edge (a window reaching above
// the client is brought down into it, above).
TEST_F(WindowPlacement, ContentPointsComeBackAsTheSamePixelsOnEitherSideOfTheEdge) {
    HWND w = Child();
    // Negative lefts tell rounding down from cutting toward zero: -3 becomes floor(-2.5) = -3,
    // where a cut would give -2. The tops leave room for frame and caption, so the outer top stays
    // at or above 0 and clamping does not shift the result.
    const double cases[][4] = {{1, 40, 402, 303}, {-3, 47, 394, 311}, {-1, 31, 390, 292}, {0, 30, 401, 293}};
    for (const auto& pixels : cases) {
        double points[4] = {pixels[0], pixels[1], pixels[2], pixels[3]};
        ConvertPixelsAndPoints(kPixelsToPoints, points);
        SetWindowContentPoints(w, points, kPlaceShow);
        HostRect outer;
        int32_t state = 0;
        GetWindowNormalRect(w, &outer, &state);
        const int frameX = GetSystemMetrics(SM_CXFRAME);
        // The caption counts at the top only; the bottom edge below adds just the frame.
        const int frameY = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
        EXPECT_EQ(outer.left, pixels[0] - frameX) << pixels[0];
        EXPECT_EQ(outer.top, pixels[1] - frameY) << pixels[1];
        EXPECT_EQ(outer.right, pixels[2] + frameX) << pixels[2];
        EXPECT_EQ(outer.bottom, pixels[3] + GetSystemMetrics(SM_CYFRAME)) << pixels[3];
    }
}

TEST_F(WindowPlacement, PointsBeyondAnyScreenAreHeldWithoutOverflow) {
    HWND w = Child();
    // NaN becomes 0 and the others are held at 2^28 either way, so adding the frame and taking the
    // height, about 2^29, still fit a 32-bit LONG.
    const double wild[4] = {NAN, -1e300, 1e300, INFINITY};
    SetWindowContentPoints(w, wild, kPlaceShow);
    HostRect placed;
    int32_t state;
    GetWindowNormalRect(w, &placed, &state);
    EXPECT_EQ(placed.top, 0);  // brought back into the client
}

TEST_F(WindowPlacement, TheActiveChildComesFromTheClientAndHidingPassesActivation) {
    HWND first = Child("first");
    HWND second = Child("second");
    SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second), 0);
    EXPECT_EQ(GetActiveMdiChild(), second);
    EXPECT_TRUE(IsActiveMdiChild(second));
    EXPECT_FALSE(IsActiveMdiChild(first));
    // Null is refused explicitly; otherwise it would equal the null answer given when no child is
    // active.
    EXPECT_FALSE(IsActiveMdiChild(nullptr));

    // The window behind is looked up before hiding, and here that is the first child.
    HideWindowPassActivation(second);
    EXPECT_FALSE(IsWindowVisible(second));
    EXPECT_EQ(GetActiveMdiChild(), first);

    // Hiding a child that is not active passes nothing on.
    HWND third = Child("third");
    // Makes the first child active again, so that the third is certainly inactive when it is
    // hidden.
    SendMessageA(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    HideWindowPassActivation(third);
    EXPECT_EQ(GetActiveMdiChild(), first);

    ShowWindowOnTop(second);
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_EQ(GetTopWindow(client_), second);
    EXPECT_EQ(GetActiveMdiChild(), second);

    SetWindowTitleText(first, "renamed");
    char text[32];
    GetWindowTextA(first, text, sizeof text);
    EXPECT_STREQ(text, "renamed");
}

}  // namespace
