// The command-building dialog "Load Matlab Binary Data", its preferences,
// the About box and the get-file dialog.
#include "bounded_text.h"
#include "marvo_dialog_popups.h"
#include "marvo_dialogs.h"
#include "marvo_resource_ids.h"

#include <orvik/dialog_controls.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/module_window.h>
#include <orvik/preferences.h>

#include <cstring>
#include <iterator>
#include <string>

namespace marvo {
namespace {

constexpr int32_t kMaxPathLength = 259;
// The command and the file's path together must fit the host's command
// buffer.
constexpr size_t kMaxCommandLength = 400;
constexpr char kCommandTooLong[] = "*** command is too long to fit in command buffer ***";
constexpr char kFileNameTooLong[] = "*** Full file name is too long ***";
constexpr char kNoPath[] = "_none_";
constexpr char kDefaultBaseName[] = "wave";

// The get-file dialog's place, prompt, file types and dialog id.
constexpr Point kGetFilePlace = {40, 100};
constexpr char kGetFilePrompt[] = "Looking for a Matlab binary file";
constexpr int16_t kGetFileDialogID = 1256;

// The Load popup's items give these flags, in order.
constexpr const char* kLoadFlags[] = {"/C", "/R", "/M=1", "/M=2", "/M=3"};
// The Data Type popup's items give these number types, in order.
constexpr int32_t kDataTypes[] = {4, 2, 32, 16, 8, 96, 80, 72};
// The check boxes that add a flag of their own, in the command's order.
struct CheckBoxFlag {
    int item;
    const char* flag;
};
constexpr CheckBoxFlag kCheckBoxFlags[] = {
    {MAIN_TABLE, "/T"},      {MAIN_SKIP_EMPTY, "/E"}, {MAIN_SKIP_VARIABLES, "/V"},
    {MAIN_SKIP_STRINGS, "/S"}, {MAIN_INTERACTIVE, "/Z"}, {MAIN_GLOBAL, "/G"},
};

// What the dialog keeps while it runs.
struct MainDialogState {
    char fullPath[kMaxPathLength + 1] = "";  // colon form; empty: no file chosen
    int16_t folderRef = 0;
    int32_t directoryID = 0;
    std::string command;
    // Taken when a command button closes the dialog.
    MarvoDialogSettings closing{};
    int32_t closedBy = MAIN_CANCEL;
};
MainDialogState* gMain = nullptr;

bool Checked(HWND dialog, int item) { return GetCheckBoxState(dialog, item) != 0; }

int32_t PopupChoice(HWND dialog, int item, char* text = nullptr) {
    int32_t selection = 1;
    GetPopupMenuSelection(dialog, item, &selection, text);
    return selection;
}

// The chosen symbolic path's name; false for "_none_".
bool ChosenPath(HWND dialog, char* name /* 256 bytes */) {
    return PopupChoice(dialog, MAIN_PATH, name) >= 2;
}

void UpdateMarvoCommand(HWND dialog) {
    MainDialogState& s = *gMain;
    int32_t result = BuildMarvoCommand(dialog, s.fullPath, s.folderRef, s.directoryID, &s.command);
    for (int item : {MAIN_DO_IT, MAIN_TO_CMD_LINE, MAIN_TO_CLIP})
        SetDialogItemEnabled(dialog, item, result == 0 ? 1 : 0);
    SetDialogItemText(dialog, MAIN_COMMAND, s.command.c_str());
}

void ShowBaseNameItems(HWND dialog) {
    bool show = !Checked(dialog, MAIN_MATRIX_NAMES);
    ShowDialogItems(dialog, show, MAIN_BASE_TITLE, MAIN_BASE_NAME);
    if (show) SelectEditText(dialog, MAIN_BASE_NAME);
}

// ---- preferences ----

void ReadMarvoDialogSettings(HWND dialog, MarvoDialogSettings* s) {
    std::memset(s, 0, sizeof *s);
    s->version = kMarvoSettingsVersion;
    s->quiet = int16_t(Checked(dialog, MAIN_QUIET));
    char text[kDialogTextBuffer] = "";
    if (ChosenPath(dialog, text) && std::strlen(text) < sizeof s->pathName)
        std::strcpy(s->pathName, text);
    s->matrixNames = int16_t(Checked(dialog, MAIN_MATRIX_NAMES));
    s->baseNames = int16_t(Checked(dialog, MAIN_BASE_NAMES));
    GetDialogItemText(dialog, MAIN_BASE_NAME, text);
    if (std::strlen(text) < sizeof s->baseName) std::strcpy(s->baseName, text);
    s->global = int16_t(Checked(dialog, MAIN_GLOBAL));
    s->interactive = int16_t(Checked(dialog, MAIN_INTERACTIVE));
    s->table = int16_t(Checked(dialog, MAIN_TABLE));
    s->overwrite = int16_t(Checked(dialog, MAIN_OVERWRITE));
    s->dataType = int16_t(PopupChoice(dialog, MAIN_TYPE));
    s->load = int16_t(PopupChoice(dialog, MAIN_LOAD));
    s->strings = int16_t(PopupChoice(dialog, MAIN_STRINGS));
    s->skipEmpty = int16_t(Checked(dialog, MAIN_SKIP_EMPTY));
    s->skipVariables = int16_t(Checked(dialog, MAIN_SKIP_VARIABLES));
    s->skipStrings = int16_t(Checked(dialog, MAIN_SKIP_STRINGS));
}

void SaveMarvoDialogSettings(const MarvoDialogSettings& settings) {
    Handle block = NewHandle(Size(sizeof settings));
    if (block == nullptr) return;
    std::memcpy(*block, &settings, sizeof settings);
    HUnlock(block);
    SavePreferences(block);
    DisposeHandle(block);
}

void RestoreMarvoDialogSettings(HWND dialog) {
    Handle block = nullptr;
    GetPreferences(&block);
    if (block == nullptr) return;
    MarvoDialogSettings s;
    bool usable = GetHandleSize(block) == Size(sizeof s);
    if (usable) std::memcpy(&s, *block, sizeof s);
    DisposeHandle(block);
    if (!usable || s.version != kMarvoSettingsVersion) return;

    // The texts are bounded by their fields whatever the record holds.
    s.pathName[sizeof s.pathName - 1] = '\0';
    s.baseName[sizeof s.baseName - 1] = '\0';
    SetCheckBoxState(dialog, MAIN_QUIET, s.quiet != 0);
    if (s.pathName[0] != '\0') SelectPopupItemByText(dialog, MAIN_PATH, s.pathName);
    SetCheckBoxState(dialog, MAIN_MATRIX_NAMES, s.matrixNames != 0);
    SetCheckBoxState(dialog, MAIN_BASE_NAMES, s.baseNames != 0);
    SetDialogItemText(dialog, MAIN_BASE_NAME, s.baseName);
    SetCheckBoxState(dialog, MAIN_GLOBAL, s.global != 0);
    SetCheckBoxState(dialog, MAIN_INTERACTIVE, s.interactive != 0);
    SetCheckBoxState(dialog, MAIN_TABLE, s.table != 0);
    SetCheckBoxState(dialog, MAIN_OVERWRITE, s.overwrite != 0);
    SetPopupSelection(dialog, MAIN_TYPE, s.dataType);
    SetPopupSelection(dialog, MAIN_LOAD, s.load);
    SetPopupSelection(dialog, MAIN_STRINGS, s.strings);
    SetCheckBoxState(dialog, MAIN_SKIP_EMPTY, s.skipEmpty != 0);
    SetCheckBoxState(dialog, MAIN_SKIP_VARIABLES, s.skipVariables != 0);
    SetCheckBoxState(dialog, MAIN_SKIP_STRINGS, s.skipStrings != 0);
}

// ---- events ----

void InitMainDialog(HWND dialog) {
    SetRadioGroup(dialog, MAIN_MATRIX_NAMES, MAIN_BASE_NAMES, MAIN_MATRIX_NAMES);
    for (int item : {MAIN_SKIP_EMPTY, MAIN_SKIP_VARIABLES, MAIN_SKIP_STRINGS, MAIN_GLOBAL})
        SetCheckBoxState(dialog, item, 1);
    InitPopupMenuControl(dialog, MAIN_PATH, kNoPath, 1);
    FillPopupWithPathNames(dialog, MAIN_PATH, "*", "", kPopupAppend);
    SetPopupSelection(dialog, MAIN_PATH, 1);
    FillPopupFromMenu(dialog, MAIN_LOAD, MARVO_LOAD_MENU, 4);
    FillPopupFromMenu(dialog, MAIN_STRINGS, MARVO_STRINGS_MENU, 2);
    FillPopupFromMenu(dialog, MAIN_TYPE, MARVO_TYPE_MENU, 1);
    SetDialogItemText(dialog, MAIN_BASE_NAME, kDefaultBaseName);
    SetDialogItemText(dialog, MAIN_FILE_NAME, "");
    RestoreMarvoDialogSettings(dialog);
    ShowBaseNameItems(dialog);
    PlaceDialogOverWindow(dialog, nullptr);
    UpdateMarvoCommand(dialog);
}

// A symbolic path chosen: the next get-file dialog starts in its folder.
void PathChosen(HWND dialog) {
    char name[kDialogTextBuffer] = "";
    if (!ChosenPath(dialog, name)) return;
    int16_t volume = 0;
    int32_t directoryID = 0, third = 0;
    if (GetSymbolicPathFolderRef(name, &volume, &directoryID, &third) == 0)
        SetStandardFileVRefNumAndDirID(volume, directoryID);
}

void FileChosen(HWND dialog) {
    MainDialogState& s = *gMain;
    char name[kMaxPathLength + 1] = "";
    int16_t folderRef = 0;
    if (ChooseMatFile(name, &folderRef) != 0) return;
    int32_t room = kMaxPathLength - int32_t(std::strlen(name));
    char directory[kMaxPathLength + 1] = "";
    if (room < 0 || GetFullMacPathToDirectory(folderRef, 0, directory, room) != 0) {
        s.fullPath[0] = '\0';
        SetDialogItemText(dialog, MAIN_FILE_NAME, kFileNameTooLong);
        return;
    }
    directory[room] = '\0';
    std::strcpy(s.fullPath, directory);
    std::strcat(s.fullPath, name);
    GetStandardFileVRefNumAndDirID(&s.folderRef, &s.directoryID);
    SetDialogItemText(dialog, MAIN_FILE_NAME, name);
}

INT_PTR CALLBACK AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        PlaceDialogOverWindow(dialog, nullptr);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

void MainDialogEvent(HWND dialog, int item) {
    switch (item) {
    case MAIN_DO_IT:
    case MAIN_TO_CMD_LINE:
    case MAIN_TO_CLIP:
        ReadMarvoDialogSettings(dialog, &gMain->closing);
        [[fallthrough]];
    case MAIN_CANCEL:
        gMain->closedBy = item;
        EndDialog(dialog, item);
        return;
    case MAIN_PATH: PathChosen(dialog); break;
    case MAIN_FILE: FileChosen(dialog); break;
    case MAIN_QUIET:
    case MAIN_OVERWRITE:
    case MAIN_TABLE:
    case MAIN_SKIP_EMPTY:
    case MAIN_SKIP_VARIABLES:
    case MAIN_SKIP_STRINGS:
    case MAIN_GLOBAL:
    case MAIN_INTERACTIVE: FlipCheckBoxItem(dialog, item); break;
    case MAIN_MATRIX_NAMES:
    case MAIN_BASE_NAMES:
        SetRadioGroup(dialog, MAIN_MATRIX_NAMES, MAIN_BASE_NAMES, item);
        ShowBaseNameItems(dialog);
        break;
    case MAIN_ABOUT: RunModalDialog(MARVO_ABOUT_DIALOG, dialog, AboutProcedure); break;
    default: break;  // the popups and the base name keep what the user chose
    }
    UpdateMarvoCommand(dialog);
}

INT_PTR CALLBACK MainProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitMainDialog(dialog); return TRUE;
    case WM_COMMAND: {
        int item = LOWORD(wParam);
        // The close box and Escape send IDCANCEL, which is also the number
        // of "To Cmd Line": only a control's own notification carries it.
        if (item == IDCANCEL && lParam == 0) item = MAIN_CANCEL;
        if (item == MAIN_CANCEL || IsControlHitEvent(dialog, item, HIWORD(wParam)))
            MainDialogEvent(dialog, item);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

int32_t ChooseMatFile(char* fileName, int16_t* folderRef) {
    SFReply reply;
    const OSType types[] = {MakeResType("????")};
    sfpgetfile(kGetFilePlace, kGetFilePrompt, nullptr, int16_t(std::size(types)), types, nullptr,
               &reply, kGetFileDialogID, nullptr);
    if (reply.good == 0) return -1;
    CopyText(fileName, kMaxPathLength + 1, p2cstr(reply.fName));
    *folderRef = reply.vRefNum;
    return 0;
}

int32_t BuildMarvoCommand(HWND dialog, const char* fullPath, int16_t folderRef,
                          int32_t directoryID, std::string* command) {
    command->clear();
    if (fullPath[0] == '\0') return 1;

    std::string c = "Marvo";
    if (Checked(dialog, MAIN_OVERWRITE)) c += "/O";
    if (Checked(dialog, MAIN_QUIET)) c += "/Q";
    int32_t load = PopupChoice(dialog, MAIN_LOAD);
    if (load >= 1 && load <= int32_t(std::size(kLoadFlags))) c += kLoadFlags[load - 1];
    int32_t type = PopupChoice(dialog, MAIN_TYPE);
    c += "/Y=" + std::to_string(type >= 1 && type <= int32_t(std::size(kDataTypes))
                                    ? kDataTypes[type - 1]
                                    : kDataTypes[0]);
    for (const CheckBoxFlag& box : kCheckBoxFlags)
        if (Checked(dialog, box.item)) c += box.flag;
    if (!Checked(dialog, MAIN_SKIP_STRINGS)) {
        int32_t strings = PopupChoice(dialog, MAIN_STRINGS);
        if (strings == 1) c += "/S=2";
        else if (strings == 2) c += "/S=3";
    }
    char pathName[kDialogTextBuffer] = "";
    bool pathChosen = ChosenPath(dialog, pathName);
    if (pathChosen) c += std::string("/P=") + pathName;

    char baseName[kDialogTextBuffer] = "";
    GetDialogItemText(dialog, MAIN_BASE_NAME, baseName);
    if (!Checked(dialog, MAIN_MATRIX_NAMES) && baseName[0] != '\0') {
        if (Checked(dialog, MAIN_OVERWRITE)) c += std::string("/N=") + baseName;
        else if (std::strcmp(baseName, kDefaultBaseName) == 0) c += "/A";
        else c += std::string("/A=") + baseName;
    }

    if (c.size() + std::strlen(fullPath) > kMaxCommandLength) {
        *command = kCommandTooLong;
        return -1;
    }

    // A file in the chosen path's folder goes by its name alone.
    const char* filePart = fullPath;
    int16_t volume = 0;
    int32_t pathDirectory = 0, third = 0;
    if (pathChosen && GetSymbolicPathFolderRef(pathName, &volume, &pathDirectory, &third) == 0 &&
        volume == folderRef && pathDirectory == directoryID) {
        if (const char* colon = std::strrchr(fullPath, ':')) filePart = colon + 1;
    }
    c += " \"";
    c += filePart;
    c += "\"";
    *command = std::move(c);
    return 0;
}

int32_t RunMarvoDialog() {
    MainDialogState state;
    gMain = &state;
    INT_PTR answer = RunModalDialog(MARVO_MAIN_DIALOG, nullptr, MainProcedure);
    gMain = nullptr;
    // A dialog that could not be made is a cancel.
    int32_t item = answer >= MAIN_DO_IT && answer <= MAIN_CANCEL ? int32_t(answer) : MAIN_CANCEL;
    if (item != state.closedBy) item = MAIN_CANCEL;
    DeliverDialogCommand(state.command.c_str(), item);
    if (item != MAIN_CANCEL) SaveMarvoDialogSettings(state.closing);
    return item;
}

}  // namespace marvo
