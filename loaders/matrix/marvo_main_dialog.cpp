// The command-building dialog "Load Matlab Binary Data", its preferences,
// the About box and the get-file dialog.
#include "bounded_text.h"
#include "marvo_host_dialog.h"
#include "marvo_dialogs.h"
#include "marvo_resource_ids.h"

#include <orvik/command_text.h>
#include <orvik/dialog_controls.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/menus.h>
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
constexpr char kNoBaseName[] = "*** Expected base name for new waves. ***";
constexpr char kFileNameTooLong[] = "*** Full file name is too long ***";
constexpr char kNoPath[] = "_none_";
// The host's answer for a path its colon syntax cannot spell.
constexpr int32_t kBadName = -37;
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

constexpr int16_t kPathsMenuID = 1100;
constexpr char kPathsMenuTitle[] = "Paths";

// What the dialog keeps while it runs.
struct MainDialogState {
    char fullPath[kMaxPathLength + 1] = "";  // colon form; empty: no file chosen
    int16_t folderRef = 0;
    int32_t directoryID = 0;
    std::string command;
};

bool Checked(DialogPtr dialog, int item) { return GetHostCheckBox(dialog, item); }

int32_t PopupChoice(DialogPtr dialog, int item, char* text = nullptr) {
    return GetHostPopupChoice(dialog, item, text);
}

// The chosen symbolic path's name; false for "_none_".
bool ChosenPath(DialogPtr dialog, char* name /* 256 bytes */) {
    return PopupChoice(dialog, MAIN_PATH, name) >= 2;
}

void UpdateMarvoCommand(DialogPtr dialog, MainDialogState& s) {
    int32_t result = BuildMarvoCommand(dialog, s.fullPath, s.folderRef, s.directoryID, &s.command);
    for (int item : {MAIN_DO_IT, MAIN_TO_CMD_LINE, MAIN_TO_CLIP})
        SetHostDialogButtonEnabled(dialog, item, result == 0);
    SetHostDialogText(dialog, MAIN_COMMAND, s.command.c_str());
}

void ShowBaseNameItems(DialogPtr dialog) {
    bool show = !Checked(dialog, MAIN_MATRIX_NAMES);
    ShowDialogItems(dialog, show, MAIN_BASE_TITLE, MAIN_BASE_NAME);
    if (show) SelectHostEditItem(dialog, MAIN_BASE_NAME);
}

// ---- preferences ----

void ReadMarvoDialogSettings(DialogPtr dialog, MarvoDialogSettings* s) {
    std::memset(s, 0, sizeof *s);
    s->version = kMarvoSettingsVersion;
    s->quiet = int16_t(Checked(dialog, MAIN_QUIET));
    char text[kDialogTextBuffer] = "";
    if (ChosenPath(dialog, text) && std::strlen(text) < sizeof s->pathName)
        std::strcpy(s->pathName, text);
    s->matrixNames = int16_t(Checked(dialog, MAIN_MATRIX_NAMES));
    s->baseNames = int16_t(Checked(dialog, MAIN_BASE_NAMES));
    GetDText(dialog, MAIN_BASE_NAME, text);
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

void SaveMarvoDialogSettings(DialogPtr dialog) {
    MarvoDialogSettings settings;
    ReadMarvoDialogSettings(dialog, &settings);
    Handle block = NewHandle(Size(sizeof settings));
    if (block == nullptr) return;
    std::memcpy(*block, &settings, sizeof settings);
    HUnlock(block);
    SavePreferences(block);
    DisposeHandle(block);
}

void RestoreMarvoDialogSettings(DialogPtr dialog) {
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
    SetCheckBox(dialog, MAIN_QUIET, s.quiet != 0);
    if (s.pathName[0] != '\0') SelectHostPopupByText(dialog, MAIN_PATH, s.pathName);
    SetCheckBox(dialog, MAIN_MATRIX_NAMES, s.matrixNames != 0);
    SetCheckBox(dialog, MAIN_BASE_NAMES, s.baseNames != 0);
    SetHostDialogText(dialog, MAIN_BASE_NAME, s.baseName);
    SetCheckBox(dialog, MAIN_GLOBAL, s.global != 0);
    SetCheckBox(dialog, MAIN_INTERACTIVE, s.interactive != 0);
    SetCheckBox(dialog, MAIN_TABLE, s.table != 0);
    SetCheckBox(dialog, MAIN_OVERWRITE, s.overwrite != 0);
    SelectHostPopupItem(dialog, MAIN_TYPE, s.dataType);
    SelectHostPopupItem(dialog, MAIN_LOAD, s.load);
    SelectHostPopupItem(dialog, MAIN_STRINGS, s.strings);
    SetCheckBox(dialog, MAIN_SKIP_EMPTY, s.skipEmpty != 0);
    SetCheckBox(dialog, MAIN_SKIP_VARIABLES, s.skipVariables != 0);
    SetCheckBox(dialog, MAIN_SKIP_STRINGS, s.skipStrings != 0);
}

// ---- events ----

void InitMainDialog(DialogPtr dialog) {
    SetHostRadioGroup(dialog, MAIN_MATRIX_NAMES, MAIN_BASE_NAMES, MAIN_MATRIX_NAMES);
    for (int item : {MAIN_SKIP_EMPTY, MAIN_SKIP_VARIABLES, MAIN_SKIP_STRINGS, MAIN_GLOBAL})
        SetCheckBox(dialog, int16_t(item), 1);
    InitHostPopupMenus(dialog);
    if (MenuHandle paths = newmenu(kPathsMenuID, kPathsMenuTitle)) {
        insertmenuitem(paths, kNoPath, 0);
        FillMenuWithPathNames(paths, "*", "", kPopupAppend);
        SetHostPopupMenu(dialog, MAIN_PATH, paths, 0, 1);
    }
    SetHostPopupMenu(dialog, MAIN_LOAD, nullptr, MARVO_LOAD_MENU, 4);
    SetHostPopupMenu(dialog, MAIN_STRINGS, nullptr, MARVO_STRINGS_MENU, 2);
    SetHostPopupMenu(dialog, MAIN_TYPE, nullptr, MARVO_TYPE_MENU, 1);
    SetHostDialogText(dialog, MAIN_BASE_NAME, kDefaultBaseName);
    SetHostDialogText(dialog, MAIN_FILE_NAME, "");
    RestoreMarvoDialogSettings(dialog);
    ShowBaseNameItems(dialog);
}

// A symbolic path chosen: the next get-file dialog starts in its folder.
void PathChosen(DialogPtr dialog) {
    if (TrackHostPopupMenu(dialog, MAIN_PATH) < 2) return;
    char name[kDialogTextBuffer] = "";
    if (!ChosenPath(dialog, name)) return;
    int16_t volume = 0;
    int32_t directoryID = 0, third = 0;
    if (GetSymbolicPathFolderRef(name, &volume, &directoryID, &third) == 0)
        SetStandardFileVRefNumAndDirID(volume, directoryID);
}

void FileChosen(DialogPtr dialog, MainDialogState& s) {
    char name[kMaxPathLength + 1] = "";
    int16_t folderRef = 0;
    if (ChooseMatFile(name, &folderRef) != 0) return;
    int32_t room = kMaxPathLength - int32_t(std::strlen(name));
    char directory[kMaxPathLength + 1] = "";
    // The colon syntax has no spelling for a name holding ':' (the file's or
    // a folder's), where that colon would part two names: such a file goes
    // by its Windows path, the folder the dialog chose and remembers.
    const bool windowsPath = std::strchr(name, ':') != nullptr ||
                             (room >= 0 && GetFullMacPathToDirectory(folderRef, 0, directory, room) == kBadName);
    if (windowsPath) {
        GetStandardFileDirectory(directory);
        const size_t length = std::strlen(directory);
        if (length > 0 && directory[length - 1] != '\\' && length < sizeof directory - 1) std::strcat(directory, "\\");
    }
    if (room < 0 || (!windowsPath && directory[0] == '\0') || int32_t(std::strlen(directory)) > room) {
        s.fullPath[0] = '\0';
        SetHostDialogText(dialog, MAIN_FILE_NAME, kFileNameTooLong);
        return;
    }
    directory[room] = '\0';
    std::strcpy(s.fullPath, directory);
    std::strcat(s.fullPath, name);
    GetStandardFileVRefNumAndDirID(&s.folderRef, &s.directoryID);
    SetHostDialogText(dialog, MAIN_FILE_NAME, name);
}

void RunAboutBox() {
    DialogPtr dialog = OpenHostDialog(MARVO_ABOUT_DIALOG);
    if (dialog == nullptr) return;
    GrafPtr port = GetCurrentHostPort();
    ShowDialogWindow(dialog);
    // OK ends it, as does a user who will do nothing more.
    for (int item = 0; item != MAIN_DO_IT && item != kNoMoreEvents;) item = RunHostDialogEvent();
    CloseHostDialog(dialog);
    SetPort(port);
}

// One event of the main dialog, other than the four that close it.
void MainDialogEvent(DialogPtr dialog, int item, MainDialogState& s) {
    switch (item) {
    case MAIN_PATH: PathChosen(dialog); break;
    case MAIN_FILE: FileChosen(dialog, s); break;
    case MAIN_QUIET:
    case MAIN_OVERWRITE:
    case MAIN_TABLE:
    case MAIN_SKIP_EMPTY:
    case MAIN_SKIP_VARIABLES:
    case MAIN_SKIP_STRINGS:
    case MAIN_GLOBAL:
    case MAIN_INTERACTIVE: ToggleCheckBox(dialog, int16_t(item)); break;
    case MAIN_MATRIX_NAMES:
    case MAIN_BASE_NAMES:
        SetHostRadioGroup(dialog, MAIN_MATRIX_NAMES, MAIN_BASE_NAMES, item);
        ShowBaseNameItems(dialog);
        break;
    case MAIN_LOAD:
    case MAIN_STRINGS:
    case MAIN_TYPE: TrackHostPopupMenu(dialog, item); break;
    case MAIN_ABOUT: RunAboutBox(); break;
    default: break;  // the base name keeps what the user typed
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

int32_t BuildMarvoCommand(DialogPtr dialog, const char* fullPath, int16_t folderRef,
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
    bool pathChosen = false;
    if (ChosenPath(dialog, pathName)) {
        if (orvik::Result<std::string> path = CommandObjectName(pathName)) {
            c += "/P=" + *path;
            pathChosen = true;
        }
    }

    char baseName[kDialogTextBuffer] = "";
    GetDText(dialog, MAIN_BASE_NAME, baseName);
    if (!Checked(dialog, MAIN_MATRIX_NAMES) && baseName[0] != '\0') {
        // The name goes into the command unquoted: only a standard name.
        if (!IsStandardName(baseName)) {
            *command = kNoBaseName;
            return -1;
        }
        if (Checked(dialog, MAIN_OVERWRITE)) c += std::string("/N=") + baseName;
        else if (std::strcmp(baseName, kDefaultBaseName) == 0) c += "/A";
        else c += std::string("/A=") + baseName;
    }

    // The file's name is the file system's: a string literal of the host
    // holds every quote, semicolon, backslash and line end of it.
    if (c.size() + HostStringText(fullPath).size() > kMaxCommandLength) {
        *command = kCommandTooLong;
        return -1;
    }

    // A file in the chosen path's folder goes by its name alone, unless
    // that name holds ':', which would read as a path of the host's syntax,
    // or the current folder holds a file of that name, which the operation
    // would load instead of the one chosen.
    const char* filePart = fullPath;
    const char* name = FileNamePartOfPath(fullPath);
    int16_t volume = 0;
    int32_t pathDirectory = 0, third = 0;
    char pathFolder[kNativePathBuffer] = "";
    if (pathChosen && std::strchr(name, ':') == nullptr &&
        GetSymbolicPathFolderRef(pathName, &volume, &pathDirectory, &third) == 0 && volume == folderRef &&
        pathDirectory == directoryID && GetSymbolicPathDirectory(pathName, pathFolder) == 0 &&
        NameAloneMeansFileIn(pathFolder, name)) {
        filePart = name;
    }
    c += " " + HostStringLiteral(filePart);
    *command = std::move(c);
    return 0;
}

int32_t RunMarvoDialog() {
    DialogPtr dialog = OpenHostDialog(MARVO_MAIN_DIALOG);
    // A dialog that could not be made is a cancel.
    if (dialog == nullptr) return MAIN_CANCEL;
    GrafPtr port = GetCurrentHostPort();
    MainDialogState state;
    InitMainDialog(dialog);
    UpdateMarvoCommand(dialog, state);
    ShowDialogWindow(dialog);
    int item = 0;
    while (item < MAIN_DO_IT || item > MAIN_CANCEL) {
        item = RunHostDialogEvent();
        // A user who will do nothing more leaves the dialog as Cancel does.
        if (item == kNoMoreEvents) item = MAIN_CANCEL;
        else MainDialogEvent(dialog, item, state);
        UpdateMarvoCommand(dialog, state);
    }
    DeliverDialogCommand(state.command.c_str(), item);
    if (item != MAIN_CANCEL) SaveMarvoDialogSettings(dialog);
    DisposeHostPopupMenus(dialog);
    CloseHostDialog(dialog);
    SetPort(port);
    return item;
}

}  // namespace marvo
