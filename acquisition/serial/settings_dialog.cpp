// The settings dialog (dialog 1100). It edits copies of every port, one of
// them at a time through a working copy that its controls show; the real
// ports and the roles change only when the user clicks OK, except the mark
// of the port shown, which the next opening starts from.
#include "baud_rates.h"
#include "serial_port.h"
#include "srx_alerts.h"
#include "srx_errors.h"
#include "srx_resource_ids.h"
#include "srx_setup.h"

#include <orvik/dialog_controls.h>
#include <orvik/module_window.h>
#include <orvik/text_utilities.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace srx {

namespace {

// The order of the items in these lists is part of the code: a field's value is its item's number
// less one. XON-XOFF is item 3 and so stands for kHandshakeXonXoff, 2.
constexpr char kHandshakeItems[] = "None;CTS-DTR;XON-XOFF;";
constexpr char kDataLengthItems[] = "7;8;";
constexpr char kStopBitsItems[] = "1;2;";
constexpr char kParityItems[] = "None;Odd;Even;";
constexpr char kEchoItems[] = "Off;On;";
constexpr char kEolItems[] = "CR;LF;CRLF;";
// The baud list's item selected before the working copy is shown: 9600.
constexpr int32_t kInitialBaudItem = 6;

// One run of the dialog.
struct DialogState {
    int16_t saveSetup = 0;
    // Owned by this state and released by FreeCopies. They stand in the order of the port list, so
    // item n of the port popup is `copies[n - 1]`.
    std::vector<SerialPort*> copies;
    // The listed port with the name of the copy shown, or null when there is none. The role check
    // boxes hand out this pointer.
    SerialPort* realShown = nullptr;
    // Where the working copy is written back when another port is chosen or OK is clicked. It is
    // never null while the dialog runs.
    SerialPort* copyShown = nullptr;
    SerialPort work{};
    // The roles as they would be after OK. They point to the real ports, not to copies, so that
    // ApplyDialog can pass them straight on, and they belong to the whole dialog, not to the port
    // shown.
    SerialPort* terminal = nullptr;
    SerialPort* operations = nullptr;
};

// How the dialog procedure reaches the state, which lives on the stack of RunSettingsDialog. It is
// set just before the dialog runs and cleared right after; while it is null the procedure handles
// no message.
DialogState* gDialog = nullptr;

// The eight settings a port takes from the dialog; the buffer size goes
// through SetInputBufferSize, which keeps it within its range.
void CopySettings(SerialPort* to, const SerialPort& from) {
    to->baudIndex = from.baudIndex;
    to->parity = from.parity;
    to->stopBits = from.stopBits;
    to->dataBits = from.dataBits;
    to->echo = from.echo;
    to->inputHandshake = from.inputHandshake;
    to->outputHandshake = from.outputHandshake;
    to->terminalEol = from.terminalEol;
}

void FreeCopies(DialogState& state) {
    for (SerialPort* copy : state.copies) DisposePtr(reinterpret_cast<Ptr>(copy));
    state.copies.clear();
}

// One copy for each listed port. When memory runs out the copies already made are freed, so the
// caller gets either all of them or none.
int32_t MakeCopies(DialogState& state) {
    for (SerialPort* port = FirstPort(); port != nullptr; port = port->next) {
        auto* copy = reinterpret_cast<SerialPort*>(NewPtr(sizeof(SerialPort)));
        if (copy == nullptr) {
            FreeCopies(state);
            return kOutOfMemory;
        }
        // A bytewise copy also takes over the device handle and the buffer pointers, which still
        // belong to the real port. A copy may therefore only be freed as a block, never closed or
        // purged.
        std::memcpy(copy, port, sizeof(SerialPort));
        // The wishes start empty for each run, while `selected` is kept from the real port because
        // it tells which port to show first.
        copy->changed = 0;
        copy->openWanted = 0;
        copy->closeWanted = 0;
        copy->next = nullptr;
        state.copies.push_back(copy);
    }
    return 0;
}

void Show(HWND dialog, int item, bool shown) {
    if (shown) ShowDialogControl(dialog, item);
    else HideDialogControl(dialog, item);
}

// Ports are matched by name because the working copy's address never equals that of the real port
// that holds a role. A role held by no port matches nothing.
bool SameName(const SerialPort* port, const char* name) {
    return port != nullptr && CompareNoCase(port->name, name) == 0;
}

// `open` is the state copied when the dialog began, so a click on a check box changes only the
// wish. A closed port marked for opening still shows the closed label, now together with the "will
// open" label and a ticked box.
void ShowOpenState(HWND dialog, const DialogState& state) {
    const bool open = state.work.open != 0;
    Show(dialog, SRX_PORT_OPEN_LABEL, open);
    Show(dialog, SRX_PORT_CLOSED_LABEL, !open);
    Show(dialog, SRX_OPEN_PORT_CHECK, !open);
    Show(dialog, SRX_CLOSE_PORT_CHECK, open);
    Show(dialog, SRX_WILL_OPEN_LABEL, !open && state.work.openWanted);
    Show(dialog, SRX_WILL_CLOSE_LABEL, open && state.work.closeWanted);
    SetCheckBoxState(dialog, SRX_OPEN_PORT_CHECK, state.work.openWanted ? 1 : 0);
    SetCheckBoxState(dialog, SRX_CLOSE_PORT_CHECK, state.work.closeWanted ? 1 : 0);
}

void SetControls(HWND dialog, const DialogState& state) {
    const SerialPort& work = state.work;
    SetCheckBoxState(dialog, SRX_SAVE_SETUP_CHECK, state.saveSetup ? 1 : 0);
    SelectPopupItemByText(dialog, SRX_PORT_LIST, work.name);
    int32_t rate = 0;
    // The rate is selected by its text because the list leaves out unsupported rates, so a baud
    // index does not tell the item's number.
    BaudRateFromIndex(work.baudIndex, &rate);
    char text[kDialogNumberBuffer];
    std::snprintf(text, sizeof text, "%d", int(rate));
    SelectPopupItemByText(dialog, SRX_BAUD_LIST, text);
    // Popup items count from 1 and field values from 0: `dataBits` 1 selects item 2, "8".
    // ListValue goes the other way.
    SetPopupSelection(dialog, SRX_DATA_LENGTH_LIST, work.dataBits + 1);
    SetPopupSelection(dialog, SRX_STOP_BITS_LIST, work.stopBits + 1);
    SetPopupSelection(dialog, SRX_PARITY_LIST, work.parity + 1);
    SetPopupSelection(dialog, SRX_ECHO_LIST, work.echo + 1);
    SetPopupSelection(dialog, SRX_IN_HANDSHAKE_LIST, work.inputHandshake + 1);
    SetPopupSelection(dialog, SRX_OUT_HANDSHAKE_LIST, work.outputHandshake + 1);
    SetPopupSelection(dialog, SRX_EOL_LIST, work.terminalEol + 1);
    SetDialogItemLong(dialog, SRX_BUFFER_EDIT, work.inputBufferSize);
    ShowOpenState(dialog, state);
    SetCheckBoxState(dialog, SRX_TERMINAL_CHECK, SameName(state.terminal, work.name) ? 1 : 0);
    SetCheckBoxState(dialog, SRX_OPERATIONS_CHECK, SameName(state.operations, work.name) ? 1 : 0);
}

// Must run before SetControls, which selects among the items put in here. False means that a list
// could not be filled, and the dialog then ends as if cancelled.
bool FillLists(HWND dialog, const DialogState& state) {
    std::string ports;
    for (const SerialPort* copy : state.copies) ports += std::string(copy->name) + ";";
    std::string rates;
    // The table ends at the first row with a negative index.
    for (const BaudRateRow* row = kBaudRateTable; row->index >= 0; ++row)
        if (row->supported) rates += std::to_string(row->rate) + ";";
    struct List {
        int item;
        const char* items;
        int32_t selection;
    } const lists[] = {
        {SRX_PORT_LIST, ports.c_str(), 1},
        {SRX_BAUD_LIST, rates.c_str(), kInitialBaudItem},
        {SRX_IN_HANDSHAKE_LIST, kHandshakeItems, 1},
        {SRX_OUT_HANDSHAKE_LIST, kHandshakeItems, 1},
        {SRX_DATA_LENGTH_LIST, kDataLengthItems, 1},
        {SRX_STOP_BITS_LIST, kStopBitsItems, 1},
        {SRX_PARITY_LIST, kParityItems, 1},
        {SRX_ECHO_LIST, kEchoItems, 1},
        {SRX_EOL_LIST, kEolItems, 1},
    };
    for (const List& list : lists)
        if (InitPopupMenuControl(dialog, list.item, list.items, list.selection) != 0) return false;
    return true;
}

// The list's selection as a field value (items from 1, values from 0).
uint16_t ListValue(HWND dialog, int item) {
    int32_t selection = 1;
    GetPopupMenuSelection(dialog, item, &selection, nullptr);
    return uint16_t(selection > 0 ? selection - 1 : 0);
}

// Overwrites the working copy, so edits to the port shown before must already have been stored in
// its own copy.
void ShowCopy(HWND dialog, DialogState& state, SerialPort* copy) {
    state.copyShown = copy;
    copy->selected = 1;
    state.realShown = FindPortByName(copy->name);
    state.work = *copy;
    SetControls(dialog, state);
}

void HandleControl(HWND dialog, DialogState& state, int item) {
    SerialPort& work = state.work;
    switch (item) {
    case SRX_PORT_LIST: {
        int32_t selection = 1;
        GetPopupMenuSelection(dialog, item, &selection, nullptr);
        // Without copies only the placeholder is shown and there is nothing to switch to.
        if (state.copies.empty() || selection < 1 || selection > int32_t(state.copies.size())) return;
        *state.copyShown = work;
        // Cleared after the working copy is written back, because that copy carries the mark
        // itself and would set it again. ShowCopy then marks the new port, so that a single copy
        // stays marked.
        state.copyShown->selected = 0;
        ShowCopy(dialog, state, state.copies[size_t(selection - 1)]);
        return;
    }
    // The wish is toggled in the working copy and the box is then drawn from it. These two cases
    // return without setting `changed`, since opening or closing a port is no change of its
    // settings.
    case SRX_OPEN_PORT_CHECK: work.openWanted = work.openWanted ? 0 : 1; ShowOpenState(dialog, state); return;
    case SRX_CLOSE_PORT_CHECK: work.closeWanted = work.closeWanted ? 0 : 1; ShowOpenState(dialog, state); return;
    case SRX_TERMINAL_CHECK:
        // Ticking the box gives the role to the port shown and so takes it from whichever port had
        // it; clearing the box leaves the role with no port.
        state.terminal = IsDialogItemChecked(dialog, item) ? state.realShown : nullptr;
        return;
    case SRX_OPERATIONS_CHECK:
        state.operations = IsDialogItemChecked(dialog, item) ? state.realShown : nullptr;
        return;
    case SRX_SAVE_SETUP_CHECK: state.saveSetup = state.saveSetup ? 0 : 1; return;
    case SRX_BAUD_LIST: {
        char text[kDialogTextBuffer] = {};
        int32_t selection = 1;
        GetPopupMenuSelection(dialog, item, &selection, text);
        int32_t index = 0;
        // A rate that is not known leaves the index as it was.
        if (BaudIndexFromRate(std::atoi(text), &index) != kInvalidBaudRate) work.baudIndex = uint16_t(index);
        break;
    }
    case SRX_IN_HANDSHAKE_LIST: work.inputHandshake = ListValue(dialog, item); break;
    case SRX_DATA_LENGTH_LIST: work.dataBits = ListValue(dialog, item); break;
    case SRX_OUT_HANDSHAKE_LIST: work.outputHandshake = ListValue(dialog, item); break;
    case SRX_STOP_BITS_LIST: work.stopBits = ListValue(dialog, item); break;
    case SRX_PARITY_LIST: work.parity = ListValue(dialog, item); break;
    case SRX_ECHO_LIST: work.echo = ListValue(dialog, item); break;
    case SRX_EOL_LIST: work.terminalEol = ListValue(dialog, item); break;
    case SRX_BUFFER_EDIT: {
        // Any number typed, an exponent or an infinity too, is truncated and
        // held to the sizes a buffer may have; a text that is no number (NaN
        // among them) changes nothing.
        double size = 0;
        if (GetDialogItemDouble(dialog, item, &size) != 0 || std::isnan(size)) return;
        // The clamp comes before the conversion because a double outside the range of int32_t has
        // no defined result there. 10.7 becomes 10 and then 32, and 1e12 becomes 65536.
        work.inputBufferSize = int32_t(std::clamp(std::trunc(size), double(kMinInputBufferSize),
                                                  double(kMaxInputBufferSize)));
        break;
    }
    default: return;
    }
    // Reached only by the cases that end in `break`, the ones that edit a setting. ApplyDialog
    // passes over copies without this mark, so untouched ports are not set again.
    work.changed = 1;
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    DialogState* state = gDialog;
    if (state == nullptr) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        PlaceDialogOverWindow(dialog, GetOrvikClientHWND());
        if (!FillLists(dialog, *state)) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        SetControls(dialog, *state);
        SetFocus(GetDlgItem(dialog, SRX_PORT_LIST));
        // FALSE tells Windows that the focus has been set here; with TRUE it would move it to the
        // default control.
        return FALSE;
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        if (item == IDOK || item == IDCANCEL) {
            EndDialog(dialog, item);
            return TRUE;
        }
        if (IsControlHitEvent(dialog, item, HIWORD(wParam))) HandleControl(dialog, *state, item);
        return TRUE;
    }
    default: return FALSE;
    }
}

// What OK does, in order: closings, openings, settings, then the roles.
void ApplyDialog(DialogState& state) {
    for (SerialPort* copy : state.copies)
        if (copy->closeWanted)
            if (int32_t error = ClosePortByName(copy->name)) ShowPortError(kWhileClosing, copy->name, error);
    for (SerialPort* copy : state.copies) {
        if (!copy->openWanted || copy->closeWanted) continue;
        SerialPort* opened = nullptr;
        if (int32_t error = OpenPortByName(copy->name, &opened)) ShowPortError(kWhileOpening, copy->name, error);
    }
    for (SerialPort* copy : state.copies) {
        if (!copy->changed) continue;
        // The copy is not in the list, so the port to change is looked up again by its name.
        SerialPort* real = FindPortByName(copy->name);
        if (real == nullptr) {
            ShowPortError(kWhileChangingSettings, copy->name, kUnknownPortName);
            continue;
        }
        CopySettings(real, *copy);
        int32_t error = SetInputBufferSize(real, copy->inputBufferSize);
        // `open` is read from the real port, not from the copy, so it reflects the closings and
        // openings just done. A port that is not open only keeps the settings. When the buffer
        // size already failed, the device is not given the rest, and that one error is shown.
        if (error == 0 && real->open) error = ApplyPortSettings(real);
        if (error) ShowPortError(kWhileChangingSettings, copy->name, error);
    }
    // Set last, after the ports are in their new state. A role that did not change has no effect
    // here, since the setters return at once for the same port.
    SetOperationsPort(state.operations);
    SetTerminalPort(state.terminal);
}

}  // namespace

// Returns 0 after OK and kUserAbort for every other end, including a dialog that could not be
// created or filled. `*newSaveSetup` is written only after OK.
int32_t RunSettingsDialog(int16_t saveSetup, int16_t* newSaveSetup) {
    DialogState state;
    state.saveSetup = saveSetup;
    state.terminal = TerminalPort();
    state.operations = OperationsPort();
    if (MakeCopies(state) != 0) return kOutOfMemory;
    SerialPort placeholder{};
    // With no port installed the dialog still needs something to show and to write back to. The
    // placeholder is no listed port, so `realShown` becomes null and a role box ticked for it
    // assigns no port.
    state.copyShown = &placeholder;
    if (state.copies.empty()) {
        SetPortDefaults(&placeholder);
        std::strcpy(placeholder.name, "-None-");
        std::strcpy(placeholder.inputName, "Input");
        std::strcpy(placeholder.outputName, "Output");
    } else {
        state.copyShown = state.copies.front();
        // When no copy carries the mark, the first port stays the one shown.
        for (SerialPort* copy : state.copies)
            if (copy->selected) {
                state.copyShown = copy;
                break;
            }
    }
    state.work = *state.copyShown;
    state.realShown = FindPortByName(state.copyShown->name);

    gDialog = &state;
    const INT_PTR button = DialogBoxParamA(GetQelModule(GetRecordHandle()), MAKEINTRESOURCEA(SRX_SETTINGS_DIALOG),
                                           GetOrvikClientHWND(), SettingsDialogProc, 0);
    gDialog = nullptr;

    // The port shown last is shown first next time, whichever way the dialog ended.
    for (SerialPort* copy : state.copies)
        if (SerialPort* real = FindPortByName(copy->name)) real->selected = copy->selected;
    // Cancel drops the edits simply by not applying the copies. The marks survive it because
    // ShowCopy and the port list's case set them in the copies themselves, not only in the working
    // copy.
    const bool ok = button == IDOK;
    if (ok) {
        *state.copyShown = state.work;
        // Needs the line above: edits made since the port was last chosen exist only in the
        // working copy, while ApplyDialog reads the copies.
        ApplyDialog(state);
        *newSaveSetup = state.saveSetup;
    }
    FreeCopies(state);
    return ok ? 0 : kUserAbort;
}

}  // namespace srx
