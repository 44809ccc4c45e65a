// The virtual clock: time moves only when a test or a script advances it, so
// every run of a test sees the same times. Timers whose time has come post
// their WM_TIMER as the clock passes them.
#include "state.h"
#include "user32_state.h"

#include <standin/win32.h>

namespace standin::win32 {

uint32_t ClockMilliseconds() { return TheState().clockMs; }

void AdvanceClock(uint32_t milliseconds) {
    TheState().clockMs += milliseconds;
    PostDueTimers();
}

void SetClock(uint32_t milliseconds) {
    TheState().clockMs = milliseconds;
    PostDueTimers();
}

}  // namespace standin::win32

extern "C" DWORD WINAPI GetTickCount(void) { return standin::win32::ClockMilliseconds(); }
