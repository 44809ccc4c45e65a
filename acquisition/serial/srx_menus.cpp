// The SRX menu: choosing its items, enabling and renaming them for the
// terminal's state, and the check marks of the port submenus.
#include "srx_menus.h"

#include "serial_port.h"
#include "srx_alerts.h"
#include "srx_errors.h"
#include "srx_resource_ids.h"
#include "srx_setup.h"
#include "srx_state.h"
#include "terminal.h"

#include <orvik/history.h>
#include <orvik/menus.h>
#include <orvik/request_catalogue.h>
#include <orvik/text_utilities.h>
#include <orvik_host_menus.h>
#include <window_placement.h>

namespace srx {

namespace {

// Works the SRX menu and its two port submenus. A choice arrives with a host menu id, is mapped to
// its resource menu, and then either sets a port role or runs one item's action. UpdateSrxMenus
// derives item texts, enabled states and check marks from the roles, the terminal port's
// transferState and whether the window is active. RebuildPortMenus has to fill the submenus first,
// because choosing and checking both match item text against port names.
constexpr const char* kOffLine = "Off Line";

// Items of the terminal's text list that name the transfer items.
enum TransferItemText : int32_t {
    // The values are item positions in the SRX_TEXT_STRINGS list, so the list and this enum must
    // keep the same order.
    kSendSrxText = 1,
    kSendSelectedText = 2,
    kStopSendingText = 3,
    kSendFileText = 4,
    kStopSendingFile = 5,
    kReceiveFileText = 6,
    kStopReceivingFile = 7,
};

// The host's commands that SRX enables for its window while it is active.
constexpr int32_t kHideCommand = 533;
// HandleWindowCommand in srx_main.cpp turns these same numbers into text-window requests.
constexpr int32_t kWindowCommands[] = {543, 544, 545};

void SetItemEnabled(MenuHandle menu, int32_t item, bool enabled) {
    if (enabled) EnableItem(menu, item);
    else DisableItem(menu, item);
}

void SetItemFromTextList(MenuHandle menu, int32_t item, int32_t textItem) {
    char text[256];
    GetOwnIndexedString(text, SRX_TEXT_STRINGS, textItem);
    setmenuitemtext(menu, item, text);
}

// Each item is checked exactly when it names the role's port, or is
// "Off Line" while the role has none; with `clear` every mark goes.
void UpdatePortChecks(int32_t resourceMenuID, const SerialPort* role, bool clear = false) {
    MenuHandle menu = HostMenuForResourceMenu(resourceMenuID);
    if (menu == nullptr) return;
    const char* checked = role != nullptr ? role->name : kOffLine;
    const int32_t count = CountMItems(menu);
    for (int32_t item = 1; item <= count; ++item) {
        char text[256];
        getmenuitemtext(menu, item, text);
        // Setting every item, not just the match, also takes the mark off the previous port. The
        // match ignores case.
        CheckItem(menu, item, !clear && CompareNoCase(text, checked) == 0);
    }
}

bool TerminalWindowHasSelection() {
    TextLocation start{}, end{};
    TextWindowGetSelection(State().window, &start, &end);
    // An empty selection starts and ends at the same location.
    return !SameLocation(start, end);
}

// Items 8, 9 and 10 start or stop their transfer; the terminal port is
// opened first, with alerts.
void ToggleTransfer(int16_t ownState, void (*start)()) {
    SerialPort* port = nullptr;
    if (OpenTerminalPort(&port, true) != 0 || port == nullptr) return;
    // One item serves both ways: with its own transfer running it stops it, otherwise it starts
    // one. UpdateSrxMenus disables the item while a different transfer runs.
    if (port->transferState == ownState) StopTerminalTransfer();
    else start();
}

void ChoosePort(int32_t resourceMenuID, int32_t hostMenuID, int32_t item) {
    char text[256];
    getmenuitemtext(GetMenuHandle(int16_t(hostMenuID)), item, text);
    // The item's text is the port's name. "Off Line" names no port, so the lookup gives null and
    // the role is cleared below.
    SerialPort* port = FindPortByName(text);
    const bool terminal = resourceMenuID == SRX_TERMINAL_PORT_MENU;
    if (terminal) SetTerminalPort(port);
    else SetOperationsPort(port);
    if (port != nullptr) {
        // The role is set before the port is opened. If opening fails, the role ends up with no
        // port; the one it had before the choice is not restored.
        if (int32_t error = OpenPortByName(port->name, nullptr)) {
            if (terminal) SetTerminalPort(nullptr);
            else SetOperationsPort(nullptr);
            ShowPortError(kWhileTryingToOpen, port->name, error);
        }
    }
    // Read the role again instead of using `port`: after a failed open the mark must go to "Off
    // Line".
    UpdatePortChecks(resourceMenuID, terminal ? TerminalPort() : OperationsPort());
    // Clean-up writes the setup to the preferences only when this is set.
    State().setupChanged = true;
}

void RebuildPortMenu(int32_t resourceMenuID) {
    MenuHandle menu = HostMenuForResourceMenu(resourceMenuID);
    if (menu == nullptr) return;
    // Empty the menu first, or a second rebuild would list the ports twice.
    DeleteMenuItemsAfter(menu, 0);
    for (SerialPort* p = FirstPort(); p != nullptr; p = p->next) appendmenu(menu, p->name);
    appendmenu(menu, "-");
    appendmenu(menu, kOffLine);
}

}  // namespace

void SaveTerminalText() {
    int32_t error = TextWindowSaveFile(State().window, "Save SRX text as:", kFileTypeText, 1);
    // Cancelling the file dialog answers kUserAbort, which is no error to report.
    if (error != 0 && error != kUserAbort) ShowSrxError(error);
}

void InsertFileIntoTerminal() {
    const uint32_t type = kFileTypeAny;
    int32_t error = TextWindowInsertFile(State().window, "File to insert in SRX window:", &type, 1);
    // The text inserted is the user's: the experiment saves it.
    if (error == 0) State().textModified = true;
    if (error != 0 && error != kUserAbort) ShowSrxError(error);
}

void HandleSrxMenuItem(int32_t hostMenuID, int32_t item) {
    // The message carries the host's id, while the cases here compare resource ids. ChoosePort
    // gets both, since it reads the item's text through the host's menu.
    const int32_t resourceMenuID = ResourceMenuOfHostMenu(hostMenuID);
    if (resourceMenuID == SRX_TERMINAL_PORT_MENU || resourceMenuID == SRX_OPERATIONS_PORT_MENU) {
        ChoosePort(resourceMenuID, hostMenuID, item);
        return;
    }
    if (resourceMenuID != SRX_MENU) return;
    switch (item) {
    case SRX_ITEM_OPEN_WINDOW: ShowWindowOnTop(State().windowHandle); break;
    case SRX_ITEM_SETTINGS: {
        // The dialog works on a copy, so the stored choice changes only when the result is 0, not
        // on a cancel or an error.
        int16_t saveSetup = State().saveSetupWithExperiment;
        int32_t result = RunSettingsDialog(saveSetup, &saveSetup);
        if (result == 0) {
            State().setupChanged = true;
            State().saveSetupWithExperiment = saveSetup;
        } else if (result != kUserAbort) {
            ShowSrxError(result);
        }
        break;
    }
    case SRX_ITEM_SAVE_FILE: SaveTerminalText(); break;
    case SRX_ITEM_INSERT_FILE: InsertFileIntoTerminal(); break;
    case SRX_ITEM_SEND_FILE: ToggleTransfer(kTransferSendingFile, &StartSendFile); break;
    case SRX_ITEM_RECEIVE_FILE: ToggleTransfer(kTransferReceivingFile, &StartReceiveFile); break;
    case SRX_ITEM_SEND_TEXT: ToggleTransfer(kTransferSendingText, &StartSendText); break;
    // The host may unload the plug-in once its mode flags are 0.
    case SRX_ITEM_QUIT: SetPluginModeFlags(0); break;
    default: break;
    }
}

void UpdateSrxMenus() {
    const bool active = IsActiveMdiChild(State().windowHandle);
    if (active) {
        HostRequest38();
        TextWindowRequest536(State().window);
        TextWindowRequest537(State().window);
        SetHostCommandItem(kHideCommand, 1, "Hide", 0);
        for (int32_t command : kWindowCommands) SetHostCommandItem(command, 1, nullptr, 0);
    }
    MenuHandle menu = HostMenuForResourceMenu(SRX_MENU);
    if (menu == nullptr) return;
    UpdatePortChecks(SRX_TERMINAL_PORT_MENU, TerminalPort());

    const SerialPort* terminal = TerminalPort();
    // Saving and inserting text need the window in front and the terminal off line; with a
    // terminal port set, both items are disabled.
    const bool editable = active && terminal == nullptr;
    SetItemEnabled(menu, SRX_ITEM_SAVE_FILE, editable);
    SetItemEnabled(menu, SRX_ITEM_INSERT_FILE, editable);

    // Having no terminal port counts as no transfer, so the items below get their starting texts.
    const int16_t state = terminal != nullptr ? terminal->transferState : int16_t(kTransferNone);
    SetItemFromTextList(menu, SRX_ITEM_SEND_FILE, state == kTransferSendingFile ? kStopSendingFile : kSendFileText);
    SetItemFromTextList(menu, SRX_ITEM_RECEIVE_FILE,
                        state == kTransferReceivingFile ? kStopReceivingFile : kReceiveFileText);
    SetItemFromTextList(menu, SRX_ITEM_SEND_TEXT,
                        state == kTransferSendingText ? kStopSendingText
                        : TerminalWindowHasSelection() ? kSendSelectedText
                                                       : kSendSrxText);
    struct TransferItem {
        int32_t item;
        int16_t state;
    };
    static constexpr TransferItem kTransferItems[] = {
        {SRX_ITEM_SEND_FILE, kTransferSendingFile},
        {SRX_ITEM_RECEIVE_FILE, kTransferReceivingFile},
        {SRX_ITEM_SEND_TEXT, kTransferSendingText},
    };
    // While a file is being sent, only the send-file item stays enabled, now reading as its stop
    // text; receive-file and send-text are disabled. When idle all three are enabled, and without
    // a terminal port none is.
    for (const TransferItem& t : kTransferItems)
        SetItemEnabled(menu, t.item, terminal != nullptr && (state == kTransferNone || state == t.state));

    UpdatePortChecks(SRX_OPERATIONS_PORT_MENU, OperationsPort());
    EnableItem(menu, SRX_ITEM_QUIT);
}

void RebuildPortMenus() {
    RebuildPortMenu(SRX_TERMINAL_PORT_MENU);
    RebuildPortMenu(SRX_OPERATIONS_PORT_MENU);
}

void DisableSrxMenus() {
    if (MenuHandle menu = HostMenuForResourceMenu(SRX_MENU)) {
        static constexpr int32_t kItems[] = {SRX_ITEM_SAVE_FILE, SRX_ITEM_INSERT_FILE, SRX_ITEM_SEND_FILE,
                                             SRX_ITEM_RECEIVE_FILE, SRX_ITEM_SEND_TEXT, SRX_ITEM_QUIT};
        for (int32_t item : kItems) DisableItem(menu, item);
    }
    // A null role alone would put the mark on "Off Line"; `clear` is what removes that one too.
    UpdatePortChecks(SRX_TERMINAL_PORT_MENU, nullptr, /*clear=*/true);
    UpdatePortChecks(SRX_OPERATIONS_PORT_MENU, nullptr, /*clear=*/true);
}

}  // namespace srx
