// The edit fields: set-up over the host's edit record, the two window
// procedures of their edit windows, keys, commits and the field-text
// commands.
#include "text_edit_control.h"

#include "plot_window.h"
#include "shared_routines.h"

#include <orvik_host_events.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace dalvex {

namespace {

constexpr LONG kBorderStyle = 0x00800000;
constexpr LONG kReadOnlyStyle = 0x0800;

enum : int32_t {
    kCharEnter = 3,
    kCharTab = 9,
    kCharReturn = 13,
    kCharDelete = 127,
};

// The field ids the texts of each field-text command go to, slot by slot (0:
// no field).
struct FieldTextCommand {
    int32_t code;
    int32_t ids[3];
};
constexpr FieldTextCommand kFieldTextCommands[] = {
    {kCommandShowAngles, {12, 13, 0}},  // Theta, Phi
    {kCommandShowScales, {23, 21, 22}},  // X, Y and Z scale
    {kCommandShowSteps, {33, 34, 0}},        // X and Y step
    {kCommandShowZRange, {11, 10, 0}},      // Z-Min, Z-Max
    {kCommandShowXRange, {17, 18, 0}},      // X-Min, X-Max
    {kCommandShowYRange, {19, 20, 0}},      // Y-Min, Y-Max
};

// The edit class's procedure, which both field procedures pass messages on
// to; every field's window had the same one.
WNDPROC gEditWindowProc = nullptr;

int32_t gFieldTakingFocus = 0;

TextEditControl* FieldOf(HWND hwnd) { return static_cast<TextEditControl*>(GetPropA(hwnd, kFieldProperty)); }

LRESULT PassOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return gEditWindowProc != nullptr ? CallWindowProcA(gEditWindowProc, hwnd, message, wParam, lParam) : 0;
}

// Fields that take keys: a typed character goes through the field's Key as
// the host's key event for the plot window's port.
LRESULT CALLBACK TypingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR) return PassOn(hwnd, message, wParam, lParam);
    TextEditControl* field = FieldOf(hwnd);
    if (field == nullptr) return 0;
    gFieldTakingFocus = 1;
    SetFocus(hwnd);
    gFieldTakingFocus = 0;
    PlotWindow* window = CurrentWindow();
    EventRecord event{};
    if (!SetupMacKeyEvent(window != nullptr ? window->Port() : nullptr, &event, message, wParam, lParam))
        return PassOn(hwnd, message, wParam, lParam);
    KeyParam parameter = {int32_t(wParam), &event};
    field->Key(&parameter);
    return 0;
}

// Fields without keys never take the caret: a key sends the focus back to
// the plot window.
LRESULT CALLBACK ReadOnlyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
    case WM_LBUTTONDOWN: return 0;
    case WM_KEYDOWN:
        if (PlotWindow* window = CurrentWindow()) SetFocus(window->Hwnd());
        return 0;
    default: return PassOn(hwnd, message, wParam, lParam);
    }
}

// The character of a key parameter, or -1 without an event.
int32_t CharacterOf(const KeyParam* parameter) {
    if (parameter == nullptr || parameter->event == nullptr) return -1;
    return int32_t(parameter->event->message & 0xFF);
}

// A field's text as its number. NaN and the infinities count as no number:
// a plot scaled, turned or limited by them would show nothing, and a field
// keeps its last good value instead.
bool ReadNumber(const char* text, double* value) {
    double read = 0;
    if (std::sscanf(text, "%lf", &read) != 1 || !std::isfinite(read)) return false;
    *value = read;
    return true;
}

// Whether the text is the number as the plot shows its numbers: "%g" (six
// significant digits: ranges, scales, a field's own value) or one decimal
// (the angles).
bool ShowsNumber(const char* text, double number) {
    char shown[64];
    for (const char* format : {"%g", "%.1f"}) {
        std::snprintf(shown, sizeof shown, format, number);
        if (std::strcmp(shown, text) == 0) return true;
    }
    return false;
}

void SendToRoot(int32_t code, void* data) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->rootControl == nullptr) return;
    CommandParam block = {code, data};
    window->rootControl->HandleEvent(EventCommand, &block);
}

void FocusNext(Control* field) {
    if (PlotWindow* window = CurrentWindow()) window->FocusNextField(field);
}

}  // namespace

// ---- TextEditControl ---------------------------------------------------------------------

TextEditControl::~TextEditControl() {
    if (editRecord == nullptr) return;
    RemovePropA(editRecord, kFieldProperty);
    TEDispose(editRecord);
}

int32_t TextEditControl::AfterConfigure() {
    acceptsEditCommands = 1;
    const HostRect destination = InsetHostRect(bounds, 3);
    HostRect view = destination;
    view.bottom = int16_t(view.bottom + 1);
    editRecord = TENew(&destination, &view);
    if (editRecord == nullptr) return -1;
    TextSize(int16_t(fontSize));
    TextFont(int16_t(fontNumber));
    TEAutoView(1, editRecord);
    if (extraText != nullptr) {
        TESetText(extraText, extraTextLength, editRecord);
        TESetSelect(extraTextLength, extraTextLength, editRecord);
    } else {
        TESetSelect(0, 0, editRecord);
    }
    LONG style = GetWindowLongA(editRecord, GWL_STYLE) | kBorderStyle;
    if (!acceptsKeys) style |= kReadOnlyStyle;
    SetWindowLongA(editRecord, GWL_STYLE, style);
    const LONG previous =
        SetWindowLongA(editRecord, GWL_WNDPROC, LONG(uintptr_t(acceptsKeys ? &TypingProc : &ReadOnlyProc)));
    if (previous != 0) gEditWindowProc = reinterpret_cast<WNDPROC>(uintptr_t(previous));
    SetPropA(editRecord, kFieldProperty, this);
    if (!visible) Hide();
    return 0;
}

void TextEditControl::Draw() {
    UpdateFontMetrics();
    TEUpdate(&bounds, editRecord);
    if (title[0] != '\0') {
        if (titlePlacement != 0) {
            DrawTitleAligned(title, titlePlacement, &bounds, ascent, descent, &titleRect);
        } else {
            const HostRect below = {bounds.bottom, bounds.left,
                                    int16_t(bounds.bottom + fontSize * 3 / 2 - descent), bounds.right};
            DrawCentredTitle(title, &below);
        }
    }
    if (framed) QZFrameRect(&bounds);
    if (focused) DrawFocusFrame();
}

int32_t TextEditControl::Click() {
    const Point p = PressPoint();
    if (QZPtInRect(p, &bounds) == 0) return 0;
    const int16_t shift = IsShiftKeyDown() ? 1 : 0;
    TEActivate(editRecord);
    TEClick(p, shift, editRecord);
    // The keys go where the caret is: a click that reached the panel
    // rather than the edit window (on the field's border) moves the
    // keyboard to the field as well, or the next typing would change the
    // field typed in before.
    GiveKeyboard();
    if (focused) return 1;
    focused = 1;
    DrawFocusFrame();
    return 2;
}

int32_t TextEditControl::Key(KeyParam* parameter) {
    const int32_t c = CharacterOf(parameter);
    if (c < 0) return 0;
    if (c == kCharTab) {
        Commit();
        FocusNext(this);
    } else if (c != kCharDelete) {
        TEDelete(editRecord);
        TEKey(int16_t(c), editRecord);
    }
    return 1;
}

int32_t TextEditControl::AdjustCursor() {
    if (focused) TEIdle(editRecord);
    return 0;
}

void TextEditControl::FocusLost() { TEDeactivate(editRecord); }

int32_t TextEditControl::EditCommand(int32_t code) {
    switch (code) {
    case EventCut: TECut(editRecord); break;
    case EventCopy:
        TECopy(editRecord);
        TEToScrap();
        break;
    case EventPaste: TEPaste(editRecord); break;
    case EventClear:
        TESetSelect(0, 32767, editRecord);
        TEDelete(editRecord);
        break;
    default: break;
    }
    return 1;
}

int32_t TextEditControl::SelectAll() {
    TESetSelect(0, 32760, editRecord);
    return 1;
}

void TextEditControl::UpdateFontMetrics() {
    Control::UpdateFontMetrics();
    TextFont(int16_t(fontNumber));
    TextSize(int16_t(fontSize));
    FontInfo info;
    GetFontInfo(&info);
    descent = info.descent;
}

void TextEditControl::FollowBounds(const HostRect& old) {
    PlotWindow* window = CurrentWindow();
    HWND plot = window != nullptr ? GetHWNDFromWindowPtr(window->Port()) : nullptr;
    RECT r;
    GetWindowRect(editRecord, &r);
    MapWindowPoints(nullptr, plot, reinterpret_cast<POINT*>(&r), 2);
    const int32_t dl = bounds.left - old.left;
    const int32_t dt = bounds.top - old.top;
    const int32_t dw = (bounds.right - bounds.left) - (old.right - old.left);
    const int32_t dh = (bounds.bottom - bounds.top) - (old.bottom - old.top);
    MoveWindow(editRecord, r.left + dl, r.top + dt, r.right - r.left + dw, r.bottom - r.top + dh, TRUE);
}

void TextEditControl::Reshape(const HostRect& rect) {
    const HostRect old = bounds;
    InvalidatePortRect(&old);
    innerRect.left = int16_t(innerRect.left + rect.left - old.left);
    innerRect.top = int16_t(innerRect.top + rect.top - old.top);
    innerRect.right = int16_t(innerRect.right + rect.right - old.right);
    innerRect.bottom = int16_t(innerRect.bottom + rect.bottom - old.bottom);
    bounds = rect;
    FollowBounds(old);
    TECalText(editRecord);
    InvalidatePortRect(&bounds);
}

void TextEditControl::Layout(int32_t dx, int32_t dy) {
    const HostRect old = bounds;
    if (moveMode != 0) {
        BasicControl::Layout(dx, dy);
        FollowBounds(old);
        return;
    }
    // Fields that grow only widen; height changes are ignored.
    EraseRect(&bounds);
    bounds.right = int16_t(bounds.right + dx);
    innerRect.right = int16_t(innerRect.right + dx);
    FollowBounds(old);
    TECalText(editRecord);
    focused = 0;
    Draw();
}

void TextEditControl::Activate() { TEActivate(editRecord); }

void TextEditControl::Deactivate() { FocusLost(); }

void TextEditControl::Show() {
    visible = 1;
    InvalRect(&bounds);
    GrafPtr saved;
    GetPort(&saved);
    ShowWindow(editRecord, SW_SHOW);
    SetPort(saved);
}

void TextEditControl::Hide() {
    visible = 0;
    InvalidatePortRect(&bounds);
    GrafPtr saved;
    GetPort(&saved);
    ShowWindow(editRecord, SW_HIDE);
    SetPort(saved);
}

void TextEditControl::Command(int32_t code, void* data) {
    if (data == nullptr) return;
    for (const FieldTextCommand& command : kFieldTextCommands) {
        if (command.code != code) continue;
        for (int32_t slot = 0; slot < 3; ++slot)
            if (command.ids[slot] != 0 && command.ids[slot] == id)
                SetText(static_cast<const char*>(data) + slot * kFieldTextSlotBytes);
        return;
    }
}

int32_t FieldTakingFocus() { return gFieldTakingFocus; }

void TextEditControl::TakeFocus() {
    focused = 1;
    DrawFocusFrame();
    gFieldTakingFocus = 1;
    TEActivate(editRecord);
    TESetSelect(0, 32767, editRecord);
    gFieldTakingFocus = 0;
    GiveKeyboard();
}

// The keys go where the caret is. A field that takes the focus from a Tab,
// or from a click that reached the panel rather than its edit window (on
// the field's border), takes the keyboard too: else the next key would go
// to the edit window typed in before, and change that field.
void TextEditControl::GiveKeyboard() {
    if (!acceptsKeys || GetFocus() == editRecord) return;
    gFieldTakingFocus = 1;
    SetFocus(editRecord);
    gFieldTakingFocus = 0;
}

Ptr TextEditControl::CopyText() {
    const int32_t length = TEGetLength(editRecord);
    if (length <= 0) return nullptr;
    Handle text = TEGetTextHandleCopy(editRecord);
    if (text == nullptr) return nullptr;
    Ptr copy = NewPtr(length + 1);
    if (copy != nullptr) {
        const int32_t available = GetHandleSize(text) < length ? GetHandleSize(text) : length;
        std::memcpy(copy, *text, size_t(available));
        copy[available] = '\0';
    }
    DisposeHandle(text);
    return copy;
}

void TextEditControl::EndEditing() {
    focused = 0;
    TEDeactivate(editRecord);
    InvalidateBounds();
    // A field left keeps no keys: they go to the plot window again, which
    // hands them to the control that has the focus, if any.
    if (GetFocus() == editRecord) {
        if (PlotWindow* window = CurrentWindow()) SetFocus(window->Hwnd());
    }
}

void TextEditControl::Commit() {
    if (commandCode != 0) {
        Ptr copy = CopyText();
        SendToRoot(commandCode, copy);
        if (copy != nullptr) DisposePtr(copy);
    }
    EndEditing();
}

void TextEditControl::PutText(const char* text) {
    TESetText(text, int32_t(std::strlen(text)), editRecord);
    if (visible) TEUpdate(&bounds, editRecord);
}

void TextEditControl::SetText(const char* text) {
    if (text != nullptr) {
        PutText(text);
        return;
    }
    const HostRect inner = InsetHostRect(bounds, 1);
    InvalRect(&inner);
    TESetText("", 0, editRecord);
}

// ---- NumberEditControl -------------------------------------------------------------------

void NumberEditControl::ShowValue() {
    char text[64];
    std::snprintf(text, sizeof text, "%g", numberValue);
    SetText(text);
}

void NumberEditControl::RedrawIfVisible() {
    if (!visible) return;
    // The field the user is typing in keeps its text, selection and caret:
    // its edit window's text set again would put the caret in front and
    // leave the old text after whatever is typed next. Its number is shown
    // again when the typing is committed or refused.
    if (!focused) ShowValue();
    Draw();
}

int32_t NumberEditControl::Key(KeyParam* parameter) {
    const int32_t c = CharacterOf(parameter);
    if (c < 0) return 0;
    if (c == kCharEnter || c == kCharReturn) {
        Commit();
    } else if (c == kCharTab) {
        Commit();
        FocusNext(this);
    } else if (c != kCharDelete) {
        TEDelete(editRecord);
        TEKey(int16_t(c), editRecord);
        edited = true;
    }
    return 1;
}

int32_t NumberEditControl::EditCommand(int32_t code) {
    if (code == EventCut || code == EventPaste || code == EventClear) edited = true;
    return TextEditControl::EditCommand(code);
}

void NumberEditControl::FocusLost() { Commit(); }

void NumberEditControl::Commit() {
    Ptr copy = CopyText();
    // An empty field changes nothing and keeps the focus.
    if (copy == nullptr) return;
    // A field left as the program filled it was not edited: its number is
    // no value of the user's (a Z field shows the data's range until a
    // limit is typed), and re-read from its text it would lose the digits
    // the text does not show. The same text typed again is an edit.
    const bool typed = edited;
    edited = false;
    if (!typed && shownText == copy) {
        DisposePtr(copy);
        EndEditing();
        return;
    }
    double value;
    if (!ReadNumber(copy, &value)) {
        // Refused: the field shows its last good value again and nothing
        // changes. Sent again, that value would set what the user never
        // typed (a Z field's data end as a limit) or bring back what was
        // taken away since (a limit Autoscale or Factory Settings cleared).
        ShowValue();
        DisposePtr(copy);
        EndEditing();
        return;
    }
    numberValue = value;
    shownText = copy;
    if (commandCode != 0) {
        NumberCommitData data = {&numberValue, id};
        SendToRoot(commandCode, &data);
    }
    DisposePtr(copy);
    EndEditing();
}

void NumberEditControl::SetText(const char* text) {
    // The field the user is typing in keeps the typing, its selection and
    // caret: a spin's or a keyword's new number is only held (a refused
    // commit shows it), and the value typed, committed, is the one that
    // counts. Put there, the program's text would stand before the caret
    // and run into what is typed next (4, then 5 typed around a spin's
    // step gave 5130.5, not 45).
    if (focused && edited) {
        double value;
        if (text != nullptr && ReadNumber(text, &value)) numberValue = value;
        return;
    }
    edited = false;
    if (text == nullptr) {
        TextEditControl::SetText(nullptr);
        numberValue = 0;
        shownText.clear();
        return;
    }
    double value;
    if (!ReadNumber(text, &value)) return;
    if (!ShowsNumber(text, numberValue)) numberValue = value;
    PutText(text);
    shownText = text;
    // A field the user is in but has not typed in yet has the new text
    // selected, so that the first key replaces it as it would have
    // replaced the old.
    if (focused) TESetSelect(0, 32767, editRecord);
}

}  // namespace dalvex
