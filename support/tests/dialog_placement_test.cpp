// Placing a dialog over a window: centred, 20 pixels below the window's top,
// kept inside the screen's full-screen client area.
#include <orvik/module_window.h>

#include <standin/host.h>

#include <gtest/gtest.h>

namespace {

using standin::TheHost;

// Each test makes hidden popup windows with known rectangles, lets PlaceDialogOverWindow move one
// of them, and reads its place back with NormalRect. The screen size is read at run time, so
// expected values near the right and bottom edges are written relative to it.
class DialogPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        BindHostRecord(TheHost().Attach("self", {}).record);
        WNDCLASSA c{};
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = GetOwnModuleHandle();
        c.lpszClassName = "PlacementTest";
        ASSERT_NE(RegisterClassA(&c), 0);
        screenWidth_ = GetSystemMetrics(SM_CXFULLSCREEN);
        screenHeight_ = GetSystemMetrics(SM_CYFULLSCREEN);
        // The fixed cases reach as far as x = 500, and the tallest dialog is 300 high. On a
        // smaller screen they would be pushed back and their expected numbers would no longer
        // hold.
        ASSERT_GT(screenWidth_, 500);
        ASSERT_GT(screenHeight_, 400);
    }
    void TearDown() override { TheHost().Reset(); }

    HWND Window(const RECT& r) {
        HWND w = CreateWindowExA(0, "PlacementTest", "", WS_POPUP, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, GetOwnModuleHandle(), nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    RECT NormalRect(HWND w) {
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        EXPECT_TRUE(GetWindowPlacement(w, &p));
        return p.rcNormalPosition;
    }

    LONG screenWidth_ = 0, screenHeight_ = 0;
};

void ExpectRect(const RECT& got, const RECT& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

TEST_F(DialogPlacementTest, ADialogIsCentredBelowTheWindowsTopAndKeptOnTheScreen) {
    const LONG W = screenWidth_, H = screenHeight_;
    // The left edge is the window's middle minus half the dialog's width: for "centred", (100 +
    // 500) / 2 - 200 / 2 = 200, with the top at 40 + 20 = 60. With odd widths, 403 / 2 = 201 and
    // 51 / 2 = 25 give 176. Near the right edge W - 50 - 150 would end at W + 100, so the left
    // becomes W - 300.
    struct Case {
        const char* what;
        RECT reference;
        LONG width, height;
        RECT want;
    } cases[] = {
        // The centred left -50 is raised to 0.
        {"wider than the window at the left edge", {0, 30, 300, 200}, 400, 100, {0, 50, 400, 150}},
        {"centred", {100, 40, 500, 300}, 200, 100, {200, 60, 400, 160}},
        {"odd widths divide as integers", {101, 0, 302, 10}, 51, 10, {176, 20, 227, 30}},
        {"pushed back from the right edge", {W - 100, 10, W, 200}, 300, 100, {W - 300, 30, W, 130}},
        {"moved up so that its bottom is the screen's", {0, H - 100, 300, H}, 200, 300,
         {50, H - 300, 250, H}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND reference = Window(c.reference);
        // The starting corner 7, 9 appears in no expected result, so a dialog that was not moved
        // fails the case.
        HWND dialog = Window({7, 9, 7 + c.width, 9 + c.height});
        PlaceDialogOverWindow(dialog, reference);
        ExpectRect(NormalRect(dialog), c.want);
        DestroyWindow(dialog);
        DestroyWindow(reference);
    }
}

TEST_F(DialogPlacementTest, WithoutAWindowTheDialogGoesOverTheHostsClientWindow) {
    RECT client{};
    ASSERT_TRUE(GetWindowRect(GetHostClientWindow(), &client));
    // The client window must be wider than the dialog, or the centred left edge would lie outside
    // it.
    ASSERT_GT(client.right - client.left, 200);
    HWND dialog = Window({0, 0, 200, 100});
    PlaceDialogOverWindow(dialog, nullptr);
    LONG left = (client.left + client.right) / 2 - 100;
    ExpectRect(NormalRect(dialog), {left, client.top + 20, left + 200, client.top + 120});
}

}  // namespace
