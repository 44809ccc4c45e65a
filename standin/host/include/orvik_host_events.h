// Events of the host's kind made from Windows key messages, and the help
// balloons the host shows.
#pragma once

#include <orvik_host.h>
#include <orvik/host_rect.h>

// What happened: a key pressed, or repeated while held.
enum : int16_t {
    keyDown = 3,
    autoKey = 5,
};

// Modifier bits of an event.
enum : uint16_t {
    cmdKey = 0x0100,     // Ctrl
    shiftKey = 0x0200,
    alphaLock = 0x0400,  // Caps Lock
    optionKey = 0x0800,  // Alt
};

#pragma pack(push, 2)
// An event: the character code in the low 8 bits of `message` and the key's
// scan code in the next 8; `when` in ticks; `where` the mouse in global
// coordinates.
struct EventRecord {
    int16_t what;
    uint32_t message;
    uint32_t when;
    Point where;
    uint16_t modifiers;
};
#pragma pack(pop)
static_assert(sizeof(EventRecord) == 16);

extern "C" {

// Fills the event from a window's character message (WM_CHAR or
// WM_SYSCHAR) for the port and answers 1; any other message answers 0 and
// leaves the event as it was.
int32_t SetupMacKeyEvent(GrafPtr port, EventRecord* event, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the text in a help balloon pointing at the rectangle (global
// coordinates); `placement` -1 lets the host choose where. Answers 0.
int32_t ShowSimpleBalloon(const char* text, const HostRect* rect, int32_t placement);

}  // extern "C"
