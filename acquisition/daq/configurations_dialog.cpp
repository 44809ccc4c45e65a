// Dialog 1206 "Save and Load Acqor Configurations": the settings of the
// configuration dialog saved under a name, stored configurations deleted,
// and configuration files written and read.
#include "board_reset.h"
#include "configuration_dialog.h"
#include "configuration_files.h"
#include "configuration_records.h"
#include "configuration_store.h"
#include "resources/acqor_dialog_ids.h"

#include <orvik/alerts.h>
#include <orvik/dialog_controls.h>
#include <orvik/module_window.h>
#include <orvik/preferences.h>
#include <orvik/text_utilities.h>

#include <string>

namespace acqor {

namespace {

constexpr char kSaveErrorTitle[] = "Acqor Configuration Save Error";
constexpr char kSaveError[] = "There was an error while storing the current Acqor configuration.  It was not stored.";
constexpr char kDeleteErrorTitle[] = "Acqor Configuration Delete error";
constexpr char kDeleteDefault[] =
    "You cannot delete the Default configuration. The Default configuration is loaded only when you have never "
    "saved a configuration, when you have never set the configuration using the Do It button in the main dialog, "
    "or if the Orvik preferences have been discarded.";
constexpr char kDeleteCurrent[] =
    "You cannot delete the Current configuration, but you can change it. Change the settings in the main dialog "
    "and click the Do It button.";

bool gFillingSaved = false;

// The stored names (or "Default"), the first selected.
void FillSavedList(HWND dialog) {
    Handle preferences = nullptr;
    GetPreferences(&preferences);
    std::string names;
    if (CountConfigurations(preferences) > 0) ListConfigurationNames(preferences, &names);
    else names = "Default;";
    if (preferences != nullptr) DisposeHandle(preferences);
    gFillingSaved = true;
    SendDlgItemMessageA(dialog, CFGS_STORED, CB_RESETCONTENT, 0, 0);
    InitPopupMenuControl(dialog, CFGS_STORED, names.c_str(), 1);
    gFillingSaved = false;
}

std::string TypedName(HWND dialog) {
    char name[kDialogTextBuffer];
    GetDialogItemText(dialog, CFGS_NAME, name);
    return name;
}

// A name fits a record's 31 characters; an empty one names nothing, and
// one with a ';' would read as two in the lists of names.
void EnableSave(HWND dialog) {
    SetDialogItemEnabled(dialog, CFGS_SAVE, NamesAConfiguration(TypedName(dialog)));
}

void SaveSettings(HWND dialog) {
    BuildOptions options;
    options.pluginInDemoMode = DemoMode != 0;
    const std::string commands = BuildConfigurationCommands(DialogState, options);
    // Commands that could not be built, or that the functions would refuse
    // (the text then begins with the lines that say so, which are no
    // commands), are not kept, least of all over "Current": a stored
    // configuration is replayed and written to files as it is.
    if (SettingsHeld(DialogState) || TooManyCommands(commands) ||
        MakeConfigurationRecord(TypedName(dialog).c_str(), commands.c_str(), DialogState.boardIdentity) != 0)
        ShowMessageBoxOk(kSaveErrorTitle, kSaveError);
}

void DeleteChosen(HWND dialog) {
    char name[kDialogTextBuffer];
    int32_t selection = 1;
    GetPopupMenuSelection(dialog, CFGS_STORED, &selection, name);
    // Deleting finds a name without regard to case, so a "current" could
    // stand for "Current".
    if (CompareNoCase(name, "Current") == 0) {
        ShowMessageBoxOk(kDeleteErrorTitle, kDeleteCurrent);
        return;
    }
    Handle preferences = nullptr;
    GetPreferences(&preferences);
    // "Default" names the factory settings, which are never stored: the list
    // offers it when nothing is. A configuration stored under that name
    // (by Save, or from a file) is the user's, and is deleted as any other.
    if (CompareNoCase(name, "Default") == 0 &&
        FindConfigurationRecord(ConfigurationRecordsOf(preferences), name) == nullptr) {
        if (preferences != nullptr) DisposeHandle(preferences);
        ShowMessageBoxOk(kDeleteErrorTitle, kDeleteDefault);
        return;
    }
    if (preferences == nullptr) return;
    DeleteConfigurationRecord(name, preferences);
    SavePreferences(preferences);
    DisposeHandle(preferences);
    FillSavedList(dialog);
}

INT_PTR CALLBACK ConfigurationsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        PlaceDialogOverWindow(dialog, nullptr);
        FillSavedList(dialog);
        EnableSave(dialog);
        return TRUE;
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // The close box and Escape come as a click of item 2, here the
        // name's edit field.
        if (item == IDCANCEL && code == BN_CLICKED) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (gFillingSaved || !IsControlHitEvent(dialog, item, code)) return TRUE;
        switch (item) {
        case CFGS_SAVE:
            SaveSettings(dialog);
            EndDialog(dialog, item);
            return TRUE;
        case CFGS_DONE: EndDialog(dialog, item); return TRUE;
        case CFGS_DELETE: DeleteChosen(dialog); break;
        case CFGS_SAVE_FILE: ShowSaveToFileResult(SaveConfigurationsToFile()); break;
        case CFGS_LOAD_FILE: {
            const int32_t result = LoadConfigurationsFromFile();
            ShowLoadFromFileResult(result);
            if (result == kFileDone) FillSavedList(dialog);
            break;
        }
        case CFGS_NAME: break;
        default: return TRUE;
        }
        EnableSave(dialog);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

void RunConfigurationsDialog(HWND owner) {
    DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(ACQOR_CONFIGURATIONS_DIALOG), owner,
                    ConfigurationsDialogProc, 0);
}

}  // namespace acqor
