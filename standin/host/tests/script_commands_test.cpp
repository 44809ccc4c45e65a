// Scripts that mix host commands with directives: commands run through the
// command language, a failing command must be expected on the next line,
// and the directives for drives, paths, menus, idle time, dumps and checks.
#include "script.h"

#include <standin/win32_gdi.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <standin/testing/scratch_drive.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using standin::ScriptRunner;
using standin::TheHost;

class ScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    // Runs the text; what the runner printed goes to out_, what it reported
    // as the failure to failure_.
    bool Run(const std::string& text) {
        // The runner is new for each call but the host is not, so plug-ins, waves and variables of
        // an earlier Run in the same test are still there.
        ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out_);
        return runner.RunTextCapturingFailure(text, "s", &failure_);
    }
    // Gathers the output of all the runs in a test, since nothing empties it between them.
    std::ostringstream out_;
    std::string failure_;
};

TEST_F(ScriptCommandsTest, CommandsRunAndTheirValuesAreChecked) {
    // p is the point number, so three points give 0, 1.5 and 3. An expectation may follow a
    // command as well as a directive, and /B without a value is read as 1.
    EXPECT_TRUE(Run(R"(@load testplugin
Make/N=3/D w = p * 1.5; Variable/G n = numpnts(w)
String/G s = TestText("x")
Display w
@expect-result 0
@expect-wave w 0 1.5 3
@expect-variable n 3
@expect-variable s "<x>"
@expect-command "Display w"
TestOp/A=3/B "s", w, {1,2,3}, (4,5), [6,7]
@expect-history "TestOp A=3 B=1 text=\"s\" wave=w {1,2,3} (4,5) [6,7]"
@dump-variables
@dump-waves
)")) << failure_;
    EXPECT_NE(out_.str().find("> Display w\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("root:n = 3\nroot:s = \"<x>\"\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("root:w (float64, 3) = {0, 1.5, 3}\n  x: start 0, delta 1\n"), std::string::npos) << out_.str();
}

// What a user checks of a loaded wave without saving an experiment: complex
// points whole, and the scaling and units of each dimension and of the data.
TEST_F(ScriptCommandsTest, DumpedWavesShowComplexPointsWholeAndTheirScalingAndUnits) {
    namespace num_type = standin::num_type;
    // Six numbers make three complex points, real part first. The int16 type drops the fraction of
    // 0.5, so the middle point shows as (0, 0).
    standin::Wave& sound = standin::MakeWave("sound", {1, -2, 0.5, 0, -3, 4}, num_type::kInt16 | num_type::kComplex);
    // The step comes before the start: 1 / 8000 = 0.000125, starting at 0.25.
    sound.SetScaling(0, 1.0 / 8000, 0.25);
    sound.SetUnits(0, "s");
    // The leading colon names the current folder, here the root, and the sizes count complex
    // points: 1 by 3 takes six numbers.
    standin::Wave& grid = standin::MakeWave(":grid", {1.5, 2, -1, 0, 7, 8}, num_type::kFloat32 | num_type::kComplex,
                                            {1, 3});
    grid.SetScaling(1, -0.5, 10);
    grid.SetUnits(1, "mm");
    // Dimension -1 stands for the data themselves, not for an axis.
    grid.SetUnits(-1, "V");
    // The top of the range is given first, while the dump prints it from bottom to top.
    grid.SetFullScale(5, -5);
    TheHost().RootFolder().AddChild("data");
    standin::Wave& names = standin::MakeTextWave("root:data:names", {"a", "b c"});
    names.SetUnits(-1, "label");
    standin::MakeWave("root:data:empty", standin::num_type::kFloat64, {0});
    ASSERT_TRUE(Run("@dump-waves\n")) << failure_;
    // Units and full scale are printed just where they were set, and the data part is left out
    // when it has neither. The root's own waves come before those of its child folder.
    EXPECT_EQ(out_.str(),
              "root:sound (int16 complex, 3) = {(1, -2), (0, 0), (-3, 4)}\n"
              "  x: start 0.25, delta 0.000125, units \"s\"\n"
              "root:grid (float32 complex, 1x3) = {(1.5, 2), (-1, 0), (7, 8)}\n"
              "  x: start 0, delta 1; y: start 10, delta -0.5, units \"mm\"; data: units \"V\", full scale -5 to 5\n"
              "root:data:names (text, 2) = {\"a\", \"b c\"}\n"
              "  x: start 0, delta 1; data: units \"label\"\n"
              "root:data:empty (float64, 0) = {}\n"
              "  x: start 0, delta 1\n");
}

TEST_F(ScriptCommandsTest, AFailingCommandMustBeExpectedOnTheNextLine) {
    // Comments and blank lines may stand between a failing command and its expectation. Either the
    // number or the text is enough to settle it, and after the number the text can still be
    // checked.
    EXPECT_TRUE(Run("@load testplugin\nMake w; TestHold w\nKillWaves w\n# why\n\n@expect-result 733\n"
                    "@expect-text \"The wave is in use by a plug-in.\"\nTestOp/C\n@expect-text \"Bad flag.\"\n"))
        << failure_;
    EXPECT_NE(out_.str().find("  expected error 733: The wave is in use by a plug-in.\n"), std::string::npos);

    // A command that shares its line with others is quoted in the message, as the line number
    // alone would not tell which one failed. When an expectation is not met, the line named is the
    // expectation's, not the command's.
    struct Case {
        const char* script;
        const char* failure;
    } cases[] = {
        {"Variable a\nFrobnicate a\nVariable b\n",
         "s:2: the command failed with error 704: Unknown operation.\n  in: Frobnicate a\n"},
        {"Variable a; Frobnicate a\n",
         "s:1: the command failed with error 704: Unknown operation. (in \"Frobnicate a\")\n"},
        {"Variable a\nFrobnicate a\n",  // the script's end
         "s:2: the command failed with error 704: Unknown operation.\n"},
        {"Frobnicate a\n@expect-result 5\n", "s:2: expected result 5, got 704\n"},
        {"Variable a = 2\n@expect-variable a 3\n", "s:2: expected a 3, got 2\n"},
        {"Make/N=2 w\n@expect-wave w 0\n", "s:2: wave w holds (float32, 2) = {0, 0}\n"},
        {"@expect-command \"Edit w\"\n", "s:1: no command \"Edit w\" was recorded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Several cases declare a again, so each needs an empty host.
        TheHost().Reset();
        EXPECT_FALSE(Run(c.script));
        // Searching backwards from position 0 can match only at the start, so this compares a
        // prefix and leaves open what the report adds after it.
        EXPECT_EQ(failure_.rfind(c.failure, 0), 0u) << failure_;
    }
}

TEST_F(ScriptCommandsTest, MenusAreListedAndChosen) {
    // An item can be named by menu id and number or by the titles leading to it. The plug-in's
    // first item in menu 50 is number 3 there, yet it is told its own resource menu and item. Its
    // MENU 100 and 101 likewise became 300 and 301 in the host.
    EXPECT_TRUE(Run(R"(@load testplugin
@menus
@menu 50 3
@expect-history "TestMenu menu 50 item 3: resource menu 0 item 1"
@menu "Load Waves" "Test Load B..."
@expect-history "TestMenu menu 50 item 4: resource menu 0 item 2"
@menu Misc Test Ports COM2
@expect-history "TestMenu menu 301 item 2: resource menu 101 item 2"
@menu Misc Test Last
@expect-result 0
)")) << failure_;
    EXPECT_NE(out_.str().find("menu 300 \"Test\" (testplugin MENU 100)\n  1 First\n  2 (disabled) Second\n"
                              "  3 Ports -> menu 301\n  4 ----\n  5 Last\n"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("  3 Test Load A... [testplugin]\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("[testplugin] menu 300 item 5 result 0\n"), std::string::npos) << out_.str();

    // This and the next two runs rely on the plug-in loaded by the first one, which is also why
    // loading it again is refused.
    EXPECT_FALSE(Run("@menu Misc Test Second\n"));
    EXPECT_EQ(failure_.rfind("s:1: menu 300 item 2 is disabled", 0), 0u) << failure_;
    EXPECT_FALSE(Run("@menu Misc Nothing\n"));
    EXPECT_EQ(failure_.rfind("s:1: menu 8 has no item Nothing", 0), 0u) << failure_;
    EXPECT_FALSE(Run("@load testplugin\n"));
    EXPECT_EQ(failure_.rfind("s:1: testplugin is loaded already", 0), 0u) << failure_;
}

TEST_F(ScriptCommandsTest, DrivesPathsIdleAndTheFunctionPath) {
    standin::testing::ScratchDrive scratch('Z');
    std::filesystem::path dir = scratch.Native("drive");
    std::filesystem::create_directories(dir / "data");
    // Three idles make the plug-in answer 3 to the message sent next. The same function is then
    // called once through messages and once by the automatic choice, so r and q can be compared
    // below.
    EXPECT_TRUE(Run("@map-drive D " + dir.string() + "\n@path data D:\\data\n" +
                    "@load testplugin\n@idle 3\n@send testplugin 9\n@expect-result 3\n"
                    "@function-path message\nMake w\nVariable/G r = testfn(w, 1, 2)\n@function-path auto\n"
                    "Variable/G q = testfn(w, 1, 2)\n"))
        << failure_;
    ASSERT_NE(TheHost().Files().FindSymbolicPath("data"), nullptr);
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("r")->real, TheHost().CurrentFolder().FindVariable("q")->real);

    EXPECT_FALSE(Run("@map-drive D " + (dir / "missing").string() + "\n"));
    EXPECT_EQ(failure_.rfind("s:1: no directory ", 0), 0u) << failure_;
    EXPECT_FALSE(Run("@path nowhere Q:\\nothing\n"));
    EXPECT_EQ(failure_.rfind("s:1: symbolic path nowhere: error", 0), 0u) << failure_;
}

// What the idle test's window was sent, in order.
std::vector<UINT> gIdleWindowMessages;

LRESULT CALLBACK IdleTestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Windows sends a new window many other messages; keeping these two makes the exact order
    // comparable.
    if (message == WM_PAINT || message == WM_USER) gIdleWindowMessages.push_back(message);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint marks the window as painted. Without it the paint would stay pending and
        // WM_PAINT would come again and again.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(ScriptCommandsTest, IdleDispatchesWaitingMessagesAndPaintsAsTheMainLoopDoes) {
    gIdleWindowMessages.clear();
    WNDCLASSA c{};
    c.lpfnWndProc = IdleTestWindowProc;
    c.lpszClassName = "IdleTest";
    RegisterClassA(&c);
    HWND window = CreateWindowExA(0, "IdleTest", "idle", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, TheHost().ClientWindow(),
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Gets the new window's first paint over with, so that the record cleared next holds just what
    // the idle step dispatches.
    UpdateWindow(window);
    gIdleWindowMessages.clear();
    // The paint is asked for before the message is posted, yet it arrives second: WM_PAINT is held
    // back until no posted message is waiting.
    InvalidateRect(window, nullptr, TRUE);
    PostMessageA(window, WM_USER, 0, 0);
    ASSERT_TRUE(standin::win32::PaintPending(window));

    EXPECT_TRUE(Run("@idle\n")) << failure_;
    EXPECT_EQ(gIdleWindowMessages, (std::vector<UINT>{WM_USER, WM_PAINT}));
    EXPECT_FALSE(standin::win32::PaintPending(window));
    // With nothing left to paint or dispatch, two more idles add nothing to the record.
    EXPECT_TRUE(Run("@idle 2\n")) << failure_;
    EXPECT_EQ(gIdleWindowMessages.size(), 2u);
}

TEST_F(ScriptCommandsTest, AFailingCommandFailsTheProgramAndNamesItsLine) {
    standin::testing::ScratchDrive scratch('Z');
    std::string path = scratch.Native("failing_command.orvik");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the program reads it. The parenthesis left open makes the third line fail.
    std::ofstream(path) << "Variable a = 1\n@expect-variable a 1\nMake/N=(2 w\n";
    std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_TEST_PLUGIN_DIR + " " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    EXPECT_NE(pclose(pipe), 0);
    EXPECT_NE(output.find(path + ":3: the command failed with error"), std::string::npos) << output;
}

}  // namespace
