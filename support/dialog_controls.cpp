// Dialog items, popup menus over combo boxes, and the user's actions on
// controls.
#include <orvik/dialog_controls.h>
#include <orvik/file_paths.h>
#include <orvik/menus.h>

#include <orvik_host.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Raised while the program writes an edit item's text, so that the change
// notification it causes is not taken for the user's. Dialogs run on the
// host's one thread.
bool gTextWriteGuard = false;

// Class names are read up to this length.
constexpr int kClassNameBuffer = 32;
// Popup item texts are cut to this many bytes.
constexpr size_t kPopupItemLength = 255;
// The combo box styles in the two lowest bits: simple, drop-down,
// drop-down list.
constexpr LONG kComboKindBits = 0x3;

// An empty result stands for a null control or a failed call, and it matches none of the class
// names compared below.
std::string ClassOf(HWND control) {
    char name[kClassNameBuffer] = "";
    if (control == nullptr || GetClassNameA(control, name, sizeof name) <= 0) return {};
    return name;
}

// Windows treats class names without regard to case and reports its own as "Button" or "ComboBox",
// so an exact comparison with the capitals used here would fail.
bool IsClass(const std::string& name, const char* wanted) { return strcasecmp(name.c_str(), wanted) == 0; }

// Whether only blanks follow the number: a field such as "12abc" or "3.9"
// is not the number its beginning reads as.
bool OnlyBlanksFrom(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

// A decimal integer as "%d" reads it (blanks, a sign, digits), without the
// undefined result of an out-of-range number: those stop at the 32-bit
// limits. The whole field must read, blanks around it allowed.
int32_t ReadInteger(HWND dialog, int item, int32_t* value) {
    *value = 0;
    char text[kDialogTextBuffer];
    GetDialogItemText(dialog, item, text);
    char* end = text;
    errno = 0;
    // strtoll stops at the 64-bit limits by itself, so the two limits below cover a number of any
    // length: "3000000000" gives 2147483647.
    long long number = std::strtoll(text, &end, 10);
    // With no digits at all, as in an empty field, end stays at text. On this return the caller's
    // value is the 0 written at the start.
    if (end == text || !OnlyBlanksFrom(end)) return 1;
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    *value = int32_t(number);
    return 0;
}

// The value goes to snprintf as it is, so its type must match the format exactly: int for "%d",
// long for "%ld", double for "%g". The callers cast for this reason. Writing through
// SetDialogItemText keeps the change from counting as the user's.
void WriteNumber(HWND dialog, int item, const char* format, auto value) {
    char text[kDialogNumberBuffer];
    std::snprintf(text, sizeof text, format, value);
    SetDialogItemText(dialog, item, text);
}

LRESULT SendToItem(HWND dialog, int item, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageA(dialog, item, message, wParam, lParam);
}

// Fills a popup from one of the host's name lists: the request gets a new
// block and ";" as the separator.
int32_t FillFromHostList(HWND dialog, int item, int32_t position,
                         int32_t (*request)(Handle list, const char* match, const char* separator,
                                            const char* options),
                         const char* match, const char* options) {
    // The block starts empty and is for the request to fill. It belongs to this function, which
    // disposes of it whether or not the request succeeded.
    Handle list = NewHandle(0);
    if (list == nullptr) return MemError();
    int32_t result = request(list, match, ";", options);
    if (result == 0) {
        SignedByte state = HGetState(list);
        // The raw pointer *list must stay valid while messages are sent to the control, so the
        // block is locked and its earlier state put back afterwards. The block need not end in a
        // zero byte, which is why its size is passed along.
        HLock(list);
        InsertPopupItemsFromList(dialog, item, *list, GetHandleSize(list), position);
        HSetState(list, state);
    }
    DisposeHandle(list);
    return result;
}

}  // namespace

// ---- items ---------------------------------------------------------------------

void GetDialogItemRect(HWND dialog, int item, HostRect* rect) {
    RECT r{};
    HWND control = GetDlgItem(dialog, item);
    if (control != nullptr && GetWindowRect(control, &r)) {
        // Converts both corners, as two points, from screen coordinates to the dialog's own. A
        // missing control gives an all-zero rectangle instead.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
    } else {
        r = RECT{};
    }
    WinRectToHostRect(&r, rect);
}

void EnableDialogItem(HWND dialog, int item) { EnableWindow(GetDlgItem(dialog, item), TRUE); }
void DisableDialogItem(HWND dialog, int item) { EnableWindow(GetDlgItem(dialog, item), FALSE); }
void SetDialogItemEnabled(HWND dialog, int item, int32_t enable) {
    EnableWindow(GetDlgItem(dialog, item), enable ? TRUE : FALSE);
}

void HideDialogControl(HWND dialog, int item) { ShowWindow(GetDlgItem(dialog, item), SW_HIDE); }
void ShowDialogControl(HWND dialog, int item) { ShowWindow(GetDlgItem(dialog, item), SW_SHOW); }
void ShowDialogBox(HWND dialog) { ShowWindow(dialog, SW_SHOW); }

// Both ends are included, so the group's item numbers must be consecutive. A chosen number outside
// the range clears every button.
void SetRadioGroup(HWND dialog, int first, int last, int chosen) {
    for (int item = first; item <= last; ++item)
        CheckDlgButton(dialog, item, item == chosen ? BST_CHECKED : BST_UNCHECKED);
}

int32_t IsDialogItemChecked(HWND dialog, int item) {
    // The third, indeterminate state of a check box reads as 0 here.
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED ? 1 : 0;
}

int32_t GetCheckBoxState(HWND dialog, int item) { return IsDialogItemChecked(dialog, item); }

int32_t SetCheckBoxState(HWND dialog, int item, int32_t state) {
    // The state is passed on as given, so 2 (BST_INDETERMINATE) works on a three-state box. The
    // return value is the argument, not a state read back from the control.
    CheckDlgButton(dialog, item, UINT(state));
    return state;
}

int32_t FlipCheckBoxItem(HWND dialog, int item) {
    // An indeterminate box reads as unchecked and therefore becomes checked.
    return SetCheckBoxState(dialog, item, IsDialogItemChecked(dialog, item) ? 0 : 1);
}

int32_t GetDialogItemText(HWND dialog, int item, char* buffer) {
    // Emptied first, so a missing item leaves an empty text. The buffer must hold
    // kDialogTextBuffer bytes; longer text is cut to fit, and GetDialogItemWholeText is the one to
    // use when nothing may be lost.
    buffer[0] = '\0';
    return int32_t(GetDlgItemTextA(dialog, item, buffer, kDialogTextBuffer));
}

std::string GetDialogItemWholeText(HWND dialog, int item) {
    HWND control = GetDlgItem(dialog, item);
    if (control == nullptr) return {};
    // Windows may report a length larger than the real one, so this only sizes the buffer, with
    // one byte for the terminator. The count actually copied then sets the final size.
    std::string text(size_t(std::max(GetWindowTextLengthA(control), 0)) + 1, '\0');
    const UINT length = GetDlgItemTextA(dialog, item, text.data(), int(text.size()));
    text.resize(std::min(size_t(length), text.size() - 1));
    return text;
}

int32_t SetDialogItemText(HWND dialog, int item, const char* text) {
    // An edit control sends EN_CHANGE before SetDlgItemTextA returns, so the flag covers exactly
    // that notification. The earlier value is restored rather than false: if a handler writes
    // another item during the call, the outer write stays guarded.
    bool outer = gTextWriteGuard;
    gTextWriteGuard = true;
    BOOL done = SetDlgItemTextA(dialog, item, text);
    gTextWriteGuard = outer;
    return done;
}

int32_t ForwardSetDialogItemText(HWND dialog, int item, const char* text) {
    return SetDialogItemText(dialog, item, text);
}

int32_t GetDialogItemInt(HWND dialog, int item, int32_t* value) { return ReadInteger(dialog, item, value); }
int32_t GetDialogItemLong(HWND dialog, int item, int32_t* value) { return ReadInteger(dialog, item, value); }

int32_t GetDialogItemDouble(HWND dialog, int item, double* value) {
    *value = 0;
    char text[kDialogTextBuffer];
    GetDialogItemText(dialog, item, text);
    char* end = text;
    // strtod also takes exponents, so "1e3" reads as 1000. As with the integers, a field that does
    // not read as a whole leaves 0 in the caller's value.
    const double number = std::strtod(text, &end);
    if (end == text || !OnlyBlanksFrom(end)) return 1;
    *value = number;
    return 0;
}

void SetDialogItemInt(HWND dialog, int item, int32_t value) { WriteNumber(dialog, item, "%d", int(value)); }
void SetDialogItemLong(HWND dialog, int item, int32_t value) { WriteNumber(dialog, item, "%ld", long(value)); }
// "%g" keeps six significant digits: 1234567 is shown as 1.23457e+06, and that rounded number is
// what a later read returns.
void SetDialogItemDouble(HWND dialog, int item, double value) { WriteNumber(dialog, item, "%g", value); }

void SelectEditText(HWND dialog, int item) {
    if (item == 0) return;
    // The range from 0 to -1 selects the whole text.
    SendToItem(dialog, item, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, item));
}

// Answers 1 when the notification is a user's action for the control's class. The same
// notification number can mean different things for different classes, so the class is determined
// first.
int32_t IsControlHitEvent(HWND dialog, int item, int notification) {
    HWND control = GetDlgItem(dialog, item);
    std::string name = ClassOf(control);
    if (name.empty()) return 0;
    if (IsClass(name, "BUTTON") || IsClass(name, "RADIOBUTTON") || IsClass(name, "CHECKBOX"))
        return notification == BN_CLICKED ? 1 : 0;
    // CBN_CLOSEUP does not tell whether the choice changed, so closing the list on the old item is
    // a hit as well.
    if (IsClass(name, "COMBOBOX")) {
        // A keyboard choice moves the selection while the list is open; it
        // counts once, when the list closes.
        if (notification == CBN_CLOSEUP) return 1;
        // With the list already closed, as when arrow keys step through the items, no closing will
        // follow, so the selection change is itself the hit.
        return notification == CBN_SELCHANGE && !SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0;
    }
    if (IsClass(name, "EDIT")) {
        // Only edit controls need the guard: setting a combo box's selection by message sends no
        // CBN_SELCHANGE.
        if (gTextWriteGuard) return 0;
        return notification == EN_CHANGE ? 1 : 0;
    }
    return 0;
}

HWND ReturnDialogHandle(HWND dialog) { return dialog; }
void DialogNoOp1(HWND) {}
void DialogNoOp2(HWND) {}
void DialogNoOp3(HWND) {}
void DialogNoOp4(HWND) {}
void DialogNoOp5(HWND) {}

// ---- popup menus ------------------------------------------------------------------

int32_t IsPopupMenuControl(HWND dialog, int item) {
    HWND control = GetDlgItem(dialog, item);
    // A missing control has an empty class name and leaves here, so the style is read only from a
    // real combo box.
    if (!IsClass(ClassOf(control), "COMBOBOX")) return 0;
    return (GetWindowLongA(control, GWL_STYLE) & kComboKindBits) != 0 ? 1 : 0;
}

int32_t InitPopupMenuControl(HWND dialog, int item, const char* list, int32_t selection) {
    // The items must come first, since a combo box refuses to select an index it does not hold
    // yet. Items already present stay, and selection counts over all of them.
    AddPopupItemsFromList(dialog, item, list);
    SetPopupSelection(dialog, item, selection);
    return 0;
}

int32_t InitPopupMenuControl(HWND dialog, int item, int, const char* list, int32_t selection) {
    return InitPopupMenuControl(dialog, item, list, selection);
}

void AddPopupItemsFromList(HWND dialog, int item, const char* list) {
    // The list must not be null here: strlen reads it before the null check in
    // InsertPopupItemsFromList is reached.
    InsertPopupItemsFromList(dialog, item, list, int32_t(std::strlen(list)), kPopupAppend);
}

void InsertPopupItemsFromList(HWND dialog, int item, const char* list, int32_t length, int32_t position) {
    HWND control = GetDlgItem(dialog, item);
    if (control == nullptr || list == nullptr || length <= 0) return;
    // A list's items each end with ';'; a last one without it counts too.
    // The list ends at its length or at a zero byte.
    size_t end = strnlen(list, size_t(length));
    size_t start = 0;
    while (start < end) {
        // "a;b" gives "a" from bytes 0 to 1, then "b" from 2 to the end. "a;b;" gives the same
        // two, because start then equals end. "a;;b" has an empty item in the middle.
        const char* found = static_cast<const char*>(std::memchr(list + start, ';', end - start));
        size_t stop = found ? size_t(found - list) : end;
        // Only the item's text is cut; the next item still starts after the separator, so the cut
        // part does not turn up as an item of its own.
        std::string text(list + start, std::min(stop - start, kPopupItemLength));
        // CB_ADDSTRING lets a sorted combo box choose the place, while CB_INSERTSTRING puts the
        // item exactly at the index given.
        if (position >= kPopupAppend) {
            SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        } else {
            SendMessageA(control, CB_INSERTSTRING, WPARAM(position), reinterpret_cast<LPARAM>(text.c_str()));
            // Moving on keeps the list's order: "a;b" inserted at 2 puts a at 2 and b at 3.
            // Without it the items would end up reversed.
            ++position;
        }
        start = stop + 1;
    }
}

int32_t FillPopupWithWaveNames(HWND dialog, int item, const char* match, const char* options,
                               int32_t position) {
    return FillFromHostList(dialog, item, position, ListWaveNames, match, options);
}

int32_t FillPopupWithPathNames(HWND dialog, int item, const char* match, const char* options,
                               int32_t position) {
    return FillFromHostList(dialog, item, position, ListPathNames, match, options);
}

int32_t FillPopupWithList57(HWND dialog, int item, const char* match, const char* options,
                            int32_t position) {
    return FillFromHostList(dialog, item, position, ListNames57, match, options);
}

int32_t GetPopupMenuSelection(HWND dialog, int item, int32_t* selection, char* text) {
    HWND control = GetDlgItem(dialog, item);
    LRESULT current = control ? SendMessageA(control, CB_GETCURSEL, 0, 0) : CB_ERR;
    // Windows counts items from 0 and callers here from 1, so index 2 is reported as 3. No
    // selection and no control are reported as 1 too, the same as the first item, but with an
    // empty text.
    int32_t number = current == CB_ERR ? 1 : int32_t(current) + 1;
    if (selection != nullptr) *selection = number;
    if (text != nullptr) {
        text[0] = '\0';
        if (current != CB_ERR) {
            LRESULT length = SendMessageA(control, CB_GETLBTEXTLEN, WPARAM(current), 0);
            if (length != CB_ERR && length >= 0) {
                // CB_GETLBTEXT takes no buffer size, so the item is read into a string of its full
                // length plus the terminator and only then cut to the caller's kDialogTextBuffer
                // bytes.
                std::string whole(size_t(length) + 1, '\0');
                SendMessageA(control, CB_GETLBTEXT, WPARAM(current), reinterpret_cast<LPARAM>(whole.data()));
                std::strncpy(text, whole.c_str(), kDialogTextBuffer - 1);
                // strncpy writes no terminator when it has to cut the text.
                text[kDialogTextBuffer - 1] = '\0';
            }
        }
    }
    return number;
}

int32_t SelectPopupItemByText(HWND dialog, int item, const char* text) {
    HWND control = GetDlgItem(dialog, item);
    if (control == nullptr || text == nullptr) return 0;
    // The combo box's own exact search ignores letter case: every item is
    // compared here instead.
    LRESULT count = SendMessageA(control, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendMessageA(control, CB_GETLBTEXTLEN, WPARAM(i), 0);
        // An item whose length cannot be read is passed over, but it keeps its place in the
        // numbering.
        if (length == CB_ERR || length < 0) continue;
        std::string itemText(size_t(length) + 1, '\0');
        SendMessageA(control, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(itemText.data()));
        // With duplicate texts the first one is selected. When nothing matches, the result is 0
        // and the selection stays as it was.
        if (std::strcmp(itemText.c_str(), text) == 0) {
            SendMessageA(control, CB_SETCURSEL, WPARAM(i), 0);
            return int32_t(i) + 1;
        }
    }
    return 0;
}

void SetPopupSelection(HWND dialog, int item, int32_t number) {
    // Number 1 is the first item. Number 0 becomes index -1, which clears the selection.
    SendToItem(dialog, item, CB_SETCURSEL, WPARAM(number - 1), 0);
}

int32_t DeletePopupItemsAfter(HWND dialog, int item, int32_t n) {
    HWND control = GetDlgItem(dialog, item);
    LRESULT count = control ? SendMessageA(control, CB_GETCOUNT, 0, 0) : CB_ERR;
    if (count == CB_ERR) return -1;
    int32_t last = int32_t(count) - n;
    // Going from the end keeps the remaining indexes valid. With five items and n = 2, indexes 4,
    // 3 and 2 are removed, and the last CB_DELETESTRING answers 2, the number of items left.
    for (int32_t i = int32_t(count) - 1; i >= n && i >= 0; --i)
        last = int32_t(SendMessageA(control, CB_DELETESTRING, WPARAM(i), 0));
    return last;
}
