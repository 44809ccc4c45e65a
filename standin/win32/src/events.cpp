// Event objects: manual-reset events stay signalled until reset. Nothing in
// the layer waits on them; overlapped requests signal theirs when they
// finish, and programs read the request's state instead.
#include "handles.h"
#include "serial_line.h"

#include <standin/win32_serial.h>

namespace standin::win32 {

namespace {

struct EventObject : KernelObject {
    bool manualReset = true;
    bool signalled = false;
};

}  // namespace

void SetEventState(HANDLE event, bool signalled) {
    if (EventObject* e = FindHandleOf<EventObject>(event)) e->signalled = signalled;
}

std::optional<bool> EventSignalled(HANDLE event) {
    if (EventObject* e = FindHandleOf<EventObject>(event)) return e->signalled;
    return std::nullopt;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// A name is taken as a label only: events are not shared between processes
// here, so a named event is a new one each time.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
    auto event = std::make_unique<EventObject>();
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    SetLastError(NO_ERROR);
    return AddHandle(std::move(event));
}

BOOL WINAPI SetEvent(HANDLE event) {
    EventObject* e = FindHandleOf<EventObject>(event);
    if (e == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    e->signalled = true;
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
    EventObject* e = FindHandleOf<EventObject>(event);
    if (e == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    e->signalled = false;
    return TRUE;
}

}  // extern "C"
