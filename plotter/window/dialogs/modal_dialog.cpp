// The dialog base: its procedure, the button flow, help and the item
// operations; and the panel template's hidden dialog.
#include "modal_dialog.h"

#include "dalvex_resource_ids.h"
#include "plot_window.h"
#include "platform_window.h"
#include "popup_alerts.h"
#include "shared_routines.h"

#include <orvik/color_tables.h>
#include <orvik/data_folders.h>
#include <orvik/history.h>
#include <orvik/module_window.h>
#include <orvik/waves.h>
#include <orvik_host_drawing.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dalvex {

namespace {

// The warning sound of a bad item.
void Warn() { MessageBeep(0); }

constexpr char kHelpFileName[] = "Dalvex.hlp";
constexpr int32_t kHelpPathBytes = 1024;
// The folder part plus "Dalvex.hlp" and its terminator must fit in kHelpPathBytes: at most 1000 +
// 11 = 1011 of 1024 bytes.
constexpr int32_t kLongestModulePath = 1000;
constexpr int32_t kItemTextBytes = 256;
constexpr int32_t kWaveNameBytes = 32;
constexpr int32_t kColorTableNameBytes = 32;
constexpr UINT kCommandMessage = 0x111;
constexpr RGB16 kBlack = {0, 0, 0};
// A wave list that offers no wave shows this entry alone, marked by its item
// data, so that a wave of that very name is never taken for it.
constexpr char kNoWaveEntry[] = "_none_";
// Must differ from 0, the item data a combo box gives entries added without any, or every wave
// would pass for the placeholder.
constexpr LPARAM kPlaceholderData = 1;

// Null until WM_INITDIALOG has stored the object, and for good in a dialog created with parameter
// 0, so callers check before use.
ModalDialog* DialogOf(HWND window) {
    return reinterpret_cast<ModalDialog*>(GetWindowLongA(window, DWL_USER));
}

BOOL CALLBACK CountChild(HWND, LPARAM counter) {
    ++*reinterpret_cast<int32_t*>(counter);
    return TRUE;
}

// The item's whole text as one finite number, blanks around it allowed;
// false, with *value untouched, for an empty text, a text that only begins
// with a number ("1e5x", "2.5 deg"), NaN or an infinity.
bool ReadItemNumber(HWND item, double* value) {
    if (item == nullptr) return false;
    char text[kItemTextBytes] = "";
    GetWindowTextA(item, text, kItemTextBytes);
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    // strtod consumed nothing: the text is empty, blank or does not start with a number.
    if (end == text) return false;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
    // The finite check also refuses overflow: "1e999" is read as infinity.
    if (*end != '\0' || !std::isfinite(read)) return false;
    *value = read;
    return true;
}

}  // namespace

// A dialog that ended through ModalDialogProc has had hwnd cleared there, so this ends only one
// that is still open when its object goes.
ModalDialog::~ModalDialog() {
    if (hwnd != nullptr && IsWindow(hwnd)) EndDialog(hwnd, result);
}

// Any answer but 0 makes ModalDialogProc end the dialog. The user's choice is noted before Command
// runs, so that a Command that confirms at once already finds it in KeepsSlotWave. Selections set
// by CB_SETCURSEL send no such notice and do not count as choices.
int32_t ModalDialog::FilterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kCommandMessage) return 0;
    // A selection the user changed: the list says what it shows from now on.
    if (HIWORD(wParam) == CBN_SELCHANGE) chosenLists_.insert(int32_t(LOWORD(wParam)));
    return Command(window, wParam, lParam);
}

// An override must set hwnd before it touches a control, since the item operations work through
// it. ModalDialogProc ignores the answer.
int32_t ModalDialog::Init(HWND window) {
    hwnd = window;
    return 1;
}

// 1 ends the dialog and 0 keeps it open. Validate answers the number of the item it refuses, or 0
// when all is taken, so an item numbered 0 could not be reported. A count of 40000 in
// ContourDialog, for instance, comes back as CONTOUR_LEVEL_COUNT, which gets the focus while the
// dialog stays.
int32_t ModalDialog::HandleButton(HWND, WPARAM wParam) {
    switch (LOWORD(wParam)) {
        case IDOK:
            if (int32_t bad = Validate()) {
                ShowBadItem(bad);
                return 0;
            }
            return 1;
        case IDCANCEL:
            Cancel();
            return 1;
        default:
            return 0;
    }
}

int32_t ModalDialog::Validate() { return 0; }

void ModalDialog::ShowBadItem(int32_t item) {
    FocusItem(item);
    Warn();
}

int32_t ModalDialog::DrawItem(int32_t, LPARAM) { return 0; }

void ModalDialog::Cancel() {}

// The state must be 0 or 1, since 2 means "indeterminate" to Windows. That is why callers reduce a
// settings bit with "!= 0" before passing it.
void ModalDialog::SetCheck(int32_t item, int32_t state) {
    if (Item(item) != nullptr) CheckDlgButton(hwnd, item, UINT(state));
}

// Without the item, *out is kept and also returned, so it must hold a value before the call.
int32_t ModalDialog::GetCheck(int32_t item, int32_t* out) {
    if (Item(item) == nullptr) return *out;
    *out = int32_t(IsDlgButtonChecked(hwnd, item));
    return *out;
}

void ModalDialog::ShowItem(int32_t item) {
    if (HWND w = Item(item)) ShowWindow(w, SW_SHOW);
}
void ModalDialog::HideItem(int32_t item) {
    if (HWND w = Item(item)) ShowWindow(w, SW_HIDE);
}
void ModalDialog::EnableItem(int32_t item) {
    if (HWND w = Item(item)) EnableWindow(w, TRUE);
}
void ModalDialog::DisableItem(int32_t item) {
    if (HWND w = Item(item)) EnableWindow(w, FALSE);
}

void ModalDialog::FocusItem(int32_t item) {
    HWND w = Item(item);
    if (w == nullptr) return;
    SetFocus(w);
    // Selects the whole text, so that typing replaces it.
    SendMessageA(w, EM_SETSEL, 0, GetWindowTextLengthA(w));
}

// The buffer must hold kItemTextBytes (256) bytes; longer text is cut to 255 characters. Without
// the item the buffer is untouched, so callers start it as an empty string.
void ModalDialog::GetItemText(int32_t item, char* buffer) {
    if (Item(item) != nullptr) GetDlgItemTextA(hwnd, item, buffer, kItemTextBytes);
}

void ModalDialog::SetItemText(int32_t item, const char* text) {
    if (Item(item) != nullptr) SetDlgItemTextA(hwnd, item, text);
}

// False means "keep the value you have", both for text that is no number and for text still equal
// to what ShowNumber wrote. A value 0.123456789 is shown as "0.123457"; left alone, it is not read
// back, and the caller keeps all nine digits.
bool ModalDialog::ReadTypedNumber(int32_t item, double* value) {
    HWND w = Item(item);
    if (w == nullptr) return false;
    // The text the dialog wrote stands for its value: "%g" keeps six
    // digits, and the field must not hand back a value the user never typed.
    const auto shown = shownNumbers_.find(item);
    if (shown != shownNumbers_.end()) {
        char text[kItemTextBytes] = "";
        GetWindowTextA(w, text, kItemTextBytes);
        if (shown->second.text == text) return false;
    }
    return ReadItemNumber(w, value);
}

void ModalDialog::ShowNumber(int32_t item, const char* text, double value) {
    // Noted first: the field's change notice may read it back at once.
    shownNumbers_[item] = {text, value};
    SetItemText(item, text);
}

// On false *out stays as it was: ContourDialog::Validate starts from 0 and so keeps its level
// count when the field is empty or unchanged. "2.9" gives 2, "-2.9" gives -2 and "3e9" gives
// 2147483647. The cast cannot overflow, as ReadItemNumber lets no NaN through and both ends are
// tested first.
bool ModalDialog::GetIntItem(int32_t item, int32_t* out) {
    double value = 0;
    if (!ReadTypedNumber(item, &value)) return false;
    // Cut toward zero; beyond 32 bits held to the range's end.
    *out = value >= 0x1p31 ? INT32_MAX : value <= -0x1p31 ? INT32_MIN : int32_t(value);
    return true;
}

bool ModalDialog::GetFiniteItem(int32_t item, double* out) {
    double value = 0;
    if (!ReadTypedNumber(item, &value)) return false;
    *out = value;
    return true;
}

// Printed as an integer, because "%g" would turn 1234567 into "1.23457e+06".
void ModalDialog::SetLongItem(int32_t item, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", long(value));
    ShowNumber(item, text, value);
}

void ModalDialog::SetDoubleItem(int32_t item, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    ShowNumber(item, text, value);
}

// Answers the new entry's index, which in a sorted list need not be the last; a negative answer
// means that nothing was added.
int32_t ModalDialog::AddComboString(int32_t item, const char* text) {
    HWND w = Item(item);
    if (w == nullptr) return -1;
    return int32_t(SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

void ModalDialog::ClearCombo(int32_t item) {
    if (HWND w = Item(item)) SendMessageA(w, CB_RESETCONTENT, 0, 0);
}

// CB_FINDSTRING takes the first entry that begins with the text, ignoring case, so "Rain" also
// selects "Rainbow". SelectSlotWave needs the whole name and uses the exact search instead.
int32_t ModalDialog::SelectComboString(int32_t item, const char* text) {
    HWND w = Item(item);
    if (w == nullptr) return -1;
    const LRESULT index = SendMessageA(w, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    if (index == CB_ERR) return -1;
    SendMessageA(w, CB_SETCURSEL, WPARAM(index), 0);
    return 0;
}

// Gives -1 when no entry is selected. Without the item *out is untouched, which is why callers
// start it at -1 and test for 0 or more.
void ModalDialog::GetComboSelection(int32_t item, int32_t* out) {
    if (HWND w = Item(item)) *out = int32_t(SendMessageA(w, CB_GETCURSEL, 0, 0));
}

void ModalDialog::SetComboSelection(int32_t item, int32_t index) {
    if (HWND w = Item(item)) SendMessageA(w, CB_SETCURSEL, WPARAM(index), 0);
}

// CB_GETLBTEXT is told no buffer size, so the buffer must have room for the longest entry and its
// terminator. On -1 it is untouched.
int32_t ModalDialog::GetComboSelectedText(int32_t item, char* buffer) {
    HWND w = Item(item);
    if (w == nullptr) return -1;
    const LRESULT index = SendMessageA(w, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return -1;
    SendMessageA(w, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer));
    return 0;
}

// The length is asked first because CB_GETLBTEXT knows no limit. The maximum leaves out the
// terminator: with 31, a name of 31 characters is copied and one of 32 leaves the buffer empty. A
// negative maximum sets no limit.
void ModalDialog::GetComboItemText(int32_t item, int32_t index, char* buffer, int32_t maximum) {
    buffer[0] = '\0';
    HWND w = Item(item);
    if (w == nullptr) return;
    const LRESULT length = SendMessageA(w, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length == CB_ERR || (maximum >= 0 && length > maximum)) return;
    SendMessageA(w, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer));
}

// Item 0 stands for the dialog itself. The rectangle is in screen coordinates, and either output
// may be null.
int32_t ModalDialog::GetItemRect(int32_t item, HWND* windowOut, HostRect* rectOut) {
    HWND w = item == 0 ? hwnd : Item(item);
    if (w == nullptr) return -1;
    if (windowOut != nullptr) *windowOut = w;
    if (rectOut != nullptr) {
        RECT r{};
        GetWindowRect(w, &r);
        // QZSetRect takes left before top, while a HostRect's own fields start with top, as the
        // initialisers in PaintSwatch show.
        QZSetRect(rectOut, int16_t(r.left), int16_t(r.top), int16_t(r.right), int16_t(r.bottom));
    }
    return 0;
}

// EnumChildWindows also visits children of children, so nested controls are counted too.
int32_t ModalDialog::CountItems() {
    itemCount = 0;
    if (hwnd != nullptr) EnumChildWindows(hwnd, CountChild, reinterpret_cast<LPARAM>(&itemCount));
    return itemCount;
}

void ModalDialog::FillColorTableCombo(int32_t item) {
    char name[kColorTableNameBytes + 1];
    for (int32_t index = 0;; ++index) {
        // Cleared on each turn, so that no rest of a longer name follows a shorter one.
        std::memset(name, 0, sizeof name);
        if (ColorTableNameAt(index, name) != 0) break;
        name[kColorTableNameBytes - 1] = '\0';
        AddComboString(item, name);
    }
}

// Appends the folder's waves (the current folder's when it is null) that pass every filter; it
// does not empty the list first. A dimensions value of 0 admits any number of them. If listing
// fails midway, the entries already added stay, but neither the placeholder nor a selection is
// set.
void ModalDialog::FillWaveCombo(int32_t item, DataFolderHandle folder, int32_t typeMask, int32_t dimensions,
                                const int32_t* sizes) {
    constexpr int32_t kWaves = 1;
    constexpr int32_t kComplexBit = 1;
    // A list filled anew shows what it lists now.
    listsKeepingSlot_.erase(item);
    DataFolderHandle remembered = nullptr;
    if (QueryCurrentFolder(&remembered) != 0) return;
    // FindWave below gets a bare name, so the listed folder has to be the current one while the
    // loop runs.
    if (folder != nullptr && MakeFolderCurrent(folder) != 0) return;
    const DataFolderHandle listed = folder != nullptr ? folder : remembered;
    int32_t wanted = 0;
    // The sizes end at the first negative entry, and 0 matches any size: {0, 3, -1} gives wanted =
    // 2 and asks only that the second dimension be 3.
    if (sizes != nullptr)
        while (wanted < kDimensionSizeEntries && sizes[wanted] >= 0) ++wanted;
    int32_t count = 0;
    int32_t appended = 0;
    bool failed = CountFolderObjects(listed, kWaves, &count) != 0;
    for (int32_t index = 0; !failed && index < count; ++index) {
        char name[kWaveNameBytes] = "";
        if (FolderObjectAtIndex(listed, kWaves, index, name, nullptr) != 0) {
            failed = true;
            break;
        }
        WaveHandle wave = FindWave(name);
        int32_t waveDimensions = 0;
        WaveDimensionSizes waveSizes{};
        if (wave == nullptr || ReadWaveDimensions(wave, &waveDimensions, &waveSizes) != 0) {
            failed = true;
            break;
        }
        bool suits = true;
        for (int32_t d = 0; d < wanted && suits; ++d)
            if (sizes[d] != 0 && sizes[d] != waveSizes.size[d]) suits = false;
        const int32_t type = GetWaveNumType(wave);
        // A wave of type 0 has no bit to match, so a mask of 0 lists exactly those waves, and any
        // other mask leaves them out.
        if (type == 0 ? typeMask != 0 : (type & typeMask) == 0) suits = false;
        // A complex wave also carries the bit of its number type: type 5 passes the test above
        // with mask 4 and is dropped here, because the mask lacks bit 1.
        if ((type & kComplexBit) != 0 && (typeMask & kComplexBit) == 0) suits = false;
        if (dimensions != 0 && waveDimensions != dimensions) suits = false;
        if (suits) {
            AddComboString(item, name);
            ++appended;
        }
    }
    if (!failed) {
        if (appended == 0) {
            const int32_t index = AddComboString(item, kNoWaveEntry);
            if (index >= 0) SendMessageA(Item(item), CB_SETITEMDATA, WPARAM(index), kPlaceholderData);
        }
        SetComboSelection(item, 0);
    }
    // Reached after a failure as well, so the user's current folder is restored on every path that
    // changed it.
    MakeFolderCurrent(remembered);
}

// Call it after FillWaveCombo, which drops the keep mark and selects the first entry. With an
// empty slot that first entry stays selected, and TakeSelectedWave will take it; with a wave the
// list cannot show, the selection is cleared and the slot is kept.
int32_t ModalDialog::SelectSlotWave(int32_t item, const SourceSlot& slot) {
    HWND w = Item(item);
    listsKeepingSlot_.erase(item);
    if (w == nullptr || slot.wave == nullptr) return -1;
    // A list that cannot show the window's wave stands for it, with no
    // entry selected (any entry the user then chooses is a choice).
    listsKeepingSlot_.insert(item);
    auto standFor = [&] {
        SendMessageA(w, CB_SETCURSEL, WPARAM(-1), 0);
        return -1;
    };
    char name[kWaveNameBytes] = "";
    if (GetWaveName(slot.wave, name) != 0) return standFor();
    const LRESULT index = SendMessageA(w, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name));
    if (index == CB_ERR) return standFor();
    // The lists hold the current data folder's waves: a wave of the same
    // name there is another wave, which "Do It" must not take in its place.
    if (FindWave(name) != slot.wave) return standFor();
    SendMessageA(w, CB_SETCURSEL, WPARAM(index), 0);
    // The entry now shows the slot's own wave, so TakeSelectedWave can read it like any other
    // selection.
    listsKeepingSlot_.erase(item);
    return 0;
}

// A choice by the user outweighs the mark. ContourDialog::Validate asks this so that a list
// without a selection is not mistaken for "no wave" while the slot still holds one.
bool ModalDialog::KeepsSlotWave(int32_t item) const {
    return listsKeepingSlot_.count(item) != 0 && chosenLists_.count(item) == 0;
}

bool ModalDialog::SelectedEntryIsPlaceholder(int32_t item) {
    HWND w = Item(item);
    if (w == nullptr) return false;
    const LRESULT index = SendMessageA(w, CB_GETCURSEL, 0, 0);
    return index != CB_ERR && SendMessageA(w, CB_GETITEMDATA, WPARAM(index), 0) == kPlaceholderData;
}

// The slot is emptied before the selection is read, so each return after that leaves it empty:
// nothing selected, the placeholder, a name over 31 characters, or a wave that no longer exists.
// Only a kept slot goes through unchanged.
void ModalDialog::TakeSelectedWave(int32_t item, SourceSlot* slot) {
    if (KeepsSlotWave(item)) return;
    *slot = SourceSlot{};
    char name[kItemTextBytes] = "";
    int32_t selected = -1;
    GetComboSelection(item, &selected);
    if (selected < 0) return;
    // The placeholder names no wave, whatever waves are called.
    if (SelectedEntryIsPlaceholder(item)) return;
    GetComboItemText(item, selected, name, kWaveNameBytes - 1);
    if (name[0] == '\0') return;
    WaveHandle wave = FindWave(name);
    if (wave == nullptr) return;
    slot->wave = wave;
    // The name was looked up in the current folder, so that folder is recorded with the wave.
    QueryCurrentFolder(&slot->folder);
}

// A hidden item is not drawn, so it must be shown before it is painted, as ShowSwatch does. While
// Init runs, the dialog itself is usually still hidden; the swatch then appears through
// WM_DRAWITEM. The caller's port is put back after drawing.
void ModalDialog::DrawInItem(int32_t item, const std::function<void(GrafPtr port, const RECT& client)>& draw) {
    HWND button = Item(item);
    if (button == nullptr || !IsWindowVisible(button)) return;
    GrafPtr saved;
    GetPort(&saved);
    GrafPtr port = InitGrafPortForHWND(button);
    if (port == nullptr) return;
    SetPort(port);
    RealizeWindowPalette(button, button, 0);
    RECT client{};
    GetClientRect(button, &client);
    draw(port, client);
    SetPort(saved);
}

// In a button 40 wide and 20 high, the swatch runs from 2, 2 to right 37, bottom 17, and the frame
// covers the full 40 by 20.
void ModalDialog::PaintSwatch(int32_t item, const RGB16& colour) {
    DrawInItem(item, [&](GrafPtr, const RECT& client) {
        // The swatch inside the black frame, its shadow within the button.
        const HostRect swatch = {int16_t(client.top + 2), int16_t(client.left + 2), int16_t(client.bottom - 3),
                                 int16_t(client.right - 3)};
        DrawColorSwatchBox(&swatch, &colour);
        const HostRect frame = {int16_t(client.top), int16_t(client.left), int16_t(client.bottom),
                                int16_t(client.right)};
        gSetForegroundColor(&kBlack);
        QZFrameRect(&frame);
    });
}

void ModalDialog::ShowSwatch(int32_t item, int32_t shown, const RGB16& colour) {
    if (shown == 0) {
        HideItem(item);
        return;
    }
    ShowItem(item);
    PaintSwatch(item, colour);
}

// The mouse position is read with the button's port set, and the menu opens there. The old port is
// back before PaintSwatch sets its own; on -1 nothing is repainted.
int32_t ModalDialog::PickSwatchColor(int32_t item, RGB16* colour) {
    HWND button = Item(item);
    if (button == nullptr) return -1;
    GrafPtr saved;
    GetPort(&saved);
    int32_t answer = -1;
    if (GrafPtr port = InitGrafPortForHWND(button)) {
        SetPort(port);
        Point where{};
        GetMouse(&where);
        answer = PopUpColorMenu(where, colour);
    }
    SetPort(saved);
    if (answer != -1) PaintSwatch(item, *colour);
    return answer;
}

// Returns only when the dialog has ended. Call it from the constructor body of the final class:
// there the virtual calls reach that class's Init and Validate, and its field initialisers have
// already run, so they cannot wipe what the dialog sets.
void ModalDialog::RunModal() {
    DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(templateId), GetHostClientWindow(), ModalDialogProc,
                    reinterpret_cast<LPARAM>(this));
}

// The buffer needs kHelpPathBytes. For a module "C:\Ext\mod.dll" the first 7 bytes, "C:\Ext\", are
// copied and the help file's name follows. Without a usable path the bare name is given.
void GetHelpFilePath(char* buffer) {
    char path[kHelpPathBytes] = "";
    const DWORD length = GetModuleFileNameA(GetOwnModuleHandle(), path, kHelpPathBytes);
    // The help file is looked for beside the module, whatever the module's
    // own file is called.
    const char* slash = std::strrchr(path, '\\');
    if (length == 0 || length > DWORD(kLongestModulePath) || slash == nullptr) {
        std::strcpy(buffer, kHelpFileName);
        return;
    }
    const size_t folder = size_t(slash - path) + 1;
    std::memcpy(buffer, path, folder);
    std::strcpy(buffer + folder, kHelpFileName);
}

INT_PTR CALLBACK ModalDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            CenterHWND(window);
            // PanelTemplateDialog passes 0: no object is stored, and later messages get the
            // default handling.
            if (lParam == 0) return 1;
            // Stored before Init runs, because filling the controls there already sends command
            // messages back to this procedure.
            SetWindowLongA(window, DWL_USER, LONG(lParam));
            reinterpret_cast<ModalDialog*>(lParam)->Init(window);
            // 0 tells Windows to leave the focus where Init put it.
            return 0;
        }
        case WM_HELP: {
            const HELPINFO* info = reinterpret_cast<const HELPINFO*>(lParam);
            if (info == nullptr) return 1;
            if (info->iContextType == HELPINFO_MENUITEM) {
                HistoryPrint("No help for this menu item\r");
                return 1;
            }
            ModalDialog* dialog = DialogOf(window);
            // Each template has its own block of 1000 help numbers: template 1101 with control 5
            // gives 2 * 1000 + 5 = 2005.
            const int32_t context = dialog != nullptr ? (dialog->templateId - 1099) * 1000 + info->iCtrlId : 0;
            char path[kHelpPathBytes];
            GetHelpFilePath(path);
            if (!WinHelpA(window, path, HELP_CONTEXTPOPUP, ULONG_PTR(context))) {
                char text[80];
                std::snprintf(text, sizeof text, "Failed to get help code for item %d\r", int(context));
                HistoryPrint(text);
            }
            return 1;
        }
        case WM_DRAWITEM: {
            ModalDialog* dialog = DialogOf(window);
            if (dialog == nullptr) return 0;
            dialog->DrawItem(int32_t(wParam), lParam);
            return 1;
        }
        case WM_MOUSEMOVE:
        case WM_PARENTNOTIFY:
            return 0;
        default: {
            ModalDialog* dialog = DialogOf(window);
            if (dialog == nullptr) return 0;
            const int32_t answer = dialog->FilterMessage(window, message, wParam, lParam);
            if (answer != 0) {
                // The result must be set by now, normally in Validate. Clearing hwnd afterwards
                // keeps the destructor from ending the dialog a second time.
                EndDialog(window, dialog->result);
                dialog->hwnd = nullptr;
            }
            return answer;
        }
    }
}

// Modeless and without an owner. The parameter 0 keeps ModalDialogProc from calling Init on the
// object, so hwnd comes from the call's answer.
PanelTemplateDialog::PanelTemplateDialog(int32_t templateNumber) : ModalDialog(templateNumber) {
    hwnd = CreateDialogParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(templateNumber), nullptr, ModalDialogProc, 0);
}

PanelTemplateDialog::~PanelTemplateDialog() {
    if (hwnd != nullptr) DestroyWindow(hwnd);
    // A modeless dialog is destroyed, not ended; with hwnd cleared, the base destructor does not
    // call EndDialog on it.
    hwnd = nullptr;
}

int32_t PanelTemplateDialog::FilterMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

int32_t PanelTemplateDialog::Init(HWND window) {
    hwnd = window;
    return 1;
}

int32_t PanelTemplateDialog::Command(HWND, WPARAM, LPARAM) { return 1; }

int32_t PanelTemplateDialog::Validate() { return 0; }

void PanelTemplateDialog::ShowBadItem(int32_t) { Warn(); }

void PanelTemplateDialog::UpdateItems() {}

}  // namespace dalvex
