/*
 * Checks the windowing layer's message queue, sending, window creation and destruction, timers,
 * servers on other threads, subclassing, window data, lookup, child order and focus. Recorder
 * windows append whatever they receive to the shared Log, and tests that compare exact sequences
 * of later messages clear it first, because creating a window already logs messages. Time is a
 * virtual clock that starts at 0 for each test and moves through AdvanceClock, an empty peek or a
 * GetMessageA that waits for a timer. That is why the tick counts here can be compared exactly.
 */
#include "user_test_support.h"

#include <algorithm>

namespace {

using namespace standin::win32;
using user_test::Log;
using user_test::MessagesOf;
using user_test::UserTest;

class MessagesTest : public UserTest {};

TEST_F(MessagesTest, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
    HWND window = Recorder();
    Log().clear();
    PostMessageA(window, WM_APP + 1, 10, 0);
    PostMessageA(nullptr, WM_APP + 9, 0, 0);  // a thread message: no window gets it
    PostMessageA(window, WM_APP + 2, 20, 0);
    PostQuitMessage(7);
    PostMessageA(window, WM_APP + 3, 30, 0);  // still before the quit message

    MSG msg;
    std::vector<UINT> taken;
    // GetMessageA returns zero on WM_QUIT, so the quit message ends the loop without entering
    // taken, while msg still holds it and its exit code 7 for the checks below.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        taken.push_back(msg.message);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(taken, (std::vector<UINT>{WM_APP + 1, WM_APP + 9, WM_APP + 2, WM_APP + 3}));
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3}));
    EXPECT_TRUE(QueuedMessages().empty());
    // The loop ended through the posted quit. Had the queue simply run dry, the layer would have
    // ended it too, but with an EmptyQueue report.
    EXPECT_TRUE(Reports().empty());
}

LRESULT CALLBACK AnswerFortyTwo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) return 42;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MessagesTest, SendMessageRunsTheProcedureAtOnce) {
    HWND window = Recorder();
    SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(AnswerFortyTwo)));
    EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 42);
    // The 42 came back as the return value of a direct call, so nothing passed through the queue.
    EXPECT_TRUE(QueuedMessages().empty());
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x1234), WM_APP, 0, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessagesTest, ABroadcastReachesEveryTopLevelWindowAndNoChild) {
    HWND a = Recorder();
    HWND b = Recorder(WS_POPUP);
    // Its parent makes this a child of a, while b, a popup without a parent, counts as top-level.
    HWND child = Recorder(WS_CHILD, a, 5);
    Log().clear();
    SendMessageA(HWND_BROADCAST, WM_APP + 4, 1, 2);
    EXPECT_EQ(MessagesOf(a), std::vector<UINT>{WM_APP + 4});
    EXPECT_EQ(MessagesOf(b), std::vector<UINT>{WM_APP + 4});
    EXPECT_TRUE(MessagesOf(child).empty());
}

TEST_F(MessagesTest, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND parent = Recorder();
    HWND child = Recorder(WS_CHILD | WS_VISIBLE, parent, 3);
    EXPECT_EQ(MessagesOf(parent), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(MessagesOf(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    Log().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    // MessagesOf splits the log by window, so the order between parent and child needs pairs.
    // WM_DESTROY goes from the parent down and WM_NCDESTROY comes back up, which means a parent
    // handling WM_DESTROY still has its children.
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& s : Log()) order.emplace_back(s.window, s.message);
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{parent, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // A handle is never reused for a newer window.
    HWND next = Recorder();
    EXPECT_NE(next, parent);
    EXPECT_NE(next, child);
}

LRESULT CALLBACK RefuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // An answer of -1 to WM_CREATE makes CreateWindowExA destroy the window and return null. The
    // rest goes to RecorderProc, so the log shows that teardown.
    if (message == WM_CREATE) return -1;
    return user_test::RecorderProc(window, message, wParam, lParam);
}

TEST_F(MessagesTest, ACreationThatTheProcedureRefusesFails) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RefuseCreation;
    wc.lpszClassName = "Refuser";
    ASSERT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0);  // the same class twice
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    Log().clear();
    EXPECT_EQ(CreateWindowExA(0, "Refuser", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    ASSERT_FALSE(Log().empty());
    // WM_NCDESTROY is the last message a window gets, so a refused window is taken down fully, not
    // just dropped.
    EXPECT_EQ(Log().back().message, UINT(WM_NCDESTROY));
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(MessagesTest, PeekMessageFiltersAndLeavesOrRemoves) {
    HWND a = Recorder();
    HWND b = Recorder();
    PostMessageA(a, WM_APP + 1, 0, 0);
    PostMessageA(b, WM_APP + 2, 0, 0);
    PostMessageA(a, WM_APP + 3, 0, 0);
    MSG msg;
    // The queue holds +1 for a, +2 for b and +3 for a. The window filter reaches past the first to
    // find b's message, and PM_NOREMOVE leaves all three in place.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_APP + 2));
    EXPECT_EQ(QueuedMessages().size(), 3u);
    // An equal lower and upper bound selects a single message number, so +3 is taken ahead of the
    // older +1. The same peek then fails because PM_REMOVE took it.
    ASSERT_TRUE(PeekMessageA(&msg, a, WM_APP + 3, WM_APP + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_APP + 3));
    EXPECT_FALSE(PeekMessageA(&msg, a, WM_APP + 3, WM_APP + 3, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_APP + 1));
    // What remains is b's +2, which was only looked at.
    EXPECT_EQ(QueuedMessages().size(), 1u);
}

TEST_F(MessagesTest, AnEmptyPeekLetsOneMillisecondPass) {
    MSG msg;
    DWORD start = GetTickCount();
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetTickCount(), start + 1);
    // With a step of 0 an empty peek costs no time, so the clock stays where the first peek left
    // it.
    SetIdleStep(0);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetTickCount(), start + 1);
}

TEST_F(MessagesTest, TimersPostWmTimerAsTheVirtualClockPasses) {
    HWND window = Recorder();
    Log().clear();
    EXPECT_EQ(SetTimer(window, 5, 100, nullptr), 5u);
    // 99 ms is one short of the period. The next millisecond completes it, and the message carries
    // the clock's time, 100.
    AdvanceClock(99);
    EXPECT_TRUE(QueuedMessages().empty());
    AdvanceClock(1);
    auto queued = QueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, UINT(WM_TIMER));
    EXPECT_EQ(queued[0].wParam, 5u);
    EXPECT_EQ(queued[0].time, 100u);
    // While one waits, more expiries add nothing.
    AdvanceClock(1000);
    // Ten periods went by, yet the one waiting message stands for them all. Only after it is
    // pumped can the next expiry queue another.
    EXPECT_EQ(QueuedMessages().size(), 1u);
    EXPECT_EQ(PumpMessages(), 1);
    AdvanceClock(100);
    EXPECT_EQ(QueuedMessages().size(), 1u);
    EXPECT_TRUE(KillTimer(window, 5));
    EXPECT_FALSE(KillTimer(window, 5));
    // KillTimer does not take back the WM_TIMER that was already queued. This pump delivers it,
    // which makes the second entry in the log; the 1000 ms that follow add none.
    PumpMessages();
    AdvanceClock(1000);
    EXPECT_TRUE(QueuedMessages().empty());
    EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_TIMER, WM_TIMER}));
}

// A timer callback gets no pointer of the caller's, so the calls are gathered here, and a test
// must clear the list before it starts.
std::vector<std::pair<UINT_PTR, DWORD>> timerCalls;
void CALLBACK CountTimer(HWND, UINT, UINT_PTR id, DWORD time) { timerCalls.emplace_back(id, time); }

TEST_F(MessagesTest, GetMessageWaitsForTheNextTimerOnTheVirtualClock) {
    timerCalls.clear();
    // Without a window the requested id is ignored and the timer gets a new one, which is the id
    // the callback must report.
    UINT_PTR id = SetTimer(nullptr, 0, 250, CountTimer);
    ASSERT_NE(id, 0u);
    MSG msg;
    // Nothing is queued, but a timer is due at 250, so the wait moves the clock there instead of
    // blocking.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(GetTickCount(), 250u);
    // No window procedure is involved: dispatching the WM_TIMER is what calls CountTimer.
    DispatchMessageA(&msg);
    EXPECT_EQ(timerCalls, (std::vector<std::pair<UINT_PTR, DWORD>>{{id, 250}}));
}

TEST_F(MessagesTest, AGetMessageThatCouldWaitForeverEndsTheLoopAndIsReported) {
    MSG msg;
    // With no message queued and no timer running, nothing could end the wait. The layer answers
    // as if a quit had come, so a program's loop finishes instead of hanging, and the report tells
    // this apart from a real quit.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, ReportKind::EmptyQueue);
}

// A server on a thread of its own: what is posted to it is handled while the
// main thread looks at its queue; it answers by posting back.
LRESULT CALLBACK EchoServer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        // The asker's handle travels in wParam, so the server knows whom to answer. Adding one
        // shows that the answer was made from the request: 41 comes back as 42.
        PostMessageA(reinterpret_cast<HWND>(wParam), WM_APP + 1, 0, lParam + 1);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK SilentServer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The busy wait of a program for an answer: at most 30000 ms by the tick count.
bool WaitForAnswer(HWND client, MSG& msg) {
    DWORD start = GetTickCount();
    // The loop ends without an answer only because each empty peek moves the virtual clock. After
    // SetIdleStep(0) nothing here would. The unsigned difference stays right even if the tick
    // count wraps.
    while (GetTickCount() - start < 30000)
        if (PeekMessageA(&msg, client, WM_APP + 1, WM_APP + 1, PM_REMOVE)) return true;
    return false;
}

TEST_F(MessagesTest, AWindowOnAnotherThreadAnswersDuringABusyWait) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = EchoServer;
    wc.lpszClassName = "Echo";
    RegisterClassA(&wc);
    HWND server = CreateWindowExA(0, "Echo", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetWindowThread(server, 2);
    HWND client = Recorder();
    PostMessageA(server, WM_APP, reinterpret_cast<WPARAM>(client), 41);
    MSG msg;
    ASSERT_TRUE(WaitForAnswer(client, msg));
    EXPECT_EQ(msg.lParam, 42);
    // The first peek already found the answer, so no empty peek moved the clock.
    EXPECT_EQ(GetTickCount(), 0u);
}

// Servers that answer a broadcast by sending their acknowledgement back at
// once, as DDE servers answer an initiate.
LRESULT CALLBACK AcknowledgingServer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 7) {
        // Sent, not posted, so the client's procedure runs inside the broadcast that is still
        // under way. The server names itself in wParam.
        SendMessageA(reinterpret_cast<HWND>(wParam), WM_APP + 8, reinterpret_cast<WPARAM>(window), lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MessagesTest, TheAnswersToABroadcastArriveWhileItRuns) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = AcknowledgingServer;
    wc.lpszClassName = "Acknowledger";
    RegisterClassA(&wc);
    HWND first = CreateWindowExA(0, "Acknowledger", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, "Acknowledger", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetWindowThread(first, 2);
    SetWindowThread(second, 3);
    HWND client = Recorder();
    Log().clear();
    SendMessageA(HWND_BROADCAST, WM_APP + 7, reinterpret_cast<WPARAM>(client), MAKELPARAM(1, 2));
    std::vector<WPARAM> answeredBy;
    // The client is a top-level window and so receives the broadcast as well; the filter keeps
    // just the acknowledgements. No message is pumped before this, so they must have arrived
    // during the send.
    for (const auto& seen : Log())
        if (seen.window == client && seen.message == WM_APP + 8) answeredBy.push_back(seen.wParam);
    // Top first: the newest window answers first.
    EXPECT_EQ(answeredBy, (std::vector<WPARAM>{reinterpret_cast<WPARAM>(second),
                                               reinterpret_cast<WPARAM>(first)}));
}

TEST_F(MessagesTest, ASilentServerLeavesTheBusyWaitAfterItsTime) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SilentServer;
    wc.lpszClassName = "Silent";
    RegisterClassA(&wc);
    HWND server = CreateWindowExA(0, "Silent", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetWindowThread(server, 2);
    HWND client = Recorder();
    PostMessageA(server, WM_APP, reinterpret_cast<WPARAM>(client), 41);
    MSG msg;
    EXPECT_FALSE(WaitForAnswer(client, msg));
    // 30000 empty peeks at 1 ms each bring the difference to 30000, where the loop's condition
    // first fails.
    EXPECT_EQ(GetTickCount(), 30000u);
    // The request is gone too: the server's thread took it, although it gave no answer.
    EXPECT_TRUE(QueuedMessages().empty());
}

// The procedure that DropTheLetterX hands messages on to. It must be set before the first such
// message arrives.
WNDPROC previousProc = nullptr;
LRESULT CALLBACK DropTheLetterX(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returning without calling the previous procedure swallows the character, so the edit control
    // never sees it.
    if (message == WM_CHAR && wParam == 'x') return 0;
    return CallWindowProcA(previousProc, window, message, wParam, lParam);
}

TEST_F(MessagesTest, ASubclassProcedureSeesTypedKeysFirst) {
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 12, host.client,
                                reinterpret_cast<HMENU>(9), module, nullptr);
    // SetWindowLongA returns the procedure it replaces, here the Edit class's own, as the class
    // lookup below confirms.
    previousProc = reinterpret_cast<WNDPROC>(LONG_PTR(
        SetWindowLongA(edit, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(DropTheLetterX)))));
    WNDCLASSA editClass{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "Edit", &editClass));
    EXPECT_EQ(previousProc, editClass.lpfnWndProc);
    EXPECT_EQ(GetWindowLongA(edit, GWL_WNDPROC), LONG(reinterpret_cast<LONG_PTR>(DropTheLetterX)));
    ASSERT_TRUE(TypeText(edit, "axbx"));
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    // Both x characters were dropped on the way, while a and b reached the control.
    EXPECT_STREQ(text, "ab");
}

TEST_F(MessagesTest, WindowLongsAndExtraBytesAreKept) {
    HWND parent = Recorder();
    // For a child window the menu argument of CreateWindowExA is its control id, so 77 can be read
    // back in both ways below.
    HWND child = Recorder(WS_CHILD, parent, 77);
    EXPECT_EQ(GetWindowLongA(child, GWL_ID), 77);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetWindowLongA(parent, GWL_USERDATA), 0);
    SetWindowLongA(parent, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongA(parent, GWL_USERDATA), 1234);
    // The 8 extra bytes hold two 4-byte values, at offsets 0 and 4. Setting returns the old value,
    // 0, and must leave the neighbour at offset 0 alone.
    EXPECT_EQ(SetWindowLongA(parent, 4, -5), 0);
    EXPECT_EQ(GetWindowLongA(parent, 4), -5);
    EXPECT_EQ(GetWindowLongA(parent, 0), 0);
    // A stored value may be 0 as well, so only the last error tells a failure apart, and it has to
    // be cleared first.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(parent, 8), 0);  // the class has 8 extra bytes
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    EXPECT_EQ(DWORD(GetWindowLongA(child, GWL_STYLE)), DWORD(WS_CHILD));
    // An overlapped window always has its caption.
    EXPECT_EQ(DWORD(GetWindowLongA(parent, GWL_STYLE)) & WS_CAPTION, DWORD(WS_CAPTION));
}

TEST_F(MessagesTest, TopLevelWindowsAreFoundByClassAndCaption) {
    HWND a = Recorder();
    SetWindowTextA(a, "Orvik CGI Status");
    // Its caption is the same as its parent's, so a search that also looked at children could find
    // the wrong window.
    HWND child = Recorder(WS_CHILD, a, 1);
    SetWindowTextA(child, "Orvik CGI Status");
    EXPECT_EQ(FindWindowA("recorder", "orvik cgi status"), a);
    EXPECT_EQ(FindWindowA(nullptr, "Orvik CGI Status"), a);
    EXPECT_EQ(FindWindowA("Recorder", "Other"), nullptr);
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    std::vector<HWND> tops;
    // A lambda used as a callback can capture nothing, so the vector's address travels through the
    // LPARAM. Returning TRUE keeps the enumeration going.
    EnumWindows([](HWND w, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&tops));
    EXPECT_NE(std::find(tops.begin(), tops.end(), a), tops.end());
    EXPECT_EQ(std::find(tops.begin(), tops.end(), child), tops.end());
    EXPECT_EQ(tops.front(), a);  // the newest top-level window is on top
}

TEST_F(MessagesTest, ChildrenKeepTheOrderOfTheirCreationUntilRaised) {
    HWND parent = Recorder();
    HWND first = Recorder(WS_CHILD, parent, 1);
    HWND second = Recorder(WS_CHILD, parent, 2);
    HWND third = Recorder(WS_CHILD, parent, 3);
    EXPECT_EQ(GetTopWindow(parent), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), third);
    EXPECT_EQ(GetWindow(third, GW_HWNDNEXT), nullptr);
    // Raising moves only this child: first, second, third becomes third, first, second.
    BringWindowToTop(third);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), third);
    EXPECT_EQ(GetWindow(third, GW_HWNDNEXT), first);
    std::vector<HWND> all;
    EnumChildWindows(parent, [](HWND w, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all, (std::vector<HWND>{third, first, second}));
}

TEST_F(MessagesTest, TheFocusMovesWithKillFocusThenSetFocus) {
    HWND a = Recorder(WS_CHILD | WS_VISIBLE, host.client, 1);
    HWND b = Recorder(WS_CHILD | WS_VISIBLE, host.client, 2);
    EXPECT_EQ(SetFocus(a), nullptr);
    Log().clear();
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].window, a);
    EXPECT_EQ(Log()[0].message, UINT(WM_KILLFOCUS));
    // Each message names the other window: the loser learns who gains the focus, the gainer who
    // had it.
    EXPECT_EQ(Log()[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(Log()[1].window, b);
    EXPECT_EQ(Log()[1].message, UINT(WM_SETFOCUS));
    EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(GetFocus(), b);
    // A disabled window cannot keep the focus, and no other window is given it.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(b));
    EXPECT_TRUE(EnableWindow(b, TRUE));  // it was disabled
}

}  // namespace
