// The script directives that reach a window the way the user does: a key
// pressed over the window that has the focus (F1 asking for help up to the
// parent), the host's clipboard filled as another program fills it, the
// answers to the close question and the font dialog, the close box and a
// window's handle in a message; every malformed line refused with its
// reason and nothing done.
#include "script_failure.h"

#include <standin/win32.h>

#include <orvik/host_record.h>
#include <orvik_host.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

namespace window_directives {

using standin::ScriptRunner;
using standin::TheHost;

// What the windows of the test were sent: message, wParam, the window.
struct KeyMessage {
    UINT message;
    WPARAM wParam;
    HWND window;
    int helpId;  // WM_HELP: the control id of its record
};
std::vector<KeyMessage> gKeyMessage;

LRESULT CALLBACK KeyRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_KEYUP || message == WM_HELP) {
        const int id = message == WM_HELP ? reinterpret_cast<const HELPINFO*>(lParam)->iCtrlId : 0;
        gKeyMessage.push_back({message, wParam, window, id});
        if (message == WM_KEYDOWN) {
            EXPECT_TRUE(GetKeyState(int(wParam)) & 0x8000);
        }
    }
    // The child answers nothing itself: its help goes up.
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<int32_t> gItems;

// The items of the host's Copy (522); the runner's questions for windows by
// name (19) are no concern of the test.
void KeepItems() {
    if (GetRecordMessage() == 522) gItems = {GetRecordItem(0), GetRecordItem(1)};
    SetRecordResult(0);
}

class WindowDirectivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        gKeyMessage.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = KeyRecorder;
        wc.lpszClassName = "Recorded";
        RegisterClassA(&wc);
    }
    void TearDown() override {
        TheHost().Reset();
        gItems.clear();
    }

    // Runs the script; the reason the first failing line gave (empty when
    // none failed).
    std::string Failure(const std::string& script) { return standin::test::ScriptFailure(script, out); }

    std::ostringstream out;
};

TEST_F(WindowDirectivesTest, AKeyPressReachesTheFocusedWindowAndF1AsksItsParentForHelp) {
    HWND parent = CreateWindowExA(0, "Recorded", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "Recorded", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent,
                                 reinterpret_cast<HMENU>(uintptr_t(17)), nullptr, nullptr);
    SetFocus(child);
    EXPECT_EQ(Failure("@key-down VK_SHIFT\n@key-press a\n@key-up VK_SHIFT\n@key-press VK_UP\n@key-press VK_F1\n"), "");
    const std::vector<std::tuple<UINT, WPARAM, HWND>> want = {
        {WM_KEYDOWN, 'A', child}, {WM_CHAR, 'A', child},   {WM_KEYUP, 'A', child},   {WM_KEYDOWN, VK_UP, child},
        {WM_KEYUP, VK_UP, child}, {WM_KEYDOWN, VK_F1, child}, {WM_HELP, 0, child}, {WM_HELP, 0, parent},
        {WM_KEYUP, VK_F1, child}};
    ASSERT_EQ(gKeyMessage.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gKeyMessage[i].message, std::get<0>(want[i]));
        EXPECT_EQ(gKeyMessage[i].wParam, std::get<1>(want[i]));
        EXPECT_EQ(gKeyMessage[i].window, std::get<2>(want[i]));
    }
    EXPECT_EQ(gKeyMessage[6].helpId, 17);
    EXPECT_FALSE(GetKeyState(VK_F1) & 0x8000);

    // Without a focused window the line fails.
    SetFocus(nullptr);
    EXPECT_NE(Failure("@key-press VK_UP\n").find("no window has the focus"), std::string::npos);
    EXPECT_NE(Failure("@key-press VK_NOPE\n").find("unknown key VK_NOPE"), std::string::npos);
}

TEST_F(WindowDirectivesTest, TheClipboardHoldsWhatTheScriptPutsThereOfEachKind) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("clipboard_directive_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "pic.bin", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
    const std::string script = "@clipboard TEXT text \"two\\rlines\"\n@expect-clipboard TEXT 9\n"
                               "@clipboard vlPD hex \"01 000000 0300 0000\"\n@expect-clipboard vlPD 8\n"
                               "@clipboard PICT file pic.bin\n@expect-clipboard PICT 8\n";
    std::ofstream(folder / "s.orvik") << script;
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    EXPECT_TRUE(runner.RunFile((folder / "s.orvik").string())) << out.str();
    const standin::Clipboard& scrap = TheHost().Scrap();
    EXPECT_EQ(scrap.type, kScrapTypePicture);
    EXPECT_EQ(std::string(scrap.data.begin(), scrap.data.end()), std::string("\x89PNG\r\n\x1a\n", 8));
    fs::remove_all(folder);

    EXPECT_EQ(Failure("@clipboard vlPD hex \"0100\"\n"), "");
    EXPECT_EQ(TheHost().Scrap().data, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(Failure("@clipboard empty\n@expect-clipboard empty\n"), "");
    EXPECT_FALSE(TheHost().Scrap().holdsData);

    // Refused lines leave the clipboard as it was.
    const std::pair<const char*, const char*> refused[] = {
        {"@clipboard TEX text \"x\"", "bad clipboard type \"TEX\""},
        {"@clipboard TEXT words \"x\"", "bad form \"words\""},
        {"@clipboard vlPD hex \"012\"", "an odd number of hexadecimal digits (3)"},
        {"@clipboard vlPD hex \"0g\"", "'g' is no hexadecimal digit"},
        {"@clipboard PICT file /no/such/file", "cannot read the file /no/such/file"},
        {"@clipboard TEXT text", "usage: @clipboard"},
        {"@expect-clipboard TEXT", "expected the clipboard to hold TEXT, got nothing"},
    };
    for (const auto& [line, reason] : refused) {
        SCOPED_TRACE(line);
        EXPECT_NE(Failure(std::string(line) + "\n").find(reason), std::string::npos) << Failure(std::string(line) + "\n");
        EXPECT_FALSE(TheHost().Scrap().holdsData);
    }
}

TEST_F(WindowDirectivesTest, CloseAndFontAnswersAreQueuedInOrderAndBadOnesRefused) {
    EXPECT_EQ(Failure("@answer-close keep \"kept\"\n@answer-close discard\n@answer-close 7\n@answer-close cancel\n"),
              "");
    const auto& answers = TheHost().Windows().closeAnswers;
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].answer, 1);
    EXPECT_EQ(answers[0].name, std::optional<std::string>("kept"));
    EXPECT_EQ(answers[1].answer, 3);
    EXPECT_EQ(answers[2].answer, 7);
    EXPECT_EQ(answers[3].answer, 0);
    EXPECT_FALSE(answers[3].name.has_value());

    EXPECT_EQ(Failure("@answer-font \"Arial\" 10.5 bold italic\n@answer-font cancel\n"), "");
    EXPECT_EQ(standin::win32::PendingAnswers(), 2u);
    // The first answers the next font dialog: Arial at 10.5 points, bold
    // and italic.
    char face[LF_FACESIZE] = "";
    LOGFONTA font{};
    CHOOSEFONTA choose{};
    choose.lStructSize = sizeof choose;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS;
    ASSERT_TRUE(ChooseFontA(&choose));
    std::memcpy(face, font.lfFaceName, sizeof face);
    EXPECT_STREQ(face, "Arial");
    EXPECT_EQ(choose.iPointSize, 105);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_TRUE(font.lfItalic);
    EXPECT_FALSE(ChooseFontA(&choose));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    standin::win32::ClearAnswers();

    const std::pair<const char*, const char*> refused[] = {
        {"@answer-close maybe", "bad close answer maybe"},
        {"@answer-close keep name", "the name must be quoted"},
        {"@answer-font Arial 10", "usage: @answer-font"},
        {"@answer-font \"Arial\" 0", "bad point size 0"},
        {"@answer-font \"Arial\" 10 heavy", "bad font style heavy"},
        {"@answer-font fail x", "bad font dialog error x"},
    };
    for (const auto& [line, reason] : refused) {
        SCOPED_TRACE(line);
        EXPECT_NE(Failure(std::string(line) + "\n").find(reason), std::string::npos);
    }
    EXPECT_EQ(TheHost().Windows().closeAnswers.size(), 4u);
    EXPECT_EQ(standin::win32::PendingAnswers(), 0u);
}

TEST_F(WindowDirectivesTest, AWindowItemIsTheHandleOfTheWindowNamedAndTheCloseBoxClosesIt) {
    HWND window = CreateWindowExA(0, "Recorded", "Handled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    // A plug-in of the test's own keeps the items of the message.
    standin::Plugin& self = TheHost().Attach("self", {});
    BindHostRecord(self.record);
    SetMessageEntry(&KeepItems);
    EXPECT_EQ(Failure("@send self 522 window:Handled 7\n"), "");
    EXPECT_EQ(gItems, (std::vector<int32_t>{int32_t(reinterpret_cast<uintptr_t>(window)), 7}));
    gItems.clear();
    EXPECT_NE(Failure("@send self 522 window:Missing 0\n")
                  .find("bad item window:Missing: no window titled or named \"Missing\""),
              std::string::npos);
    EXPECT_TRUE(gItems.empty());
    EXPECT_EQ(Failure("@close-box Handled\n"), "");
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(Failure("@close-box Handled\n").find("no window titled or named \"Handled\""), std::string::npos);
}

}  // namespace window_directives
