// The Load Excel File dialog: its procedure in both modes, the file choice,
// the worksheet list and the preferences.
#include "dialog_shared.h"

#include "biff_constants.h"
#include "biff_stream.h"
#include "command_state.h"
#include "tabrin_operation.h"
#include "tabrin_preferences.h"

#include <orvik/alerts.h>
#include <orvik/command_text.h>
#include <orvik/dialog_controls.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/module_window.h>
#include <orvik/text_utilities.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace tabrin {

namespace {

// Positions in this list count from 1 and are used as they are for the options' columnTypeMode and
// the preferences' columnTypeChoice, and are compared with kDeduceFromRow and kColumnTypeString. A
// changed order therefore changes what saved preferences mean, and a new entry must also raise the
// count below.
constexpr const char* kColumnTypeChoices =
    "Treat all columns as numeric;Treat all columns as date;Treat all columns as text;"
    "Deduce from row;Use column type string;";
constexpr int32_t kColumnTypeChoiceCount = 5;
constexpr const char* kDefaultBaseName = "wave";
constexpr const char* kDefaultColumnTypes = "1T5N";
constexpr int32_t kDefaultNamesRow = 1;
constexpr int32_t kDefaultDeduceRow = 3;
constexpr int32_t kDefaultMinimumPoints = 2;
// One less than the record's field, which leaves room for the terminator.
constexpr size_t kMaxPreferencesText = kPreferencesNameSize - 1;
constexpr const char* kErrorTitle = "Tabrin Error";
constexpr int32_t kErrorStrings = 1100;
constexpr int32_t kFirstOwnError = 10000;
constexpr int32_t kLastOwnError = 11999;

// The items that mode 1 hides: the command and the file cannot change.
constexpr int kFileItems[] = {kItemToCmdLine, kItemToClip, kItemCommand, kItemFile,
                              kItemFileName, kItemPathTitle, kItemPath};
// A click on one of these only flips the box. A check box left out of this list would not react,
// because HandleDialogItem ignores items it does not know.
constexpr int kCheckBoxes[] = {kItemDouble, kItemTrimBlanks, kItemOverwrite, kItemTable, kItemQuiet};

// WM_INITDIALOG stores the pointer. Before that it is null, so a caller that can run earlier must
// test it.
LoadDialogState* StateOf(HWND dialog) {
    return reinterpret_cast<LoadDialogState*>(GetWindowLongA(dialog, DWL_USER));
}

bool IsOwnError(int32_t code) { return code >= kFirstOwnError && code <= kLastOwnError; }

// The string's index is the code's distance from 10000, so 10007 reads string 7 of list 1100. Call
// it only with a code that IsOwnError accepts.
std::string OwnErrorText(int32_t code) {
    char text[kDialogTextBuffer];
    GetOwnIndexedString(text, kErrorStrings, code - kFirstOwnError);
    return text;
}

int32_t PopupChoice(HWND dialog, int item) {
    int32_t choice = 1;
    GetPopupMenuSelection(dialog, item, &choice, nullptr);
    return choice;
}

// Default names are also the answer when neither of the other two buttons is checked.
int NamingRadio(HWND dialog) {
    if (IsDialogItemChecked(dialog, kItemNamesFromRow)) return kItemNamesFromRow;
    if (IsDialogItemChecked(dialog, kItemBaseNames)) return kItemBaseNames;
    return kItemDefaultNames;
}

// The file dialog starts in the host's standard directory; a saved path is
// chosen again only while it still names that directory.
void SelectSavedPath(HWND dialog, const char* name) {
    char directory[kDialogPathSize] = {};
    char standard[kDialogPathSize] = {};
    GetStandardFileDirectory(standard);
    // The popup call stands last because it changes the selection: it may run only once the name
    // is known to be a real path for the standard directory. If any test fails, the list goes back
    // to its first item, no path.
    if (name[0] != '\0' && std::strcmp(name, kNoPath) != 0 &&
        GetSymbolicPathDirectory(name, directory) == 0 && SameFolderPath(directory, standard) &&
        SelectPopupItemByText(dialog, kItemPath, name) != 0)
        return;
    SetPopupSelection(dialog, kItemPath, 1);
}

// Runs after InitLoadDialog has set the defaults, so a saved value that fails its test here is
// skipped and the default stays in the item.
void ApplyDialogPreferences(HWND dialog, const TabrinPreferences& p) {
    SelectSavedPath(dialog, p.pathName);
    // A choice outside 1 to 5 also discards the saved row and type string, since the three belong
    // together.
    if (p.columnTypeChoice > 0 && p.columnTypeChoice <= kColumnTypeChoiceCount) {
        SetPopupSelection(dialog, kItemColumnTypes, p.columnTypeChoice);
        // The record counts rows from 0 and the dialog from 1: a saved 2 is shown as 3.
        SetDialogItemInt(dialog, kItemDeduceRow, int32_t(p.deduceRow) + 1);
        if (CheckColumnTypeString(p.columnTypes) == 0)
            SetDialogItemText(dialog, kItemColumnTypeString, p.columnTypes);
    }
    // SaveDialogPreferences leaves a name empty when it is too long for the record. Such a name
    // fails this test, and "wave" stays.
    const size_t baseLength = std::strlen(p.baseName);
    if (baseLength >= 1 && baseLength <= kMaxPreferencesText)
        SetDialogItemText(dialog, kItemBaseName, p.baseName);
    // The saved naming is the button's distance from kItemNamesFromRow, so the buttons' item
    // numbers must keep their order for old preferences to select the same button.
    if (p.naming >= 0 && p.naming <= kItemBaseNames - kItemNamesFromRow)
        SetRadioGroup(dialog, kItemNamesFromRow, kItemBaseNames, kItemNamesFromRow + p.naming);
    SetCheckBoxState(dialog, kItemDouble, p.doublePrecision != 0);
    SetCheckBoxState(dialog, kItemTrimBlanks, p.truncateBlanks != 0);
    SetCheckBoxState(dialog, kItemTable, p.makeTable != 0);
    SetCheckBoxState(dialog, kItemOverwrite, p.overwrite != 0);
    SetCheckBoxState(dialog, kItemQuiet, p.quiet != 0);
    SetDialogItemInt(dialog, kItemMinimumPoints, p.minimumPoints);
}

// Reads the controls, so it must run before EndDialog. The dialog procedure calls it for Cancel
// too: the items are remembered even when no command is run.
void SaveDialogPreferences(HWND dialog) {
    TabrinPreferences p;
    // Zeroing first gives each text that is too long to copy a defined value, the empty string,
    // and leaves no stray bytes in the saved record.
    std::memset(&p, 0, sizeof p);
    p.version = kPreferencesVersion;
    char text[kDialogTextBuffer];
    GetPopupMenuSelection(dialog, kItemPath, nullptr, text);
    if (std::strlen(text) <= kMaxPreferencesText) std::strcpy(p.pathName, text);
    GetDialogItemText(dialog, kItemBaseName, text);
    if (std::strlen(text) <= kMaxPreferencesText) std::strcpy(p.baseName, text);
    p.naming = int16_t(NamingRadio(dialog) - kItemNamesFromRow);
    p.doublePrecision = int16_t(IsDialogItemChecked(dialog, kItemDouble) ? 1 : 0);
    p.truncateBlanks = int16_t(IsDialogItemChecked(dialog, kItemTrimBlanks) ? 1 : 0);
    p.overwrite = int16_t(IsDialogItemChecked(dialog, kItemOverwrite) ? 1 : 0);
    p.makeTable = int16_t(IsDialogItemChecked(dialog, kItemTable) ? 1 : 0);
    p.quiet = int16_t(IsDialogItemChecked(dialog, kItemQuiet) ? 1 : 0);
    int32_t value = 0;
    // An item that is no number saves the default of 2 rather than whatever the failed reading
    // left in value.
    p.minimumPoints = GetWholeNumberItem(dialog, kItemMinimumPoints, &value) == 0 ? value
                                                                                  : kDefaultMinimumPoints;
    p.columnTypeChoice = int16_t(PopupChoice(dialog, kItemColumnTypes));
    // The record holds the row in 16 bits. A row it cannot hold, or an item
    // that is no number, keeps the default row: the next dialog never shows
    // a row the user did not give.
    p.deduceRow = int16_t(kDefaultDeduceRow - 1);
    // The bounds apply to the row as typed, before 1 is taken off: 32768 is still accepted and
    // stored as 32767, and -32767 is the lowest, stored as -32768. Both fit 16 bits without
    // wrapping.
    if (GetWholeNumberItem(dialog, kItemDeduceRow, &value) == 0 && value > INT16_MIN &&
        value <= INT16_MAX + 1)
        p.deduceRow = int16_t(value - 1);
    const std::string types = GetDialogItemWholeText(dialog, kItemColumnTypeString);
    if (types.size() <= kMaxPreferencesText) std::strcpy(p.columnTypes, types.c_str());
    SaveTabrinPreferences(p);
}

// A minimum that is no number keeps the command's dialog open, as it keeps
// the menu's from building a command, rather than being dropped for the
// running command's own minimum.
bool MinimumPointsRefused(HWND dialog) {
    int32_t value = 0;
    // The number itself is dropped here; TakeSettingsIntoCommand reads the item again once every
    // check has passed.
    if (GetWholeNumberItem(dialog, kItemMinimumPoints, &value) == 0) return false;
    WarningBeep();
    SelectEditText(dialog, kItemMinimumPoints);
    return true;
}

// A column type code longer than the command's string takes (255
// characters) keeps the command's dialog open: taken, the command would
// go on with the code it had before.
bool ColumnTypesRefused(HWND dialog) {
    // A code that is too long matters only while the list says to use it. With another choice its
    // item is hidden, and the user could not see what was refused.
    if (PopupChoice(dialog, kItemColumnTypes) != kColumnTypeString) return false;
    // Strictly less, because the terminator needs the last byte of the option's buffer.
    if (GetDialogItemWholeText(dialog, kItemColumnTypeString).size() < size_t(kOptionTextSize)) return false;
    WarningBeep();
    SelectEditText(dialog, kItemColumnTypeString);
    return true;
}

// The base name item holds what the command's /A or /N would take, a
// standard name (the menu dialog writes it into its command unquoted), or
// nothing: the load then numbers that name, and a name made of another
// text, or cut to fit, would name objects the user never asked for. With
// Overwrite the numbered names of the range's columns must fit a name too,
// as the command asks once the dialog has closed.
bool BaseNameRefused(HWND dialog, const LoadDialogState& state) {
    if (NamingRadio(dialog) != kItemBaseNames) return false;
    char base[kDialogTextBuffer];
    GetDialogItemText(dialog, kItemBaseName, base);
    // Works on a copy, so that a refusal leaves the command's range unclipped. The range must
    // already be the dialog's, which is why the dialog procedure calls ValidateDialogRange before
    // this check.
    SheetLoadOptions range = state.options;
    ClipRangeToSheet(range, state.sheet);
    // An empty name passes at once. Otherwise it must be a standard name, and the numbered names
    // are tested only when Overwrite is checked.
    if (base[0] == '\0' || (IsStandardName(base) && (!IsDialogItemChecked(dialog, kItemOverwrite) ||
                                                      NumberedNamesFit(base, range))))
        return false;
    WarningBeep();
    SelectEditText(dialog, kItemBaseName);
    return true;
}

// Every sheet name is one item: a name may hold the ';' that separates
// items of a list.
void FillWorksheetPopup(HWND dialog, LoadDialogState& state) {
    // Empties the list, including the "_none_" it was created with, so that an item's position is
    // its catalog index plus 1.
    DeletePopupItemsAfter(dialog, kItemSheet, 0);
    int32_t selection = 0;
    for (size_t i = 0; i < state.catalog.size(); ++i) {
        // The positions computed below hold only while the combo box does not sort its items,
        // since CB_ADDSTRING appends only in an unsorted list.
        SendDlgItemMessageA(dialog, kItemSheet, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(state.catalog[i].name));
        // Case is ignored and the first match wins. selection counts from 1, so 0 can mean that
        // nothing has matched yet.
        if (selection == 0 && CompareNoCase(state.catalog[i].name, state.options.worksheetName) == 0)
            selection = int32_t(i) + 1;
    }
    // No sheet named: the one the command loads without /S.
    if (selection == 0) selection = int32_t(DefaultSheetIndex(state.catalog)) + 1;
    SetPopupSelection(dialog, kItemSheet, selection);
}

void ShowSheetRange(HWND dialog, const SheetLoadOptions& options) {
    // A negative last row or column means there is no range, so both cells are left blank instead
    // of being given a made-up name.
    if (options.lastRow < 0 || options.lastColumn < 0) {
        SetDialogItemText(dialog, kItemFirstCell, "");
        SetDialogItemText(dialog, kItemLastCell, "");
    } else {
        SetDialogItemText(dialog, kItemFirstCell, CellName(options.firstRow, options.firstColumn).c_str());
        SetDialogItemText(dialog, kItemLastCell, CellName(options.lastRow, options.lastColumn).c_str());
    }
    // Without a names row the range's first row is proposed. Rows are counted from 0 inside:
    // namesRow 4 shows 5, and with namesRow -1 and firstRow 0 the item shows 1.
    SetDialogItemInt(dialog, kItemNamesRow,
                     (options.namesRow >= 0 ? options.namesRow : options.firstRow) + 1);
    SelectEditText(dialog, kItemFirstCell);
}

// Replaces the whole range, so cells the user typed for the previous sheet do not carry over to
// the new one.
void RangeFromSheet(SheetLoadOptions& options, const SheetInfo& sheet) {
    SetSheetNameOption(options, sheet.name);
    options.firstRow = sheet.firstRow;
    options.lastRow = sheet.lastRow;
    options.firstColumn = sheet.firstColumn;
    options.lastColumn = sheet.lastColumn;
    // -1 means no names row. ShowSheetRange then proposes the new sheet's first row instead of a
    // row chosen for the old sheet.
    options.namesRow = -1;
}

// The sheet chosen in the Worksheet list becomes the options' sheet.
void TakeChosenSheet(HWND dialog, LoadDialogState& state) {
    char name[kDialogTextBuffer] = {};
    GetPopupMenuSelection(dialog, kItemSheet, nullptr, name);
    SetSheetNameOption(state.options, name);
    // The lookup fills state.sheet, which the later clipping to the sheet relies on. If it fails,
    // the options keep their earlier range, and that range is what is shown.
    if (FindWorksheet(state.options.worksheetName, state.catalog, state.sheet) == 0)
        RangeFromSheet(state.options, state.sheet);
    ShowSheetRange(dialog, state.options);
}

// Runs after the preferences have been applied, so that the command's own settings win over the
// remembered ones. It needs state.flags and state.baseName, which RunCommandDialog sets.
void ApplyCommandToDialog(HWND dialog, const LoadDialogState& state) {
    const int32_t flags = *state.flags;
    SetDialogItemText(dialog, kItemBaseName, state.baseName);
    SetCheckBoxState(dialog, kItemOverwrite, (flags & kFlagOverwrite) != 0);
    SetCheckBoxState(dialog, kItemDouble, (flags & kFlagDouble) != 0);
    SetCheckBoxState(dialog, kItemTable, (flags & kFlagTable) != 0);
    SetCheckBoxState(dialog, kItemQuiet, (flags & kFlagQuiet) != 0);
    SetCheckBoxState(dialog, kItemTrimBlanks, (flags & kFlagTrimBlanks) != 0);
    SetDialogItemInt(dialog, kItemMinimumPoints, state.options.minimumPoints);
    int radio = kItemNamesFromRow;
    // A base name takes precedence over a names row. With neither, the default names are selected.
    if (state.baseName[0] != '\0')
        radio = kItemBaseNames;
    else if (state.options.namesRow < 0)
        radio = kItemDefaultNames;
    SetRadioGroup(dialog, kItemNamesFromRow, kItemBaseNames, radio);
    // A mode outside the list leaves the choice that the preferences or the defaults made.
    if (state.options.columnTypeMode >= 1 && state.options.columnTypeMode <= kColumnTypeChoiceCount)
        SetPopupSelection(dialog, kItemColumnTypes, state.options.columnTypeMode);
    SetDialogItemInt(dialog, kItemDeduceRow, state.options.deduceRow + 1);
    SetDialogItemText(dialog, kItemColumnTypeString, state.options.columnTypes);
}

// Shows only the items that the present choices use. It reads the controls themselves, so it must
// run after a change to a radio button or popup, not before.
void UpdateDialogItems(HWND dialog, const LoadDialogState& state) {
    auto show = [&](int item, bool visible) {
        if (visible)
            ShowDialogControl(dialog, item);
        else
            HideDialogControl(dialog, item);
    };
    // The catalog is empty until a workbook has been read, and again after a failed choice, so the
    // sheet list disappears with it.
    show(kItemSheetTitle, !state.catalog.empty());
    show(kItemSheet, !state.catalog.empty());
    const int radio = NamingRadio(dialog);
    show(kItemNamesRow, radio == kItemNamesFromRow);
    show(kItemBaseName, radio == kItemBaseNames);
    const int32_t choice = PopupChoice(dialog, kItemColumnTypes);
    show(kItemDeduceRow, choice == kDeduceFromRow);
    show(kItemColumnTypeString, choice == kColumnTypeString);
}

// Each step overrides the one before: built-in defaults, then saved preferences, then in mode 1
// the running command's settings. Another order would let remembered values replace what the
// command gave.
int32_t InitLoadDialog(HWND dialog, LoadDialogState& state) {
    // This text must stay equal to kNoPath, because the code that reads the list recognises "no
    // path" by comparing with that constant.
    InitPopupMenuControl(dialog, kItemPath, "_none_", 1);
    FillPopupWithPathNames(dialog, kItemPath, "*", "", kPopupAppend);
    SetPopupSelection(dialog, kItemPath, 1);
    InitPopupMenuControl(dialog, kItemSheet, "_none_", 1);
    InitPopupMenuControl(dialog, kItemColumnTypes, kColumnTypeChoices, 1);

    SetDialogItemText(dialog, kItemFileName, "");
    SetDialogItemText(dialog, kItemBaseName, kDefaultBaseName);
    SetDialogItemInt(dialog, kItemNamesRow, kDefaultNamesRow);
    SetDialogItemInt(dialog, kItemDeduceRow, kDefaultDeduceRow);
    SetDialogItemText(dialog, kItemColumnTypeString, kDefaultColumnTypes);
    SetRadioGroup(dialog, kItemNamesFromRow, kItemBaseNames, kItemNamesFromRow);
    SetCheckBoxState(dialog, kItemDouble, 1);
    SetCheckBoxState(dialog, kItemTrimBlanks, 1);
    SetCheckBoxState(dialog, kItemTable, 1);
    SetCheckBoxState(dialog, kItemOverwrite, 0);
    SetCheckBoxState(dialog, kItemQuiet, 0);
    SetDialogItemInt(dialog, kItemMinimumPoints, kDefaultMinimumPoints);

    TabrinPreferences preferences;
    if (ReadTabrinPreferences(preferences)) ApplyDialogPreferences(dialog, preferences);

    if (state.mode == kCommandMode) {
        FillWorksheetPopup(dialog, state);
        if (!state.catalog.empty()) ShowSheetRange(dialog, state.options);
        ApplyCommandToDialog(dialog, state);
    }
    UpdateDialogItems(dialog, state);
    // Hidden once and for good: UpdateDialogItems touches none of these items, so later clicks
    // cannot bring them back.
    if (state.mode == kCommandMode)
        for (int item : kFileItems) HideDialogControl(dialog, item);
    return 0;
}

// The module's own codes have their texts in its string list; other codes are left to the host's
// alert, which knows them.
void ShowCatalogError(int32_t error) {
    if (error == kCancelled) return;  // the OLE alert has been shown
    if (IsOwnError(error))
        ShowMessageBoxOk(kErrorTitle, OwnErrorText(error).c_str());
    else
        ShowHostErrorAlert(kErrorTitle, error);
}

// Errors are carried along in one variable rather than returned early, so the normal cursor is
// restored on every path.
int32_t CatalogFileForDialog(LoadDialogState& state) {
    SetBusyCursor();
    char directory[kDialogPathSize] = {};
    char fileName[kDialogPathSize] = {};
    int32_t error = SplitFullPath(state.filePath, directory, fileName);
    // Opened once, and catalogued from what was opened.
    BiffStream stream;
    if (error == 0) error = OpenWorkbookOnce(state.filePath, stream, Command().version);
    if (error == 0) {
        // Created only after a successful open. It closes the stream at the end of this block,
        // also when building the catalog fails.
        BiffStreamCloser closer(stream);
        DisposeCatalog(state.catalog);
        error = BuildWorkbookCatalog(stream, fileName, state.catalog, 0);
    }
    SetNormalCursor();
    return error;
}

void ChooseFileInDialog(HWND dialog, LoadDialogState& state) {
    char start[kDialogPathSize] = {};
    char pathName[kDialogTextBuffer] = {};
    GetPopupMenuSelection(dialog, kItemPath, nullptr, pathName);
    // The chosen path sets the starting folder only if the user touched the Path list since the
    // last file choice. Otherwise start stays empty, and so does the directory handed to the file
    // dialog.
    if (state.pathChosen && std::strcmp(pathName, kNoPath) != 0)
        GetSymbolicPathDirectory(pathName, start);
    char chosen[kDialogPathSize] = {};
    const int32_t choice = ChooseExcelFile(start, chosen);
    BringWindowToTop(dialog);
    // Cancelling the file dialog keeps the earlier file, its catalog and the chosen sheet.
    if (choice != 0) return;
    std::strcpy(state.filePath, chosen);

    char directory[kDialogPathSize] = {};
    char fileName[kDialogPathSize] = {};
    if (SplitFullPath(state.filePath, directory, fileName) == 0)
        SetDialogItemText(dialog, kItemFileName, fileName);
    else
        SetDialogItemText(dialog, kItemFileName, "***Error***");

    const int32_t error = CatalogFileForDialog(state);
    if (error != 0) {
        // The name, the path and the catalog are dropped together, so the sheets of one file are
        // never offered for another. HandleDialogItem then hides the empty list.
        SetDialogItemText(dialog, kItemFileName, "*** Error ***");
        state.filePath[0] = '\0';
        DisposeCatalog(state.catalog);
        WarningBeep();
        ShowCatalogError(error);
        return;
    }
    if (!state.catalog.empty()) {
        // The list must be filled first, because TakeChosenSheet reads the sheet's name back from
        // its selection.
        FillWorksheetPopup(dialog, state);
        TakeChosenSheet(dialog, state);
    }
}

// The command's settings from the dialog (mode 1).
void TakeSettingsIntoCommand(HWND dialog, LoadDialogState& state) {
    // Relies on the dialog procedure's checks: ValidateDialogRange has already put the typed range
    // into these options, and the other checks have refused a bad minimum, base name or type code.
    SheetLoadOptions& options = state.options;
    ClipRangeToSheet(options, state.sheet);
    // A reference to the caller's own flags: changes take effect at once, whereas the options are
    // copied back by RunCommandDialog after the dialog has closed.
    int32_t& flags = *state.flags;
    auto setFlag = [&](int32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; };
    setFlag(kFlagOverwrite, IsDialogItemChecked(dialog, kItemOverwrite));
    setFlag(kFlagDouble, IsDialogItemChecked(dialog, kItemDouble));
    setFlag(kFlagTable, IsDialogItemChecked(dialog, kItemTable));
    setFlag(kFlagQuiet, IsDialogItemChecked(dialog, kItemQuiet));
    setFlag(kFlagTrimBlanks, IsDialogItemChecked(dialog, kItemTrimBlanks));
    const int radio = NamingRadio(dialog);
    setFlag(kFlagNamesRow, radio == kItemNamesFromRow);
    if (radio == kItemBaseNames) {
        char base[kDialogTextBuffer];
        GetDialogItemText(dialog, kItemBaseName, base);
        // BaseNameRefused let only a name of 31 characters at most through.
        const size_t length = strnlen(base, kBaseNameSize - 1);
        std::memcpy(state.baseName, base, length);
        state.baseName[length] = '\0';
    } else {
        // An empty base name tells the command that none was given; without this, a name from /A
        // or /N would outlive the user's switch to another naming.
        state.baseName[0] = '\0';
    }
    int32_t value = 0;
    if (GetWholeNumberItem(dialog, kItemMinimumPoints, &value) == 0) options.minimumPoints = value;
    options.columnTypeMode = PopupChoice(dialog, kItemColumnTypes);
    GetWholeNumberItem(dialog, kItemDeduceRow, &value);
    options.deduceRow = DeduceRowFromRowNumber(value);
    const std::string types = GetDialogItemWholeText(dialog, kItemColumnTypeString);
    if (types.size() < size_t(kOptionTextSize)) std::strcpy(options.columnTypes, types.c_str());
    // The shared strings are needed again when the new settings can load
    // texts or names.
    flags &= ~kFlagNoSharedStrings;
    // Must come last, as it judges the finished options and flags.
    flags |= SharedStringFlag(options, flags);
}

// The command item shows either the command or why there is none: state.message for -1, the
// module's own text between asterisks, or nothing for other errors. The three delivery buttons
// work only when the build returned 0.
void UpdateCommandText(HWND dialog, LoadDialogState& state) {
    std::string text;
    const int32_t result = BuildTabrinCommand(dialog, state, text);
    if (result == -1)
        text = state.message;
    else if (IsOwnError(result))
        text = "*** " + OwnErrorText(result) + " ***";
    else if (result != 0)
        text.clear();
    SetDialogItemText(dialog, kItemCommand, text.c_str());
    for (int item : {kItemDoIt, kItemToCmdLine, kItemToClip})
        SetDialogItemEnabled(dialog, item, result == 0);
}

void HandleDialogItem(HWND dialog, LoadDialogState& state, int item) {
    // The item to select is only noted in the switch, because it may still be hidden until
    // UpdateDialogItems has run.
    int focus = 0;
    switch (item) {
    case kItemDoIt:
    case kItemToCmdLine:
    case kItemToClip:
        if (state.mode == kCommandMode) {
            TakeSettingsIntoCommand(dialog, state);
        } else {
            std::string text;
            // Built afresh from the controls rather than read back from the command item, which
            // may hold an error message. If the build fails, nothing is delivered.
            if (BuildTabrinCommand(dialog, state, text) == 0) {
                const int32_t destination = item == kItemDoIt        ? kDeliverDoIt
                                            : item == kItemToCmdLine ? kDeliverToCmdLine
                                                                     : kDeliverToClip;
                DeliverDialogCommand(text.c_str(), destination);
            }
        }
        break;
    case kItemHelp: ShowHelpTopic("Tabrin Help", "Tabrin Qel[The Tabrin Dialog]", 1); break;
    case kItemPath: state.pathChosen = true; break;
    case kItemFile:
        ChooseFileInDialog(dialog, state);
        // One choice of a path serves one file choice, even a cancelled one.
        state.pathChosen = false;
        break;
    case kItemSheet: TakeChosenSheet(dialog, state); break;
    case kItemColumnTypes: {
        const int32_t choice = PopupChoice(dialog, kItemColumnTypes);
        if (choice == kDeduceFromRow) focus = kItemDeduceRow;
        if (choice == kColumnTypeString) focus = kItemColumnTypeString;
        break;
    }
    case kItemNamesFromRow:
    case kItemDefaultNames:
    case kItemBaseNames:
        SetRadioGroup(dialog, kItemNamesFromRow, kItemBaseNames, item);
        focus = item == kItemNamesFromRow ? kItemNamesRow
                : item == kItemDefaultNames ? kItemFirstCell
                                            : kItemBaseName;
        break;
    default:
        // Items without a case of their own end here, Cancel among them. Only the listed check
        // boxes are flipped.
        for (int box : kCheckBoxes)
            if (box == item) FlipCheckBoxItem(dialog, item);
        break;
    }
    UpdateDialogItems(dialog, state);
    if (focus != 0) SelectEditText(dialog, focus);
}

// The delivery items' numbers must stay consecutive, with kItemDoIt first and kItemToClip last, or
// a button would no longer end the dialog.
bool IsEndingItem(int item) { return item >= kItemDoIt && item <= kItemToClip; }

int32_t RunDialog(int templateID, LoadDialogState& state) {
    const INT_PTR ended = DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(templateID),
                                          GetHostClientWindow(), LoadExcelDialogProc,
                                          reinterpret_cast<LPARAM>(&state));
    DisposeCatalog(state.catalog);
    // The dialog's result is the item that ended it. DialogBoxParamA gives 0 or -1 when the dialog
    // could not be run, and that counts as cancelled too.
    return ended == kItemCancel || ended <= 0 ? kCancelled : 0;
}

}  // namespace

void SetSheetNameOption(SheetLoadOptions& options, const char* name) {
    const size_t n = strnlen(name, kOptionTextSize - 1);
    // memmove allows the name to lie inside the options' own buffer.
    std::memmove(options.worksheetName, name, n);
    options.worksheetName[n] = '\0';
}

int32_t ChooseExcelFile(const char* startDirectory, char* path) {
    // The filter the user chose last is offered first next time.
    static int32_t filterIndex = 1;
    // Pairs of a label and a pattern, each ended by a zero. The literal's own terminator supplies
    // the second zero in a row that closes the list.
    static const char kFilter[] = "Excel Files (*.xls)\0*.xls\0All Files (*.*)\0*.*\0";
    return QelOpenFileDialog("Looking for an Excel worksheet or workbook file", kFilter, &filterIndex,
                             startDirectory != nullptr ? startDirectory : "", path);
}

INT_PTR CALLBACK LoadExcelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<LoadDialogState*>(lParam);
        PlaceDialogOverWindow(dialog, nullptr);
        // Stored before InitLoadDialog, since setting controls can already send WM_COMMAND back to
        // this procedure, which looks the state up here.
        SetWindowLongA(dialog, DWL_USER, LONG(lParam));
        if (InitLoadDialog(dialog, *state) != 0) {
            EndDialog(dialog, kItemCancel);
            return TRUE;
        }
        if (state->mode == kMenuMode) UpdateCommandText(dialog, *state);
        SetFocus(GetDlgItem(dialog, kItemPath));
        // FALSE tells Windows that the focus has been set here; TRUE would let it move the focus
        // to its own default control.
        return FALSE;
    }
    case WM_COMMAND: {
        LoadDialogState* state = StateOf(dialog);
        if (state == nullptr) return FALSE;
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (IsEndingItem(item) || item == kItemCancel) {
            // Buttons report other events as well, such as gaining the focus, and those must not
            // end the dialog.
            if (code != BN_CLICKED) return TRUE;
            // The checks stop at the first failure, so there is one beep and one item selected.
            // The range goes first because BaseNameRefused needs it in the options. Cancel skips
            // all of them.
            if (state->mode == kCommandMode && item == kItemDoIt &&
                (ValidateDialogRange(dialog, state->options, true) != 0 || MinimumPointsRefused(dialog) ||
                 BaseNameRefused(dialog, *state) || ColumnTypesRefused(dialog)))
                return TRUE;
            // The order matters: settings and preferences are read from the controls, which are
            // gone once the dialog has ended.
            HandleDialogItem(dialog, *state, item);
            SaveDialogPreferences(dialog);
            EndDialog(dialog, item);
            return TRUE;
        }
        if (IsControlHitEvent(dialog, item, code)) {
            HandleDialogItem(dialog, *state, item);
            // The shown command is rebuilt after every handled hit, so that it and the buttons'
            // state follow the items.
            if (state->mode == kMenuMode) UpdateCommandText(dialog, *state);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

int32_t RunLoadExcelDialog() {
    LoadDialogState state;
    state.mode = kMenuMode;
    SetTabrinDefaults(state.options);
    return RunDialog(kMenuDialogID, state);
}

int32_t RunCommandDialog(const Catalog& catalog, SheetLoadOptions& options, char* baseName,
                         int32_t& flags) {
    auto state = std::make_unique<LoadDialogState>();
    int32_t error = GuardMemory([&]() -> int32_t {
        // The copy is made inside GuardMemory so that running out of memory returns an error code
        // to the caller instead of throwing through it.
        state->catalog = catalog;
        return 0;
    });
    if (error != 0) return error;
    state->mode = kCommandMode;
    // The dialog edits a copy of the options, so a cancelled dialog leaves the caller's as they
    // were. The base name and the flags are pointers to the caller's own, but
    // TakeSettingsIntoCommand writes them only on an ending button other than Cancel.
    state->options = options;
    state->baseName = baseName;
    state->flags = &flags;
    FindWorksheet(options.worksheetName, state->catalog, state->sheet);
    if (RunDialog(kCommandDialogID, *state) != 0) return kCancelled;
    options = state->options;
    return 0;
}

}  // namespace tabrin
