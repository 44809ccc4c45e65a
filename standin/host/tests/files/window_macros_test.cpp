// Plug-in windows kept in an experiment as their recreation macros: saving
// asks each window's plug-in for its macro (message 16), loading defines
// the macro's procedure and runs it, so the window comes back where it was;
// the macro's if, != and return decide what runs.
#include "script.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

using standin::ScriptRunner;
using standin::TheHost;

class WindowMacrosTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    bool Run(ScriptRunner& runner, const std::string& script) {
        std::ostringstream errors;
        std::streambuf* old = std::cerr.rdbuf(errors.rdbuf());
        bool ok = runner.RunText(script, "s");
        std::cerr.rdbuf(old);
        EXPECT_TRUE(ok) << errors.str() << out.str();
        return ok;
    }

    // The test plug-in's windows, by title.
    static HWND WindowNamed(const char* title) {
        for (HWND w = GetTopWindow(TheHost().ClientWindow()); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char text[64];
            GetWindowTextA(w, text, sizeof text);
            if (std::string(text) == title) return w;
        }
        return nullptr;
    }
    static RECT ClientInMdi(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        MapWindowPoints(w, TheHost().ClientWindow(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // The titles of the host's document windows from the front.
    static std::vector<std::string> Stack() {
        std::vector<std::string> titles;
        for (HWND w = GetTopWindow(TheHost().ClientWindow()); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char text[64];
            GetWindowTextA(w, text, sizeof text);
            titles.push_back(text);
        }
        return titles;
    }

    std::ostringstream out;
};

TEST_F(WindowMacrosTest, AnExperimentReopensItsWindowsInTheOrderTheyWereStacked) {
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    // Made in an order that is not their names' (the last made is in front),
    // then the back one brought to the front: the stack, not the order they
    // were made in, is what comes back.
    ASSERT_TRUE(Run(runner, R"(@load testplugin
@map-scratch-drive E
TestWindow zz
TestWindow aa
TestWindow mm
)"));
    ASSERT_EQ(Stack(), (std::vector<std::string>{"mm", "aa", "zz"}));
    ASSERT_TRUE(Run(runner, "@save-experiment \"E:\\\\three.oex\"\n"
                            "@load-experiment \"E:\\\\three.oex\"\n@expect-result 0\n"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"mm", "aa", "zz"}));

    BringWindowToTop(WindowNamed("zz"));
    ASSERT_EQ(Stack(), (std::vector<std::string>{"zz", "mm", "aa"}));
    ASSERT_TRUE(Run(runner, "@save-experiment \"E:\\\\again.oex\"\n"
                            "@load-experiment \"E:\\\\again.oex\"\n@expect-result 0\n"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"zz", "mm", "aa"}));
}

TEST_F(WindowMacrosTest, AWindowKeptBySavingComesBackWhenTheExperimentIsLoaded) {
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    ASSERT_TRUE(Run(runner, R"(@load testplugin
@map-scratch-drive E
Make/N=3 kept
TestWindow W1
MoveWindow 36,47,144,128
TestWindow Other
@save-experiment "E:\\windows.oex"
)"));
    // Saving asked for each window's macro and kept it under its name.
    const auto& macros = TheHost().Windows().recreationMacros;
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros.at("W1").rfind("Window W1() : TestGraph\r", 0), 0u) << macros.at("W1");
    EXPECT_NE(macros.at("W1").find("\tMoveWindow 36,47,144,128 \r"), std::string::npos) << macros.at("W1");
    ASSERT_NE(WindowNamed("W1"), nullptr);

    TheHost().ClearHistory();
    ASSERT_TRUE(Run(runner, "@load-experiment \"E:\\\\windows.oex\"\n@expect-result 0\n"));
    // The plug-in closed its windows for the new experiment; the macros made
    // them again, W1 where it was.
    HWND w1 = WindowNamed("W1");
    ASSERT_NE(w1, nullptr);
    ASSERT_NE(WindowNamed("Other"), nullptr);
    RECT r = ClientInMdi(w1);
    EXPECT_EQ(r.left, 48);
    EXPECT_EQ(r.top, 36);
    EXPECT_EQ(r.right, 192);
    EXPECT_EQ(r.bottom, 144);
    auto history = TheHost().HistoryLines();
    EXPECT_NE(std::find(history.begin(), history.end(), "W1 rebuilt"), history.end());
    EXPECT_NE(std::find(history.begin(), history.end(), "Other rebuilt"), history.end());
    // The line after the macro's return never ran.
    EXPECT_EQ(std::find(history.begin(), history.end(), "after return"), history.end());
    // The procedures are there to be run again.
    EXPECT_TRUE(TheHost().FindUserFunction("W1") != nullptr);
    EXPECT_TRUE(standin::win32::MessageBoxes().empty());
}

// A window whose content lies left of or above the client area (negative
// pixels) is placed at the pixel its points name and comes back there from
// the experiment: the points round to the nearest pixel on either side of
// zero, so saving and loading again keeps the macro's rectangle as it was.
TEST_F(WindowMacrosTest, AWindowLeftOfOrAboveTheClientComesBackToTheSamePixels) {
    struct Case {
        const char* points;  // MoveWindow's left, top, right, bottom
        RECT pixels;         // the content in the client area
    } cases[] = {
        {"-2.25,5,298.5,202.25", {-3, -20, 398, 243}},
        {"-2250,-10,-1500,95", {-3000, -40, -2000, 100}},
        {"-0.75,19.25,150,95", {-1, -1, 200, 100}},
        {"0.75,21.5,300,200", {1, 2, 400, 240}},
    };
    for (const Case& c : cases) {
        TheHost().Reset();
        ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
        ASSERT_TRUE(Run(runner, std::string("@load testplugin\n@map-scratch-drive E\nMake/N=3 kept\n"
                                            "TestWindow W1\nMoveWindow ") +
                                    c.points + "\n@save-experiment \"E:\\\\w.oex\"\n"));
        const std::string line = std::string("\tMoveWindow ") + c.points + " \r";
        EXPECT_NE(TheHost().Windows().recreationMacros.at("W1").find(line), std::string::npos)
            << c.points << ": " << TheHost().Windows().recreationMacros.at("W1");
        ASSERT_TRUE(Run(runner, "@load-experiment \"E:\\\\w.oex\"\n@expect-result 0\n"
                                "@save-experiment \"E:\\\\again.oex\"\n"));
        HWND w1 = WindowNamed("W1");
        ASSERT_NE(w1, nullptr);
        RECT r = ClientInMdi(w1);
        EXPECT_EQ(r.left, c.pixels.left) << c.points;
        EXPECT_EQ(r.top, c.pixels.top) << c.points;
        EXPECT_EQ(r.right, c.pixels.right) << c.points;
        EXPECT_EQ(r.bottom, c.pixels.bottom) << c.points;
        EXPECT_NE(TheHost().Windows().recreationMacros.at("W1").find(line), std::string::npos)
            << c.points << " after loading: " << TheHost().Windows().recreationMacros.at("W1");
    }
}

TEST_F(WindowMacrosTest, WithoutThePlugInTheMacroAlertsAndReturns) {
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    ASSERT_TRUE(Run(runner, R"(@load testplugin
@map-scratch-drive E
TestWindow W1
@save-experiment "E:\\alone.oex"
@unload testplugin
@answer-message-box ok
@load-experiment "E:\\alone.oex"
@expect-result 0
)"));
    auto boxes = standin::win32::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The test plug-in must be loaded");
    EXPECT_TRUE(boxes[0].scripted);
    auto history = TheHost().HistoryLines();
    EXPECT_EQ(std::find(history.begin(), history.end(), "W1 rebuilt"), history.end());
    EXPECT_EQ(WindowNamed("W1"), nullptr);
}

TEST_F(WindowMacrosTest, AWindowOfNoPlugInIsNotAsked) {
    // An MDI child the host made for itself has no plug-in behind it.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefMDIChildProcA;
    wc.lpszClassName = "HostOwn";
    RegisterClassA(&wc);
    ASSERT_NE(CreateWindowExA(WS_EX_MDICHILD, "HostOwn", "mine", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                              TheHost().ClientWindow(), nullptr, nullptr, nullptr),
              nullptr);
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    ASSERT_TRUE(Run(runner, "@load testplugin\n@map-scratch-drive E\n@save-experiment \"E:\\\\x.oex\"\n"));
    EXPECT_TRUE(TheHost().Windows().recreationMacros.empty());
}

}  // namespace
