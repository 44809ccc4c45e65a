// Messages: SendMessageA calls the window procedure at once; posted messages
// wait in their thread's queue until GetMessageA or PeekMessageA takes them;
// timers post WM_TIMER when the virtual clock reaches them. Nothing here ever
// blocks: a GetMessageA with nothing that could ever arrive ends the loop.
#include "dde_link.h"
#include "desktop_windows.h"
#include "gdi_state.h"
#include "user32_state.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace standin::win32 {

namespace {

// GetMessageA lets time pass to at most this many timer expiries in one call
// before it concludes that nothing it waits for will come.
constexpr int kMaxTimerWaits = 100000;
// How long a PeekMessageA that finds nothing waits for another process.
constexpr uint32_t kRemotePollMs = 10;

// Time and cursor position are those of the moment the message is made, so a posted message keeps
// the time of its posting however late it is taken.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = ClockMilliseconds();
    m.pt = U().cursor;
    return m;
}

// A filter of -1 admits only messages without a window, null admits all windows, and any other
// value admits exactly that window, not its children. A range of 0 to 0 means no range.
bool Passes(const MSG& m, HWND filter, UINT min, UINT max) {
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd != nullptr) return false;
    } else if (filter != nullptr && m.hwnd != filter) {
        return false;
    }
    if ((min || max) && (m.message < min || m.message > max)) return false;
    return true;
}

// The other threads handle what was posted to their windows, as they would
// have meanwhile on Windows.
void RunOtherThreads() {
    User32& u = U();
    // Only the main thread lets the others run. The flag stops a second round when a handler
    // called below sends to a main-thread window that itself looks for messages.
    if (u.currentThread != kMainThread || u.runningOtherThreads) return;
    u.runningOtherThreads = true;
    // The threads are listed first because a handler may add a queue to the map, which must not
    // happen while the map is being walked.
    std::vector<DWORD> threads;
    for (auto& [thread, queue] : u.queues)
        if (thread != kMainThread && !queue.posted.empty()) threads.push_back(thread);
    for (DWORD thread : threads) {
        // The count is fixed beforehand, so a handler that posts to its own thread cannot keep
        // this loop going: with two messages waiting and a third posted by the first handler, two
        // are dispatched and the third stays. The second condition covers handlers that remove
        // waiting messages, for instance by destroying a window.
        size_t count = u.queues[thread].posted.size();
        for (size_t i = 0; i < count && !u.queues[thread].posted.empty(); ++i) {
            MSG m = u.queues[thread].posted.front();
            u.queues[thread].posted.pop_front();
            // Send sets the thread itself, but a timer procedure is called directly and depends on
            // this.
            u.currentThread = thread;
            DispatchMessageA(&m);
            u.currentThread = kMainThread;
        }
    }
    u.runningOtherThreads = false;
}

bool RangeAdmits(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// Gives the milliseconds until the current thread's earliest timer whose WM_TIMER the filter would
// admit, 0 if it is overdue, and nothing if there is no such timer.
std::optional<uint32_t> NextTimerFor(HWND filter, UINT min, UINT max) {
    User32& u = U();
    std::optional<uint32_t> next;
    uint32_t now = ClockMilliseconds();
    for (const Timer& t : u.timers) {
        if (t.thread != u.currentThread) continue;
        MSG probe = MakeMessage(t.window, WM_TIMER, t.id, 0);
        if (!Passes(probe, filter, min, max)) continue;
        // The signed difference survives the wrap of the 32-bit clock: with now at 0xFFFFFFFB and
        // due at 5 the wait is 10.
        uint32_t wait = int32_t(t.due - now) > 0 ? t.due - now : 0;
        if (!next || wait < *next) next = wait;
    }
    return next;
}

}  // namespace

// Runs the procedure as the window's own thread, so that what it posts without a window, or a
// PostQuitMessage, lands in that thread's queue. The window is not touched after the call, since
// the procedure may have destroyed it.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr || w->proc == nullptr) return 0;
    User32& u = U();
    DWORD saved = u.currentThread;
    u.currentThread = w->thread;
    LRESULT result = w->proc(window, message, wParam, lParam);
    u.currentThread = saved;
    return result;
}

// Without a window the message goes to the current thread's queue; with one, to the queue of the
// thread that owns the window, whoever posts it.
bool PostTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    User32& u = U();
    DWORD thread = u.currentThread;
    if (window != nullptr) {
        Window* w = LiveOrError(window);
        if (w == nullptr) return false;
        thread = w->thread;
    }
    u.queues[thread].posted.push_back(MakeMessage(window, message, wParam, lParam));
    return true;
}

// Looks in a fixed order: posted messages, then the quit message, then painting. With remove false
// everything stays as it was, so the next call finds the same message again.
bool TakeMessage(MSG& msg, HWND filter, UINT min, UINT max, bool remove) {
    RunOtherThreads();
    User32& u = U();
    ThreadQueue& q = u.queues[u.currentThread];
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Passes(*it, filter, min, max)) continue;
        msg = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    // The quit message comes when no posted message is left, whatever
    // window the caller asks for.
    if (q.quitPending && RangeAdmits(WM_QUIT, min, max)) {
        msg = MakeMessage(nullptr, WM_QUIT, WPARAM(q.quitCode), 0);
        if (remove) q.quitPending = false;
        return true;
    }
    // Then the windows waiting to be painted.
    return TakePaint(msg, filter, min, max, remove);
}

// All queues are searched because SetWindowThread can move a window while older messages for it
// still wait in its former thread's queue.
void RemovePostedMessagesFor(HWND window) {
    for (auto& [thread, queue] : U().queues)
        std::erase_if(queue.posted, [&](const MSG& m) { return m.hwnd == window; });
}

void KillTimersOf(HWND window) {
    std::erase_if(U().timers, [&](const Timer& t) { return t.window == window; });
}

void PostDueTimers() {
    User32& u = U();
    uint32_t now = ClockMilliseconds();
    for (Timer& t : u.timers) {
        // The signed comparison holds across the wrap of the clock. The next expiry is counted
        // from now, not from the missed one: due at 100 with an elapse of 10 and seen at 135, the
        // timer is next due at 145.
        if (int32_t(now - t.due) < 0) continue;
        // A timer that came due several times meanwhile posts one WM_TIMER,
        // and none while its last one still waits in the queue.
        t.due = now + t.elapse;
        auto& posted = u.queues[t.thread].posted;
        bool waiting = std::any_of(posted.begin(), posted.end(), [&](const MSG& m) {
            return m.message == WM_TIMER && m.hwnd == t.window && m.wParam == t.id;
        });
        // The timer procedure travels in lParam, where DispatchMessageA finds it.
        if (!waiting)
            posted.push_back(MakeMessage(t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc)));
    }
}

// A copy of the main thread's posted messages only: a pending quit, windows waiting for paint and
// timers not yet due are not among them.
std::vector<MSG> QueuedMessages() {
    const auto& posted = U().queues[kMainThread].posted;
    return {posted.begin(), posted.end()};
}

// Handles what is available now without moving the clock itself, and returns how many messages
// were handled, WM_QUIT not counted.
int PumpMessages() {
    User32& u = U();
    int count = 0;
    MSG m;
    while (TakeMessage(m, nullptr, 0, 0, true)) {
        if (m.message == WM_QUIT) {
            // Taking WM_QUIT cleared the flag; it is set again so that the program's own message
            // loop still gets to see the quit.
            u.queues[u.currentThread].quitPending = true;
            u.queues[u.currentThread].quitCode = int(m.wParam);
            break;
        }
        HWND root = RootOf(m.hwnd);
        Window* r = Live(root);
        // A dialog gets the message first for its keyboard handling. What IsDialogMessageA has
        // processed must not be dispatched a second time.
        if (!(r && r->dialog.isDialog && IsDialogMessageA(root, &m))) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        ++count;
    }
    return count;
}

// Sets how far the clock moves at each PeekMessageA that finds nothing; 0 leaves it standing.
void SetIdleStep(uint32_t milliseconds) { U().idleStep = milliseconds; }

void SetWindowThread(HWND window, DWORD thread) {
    Window* w = Live(window);
    if (w == nullptr || thread == 0) return;
    w->thread = thread;
    // Indexing creates the thread's queue if there is none yet. Messages already posted and timers
    // already set stay with the former thread.
    U().queues[thread];
    for (HWND child : w->children) SetWindowThread(child, thread);
}

}  // namespace standin::win32

namespace standin::win32 {

// The characters of the keys a script can press.
int KeyCharacter(WPARAM key) {
    // Letter keys carry the upper-case code whatever the shift state, so 'A' without Shift becomes
    // 'a'.
    if (key >= 'A' && key <= 'Z') return (GetKeyState(VK_SHIFT) & 0x8000) ? int(key) : int(key - 'A' + 'a');
    if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_TAB ||
        key == VK_ESCAPE)
        return int(key);
    // No character: TranslateMessage then posts no WM_CHAR.
    return -1;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// Calls the procedure directly, without looking the window up or switching the current thread as
// Send does.
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The name can be a resource number in place of a pointer, which must not be read as text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        DesktopWindowRenamed(window);
        return TRUE;
    case WM_GETTEXT: {
        // A size of 0 has to be turned away here, since the subtraction below would wrap around.
        if (wParam == 0 || lParam == 0) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        // One byte is kept for the null: "Hello!" into a buffer of 5 gives "Hell" and the answer
        // 4.
        size_t n = std::min(w->text.size(), size_t(wParam) - 1);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are reserved for the system and are masked off. Closing
        // goes through WM_CLOSE, so the window's own procedure can still refuse it.
        if ((wParam & 0xFFF0) == SC_CLOSE) Send(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_HELP:
        // Help a window does not give itself goes to its parent (a child)
        // or its owner.
        if (HWND up = (w->style & WS_CHILD) ? w->parent : w->owner; up != nullptr && Live(up) != nullptr)
            return Send(up, WM_HELP, wParam, lParam);
        return 0;
    case WM_PAINT:
    case WM_ERASEBKGND:
        return DefaultPaint(window, message, wParam);
    default:
        return 0;
    }
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        // Every top-level window, the sender's own included.
        std::vector<HWND> tops = U().topLevel;
        // The loop runs over a copy, as a handler may create or destroy top-level windows; Send
        // passes over those that are gone.
        for (HWND top : tops) Send(top, message, wParam, lParam);
        if (message == WM_DDE_INITIATE) BroadcastInitiateToOtherProcesses(HWND(wParam), lParam);
        return TRUE;
    }
    if (LiveOrError(window) == nullptr) return 0;
    return Send(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        std::vector<HWND> tops = U().topLevel;
        for (HWND top : tops)
            if (Live(top)) PostTo(top, message, wParam, lParam);
        return TRUE;
    }
    return PostTo(window, message, wParam, lParam) ? TRUE : FALSE;
}

// Only sets a flag; TakeMessage makes the WM_QUIT from it once no posted message passes the
// caller's filter. A second call before that replaces the exit code.
void WINAPI PostQuitMessage(int exitCode) {
    ThreadQueue& q = U().queues[U().currentThread];
    q.quitPending = true;
    q.quitCode = exitCode;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) return -1;
    for (int waits = 0;; ++waits) {
        // WM_QUIT is the one message answered with FALSE, which ends the usual message loop.
        if (TakeMessage(*msg, window, filterMin, filterMax, true)) return msg->message != WM_QUIT;
        // Waiting lets time pass until a timer that the filter admits comes due.
        auto next = NextTimerFor(window, filterMin, filterMax);
        if (RemoteLinksOpen()) {
            // Another process may still send something: wait for it in real
            // time, at most until the next timer.
            uint32_t wait = next ? *next : UINT32_MAX;
            // The virtual clock moves on to the timer only if the wait ended with nothing
            // received.
            if (!WaitForRemote(wait) && next) {
                AdvanceClock(*next);
                PostDueTimers();
            }
            continue;
        }
        // Without a timer nothing can arrive any more, and the limit keeps repeated expiries from
        // holding the call forever.
        if (!next || waits >= kMaxTimerWaits) break;
        // The clock jumps straight to the next expiry and the due timer is posted, so the next
        // turn of the loop can take it.
        AdvanceClock(*next);
        PostDueTimers();
    }
    AddReport(ReportKind::EmptyQueue,
              "GetMessageA found nothing that could arrive: the loop was ended with WM_QUIT");
    *msg = MakeMessage(nullptr, WM_QUIT, 0, 0);
    return FALSE;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (msg == nullptr) return FALSE;
    if (TakeMessage(*msg, window, filterMin, filterMax, (remove & PM_REMOVE) != 0)) return TRUE;
    if (RemoteLinksOpen()) {
        // A busy loop waiting for another process: let real time pass.
        uint32_t step = std::max<uint32_t>(U().idleStep, kRemotePollMs);
        if (!WaitForRemote(step)) AdvanceClock(step);
        return FALSE;
    }
    if (U().idleStep) AdvanceClock(U().idleStep);
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
        return (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) ? TRUE : FALSE;
    }
    const int c = KeyCharacter(msg->wParam);
    // The character is posted behind what already waits, so the caller dispatches the WM_KEYDOWN
    // before the WM_CHAR is taken. WM_SYSKEYDOWN yields no character.
    if (c >= 0 && msg->message == WM_KEYDOWN) PostTo(msg->hwnd, WM_CHAR, WPARAM(c), msg->lParam);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    // A timer with a procedure bypasses the window procedure, which also lets timers without a
    // window work.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    if (LiveOrError(msg->hwnd) == nullptr) return 0;
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    User32& u = U();
    Window* w = nullptr;
    if (window && (w = LiveOrError(window)) == nullptr) return 0;
    // The upper bound keeps the signed differences between due time and clock positive for a timer
    // just set.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
    Timer* existing = nullptr;
    // Setting a timer again with the same window and id restarts the existing one. Without a
    // window, the id must also belong to the current thread.
    for (Timer& t : u.timers)
        if (t.window == window && t.id == id && (window || t.thread == u.currentThread)) existing = &t;
    if (existing == nullptr) {
        u.timers.push_back({});
        existing = &u.timers.back();
        existing->window = window;
        // A new timer without a window gets an id of its own, and the one passed in is ignored.
        existing->id = window ? id : u.nextTimerId++;
        existing->thread = w ? w->thread : u.currentThread;
    }
    existing->elapse = elapse;
    existing->proc = timerProc;
    existing->due = ClockMilliseconds() + elapse;
    // A window's timer may have the id 0, but an answer of 0 would mean failure.
    return existing->id ? existing->id : 1;
}

// A WM_TIMER already posted stays in the queue after its timer is gone.
BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    auto& timers = U().timers;
    size_t before = timers.size();
    std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    return timers.size() != before ? TRUE : FALSE;
}

}  // extern "C"
