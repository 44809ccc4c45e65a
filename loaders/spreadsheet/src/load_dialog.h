// The Load Excel File dialog: from the menu item it builds a Tabrin command
// and hands it to the host (dialog 1260); from the operation's /I flag it
// shows the running command's settings and takes the user's changes back
// (dialog 1259). Its settings are kept in the plug-in's preferences record.
#pragma once

#include "tabrin_options.h"
#include "workbook_catalog.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace tabrin {

constexpr int kCommandDialogID = 1259;  // /I: "OK"
constexpr int kMenuDialogID = 1260;     // the menu item: "Do It"

// The dialogs' items (the same in both templates).
enum LoadDialogItem : int {
    kItemDoIt = 1,  // "OK" in the command's dialog
    kItemCancel = 2,
    kItemToCmdLine = 3,
    kItemToClip = 4,
    kItemCommand = 5,
    kItemHelp = 6,
    kItemPathTitle = 8,
    kItemPath = 9,
    kItemFile = 10,
    kItemFileName = 11,
    kItemSheetTitle = 13,
    kItemSheet = 14,
    kItemFirstCell = 16,
    kItemLastCell = 18,
    kItemColumnTypes = 20,
    kItemDeduceRow = 21,
    kItemColumnTypeString = 22,
    kItemNamesFromRow = 25,
    kItemDefaultNames = 26,
    kItemBaseNames = 27,
    kItemNamesRow = 28,
    kItemBaseName = 29,
    kItemDouble = 30,
    kItemTrimBlanks = 31,
    kItemOverwrite = 32,
    kItemMinimumPoints = 34,
    kItemTable = 38,
    kItemQuiet = 39,
};

// The Edit items the user types in, by what the dialog reads from them: whole
// numbers (with the preferences field that keeps each, or none), and texts.
struct NumberItem {
    int item;
    const char* storedField;  // a name of kTabrinPreferenceFields, or nullptr
    int32_t shownOverStored;  // the item shows the field's value plus this
};
constexpr NumberItem kNumberItems[] = {
    {kItemDeduceRow, "deduce row", 1},  // kept counted from 0
    {kItemNamesRow, nullptr, 0},
    {kItemMinimumPoints, "minimum points", 0},
};
constexpr int kTextItems[] = {kItemFirstCell, kItemLastCell, kItemColumnTypeString, kItemBaseName};

enum LoadDialogMode : int32_t { kMenuMode = 0, kCommandMode = 1 };

constexpr int32_t kDialogPathSize = 260;

struct LoadDialogState {
    int32_t mode = kMenuMode;
    char filePath[kDialogPathSize] = {};
    bool pathChosen = false;  // the Path list was used since the last File...
    Catalog catalog;
    SheetInfo sheet;
    SheetLoadOptions options{};
    // The running command's base name (32 bytes) and flags, in mode 1.
    char* baseName = nullptr;
    int32_t* flags = nullptr;
    // The text the command builder leaves with its answer -1.
    std::string message;
};

// The open-file dialog for Excel files, starting in the directory when it
// is not empty; 0 with the chosen path, -1 when cancelled, or the dialog's
// error.
int32_t ChooseExcelFile(const char* startDirectory, char* path);

// The menu item's dialog; -1 when it ended with Cancel, else 0.
int32_t RunLoadExcelDialog();
// The /I dialog over the running command's settings; on OK the options,
// base name and flags take the user's changes. -1 on Cancel.
int32_t RunCommandDialog(const Catalog& catalog, SheetLoadOptions& options, char* baseName,
                         int32_t& flags);

INT_PTR CALLBACK LoadExcelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The command the menu dialog's items make: 0 with the text, -1 with a
// message in state.message, or an error code.
int32_t BuildTabrinCommand(HWND dialog, LoadDialogState& state, std::string& text);

// 0 for a column type string the dialog accepts, else 10029.
int32_t CheckColumnTypeString(const char* text);

}  // namespace tabrin
