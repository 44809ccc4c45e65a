// The keyboard and the mouse, as a script sets them: key states for
// GetAsyncKeyState and GetKeyState, the cursor position and mouse samples.
#include "user32_state.h"

#include <string>

namespace standin::win32 {

namespace {

// Holds each key's state as two bits, down now and pressed since last asked, which scripts set and
// the Windows calls read. Queued mouse samples take effect one at a time: GetCursorPos takes the
// next and updates the cursor and both buttons, and PollMouse goes through it.
constexpr SHORT kDown = SHORT(0x8000);
constexpr SHORT kPressedSince = 0x0001;

SHORT* KeySlot(int key) {
    if (key < 0 || key > 255) return nullptr;
    return &U().keyState[key];
}

}  // namespace

// Only a change from up to down sets the pressed bit. Releasing leaves that bit, so a press that
// ended before anyone asked is still reported.
void SetKeyDown(int key, bool down) {
    SHORT* slot = KeySlot(key);
    if (slot == nullptr) return;
    if (down && !(*slot & kDown))
        *slot = SHORT(kDown | kPressedSince);
    else if (!down)
        *slot = SHORT(*slot & ~kDown);
}

void PressKeyBriefly(int key) {
    if (SHORT* slot = KeySlot(key)) *slot = SHORT(*slot | kPressedSince);
}

void SetCursorPosition(int x, int y) { U().cursor = {x, y}; }

void QueueMouseSamples(std::vector<MouseSample> samples) {
    for (MouseSample& s : samples) U().mouseSamples.push_back(s);
}

size_t PendingMouseSamples() { return U().mouseSamples.size(); }

std::vector<MouseSample> QueuedMouseSamples() { return {U().mouseSamples.begin(), U().mouseSamples.end()}; }

// GetCursorPos is called for its effect of taking a sample; its result is not needed. An empty
// queue leaves the cursor where it was.
bool PollMouse(POINT* where) {
    User32& u = U();
    if (!u.mouseSamples.empty()) {
        POINT p;
        GetCursorPos(&p);
    } else if (GetKeyState(VK_LBUTTON) & kDown) {
        // Nobody will let go of the button: a loop waiting for that would
        // never end.
        SetKeyDown(VK_LBUTTON, false);
        AddReport(ReportKind::MouseReleased, "the mouse samples ran out with the left button down: released at " +
                                                 std::to_string(u.cursor.x) + ", " + std::to_string(u.cursor.y));
    }
    if (where) *where = u.cursor;
    return (GetKeyState(VK_LBUTTON) & kDown) != 0;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// Reading uses up the pressed bit: after PressKeyBriefly on an idle key, the first call gives 1
// and the second 0.
SHORT WINAPI GetAsyncKeyState(int key) {
    SHORT* slot = KeySlot(key);
    if (slot == nullptr) return 0;
    SHORT state = *slot;
    *slot = SHORT(*slot & ~kPressedSince);
    return state;
}

SHORT WINAPI GetKeyState(int key) {
    SHORT* slot = KeySlot(key);
    return (slot && (*slot & kDown)) ? kDown : 0;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    // A null pointer returns before any sample is taken.
    if (point == nullptr) return FALSE;
    auto& samples = U().mouseSamples;
    if (!samples.empty()) {
        MouseSample s = samples.front();
        samples.pop_front();
        U().cursor = {s.x, s.y};
        SetKeyDown(VK_LBUTTON, s.left);
        SetKeyDown(VK_RBUTTON, s.right);
    }
    *point = U().cursor;
    return TRUE;
}

}  // extern "C"
