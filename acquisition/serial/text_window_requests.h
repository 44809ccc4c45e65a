// The host's text windows: an editable text area with a status area that
// the host stores with experiments and drives with its editing commands. A
// plug-in makes, edits and disposes one through host requests 514 to 562;
// each routine here sends its request with the items in argument order and
// returns the host's 32-bit answer (0 or an error code unless said
// otherwise). Requests named only by their code do what the host does with
// them; their items and the moments the terminal sends them are fixed.
#pragma once

#include <orvik/host_rect.h>
#include <orvik/host_record.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace srx {

struct OpaqueTextWindow;
// A reference to a host text window; the first item of every request after
// the one that makes it.
typedef OpaqueTextWindow* TextWindow;

// A place in the text: a 32-bit field and a 16-bit field. Two locations with
// equal fields make an empty selection (a caret).
#pragma pack(push, 1)
struct TextLocation {
    int32_t offset;
    int16_t detail;
};
#pragma pack(pop)
static_assert(sizeof(TextLocation) == 6 && offsetof(TextLocation, detail) == 4);

inline bool SameLocation(const TextLocation& a, const TextLocation& b) {
    return a.offset == b.offset && a.detail == b.detail;
}

// File types: four characters, the first in the high byte.
constexpr uint32_t kFileTypeText = 0x54455854;  // 'TEXT'
constexpr uint32_t kFileTypeAny = 0x3F3F3F3F;   // '????'

// 562: makes the window with the title and the rectangle (pixels of the
// host's client area); both outs are cleared first.
int32_t CreateTextWindow(const char* title, const HostRect* rect, TextWindow* window, HWND* hwnd);
// 514
int32_t DisposeTextWindow(TextWindow window);
int32_t TextWindowRequest515(TextWindow window);
int32_t TextWindowRequest516(TextWindow window, int32_t value);
int32_t TextWindowRequest518(TextWindow window);
int32_t TextWindowRequest519(TextWindow window);
int32_t TextWindowRequest520(TextWindow window, int32_t value);
int32_t TextWindowRequest521(TextWindow window);
int32_t TextWindowRequest522(TextWindow window);
int32_t TextWindowRequest523(TextWindow window);
int32_t TextWindowRequest524(TextWindow window, int32_t value);
int32_t TextWindowRequest525(TextWindow window, int32_t value);
// 526: the window's periodic service.
int32_t TextWindowIdle(TextWindow window);
int32_t TextWindowRequest527(TextWindow window, int32_t value);
int32_t TextWindowRequest528(TextWindow window);
int32_t TextWindowRequest529(TextWindow window);
int32_t TextWindowRequest530(TextWindow window);
int32_t TextWindowRequest531(TextWindow window);
// 532: the 32-bit values at bytes 16 and 4 of the caller's record.
int32_t TextWindowRequest532(TextWindow window, const void* record);
// 533: inserts the characters at the caret.
int32_t TextWindowInsertText(TextWindow window, const char* text, int32_t length);
int32_t TextWindowRequest534(TextWindow window);
int32_t TextWindowRequest535(TextWindow window, int32_t first, int32_t second);
int32_t TextWindowRequest536(TextWindow window);
int32_t TextWindowRequest537(TextWindow window);
int32_t TextWindowRequest538(TextWindow window);
int32_t TextWindowRequest539(TextWindow window);
// 540: the length of the whole text.
int32_t TextWindowTextLength(TextWindow window);
int32_t TextWindowRequest541(TextWindow window);
// 542: the offset of the selection's start.
int32_t TextWindowSelectionStart(TextWindow window);
int32_t TextWindowRequest543(TextWindow window);
// 544: the number of selected characters.
int32_t TextWindowSelectionLength(TextWindow window);
int32_t TextWindowRequest545(TextWindow window);
// 546: copies `count` characters from the offset into the buffer, leaving
// the window as it is.
int32_t TextWindowGetText(TextWindow window, int32_t start, int32_t count, char* buffer);
// 547 and 548: the window's text from and into the experiment, under the
// record name.
int32_t TextWindowLoadFromExperiment(TextWindow window, const char* recordName, int32_t experiment);
int32_t TextWindowSaveToExperiment(TextWindow window, const char* recordName, int32_t experiment,
                                   int32_t value);
// 549 and 550: the host's own file dialogs, and the file work.
int32_t TextWindowInsertFile(TextWindow window, const char* prompt, const uint32_t* fileType, int32_t value);
int32_t TextWindowSaveFile(TextWindow window, const char* prompt, uint32_t fileType, int32_t value);
int32_t TextWindowRequest551(TextWindow window);
int32_t TextWindowRequest552(TextWindow window);
int32_t TextWindowRequest553(TextWindow window, int32_t value);
// 554 and 555: the selection's ends.
int32_t TextWindowGetSelection(TextWindow window, TextLocation* start, TextLocation* end);
int32_t TextWindowSetSelection(TextWindow window, const TextLocation* start, const TextLocation* end,
                               int32_t value);
int32_t TextWindowRequest556(TextWindow window, int32_t a, int32_t b, int32_t c);
int32_t TextWindowRequest557(TextWindow window, int32_t a, int32_t b, int32_t c);
// 558: the status area's text; a width of -1 keeps the width. The third
// item is none.
int32_t TextWindowSetStatusArea(TextWindow window, const char* text, const void* none, int32_t width);
int32_t TextWindowRequest559(TextWindow window);
int32_t TextWindowRequest560(TextWindow window);
int32_t TextWindowRequest561(TextWindow window);

}  // namespace srx
