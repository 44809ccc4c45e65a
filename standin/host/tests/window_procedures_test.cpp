// Window procedures in the host's command language: `Window NAME() : KIND`
// ... `End` defines, `NAME()` runs; if/endif with "!=", return, DoAlert
// answered from the message-box answers, the quiet operations, and
// MoveWindow placing the front MDI child from points.
#include "script.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

using standin::TheHost;
namespace win32 = standin::win32;

// Every test shares the one host that TheHost() returns, so it is reset both before and after each
// test; otherwise variables, history lines or procedures could pass from one test to the next.
class WindowProceduresTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    // The lines of a command text are separated by \r. Only the error code is kept here, 0 for
    // success; a test that also checks the failing line has to call Execute itself.
    static int32_t Run(const std::string& text) { return TheHost().Execute(text).code; }
    static std::vector<std::string> History() { return TheHost().HistoryLines(); }
    // A missing variable reads as -999, which no test expects, so the comparison fails instead of
    // a null pointer being followed.
    static double Number(const char* name) {
        standin::Variable* v = TheHost().CurrentFolder().FindVariable(name);
        return v ? v->real : -999;
    }
};

TEST_F(WindowProceduresTest, AProcedureIsDefinedByItsTextAndRunByItsName) {
    // The body mixes comment lines, a blank line, two commands on one line and a trailing comment,
    // and all of them have to pass for the later call to return 0.
    const char* macro =
        "Window Plot0() : SurfacePlot\r"
        "\t// PC \r"
        "\tPauseUpdate; Silent 1\t// Building window...\r"
        "\r"
        "\tif (exists(\"CreateVelmar\") !=4)\r"  // no plug-in brings it here
        "\t\tPrint \"no plug-in\"\r"
        "\tendif\r"
        "\tPrint \"built\"\r"
        "End\r";
    EXPECT_EQ(Run(macro), 0);
    // Defining runs nothing.
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(Run("Plot0()"), 0);
    EXPECT_EQ(History(), (std::vector<std::string>{"no plug-in", "built"}));
    // A second definition of the name replaces the first.
    EXPECT_EQ(Run("Window Plot0()\rPrint \"second\"\rEnd"), 0);
    // Without this the history would still hold the two lines of the first definition, and the
    // comparison could not show that only the new body ran.
    TheHost().ClearHistory();
    EXPECT_EQ(Run("Plot0()"), 0);
    EXPECT_EQ(History(), std::vector<std::string>{"second"});
}

TEST_F(WindowProceduresTest, IfRunsItsLinesOnlyWhenTheConditionHoldsAndIfsNest) {
    struct Case {
        const char* text;
        std::vector<std::string> printed;
    };
    // In the fifth case the inner endif must close only the inner if: were it to close the outer
    // one, "outer" would be printed. NaN counts as false in a condition. In the last case the sum
    // is taken before the comparison, (1 + 2) != 3, giving 0; the other grouping, 1 + (2 != 3),
    // would give 2.
    const Case cases[] = {
        {"if (1 != 2)\rPrint \"a\"\rendif\rPrint \"b\"", {"a", "b"}},
        {"if (2 != 2)\rPrint \"a\"\rendif\rPrint \"b\"", {"b"}},
        {"if (\"x\" != \"y\")\rPrint \"texts differ\"\rendif", {"texts differ"}},
        {"if (\"x\" != \"x\")\rPrint \"never\"\rendif", {}},
        {"if 0\rif 1\rPrint \"inner\"\rendif\rPrint \"outer\"\rendif\rPrint \"after\"", {"after"}},
        {"if 1\rif 0\rPrint \"inner\"\rendif\rPrint \"outer\"\rendif", {"outer"}},
        {"Variable v = NaN\rif (v)\rPrint \"NaN is true\"\rendif", {}},
        {"Print 3 != 3, 3 != 4, 1 + 2 != 3", {"0  1  0"}},
    };
    for (const Case& c : cases) {
        TheHost().Reset();
        EXPECT_EQ(Run(c.text), 0) << c.text;
        EXPECT_EQ(History(), c.printed) << c.text;
    }
}

TEST_F(WindowProceduresTest, ReturnEndsTheProcedureButNotItsCaller) {
    // The return sits inside an open if block, so it has to leave both the block and the
    // procedure.
    EXPECT_EQ(Run("Window P()\r\tPrint \"one\"\r\tif 1\r\t\treturn\r\tendif\r\tPrint \"two\"\rEnd"), 0);
    EXPECT_EQ(Run("P()\rPrint \"after the call\""), 0);
    EXPECT_EQ(History(), (std::vector<std::string>{"one", "after the call"}));
}

TEST_F(WindowProceduresTest, MisplacedBlockLinesFailWithTheirOwnCodes) {
    struct Case {
        const char* text;
        int32_t code;
        int line;
    };
    // Lines count from 1. An unclosed block is reported at the line that opens it, not where the
    // text ends: the second case gives 2, the line of its if. A false condition does not excuse a
    // missing endif, as the third case shows.
    const Case cases[] = {
        {"Window W()\rPrint 1", 722, 1},
        {"Print 1\rif 1\rPrint 2", 723, 2},
        {"if 0\rPrint 2", 723, 1},
        {"endif", 724, 1},
        {"End", 725, 1},
        {"Window W(\rEnd", 710, 1},
        {"Window W() : 3\rEnd", 59, 1},
        {"if (1 != \"a\")\rendif", 24, 1},
        {"if \"a\"\rendif", 702, 1},
        {"Print 1 !", 713, 1},
        {"Undefined()", 705, 1},
    };
    for (const Case& c : cases) {
        standin::CommandOutcome outcome = TheHost().Execute(c.text);
        EXPECT_EQ(outcome.code, c.code) << c.text;
        EXPECT_EQ(outcome.line, c.line) << c.text;
    }
    EXPECT_EQ(TheHost().ErrorText(nullptr, 722), "The procedure has no End.");
}

TEST_F(WindowProceduresTest, DoAlertIsAnsweredFromTheMessageBoxAnswersIntoVFlag) {
    struct Case {
        int kind;
        int answer;  // 0: none queued
        double flag;
        UINT type;
    };
    // V_flag is 1 for OK or Yes, 2 for No and 3 for Cancel. With no answer queued, the Yes/No box
    // yields 2 and the Yes/No/Cancel box 3, the last button of each.
    const Case cases[] = {
        {0, IDOK, 1, MB_OK}, {1, IDYES, 1, MB_YESNO}, {1, IDNO, 2, MB_YESNO},
        {2, IDCANCEL, 3, MB_YESNOCANCEL}, {2, 0, 3, MB_YESNOCANCEL}, {1, 0, 2, MB_YESNO},
    };
    for (const Case& c : cases) {
        TheHost().Reset();
        if (c.answer) win32::AnswerMessageBox(c.answer);
        EXPECT_EQ(Run("DoAlert " + std::to_string(c.kind) + ", \"Dalvex Qel must be installed\""), 0);
        EXPECT_EQ(Number("V_flag"), c.flag) << c.kind << " " << c.answer;
        auto boxes = win32::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Dalvex Qel must be installed");
        // The low four bits of the type hold the button set; icon and default-button bits are left
        // out of the comparison.
        EXPECT_EQ(boxes[0].type & 0xF, c.type);
        EXPECT_EQ(boxes[0].scripted, c.answer != 0);
    }
    EXPECT_EQ(Run("DoAlert 3, \"x\""), 726);
    EXPECT_EQ(Run("DoAlert 0"), 709);
    // Silent is accepted with or without its number, while PauseUpdate refuses an argument.
    EXPECT_EQ(Run("PauseUpdate; Silent 1; Silent"), 0);
    EXPECT_EQ(Run("PauseUpdate 1"), 713);
}

class MoveWindowTest : public WindowProceduresTest {
protected:
    void SetUp() override {
        WindowProceduresTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefMDIChildProcA;
        wc.lpszClassName = "Child";
        RegisterClassA(&wc);
    }
    HWND Child(bool visible = true) {
        return CreateWindowExA(WS_EX_MDICHILD, "Child", "c",
                               WS_CHILD | WS_CAPTION | WS_THICKFRAME | (visible ? WS_VISIBLE : 0), 0, 0, 100, 100,
                               TheHost().ClientWindow(), nullptr, nullptr, nullptr);
    }
    // The content area without caption and frame, in the coordinates of the host's client window.
    // A RECT is laid out as two POINTs, so both corners are mapped in one call.
    static RECT Client(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        MapWindowPoints(w, TheHost().ClientWindow(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

TEST_F(MoveWindowTest, TheFrontChildsContentGoesWhereThePointsSay) {
    HWND back = Child();
    HWND front = Child();
    // 96 dots per inch: 72 points are 96 pixels; the top and bottom carry
    // 20 points more.
    EXPECT_EQ(Run("MoveWindow 36,47,144,128"), 0);
    // At 96/72 pixels per point, left is 36 * 4/3 = 48 and right 144 * 4/3 = 192; top is (47 - 20)
    // * 4/3 = 36 and bottom (128 - 20) * 4/3 = 144.
    RECT r = Client(front);
    EXPECT_EQ(r.left, 48);
    EXPECT_EQ(r.top, 36);
    EXPECT_EQ(r.right, 192);
    EXPECT_EQ(r.bottom, 144);
    // The window was created at 0, so 4 is the width of its left frame.
    EXPECT_EQ(Client(back).left, 4);  // untouched
    // All zero minimises it.
    EXPECT_EQ(Run("MoveWindow 0,0,0,0"), 0);
    EXPECT_TRUE(IsIconic(front));
    // A minimised window comes back to be placed again.
    EXPECT_EQ(Run("MoveWindow 36,47,144,128"), 0);
    EXPECT_FALSE(IsIconic(front));
    EXPECT_EQ(Client(front).right, 192);
}

TEST_F(MoveWindowTest, MoveWindowNeedsAWindowAndASensibleRectangle) {
    EXPECT_EQ(Run("MoveWindow 10,10,100,100"), 738);
    HWND only = Child(false);  // hidden: not active, yet the front one
    EXPECT_EQ(Run("MoveWindow 36,47,144,128"), 0);
    EXPECT_EQ(Client(only).left, 48);
    EXPECT_FALSE(IsWindowVisible(only));
    // A right edge left of the left one, a bottom equal to the top, and values that are not finite
    // are all refused; only the all-zero form, which minimises, may be empty.
    const char* bad[] = {"MoveWindow 10,10,5,100", "MoveWindow 10,10,100,10", "MoveWindow 10,10,Inf,100",
                         "MoveWindow 10,10,NaN,100"};
    for (const char* text : bad) EXPECT_EQ(Run(text), 739) << text;
    EXPECT_EQ(Run("MoveWindow 10,10,100"), 709);
    EXPECT_EQ(Run("MoveWindow 10,10,100,100,5"), 713);
}

// A script's lines from a procedure's first line to its End (and those of
// an if block) run as one command text.
TEST_F(WindowProceduresTest, AScriptRunsABlockOfLinesAsOneText) {
    // Failures are read from std::cerr, so it is redirected for the run. The old buffer must be
    // put back before err goes out of scope, or std::cerr would point at a destroyed buffer. The
    // name "s" is what the messages start with.
    auto run = [](const std::string& script, std::string& errors) {
        std::ostringstream out, err;
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        standin::ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
        bool ok = runner.RunText(script, "s");
        std::cerr.rdbuf(old);
        errors = err.str();
        return ok;
    };
    std::string errors;
    // With n = 2 the condition n != 2 is false, so the return is skipped and 4 is printed.
    EXPECT_TRUE(run("Variable n = 2\n"
                    "Window Twice() : Note\n"
                    "  # a comment line of the script\n"
                    "  if (n != 2)\n"
                    "    return\n"
                    "  endif\n"
                    "  Print n * 2\n"
                    "End\n"
                    "if 1\n"
                    "  Twice()\n"
                    "endif\n"
                    "@expect-history \"4\"\n",
                    errors))
        << errors;
    EXPECT_FALSE(run("Window Open()\nPrint 1\n", errors));
    EXPECT_NE(errors.find("s:1: the block has no End or endif"), std::string::npos) << errors;
    EXPECT_FALSE(run("if 1\n@clear-history\nendif\n", errors));
    EXPECT_NE(errors.find("s:2: a directive inside a block of command lines"), std::string::npos) << errors;
    // A failing block fails at its first line unless a result is expected.
    EXPECT_FALSE(run("if 1\nPrint nothing\nendif\n", errors));
    EXPECT_NE(errors.find("s:1: the command failed with error 703"), std::string::npos) << errors;
    // The same error 703 passes once the line after the block expects it.
    EXPECT_TRUE(run("if 1\nPrint nothing\nendif\n@expect-result 703\n", errors)) << errors;
}

}  // namespace
