// The host's text editing in the manner of the classic toolbox, over the
// Windows Edit class: a text-edit record is an edit window made inside the
// current port's window, and its handle is that window's handle. Offsets
// count bytes from 0.
#pragma once

#include <orvik_host.h>
#include <orvik/host_rect.h>

typedef HWND TEHandle;

extern "C" {

// A new single-line edit window over the view rectangle (in the current
// port's coordinates), visible, with an empty text; null when the port has
// no window or the host has no memory for the record.
TEHandle TENew(const HostRect* destRect, const HostRect* viewRect);
void TEDispose(TEHandle te);

// The text: `length` bytes (a zero byte ends it early); the selection goes
// to 0.
void TESetText(const void* text, int32_t length, TEHandle te);
// A new block holding a copy of the text (without terminator), which the
// caller disposes; null when none can be made.
Handle TEGetTextHandleCopy(TEHandle te);
int32_t TEGetLength(TEHandle te);

// The selection from `start` to `end`, each cut to the text's length.
void TESetSelect(int32_t start, int32_t end, TEHandle te);
// A key typed into the record: a character replaces the selection, 8
// deletes it (or the character before the caret), 28 and 29 move the caret
// left and right; the edit window's own procedure takes it, so a
// subclassing procedure does not see it again.
void TEKey(int16_t key, TEHandle te);
// A click at a point of the current port: the caret goes to the nearest
// character boundary (the host's font has a fixed advance); with `extend`
// the selection reaches from where it began to there.
void TEClick(Point where, int16_t extend, TEHandle te);
// Deletes the selection.
void TEDelete(TEHandle te);
// Cut and copy put the selection on the host's clipboard as 'TEXT'; paste
// replaces the selection with the clipboard's 'TEXT'.
void TECut(TEHandle te);
void TECopy(TEHandle te);
void TEPaste(TEHandle te);
// The host has one clipboard: these have nothing to move and answer noErr.
OSErr TEToScrap(void);
OSErr TEFromScrap(void);

// The record's active state (caret and selection shown); TEIdle blinks the
// caret of an active record.
void TEActivate(TEHandle te);
void TEDeactivate(TEHandle te);
void TEIdle(TEHandle te);
// Drawing: the edit window draws itself; these only mark it for repainting.
void TEUpdate(const HostRect* rect, TEHandle te);
void TEAutoView(int16_t autoView, TEHandle te);
void TECalText(TEHandle te);

}  // extern "C"
