// A press for a loop that waits for the mouse button after a click's samples
// are spent: @press-at-button-poll queues it, and the host's Button finds it
// at the look the script named, so that a window that spins inside its click
// until the button goes down gives the script back.
#include "script.h"

#include <orvik_host_drawing.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using standin::ScriptRunner;
using standin::TheHost;
namespace win32 = standin::win32;

// The frames a window turned inside its click: it spins until the host
// reports the button down, then waits for the release, as a plot window's
// spin does.
int gFrames = 0;
LRESULT CALLBACK SpinUntilPressed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        while (StillDown()) {
        }
        while (!Button()) ++gFrames;
        while (StillDown()) {
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ButtonPressTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        gFrames = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = SpinUntilPressed;
        wc.lpszClassName = "SpinTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(WS_EX_MDICHILD, "SpinTest", "Spin Test", WS_CHILD | WS_VISIBLE | WS_CAPTION, 30, 40,
                                  120, 100, TheHost().ClientWindow(), nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        while (win32::PendingMouseSamples() > 0) Button();
        TheHost().Reset();
    }
    bool Run(const std::string& text) {
        ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out_);
        return runner.RunTextCapturingFailure(text, "s", &failure_);
    }

    HWND window_ = nullptr;
    std::ostringstream out_;
    std::string failure_;
};

// The click's own samples are taken first; the spin then turns as many
// frames as the directive lets looks pass, and the script goes on.
TEST_F(ButtonPressTest, AClickThatSpinsUntilAPressEndsAtTheQueuedPress) {
    for (int after : {0, 1, 12}) {
        SCOPED_TRACE(after);
        gFrames = 0;
        ASSERT_TRUE(Run("@press-at-button-poll " + std::to_string(after) + "\n@click \"Spin Test\" 10 20\n"))
            << failure_;
        EXPECT_EQ(gFrames, after);
        EXPECT_EQ(win32::PendingMouseSamples(), 0u);
        EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000) << "the press was let go";
    }
    ASSERT_TRUE(Run("@press-at-button-poll\n"));
    EXPECT_EQ(TheHost().Toolbox().buttonLooksBeforePress, 0);
}

// The press comes once, where the mouse is, after every queued sample; looks
// through StillDown or GetMouse neither take it nor count.
TEST_F(ButtonPressTest, ThePressComesOnceAfterTheQueuedSamples) {
    win32::QueueMouseSamples({{5, 6, false, false}, {7, 8, false, false}});
    TheHost().Toolbox().buttonLooksBeforePress = 1;
    EXPECT_EQ(Button(), 0);  // the queued samples
    EXPECT_EQ(Button(), 0);
    EXPECT_EQ(StillDown(), 0);
    EXPECT_EQ(Button(), 0);  // the look let pass
    EXPECT_EQ(Button(), 1);
    EXPECT_EQ(win32::CursorPosition().x, 7);
    EXPECT_EQ(win32::CursorPosition().y, 8);
    EXPECT_EQ(StillDown(), 0);  // let go
    EXPECT_EQ(Button(), 0);
    EXPECT_EQ(TheHost().Toolbox().buttonLooksBeforePress, -1);
}

TEST_F(ButtonPressTest, MalformedCountsAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"@press-at-button-poll -1", "bad count \"-1\""},
        {"@press-at-button-poll many", "bad count \"many\""},
        {"@press-at-button-poll 1 2", "too many words"},
    };
    for (const auto& [line, problem] : cases) {
        SCOPED_TRACE(line);
        failure_.clear();
        EXPECT_FALSE(Run(line + "\n"));
        EXPECT_NE(failure_.find(problem), std::string::npos) << failure_;
    }
    EXPECT_EQ(TheHost().Toolbox().buttonLooksBeforePress, -1);
}

}  // namespace
