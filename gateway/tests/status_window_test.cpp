/*
 * These tests cover the gateway's hidden status window: how it looks, how it keeps a second
 * gateway out, and how its log grows and restarts. The window doubles as the lock between
 * gateways, since they find one another by its class and caption. The log exists twice, as
 * Gateway().statusLog and as the text of the edit control, and the tests compare the two after a
 * line is appended.
 */
#include "gateway_limits.h"
#include "gateway_test_support.h"

namespace {

using namespace orvikcgi;
using namespace gateway_test;
using standin::win32::ReadControl;

class StatusWindow : public GatewayTest {};

TEST_F(StatusWindow, IsTheHiddenDialogOfClassOrvikCgiWithItsLogEdit) {
    HWND window = OpenGateway(instance());
    ASSERT_NE(window, nullptr);
    char text[64];
    GetClassNameA(window, text, sizeof text);
    EXPECT_STREQ(text, "OrvikCGI");
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "Orvik CGI Status");
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), DWORD(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    RECT client;
    GetClientRect(window, &client);
    // The sizes fit dialog base units of 6 by 13 pixels: 360 * 6 / 4 = 540 and 167 * 13 / 8 =
    // 271.375, cut to 271. The edit's left edge is 7 * 6 / 4 = 10.5, rounded to 11.
    EXPECT_EQ(client.right, 540);   // 360 dialog units
    EXPECT_EQ(client.bottom, 271);  // 167 dialog units

    standin::win32::ControlState edit = ReadControl(GetDlgItem(window, kStatusLogEditId));
    EXPECT_EQ(edit.className, "Edit");
    // Comparing under a mask lets the control carry further styles without failing the test.
    DWORD wanted = ES_MULTILINE | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
    EXPECT_EQ(edit.style & wanted, wanted);
    EXPECT_EQ(edit.style & ES_READONLY, 0u);
    EXPECT_EQ(edit.rect.left, 11);  // 7 dialog units
    EXPECT_EQ(edit.rect.right - edit.rect.left, 519);
}

TEST_F(StatusWindow, ASecondStatusWindowIsRefusedWhileTheFirstExists) {
    HWND first = OpenGateway(instance());
    ASSERT_NE(first, nullptr);
    bool busy = false;
    EXPECT_EQ(CreateStatusWindow(instance(), busy), nullptr);
    EXPECT_TRUE(busy);
    DestroyWindow(first);
    // The flag still holds true from the refused call, so this also checks that a successful call
    // clears it.
    EXPECT_NE(CreateStatusWindow(instance(), busy), nullptr);
    EXPECT_FALSE(busy);
}

TEST_F(StatusWindow, OfTwoGatewaysThatLookedAtOnceTheOneWhoseWindowCameFirstGoesOn) {
    // The hook whenMade runs in the middle of CreateStatusWindow, which makes the race between two
    // gateways repeatable.
    Interleaving interleaving(instance());
    auto makeOther = [&](const char* caption) { return interleaving.MakeOtherWindow(caption); };

    // An older gateway's window gets its caption only after this one looked:
    // the older one goes on, this one steps back as busy.
    HWND older = makeOther("");
    interleaving.whenMade = [&] { SetWindowTextA(older, "Orvik CGI Status"); };
    bool busy = false;
    EXPECT_EQ(CreateStatusWindow(instance(), busy), nullptr);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(IsWindow(older));
    EXPECT_EQ(FindWindowA("OrvikCGI", "Orvik CGI Status"), older) << "the gateway left its own window open";
    EXPECT_EQ(FindWindowExA(nullptr, older, "OrvikCGI", "Orvik CGI Status"), nullptr);
    DestroyWindow(older);

    // A window made after this one's stands above it: this one goes on.
    HWND newer = nullptr;
    interleaving.whenMade = [&] { newer = makeOther("Orvik CGI Status"); };
    HWND window = CreateStatusWindow(instance(), busy);
    EXPECT_NE(window, nullptr);
    EXPECT_FALSE(busy);
    EXPECT_NE(newer, nullptr);
    // FindWindowA returns the topmost match and FindWindowExA the next one below it, so the two
    // calls together prove the stacking order on which the decision rests.
    EXPECT_EQ(FindWindowA("OrvikCGI", "Orvik CGI Status"), newer);
    EXPECT_EQ(FindWindowExA(nullptr, newer, "OrvikCGI", "Orvik CGI Status"), window);
}

TEST_F(StatusWindow, TheLogIsShownInItsEditWithTheCaretAtTheEnd) {
    HWND window = OpenGateway(instance());
    AppendStatusLog("Starting...");
    LogStatus("Query String = [%s]", "a=1");
    const std::string log = "Starting...\r\nQuery String = [a=1]\r\n";
    EXPECT_EQ(Gateway().statusLog, log);
    standin::win32::ControlState edit = ReadControl(GetDlgItem(window, kStatusLogEditId));
    EXPECT_EQ(edit.text, log);
    EXPECT_EQ(edit.selStart, log.size());
    EXPECT_EQ(edit.selEnd, log.size());
}

struct RestartCase {
    const char* name;
    size_t logged;  // bytes in the log before the line
    size_t line;    // the line's length
    size_t after;   // the log's length after it
    bool restarted;
};

// The capacity is 16384 bytes including the CR LF that ends a line. 16000 + 382 + 2 is exactly
// 16384 and fits; one byte more restarts the log, leaving 383 + 2 = 385. A line too long even for
// an empty log is cut to 16382 bytes, so its line end still fits.
TEST_F(StatusWindow, ALineThatWouldPassTheCapacityRestartsTheLog) {
    const RestartCase cases[] = {
        {"16000 bytes and a 500-byte line", 16000, 500, 502, true},
        {"a line that just fits", 16000, 382, 16384, false},
        {"one byte more", 16000, 383, 385, true},
        {"a line longer than the whole log is cut", 10, 20000, 16384, true},
    };
    for (const RestartCase& c : cases) {
        HWND window = OpenGateway(instance());
        // The log is filled behind the edit control's back. The edit must still match afterwards,
        // so an append has to hand over the whole log, not just the new line.
        Gateway().statusLog.assign(c.logged, 'o');
        std::string line(c.line, 'n');
        AppendStatusLog(line.c_str());
        const std::string& log = Gateway().statusLog;
        EXPECT_EQ(log.size(), c.after) << c.name;
        EXPECT_EQ(log.compare(0, 1, c.restarted ? "n" : "o"), 0) << c.name;
        EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << c.name;
        EXPECT_EQ(ReadControl(GetDlgItem(window, kStatusLogEditId)).text, log) << c.name;
        // Without this the next pass would be refused a window, because this one still exists.
        DestroyWindow(window);
    }
}

TEST_F(StatusWindow, NothingIsLoggedWithoutAWindowOrALine) {
    AppendStatusLog("lost");
    EXPECT_EQ(Gateway().statusLog, "");
    // The line sent before the window existed is dropped, not held back to appear once it opens.
    OpenGateway(instance());
    AppendStatusLog(nullptr);
    EXPECT_EQ(Gateway().statusLog, "");
}

TEST_F(StatusWindow, DebugModePauses250MillisecondsPerLineAndOnRestart) {
    OpenGateway(instance());
    Gateway().debug = true;
    DWORD start = GetTickCount();
    AppendStatusLog("one");
    // An exact match needs a tick count that moves with the pauses alone.
    EXPECT_EQ(GetTickCount() - start, 250u);
    // 16380 + 7 + 2 is 16389, past the capacity of 16384, so the log restarts: 250 milliseconds
    // for the restart and 250 for the line.
    Gateway().statusLog.assign(16380, 'o');
    start = GetTickCount();
    AppendStatusLog("restart");
    EXPECT_EQ(GetTickCount() - start, 500u);
}

}  // namespace
