// The Save WAV File dialog (dialog 1100), opened from the menu item "Save WAV
// Sound File...": it lists the waves that may be saved and the symbolic
// paths, builds a Sonelsave command from its settings and hands it to the
// host, the command line or the clipboard.
#include "sonel_operations.h"
#include "sonel_resource_ids.h"
#include "sonel_rules.h"

#include <orvik/command_text.h>
#include <orvik/dialog_controls.h>
#include <orvik/file_paths.h>
#include <orvik/menus.h>

#include <windows.h>

#include <string>
#include <vector>

namespace sonel {

namespace {

constexpr char kModeItems[] = "New file;Overwrite if existing file;Append to existing file";
constexpr char kBitsItems[] = "8;16";
constexpr char kNoWaveType[] = "n/a";
constexpr char kTargetQuery[] = "V_Flag= strlen(WinName(0,3))";
constexpr char kDisplayedQuery[] = "CheckDisplayed ";
constexpr char kKillFlagCommand[] = "KillVariables/Z V_Flag";
constexpr char kHelpCommand[] = "DisplayHelpTopic \"Sonelsave\"";
constexpr char kFlagVariable[] = "V_Flag";

constexpr int kModeNew = 0;
constexpr int kModeAppend = 2;

// The dialog's settings, kept between uses.
struct SaveDialogSettings {
    bool fromTarget = false;
    bool soundWavesOnly = true;
    bool fileDialog = false;
    int mode = kModeNew;
    std::string bits = "16";
    std::string pathName;  // at most 31 characters
    std::string waveName;  // at most 31 characters
    std::string command;
};
SaveDialogSettings gSettings;
// For one use: whether V_Flag existed when the dialog opened.
bool gFlagVariableExisted = false;

// The buttons that deliver the command.
constexpr int kCommandButtons[] = {SAVE_DO_IT, SAVE_TO_COMMAND_LINE, SAVE_TO_CLIP};

// Any object of that name counts: a string variable, a wave or a function
// called V_Flag is the user's and is never removed.
bool FlagVariableExists() {
    double real = 0, imaginary = 0;
    return GetNumericVariable(kFlagVariable, &real, &imaginary) == 0 || HostNameLookup59(kFlagVariable) != 0;
}

// Runs a query command that leaves its answer in V_Flag: true when it ran
// and left a non-zero value. A host that does not know the query answers
// no.
bool HostQueryIsTrue(const std::string& command) {
    if (ExecuteCommandText(command.c_str()) != 0) return false;
    double real = 0, imaginary = 0;
    return GetNumericVariable(kFlagVariable, &real, &imaginary) == 0 && real != 0;
}

std::vector<std::string> SplitList(Handle list) {
    std::vector<std::string> items;
    if (list == nullptr) return items;
    const std::string text(*list, size_t(GetHandleSize(list)));
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find(';', start);
        if (stop == std::string::npos) stop = text.size();
        std::string item = text.substr(start, stop - start);
        if (!item.empty() && item[0] != '\0') items.push_back(item.c_str());
        start = stop + 1;
    }
    return items;
}

// The host's list of names (waves or symbolic paths).
template <class ListRoutine>
std::vector<std::string> HostNames(ListRoutine list) {
    Handle names = NewHandle(0);
    if (names == nullptr) return {};
    std::vector<std::string> items;
    if (list(names, "*", ";", "") == 0) items = SplitList(names);
    DisposeHandle(names);
    return items;
}

// ---- list boxes --------------------------------------------------------------------------

void AddListItem(HWND dialog, int item, const std::string& text) {
    SendDlgItemMessageA(dialog, item, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Selects the item of exactly that text; false when there is none.
bool SelectListItem(HWND dialog, int item, const std::string& text) {
    LRESULT index = SendDlgItemMessageA(dialog, item, LB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(text.c_str()));
    if (index == LB_ERR) return false;
    SendDlgItemMessageA(dialog, item, LB_SETCURSEL, WPARAM(index), 0);
    return true;
}

// The selected item's text, empty when nothing is selected.
std::string SelectedListItem(HWND dialog, int item) {
    LRESULT index = SendDlgItemMessageA(dialog, item, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return {};
    LRESULT length = SendDlgItemMessageA(dialog, item, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length == LB_ERR || length < 0) return {};
    std::string text(size_t(length) + 1, '\0');
    SendDlgItemMessageA(dialog, item, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(length));
    return text.substr(0, kMaxNameLength);
}

// ---- the lists ----------------------------------------------------------------------------

bool ListsWave(const std::string& name) {
    if (gSettings.fromTarget) {
        orvik::Result<std::string> quoted = CommandObjectName(name);
        if (!quoted || !HostQueryIsTrue(kDisplayedQuery + *quoted)) return false;
    }
    return !gSettings.soundWavesOnly || CheckSoundWave(FindWave(name.c_str()), true);
}

void ShowWaveType(HWND dialog) {
    Handle wave = gSettings.waveName.empty() ? nullptr : FindWave(gSettings.waveName.c_str());
    SetDialogItemText(dialog, SAVE_WAVE_TYPE,
                      wave == nullptr ? kNoWaveType : DescribeWaveType(GetWaveNumType(wave)).c_str());
}

void FillWaveList(HWND dialog) {
    SendDlgItemMessageA(dialog, SAVE_WAVE_LIST, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : HostNames(ListWaveNames))
        if (ListsWave(name)) AddListItem(dialog, SAVE_WAVE_LIST, name);
    // A remembered wave stays chosen only while it is a wave in the list.
    if (gSettings.waveName.empty() || FindWave(gSettings.waveName.c_str()) == nullptr ||
        !SelectListItem(dialog, SAVE_WAVE_LIST, gSettings.waveName))
        gSettings.waveName.clear();
    ShowWaveType(dialog);
}

void FillPathList(HWND dialog) {
    for (const std::string& name : HostNames(ListPathNames)) AddListItem(dialog, SAVE_PATH_LIST, name);
    if (!gSettings.pathName.empty() && !SelectListItem(dialog, SAVE_PATH_LIST, gSettings.pathName))
        gSettings.pathName.clear();
}

// ---- the command ------------------------------------------------------------------------------

// The command of the settings and the file name item → 1 built, 0 when no
// wave is chosen (the command is then empty). The wave and path names go in
// as command text names them; one that no command can hold makes no
// command.
int32_t BuildSonelsaveCommand(HWND dialog, std::string* command) {
    command->clear();
    SaveCommandSettings settings;
    settings.mode = gSettings.mode;
    settings.bits = gSettings.bits;
    settings.fileDialog = gSettings.fileDialog;
    auto written = [](const std::string& name, std::string* out) {
        if (name.empty()) return true;
        orvik::Result<std::string> quoted = CommandObjectName(name);
        if (quoted) *out = *quoted;
        return quoted.ok();
    };
    if (!written(gSettings.pathName, &settings.pathName) || !written(gSettings.waveName, &settings.waveName))
        return 0;
    // The name typed goes into the command whole: one longer than the
    // command's string takes is refused there, as the same command typed
    // is, instead of saving to a name cut short.
    settings.fileName = GetDialogItemWholeText(dialog, SAVE_FILE_NAME);
    // A name alone is saved in the chosen path's folder, which the dialog
    // shows, unless the current folder holds a file of that name: the
    // command would write over that one. The command then names the file
    // in the path's folder by its whole path.
    char folder[kPathBuffer] = "", whole[kPathBuffer] = "";
    if (!settings.pathName.empty() && !settings.fileName.empty() &&
        settings.fileName.find_first_of(":\\/") == std::string::npos &&
        GetSymbolicPathDirectory(gSettings.pathName.c_str(), folder) == 0 &&
        !NameAloneMeansFileIn(folder, settings.fileName.c_str()) &&
        JoinDirectoryAndFile(folder, settings.fileName.c_str(), whole) == 0) {
        settings.fileName = whole;
        settings.pathName.clear();
    }
    *command = BuildSonelsaveCommandText(settings);
    return command->empty() ? 0 : 1;
}

void UpdateCommand(HWND dialog) {
    int32_t built = BuildSonelsaveCommand(dialog, &gSettings.command);
    SetDialogItemText(dialog, SAVE_COMMAND_TEXT, gSettings.command.c_str());
    for (int button : kCommandButtons) SetDialogItemEnabled(dialog, button, built);
}

void DeliverSonelsaveCommand(int button) {
    if (!gFlagVariableExisted) ExecuteCommandText(kKillFlagCommand);
    switch (button) {
    case SAVE_DO_IT: DeliverDialogCommand(gSettings.command.c_str(), kDeliverDoIt); break;
    case SAVE_TO_COMMAND_LINE: DeliverDialogCommand(gSettings.command.c_str(), kDeliverToCmdLine); break;
    case SAVE_TO_CLIP: DeliverDialogCommand(gSettings.command.c_str(), kDeliverToClip); break;
    default: break;
    }
}

// ---- the dialog procedure ------------------------------------------------------------------

void InitSaveDialog(HWND dialog) {
    DialogNoOp4(dialog);
    gFlagVariableExisted = FlagVariableExists();
    const bool target = HostQueryIsTrue(kTargetQuery);
    gSettings.fromTarget = gSettings.fromTarget && target;
    SetCheckBoxState(dialog, SAVE_FROM_TARGET, gSettings.fromTarget);
    SetDialogItemEnabled(dialog, SAVE_FROM_TARGET, target);
    SetCheckBoxState(dialog, SAVE_SOUND_WAVES_ONLY, gSettings.soundWavesOnly);
    SetCheckBoxState(dialog, SAVE_FILE_DIALOG, gSettings.fileDialog);
    InitPopupMenuControl(dialog, SAVE_MODE, kModeItems, gSettings.mode + 1);
    InitPopupMenuControl(dialog, SAVE_BITS, kBitsItems, 1);
    SelectPopupItemByText(dialog, SAVE_BITS, gSettings.bits.c_str());
    FillWaveList(dialog);
    FillPathList(dialog);
    SetDialogItemText(dialog, SAVE_PATH_FOLDER, "");
    SetDialogItemText(dialog, SAVE_FILE_NAME, "");
    SelectEditText(dialog, SAVE_FILE_NAME);
    for (int button : kCommandButtons) SetDialogItemEnabled(dialog, button, 0);
    ShowDialogBox(dialog);
}

std::string SelectedPopupText(HWND dialog, int item) {
    int32_t selection = 0;
    char text[kDialogTextBuffer];
    GetPopupMenuSelection(dialog, item, &selection, text);
    return text;
}

void WaveChosen(HWND dialog) {
    gSettings.waveName = SelectedListItem(dialog, SAVE_WAVE_LIST);
    Handle wave = gSettings.waveName.empty() ? nullptr : FindWave(gSettings.waveName.c_str());
    ShowWaveType(dialog);
    if (wave == nullptr) return;
    gSettings.bits = std::to_string(DefaultSaveBits(GetWaveNumType(wave)));
    SelectPopupItemByText(dialog, SAVE_BITS, gSettings.bits.c_str());
}

void PathChosen(HWND dialog) {
    gSettings.pathName = SelectedListItem(dialog, SAVE_PATH_LIST);
    char folder[kPathBuffer] = "";
    if (!gSettings.pathName.empty() && ResolveFileInSymbolicPath(gSettings.pathName.c_str(), "", folder) != 0)
        folder[0] = '\0';
    SetDialogItemText(dialog, SAVE_PATH_FOLDER, folder);
}

// Whether a notification is one the dialog acts on: a click of a button or
// check box, the user's change of the file name, a list's new selection;
// from a drop-down list only a selection change, an edit change or a
// selection confirmed.
bool IsDialogAction(HWND dialog, int item, int code) {
    switch (item) {
    case SAVE_FILE_NAME: return IsControlHitEvent(dialog, item, code) != 0;
    case SAVE_WAVE_LIST:
    case SAVE_PATH_LIST: return code == LBN_SELCHANGE;
    case SAVE_BITS:
    case SAVE_MODE: return code == CBN_SELCHANGE || code == CBN_EDITCHANGE || code == CBN_SELENDOK;
    case SAVE_DO_IT:
    case SAVE_CANCEL:
    case SAVE_TO_COMMAND_LINE:
    case SAVE_TO_CLIP:
    case SAVE_HELP:
    case SAVE_FROM_TARGET:
    case SAVE_SOUND_WAVES_ONLY:
    case SAVE_FILE_DIALOG: return code == BN_CLICKED;
    default: return false;  // the command item among them: it changes only here
    }
}

void HandleSaveDialogCommand(HWND dialog, int item) {
    switch (item) {
    case SAVE_DO_IT:
    case SAVE_TO_COMMAND_LINE:
    case SAVE_TO_CLIP:
    case SAVE_CANCEL:
        DialogNoOp5(dialog);
        EndDialog(dialog, item);
        return;
    case SAVE_HELP: ExecuteCommandText(kHelpCommand); break;
    case SAVE_FROM_TARGET:
        gSettings.fromTarget = IsDialogItemChecked(dialog, item) != 0;
        FillWaveList(dialog);
        break;
    case SAVE_SOUND_WAVES_ONLY:
        gSettings.soundWavesOnly = IsDialogItemChecked(dialog, item) != 0;
        FillWaveList(dialog);
        break;
    case SAVE_WAVE_LIST: WaveChosen(dialog); break;
    case SAVE_PATH_LIST: PathChosen(dialog); break;
    case SAVE_FILE_DIALOG: gSettings.fileDialog = IsDialogItemChecked(dialog, item) != 0; break;
    case SAVE_BITS: gSettings.bits = SelectedPopupText(dialog, item); break;
    case SAVE_MODE: {
        int32_t selection = 1;
        GetPopupMenuSelection(dialog, item, &selection, nullptr);
        gSettings.mode = selection - 1;
        if (gSettings.mode < kModeNew || gSettings.mode > kModeAppend) gSettings.mode = kModeNew;
        break;
    }
    default: break;
    }
    UpdateCommand(dialog);
}

INT_PTR CALLBACK SaveSoundDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        InitSaveDialog(dialog);
        return FALSE;  // the file name has the focus already
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (IsDialogAction(dialog, item, code)) HandleSaveDialogCommand(dialog, item);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

int32_t ShowSaveSoundDialog(HMODULE module) {
    // No owner window: the dialog is the command's own, over the host.
    INT_PTR button = DialogBoxParamA(module, MAKEINTRESOURCEA(SAVE_DIALOG), nullptr, SaveSoundDialogProc, 0);
    if (button > 0) DeliverSonelsaveCommand(int(button));
    return 0;
}

}  // namespace sonel
