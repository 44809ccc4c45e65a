// The text-window requests: each sends its code with its items in order.
#include "text_window_requests.h"

#include <cstring>

namespace srx {

namespace {

// Every request of the family fits in four items.
int32_t Ask(int16_t code, RequestItem a) { return HostCall1(code, a); }
// The number of items picks the overload, and with it the host call that takes that many; pointers
// and integers turn into RequestItem on the way in. Ask(516, window, value) therefore ends in
// HostCall2 with the same order of items.
int32_t Ask(int16_t code, RequestItem a, RequestItem b) { return HostCall2(code, a, b); }
int32_t Ask(int16_t code, RequestItem a, RequestItem b, RequestItem c) { return HostCall3(code, a, b, c); }
int32_t Ask(int16_t code, RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return HostCall4(code, a, b, c, d);
}

}  // namespace

// Both outs are written before the request goes out, so neither may be null. After a refused
// request they hold null unless the host itself wrote there.
int32_t CreateTextWindow(const char* title, const HostRect* rect, TextWindow* window, HWND* hwnd) {
    *window = nullptr;
    *hwnd = nullptr;
    // Here window is the address the host fills in, while in the other routines it is the
    // reference itself.
    return Ask(562, title, rect, window, hwnd);
}

// The reference comes by value, so the caller's own copy is not cleared here and keeps its old
// value once the window is gone.
int32_t DisposeTextWindow(TextWindow window) { return Ask(514, window); }
int32_t TextWindowRequest515(TextWindow window) { return Ask(515, window); }
int32_t TextWindowRequest516(TextWindow window, int32_t value) { return Ask(516, window, value); }
// The codes step from 516 to 518: no routine here sends 517.
int32_t TextWindowRequest518(TextWindow window) { return Ask(518, window); }
int32_t TextWindowRequest519(TextWindow window) { return Ask(519, window); }
int32_t TextWindowRequest520(TextWindow window, int32_t value) { return Ask(520, window, value); }
int32_t TextWindowRequest521(TextWindow window) { return Ask(521, window); }
int32_t TextWindowRequest522(TextWindow window) { return Ask(522, window); }
int32_t TextWindowRequest523(TextWindow window) { return Ask(523, window); }
int32_t TextWindowRequest524(TextWindow window, int32_t value) { return Ask(524, window, value); }
int32_t TextWindowRequest525(TextWindow window, int32_t value) { return Ask(525, window, value); }
int32_t TextWindowIdle(TextWindow window) { return Ask(526, window); }
int32_t TextWindowRequest527(TextWindow window, int32_t value) { return Ask(527, window, value); }
int32_t TextWindowRequest528(TextWindow window) { return Ask(528, window); }
int32_t TextWindowRequest529(TextWindow window) { return Ask(529, window); }
int32_t TextWindowRequest530(TextWindow window) { return Ask(530, window); }
int32_t TextWindowRequest531(TextWindow window) { return Ask(531, window); }
// The text is not scanned for a terminator here: length alone says how much is handed over, so it
// must not exceed the characters that text points to.
int32_t TextWindowInsertText(TextWindow window, const char* text, int32_t length) {
    return Ask(533, window, text, length);
}
int32_t TextWindowRequest534(TextWindow window) { return Ask(534, window); }
int32_t TextWindowRequest535(TextWindow window, int32_t first, int32_t second) {
    return Ask(535, window, first, second);
}
int32_t TextWindowRequest536(TextWindow window) { return Ask(536, window); }
int32_t TextWindowRequest537(TextWindow window) { return Ask(537, window); }
int32_t TextWindowRequest538(TextWindow window) { return Ask(538, window); }
int32_t TextWindowRequest539(TextWindow window) { return Ask(539, window); }
// The answer is the length itself, so a caller must not take a nonzero value for an error: a text
// of 120 characters answers 120.
int32_t TextWindowTextLength(TextWindow window) { return Ask(540, window); }
int32_t TextWindowRequest541(TextWindow window) { return Ask(541, window); }
// An answer of 0 is a selection that starts at the beginning of the text, not a sign of success.
int32_t TextWindowSelectionStart(TextWindow window) { return Ask(542, window); }
int32_t TextWindowRequest543(TextWindow window) { return Ask(543, window); }
// With TextWindowSelectionStart this gives the range for TextWindowGetText: a start of 10 and a
// length of 5 ask for five characters from offset 10. A caret answers 0.
int32_t TextWindowSelectionLength(TextWindow window) { return Ask(544, window); }
int32_t TextWindowRequest545(TextWindow window) { return Ask(545, window); }
// The buffer needs room for count characters. No terminator is added here, so a caller that wants
// a C string provides one more byte and sets it.
int32_t TextWindowGetText(TextWindow window, int32_t start, int32_t count, char* buffer) {
    return Ask(546, window, start, count, buffer);
}
int32_t TextWindowLoadFromExperiment(TextWindow window, const char* recordName, int32_t experiment) {
    return Ask(547, window, recordName, experiment);
}
int32_t TextWindowSaveToExperiment(TextWindow window, const char* recordName, int32_t experiment,
                                   int32_t value) { return Ask(548, window, recordName, experiment, value); }
// The file type goes by address here but by value in TextWindowSaveFile; the two forms cannot be
// exchanged, since the item would then carry a number where a pointer belongs.
int32_t TextWindowInsertFile(TextWindow window, const char* prompt, const uint32_t* fileType, int32_t value) {
    return Ask(549, window, prompt, fileType, value);
}
int32_t TextWindowSaveFile(TextWindow window, const char* prompt, uint32_t fileType, int32_t value) {
    return Ask(550, window, prompt, fileType, value);
}
int32_t TextWindowRequest551(TextWindow window) { return Ask(551, window); }
int32_t TextWindowRequest552(TextWindow window) { return Ask(552, window); }
int32_t TextWindowRequest553(TextWindow window, int32_t value) { return Ask(553, window, value); }
// Both locations are filled by the host in their packed six-byte form, so the layout of
// TextLocation must not change.
int32_t TextWindowGetSelection(TextWindow window, TextLocation* start, TextLocation* end) {
    return Ask(554, window, start, end);
}
int32_t TextWindowSetSelection(TextWindow window, const TextLocation* start, const TextLocation* end,
                               int32_t value) { return Ask(555, window, start, end, value); }
int32_t TextWindowRequest556(TextWindow window, int32_t a, int32_t b, int32_t c) {
    return Ask(556, window, a, b, c);
}
int32_t TextWindowRequest557(TextWindow window, int32_t a, int32_t b, int32_t c) {
    return Ask(557, window, a, b, c);
}
// The none item has to be sent although it carries nothing, because it keeps the width in fourth
// place.
int32_t TextWindowSetStatusArea(TextWindow window, const char* text, const void* none, int32_t width) {
    return Ask(558, window, text, none, width);
}
int32_t TextWindowRequest559(TextWindow window) { return Ask(559, window); }
int32_t TextWindowRequest560(TextWindow window) { return Ask(560, window); }
int32_t TextWindowRequest561(TextWindow window) { return Ask(561, window); }

// The record's 32-bit values at bytes 16 and 4, in that order.
int32_t TextWindowRequest532(TextWindow window, const void* record) {
    // The record is read up to byte 19, so it must be at least 20 bytes long.
    const auto* bytes = static_cast<const uint8_t*>(record);
    int32_t at16, at4;
    // Copying the bytes makes no demand on the record's alignment or its real type, which a cast
    // to an int32_t pointer would.
    std::memcpy(&at16, bytes + 16, sizeof at16);
    std::memcpy(&at4, bytes + 4, sizeof at4);
    return Ask(532, window, at16, at4);
}

}  // namespace srx
