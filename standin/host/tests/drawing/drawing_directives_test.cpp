// The runner's drawing directives: @snapshot writes PNG files that outside
// readers (Pillow, pngcheck) accept with the pixels drawn; @key-down,
// @key-up, @mouse and @click script the keyboard and mouse; every one refuses
// malformed arguments with a line naming the problem.
#include "script.h"

#include <standin/host_drawing.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

using standin::ScriptRunner;
using standin::TheHost;
namespace win32 = standin::win32;

// Runs a shell command and returns what it printed. Error output is merged in, so a failing check
// can show the reason. status is what pclose gives, a wait status that is 0 only for a normal exit
// with code 0, or -1 when the pipe could not be opened.
std::string RunProgram(const std::string& command, int& status) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return {};
    }
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose waits for the program to end, and by then the loop has read the output to its end, so
    // the program cannot block on a full pipe.
    status = pclose(pipe);
    return output;
}

class DrawingDirectivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        std::string pattern = ::testing::TempDir() + "snapshots_XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the string's own buffer, and the folder's
        // real name can be taken from pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SnapshotTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(WS_EX_MDICHILD, "SnapshotTest", "Snapshot Test", WS_CHILD | WS_VISIBLE | WS_CAPTION,
                                  30, 40, 120, 100, TheHost().ClientWindow(), nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        TheHost().Reset();
        // With an error_code, remove_all reports a failure instead of throwing, so a leftover
        // folder cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Each call has a new runner, but keys, mouse samples and windows belong to the host and last
    // from one call to the next until Reset. Relative snapshot names are placed under folder_.
    bool Run(const std::string& text) {
        ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out_);
        runner.snapshotDirectory = folder_;
        return runner.RunTextCapturingFailure(text, "s", &failure_);
    }

    std::string folder_;
    HWND window_ = nullptr;
    std::ostringstream out_;
    std::string failure_;
};

TEST_F(DrawingDirectivesTest, ASnapshotIsAPngThatPillowAndPngcheckRead) {
    SetPort(GetWindowPtrFromHWND(window_));
    RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    RGBForeColor(&red);
    HostRect r{0, 0, 10, 20};  // 20 wide, 10 high
    PaintRect(&r);
    RGBForeColor(&blue);
    // The pen hangs to the right of and below its point. Going from (0, 30) to (9, 30) with a 2 by
    // 2 pen thus covers x 0 to 10 and y 30 to 31: (10, 31) is blue and (11, 31) is still white.
    PenSize(2, 2);
    MoveTo(0, 30);
    Line(9, 0);
    // The first snapshot finds the window by its title, the second takes the whole screen. Nothing
    // in the test makes the folder sub, so the directive has to create it.
    ASSERT_TRUE(Run("@snapshot \"Snapshot Test\" plot.png\n@snapshot screen sub/screen.png\n")) << failure_;
    RECT client{};
    GetClientRect(window_, &client);
    std::string png = folder_ + "/plot.png";
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_NE(out_.str().find("[snapshot] Snapshot Test -> " + png), std::string::npos) << out_.str();
    int status = 0;
    std::string check = RunProgram("pngcheck -q " + png, status);
    EXPECT_EQ(status, 0) << check;
    // The points sit on both sides of each edge. The rectangle's right and bottom are exclusive,
    // so (19, 9) is its last red pixel, while (20, 0) and (0, 10) are already white.
    std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]).convert('RGB')\n"
        "print(im.size[0], im.size[1])\n"
        "for p in [(0, 0), (19, 9), (20, 0), (0, 10), (0, 30), (10, 31), (11, 31)]:\n"
        "    print(*im.getpixel(p))\n";
    // Written to a file because a script of several lines with quotes in it would be awkward to
    // pass through the shell.
    std::string py = folder_ + "/check.py";
    FILE* f = fopen(py.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(script.c_str(), f);
    fclose(f);
    std::string seen = RunProgram("/usr/bin/python3 " + py + " " + png, status);
    ASSERT_EQ(status, 0) << seen;
    std::ostringstream expected;
    // The picture must have the size of the client area, without the caption and frame.
    expected << client.right << " " << client.bottom << "\n"
             << "255 0 0\n255 0 0\n255 255 255\n255 255 255\n0 0 255\n0 0 255\n255 255 255\n";
    EXPECT_EQ(seen, expected.str());
    std::string screen = folder_ + "/sub/screen.png";
    std::string size = RunProgram("/usr/bin/python3 -c \"from PIL import Image; print(*Image.open('" + screen +
                                      "').size)\"",
                                  status);
    EXPECT_EQ(size, "1024 768\n");
    RunProgram("pngcheck -q " + screen, status);
    EXPECT_EQ(status, 0);
}

TEST_F(DrawingDirectivesTest, KeysAndMouseSamplesAreScripted) {
    ASSERT_TRUE(Run("@key-down VK_SHIFT\n@key-down a\n@key-up a\n@mouse 10 20 down\n@mouse 15 20\n@mouse 30 20 up\n"))
        << failure_;
    // The high bit says that the key is down now. The letter a is checked as 'A' because the
    // virtual-key codes of letters are their capitals.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState('A') & 0x8000);
    // The low bit of GetAsyncKeyState says that the key was pressed since the last such call, so
    // it is set although the key is up again.
    EXPECT_TRUE(GetAsyncKeyState('A') & 1);  // it went down meanwhile
    auto samples = win32::QueuedMouseSamples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_TRUE(samples[0].left);
    EXPECT_TRUE(samples[1].left);  // no word: the button stays down
    EXPECT_EQ(samples[1].x, 15);
    EXPECT_FALSE(samples[2].left);
    // 0x11 is the code of VK_CONTROL: the key pressed by number is released by name, so both
    // spellings must lead to the same key.
    EXPECT_TRUE(Run("@key-down 0x11\n@key-up VK_CONTROL\n"));
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

// What a clicked window saw: its button messages with their points, and the
// mouse samples left for it to read while it had the button down.
struct ButtonMessage {
    UINT message;
    int x, y;
    size_t samplesLeft;
};
// A static list, as the window procedure has no access to the fixture. A test clears it before
// use.
std::vector<ButtonMessage>& ButtonMessages() {
    static std::vector<ButtonMessage> seen;
    return seen;
}
LRESULT CALLBACK RecordButtons(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are signed 16-bit halves of lParam, and the casts to short keep a point left
    // of or above the client area negative. The samples are only counted, not taken, so the test
    // can still look at them afterwards.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        ButtonMessages().push_back({message, short(LOWORD(lParam)), short(HIWORD(lParam)), win32::PendingMouseSamples()});
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DrawingDirectivesTest, AClickIsTheMouseDownAndUpAtTheWindowsPoint) {
    // Replaces the window's procedure, which was DefWindowProcA; RecordButtons still passes every
    // message on to it.
    SetWindowLongA(window_, GWL_WNDPROC, LONG(reinterpret_cast<uintptr_t>(&RecordButtons)));
    ButtonMessages().clear();
    ASSERT_TRUE(Run("@click \"Snapshot Test\" 12 34\n")) << failure_;
    const auto& seen = ButtonMessages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(seen[1].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(seen[0].x, 12);
    EXPECT_EQ(seen[0].y, 34);
    EXPECT_EQ(seen[0].samplesLeft, 2u) << "the window reads the mouse down, then up, where it was clicked";
    auto samples = win32::QueuedMouseSamples();
    ASSERT_EQ(samples.size(), 2u);
    // The messages carry the point in client coordinates, but the queued samples are in screen
    // coordinates, so (12, 34) is converted before the two are compared.
    POINT screen = {12, 34};
    ClientToScreen(window_, &screen);
    EXPECT_EQ(samples[0].x, screen.x);
    EXPECT_EQ(samples[0].y, screen.y);
    EXPECT_TRUE(samples[0].left);
    EXPECT_FALSE(samples[1].left);
    EXPECT_EQ(samples[1].x, screen.x);
}

TEST_F(DrawingDirectivesTest, MalformedArgumentsAreRefusedWithTheProblemNamed) {
    // Leaves one sample in the queue and one file on disk, so that the end of the test can show
    // that the refused lines neither added to them nor removed them.
    ASSERT_TRUE(Run("@mouse 1 2 down\n@snapshot screen kept.png\n"));
    struct {
        const char* line;
        const char* problem;
    } const refusals[] = {
        {"@key-down VK_NOSUCH", "unknown key VK_NOSUCH"},
        {"@key-up", "usage: @key-up KEY"},
        {"@key-down 300", "unknown key 300"},
        {"@mouse 10", "missing coordinate"},
        {"@mouse ten 20", "bad X coordinate \"ten\""},
        {"@mouse 10 20 sideways", "expected down or up, got \"sideways\""},
        {"@mouse 10 20 down up", "too many words"},
        {"@click \"Snapshot Test\" 10", "missing words"},
        {"@click \"No Such Window\" 1 2", "no window titled or named \"No Such Window\""},
        {"@click \"Snapshot Test\" 1 two", "bad Y coordinate \"two\""},
        {"@snapshot \"No Such Window\" x.png", "no window titled or named \"No Such Window\""},
        {"@snapshot screen picture.bmp", "must end in .png"},
        {"@snapshot screen", "usage: @snapshot"},
        {"@snapshot screen /proc/no-such-folder/x.png", "cannot write /proc/no-such-folder/x.png"},
    };
    for (const auto& r : refusals) {
        EXPECT_FALSE(Run(std::string(r.line) + "\n")) << r.line;
        EXPECT_NE(failure_.find(r.problem), std::string::npos) << r.line << "\n" << failure_;
        EXPECT_NE(failure_.find("s:1: "), std::string::npos) << failure_;
    }
    // Nothing else was lost: the sample queued before and the snapshot taken.
    EXPECT_EQ(win32::QueuedMouseSamples().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/kept.png"));
}

}  // namespace
