// The Edit class: single- and multi-line text with a selection, a text
// limit, typed and programmatic changes (EN_UPDATE then EN_CHANGE), and the
// line queries of multi-line edits, whose lines end with CR LF (no word
// wrap: nothing is laid out).
#include "user32_state.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace standin::win32 {

namespace {

// Used by EM_LIMITTEXT when it is given 0. Limits count characters of the text, and a CR LF counts
// as two.
constexpr size_t kSingleLineMaximum = 0x7FFFFFFE;
constexpr size_t kMultiLineMaximum = 0xFFFFFFFF;

bool IsMultiLine(const Window& w) { return (w.style & ES_MULTILINE) != 0; }

// Brings the stored selection into the text and into order. With length 5, a selection of 9 to 2
// becomes 5 to 2, then 2 to 5. Callers need this before they compute selEnd - selStart, which is
// unsigned and would wrap if reversed.
void Normalize(ControlData& c, size_t length) {
    c.selStart = std::min(c.selStart, length);
    c.selEnd = std::min(c.selEnd, length);
    if (c.selStart > c.selEnd) std::swap(c.selStart, c.selEnd);
}

// Replaces the selection; the caret ends after the new text.
void ReplaceSelection(Window& w, const std::string& replacement) {
    ControlData& c = w.control;
    // std::string::replace throws when its start lies past the end of the text, so the offsets are
    // clamped first. The text limit is not checked here; that is left to the callers.
    Normalize(c, w.text.size());
    w.text.replace(c.selStart, c.selEnd - c.selStart, replacement);
    c.selStart = c.selEnd = c.selStart + replacement.size();
    c.modified = true;
}

// Start offsets of the lines of a multi-line text.
std::vector<size_t> LineStarts(const std::string& text) {
    std::vector<size_t> starts{0};
    // Written as i + 1 < size because size - 1 would wrap on an empty text.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') starts.push_back(i + 2);
    return starts;
}

size_t LineOf(const std::vector<size_t>& starts, size_t offset) {
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return size_t(it - starts.begin()) - 1;
}

size_t LineLength(const std::string& text, const std::vector<size_t>& starts, size_t line) {
    size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
    return end - starts[line];
}

// Takes the handle, not the Window, because the program may destroy the edit while it handles
// EN_UPDATE.
void NotifyChange(HWND window) {
    Notify(window, EN_UPDATE);
    if (Live(window)) Notify(window, EN_CHANGE);
}

}  // namespace

// Returns whether the edit took the character. On false, overLimit tells a refusal by the limit,
// which EditProc reports with EN_MAXTEXT, from a character that is simply ignored. Sending
// notifications is left to the caller.
bool ApplyTypedChar(Window& w, char c, bool multiLine, bool& overLimit) {
    overLimit = false;
    ControlData& data = w.control;
    Normalize(data, w.text.size());
    if (c == '\b') {
        if (data.selStart == data.selEnd) {
            if (data.selStart == 0) return false;
            // Backspace removes a CR LF as one unit, so that no lone CR stays behind: in "ab\r\n"
            // with the caret at 4, the start moves back to 2.
            size_t back = (multiLine && data.selStart >= 2 && w.text[data.selStart - 2] == '\r' &&
                           w.text[data.selStart - 1] == '\n')
                              ? 2
                              : 1;
            // Stretches the empty selection backwards, so that the replacement below deletes it
            // like any other selection.
            data.selStart -= back;
        }
        ReplaceSelection(w, "");
        return true;
    }
    std::string insert;
    if (c == '\r') {
        if (!multiLine) return false;
        insert = "\r\n";
    } else if (c == '\t') {
        if (!multiLine) return false;
        insert = "\t";
    } else if (uint8_t(c) < 0x20) {
        return false;
    } else {
        if ((w.style & ES_NUMBER) && !std::isdigit(uint8_t(c))) return false;
        if (w.style & ES_UPPERCASE) c = char(std::toupper(uint8_t(c)));
        if (w.style & ES_LOWERCASE) c = char(std::tolower(uint8_t(c)));
        insert = std::string(1, c);
    }
    // Selected text is about to go, so it does not count. With a limit of 5 and 5 characters, 2 of
    // them selected, 3 + 1 still fits.
    size_t kept = w.text.size() - (data.selEnd - data.selStart);
    if (kept + insert.size() > data.limit) {
        overLimit = true;
        return false;
    }
    ReplaceSelection(w, insert);
    return true;
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr) return 0;
    // Both w and c point into the window's own data, which a notification may destroy. The cases
    // below therefore notify last, or ask Live again afterwards.
    ControlData& c = w->control;
    bool multiLine = IsMultiLine(*w);
    switch (message) {
    case WM_SETTEXT:
        // The limit applies to typing only. A multi-line edit sends no
        // change notification for text set this way.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        c.selStart = c.selEnd = 0;
        c.modified = false;
        if (!multiLine) NotifyChange(window);
        return TRUE;
    case WM_CHAR: {
        // Read-only stops typing only; EM_REPLACESEL still changes the text.
        if (w->style & ES_READONLY) return 0;
        bool overLimit = false;
        if (ApplyTypedChar(*w, char(wParam), multiLine, overLimit))
            NotifyChange(window);
        else if (overLimit)
            Notify(window, EN_MAXTEXT);
        return 0;
    }
    case EM_GETSEL: {
        Normalize(c, w->text.size());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(c.selStart);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(c.selEnd);
        // The packed result has 16 bits for each offset. Larger offsets give -1, but the DWORDs
        // above already hold the full values.
        if (c.selStart > 0xFFFF || c.selEnd > 0xFFFF) return -1;
        return MAKELONG(c.selStart, c.selEnd);
    }
    case EM_SETSEL: {
        size_t length = w->text.size();
        int start = int(wParam), end = int(lParam);
        if (start == -1) {
            // Deselects, leaving the caret where the selection ended.
            Normalize(c, length);
            c.selStart = c.selEnd;
            return 0;
        }
        // A negative or too large offset means the end of the text, so 0 and -1 select everything.
        // Normalize then swaps a reversed pair: 4 and 1 become 1 to 4.
        auto clampOffset = [&](int v) { return (v < 0 || size_t(v) > length) ? length : size_t(v); };
        c.selStart = clampOffset(start);
        c.selEnd = clampOffset(end);
        Normalize(c, length);
        return 0;
    }
    case EM_REPLACESEL: {
        std::string replacement = lParam ? reinterpret_cast<const char*>(lParam) : "";
        Normalize(c, w->text.size());
        size_t kept = w->text.size() - (c.selEnd - c.selStart);
        // Text set by WM_SETTEXT may already exceed the limit, and the unsigned difference would
        // then wrap. With limit 10, 8 characters and 2 selected, 6 are kept and 4 may be inserted.
        size_t room = kept >= c.limit ? 0 : c.limit - kept;
        bool cut = replacement.size() > room;
        if (cut) replacement.resize(room);
        ReplaceSelection(*w, replacement);
        NotifyChange(window);
        if (cut && Live(window)) Notify(window, EN_MAXTEXT);
        return 0;
    }
    case EM_LIMITTEXT:
        // Lowering the limit leaves text that is already longer as it is.
        c.limit = wParam ? size_t(wParam) : (multiLine ? kMultiLineMaximum : kSingleLineMaximum);
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(c.limit);
    case EM_GETMODIFY:
        return c.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        c.modified = wParam != 0;
        return 0;
    case EM_SETREADONLY:
        if (wParam)
            w->style |= ES_READONLY;
        else
            w->style &= ~ES_READONLY;
        return TRUE;
    case EM_SCROLLCARET:
        return TRUE;
    case EM_GETLINECOUNT:
        return multiLine ? LRESULT(LineStarts(w->text).size()) : 1;
    case EM_LINEFROMCHAR: {
        if (!multiLine) return 0;
        auto starts = LineStarts(w->text);
        // -1 asks for the line where the selection starts. That stored offset may lie past a text
        // that has since become shorter, hence the clamp.
        size_t offset = int(wParam) == -1 ? std::min(c.selStart, w->text.size())
                                          : std::min(size_t(wParam), w->text.size());
        return LRESULT(LineOf(starts, offset));
    }
    case EM_LINEINDEX: {
        auto starts = multiLine ? LineStarts(w->text) : std::vector<size_t>{0};
        size_t line = int(wParam) == -1 ? LineOf(starts, std::min(c.selStart, w->text.size()))
                                        : size_t(wParam);
        return line < starts.size() ? LRESULT(starts[line]) : -1;
    }
    case EM_LINELENGTH: {
        auto starts = multiLine ? LineStarts(w->text) : std::vector<size_t>{0};
        // The parameter is a character offset, not a line number; the length returned is that of
        // the line holding it.
        size_t offset = int(wParam) == -1 ? std::min(c.selStart, w->text.size())
                                          : std::min(size_t(wParam), w->text.size());
        return LRESULT(LineLength(w->text, starts, LineOf(starts, offset)));
    }
    case EM_GETLINE: {
        // The buffer's first word holds its size; the line is copied without
        // a terminator.
        auto starts = multiLine ? LineStarts(w->text) : std::vector<size_t>{0};
        size_t line = multiLine ? size_t(wParam) : 0;
        if (lParam == 0 || line >= starts.size()) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        // Read before the copy overwrites it, and by memcpy because a char buffer need not be
        // aligned for a WORD.
        WORD room;
        std::memcpy(&room, buffer, sizeof room);
        size_t n = std::min<size_t>(LineLength(w->text, starts, line), room);
        std::memcpy(buffer, w->text.data() + starts[line], n);
        return LRESULT(n);
    }
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_SETFOCUS:
        Notify(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(window, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // A multi-line edit asks for all keys, so that a dialog leaves it Enter and Tab, which
        // ApplyTypedChar inserts as text.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiLine ? DLGC_WANTALLKEYS : 0);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace standin::win32
