// The Tabrin command that the menu dialog's items make, and the checks it
// shares with the dialog.
#include "dialog_shared.h"

#include "biff_constants.h"
#include "table_commands.h"

#include <orvik/alerts.h>
#include <orvik/command_text.h>
#include <orvik/dialog_controls.h>
#include <orvik/file_paths.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tabrin {

namespace {

// Longer cell texts cannot be cell names of a sheet (IV65536 has 7).
constexpr size_t kMaxCellText = 10;
// The host's command buffer holds this many characters of a command.
constexpr size_t kMaxCommandLength = 400;
constexpr int32_t kFirstNamesRow = 1;
constexpr int32_t kLastNamesRow = 16384;
constexpr int32_t kDefaultMinimumPoints = 2;
// The host's error for a number field that holds no number.
constexpr int32_t kExpectedNumber = 7;

}  // namespace

int32_t CheckColumnTypeString(const char* text) {
    if (text[0] != '\0' && text[1] == '\0' && std::strchr("NDTndt", text[0]) != nullptr) return 0;
    if (text[0] == '\0') return kBadColumnTypes;
    const char* p = text;
    while (*p != '\0') {
        // Each group: a count of at least 1 written with digits only, then
        // the column kind.
        if (!std::isdigit(uint8_t(*p))) return kBadColumnTypes;
        bool positive = false;
        for (; std::isdigit(uint8_t(*p)); ++p)
            if (*p != '0') positive = true;
        if (!positive) return kBadColumnTypes;
        if (*p == '\0' || std::strchr("NDTndt", *p) == nullptr) return kBadColumnTypes;
        ++p;
    }
    return 0;
}

int32_t GetWholeNumberItem(HWND dialog, int item, int32_t* value) {
    *value = 0;
    char text[kDialogTextBuffer];
    GetDialogItemText(dialog, item, text);
    char* end = text;
    const double number = std::strtod(text, &end);
    if (end == text || !std::isfinite(number)) return 1;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return 1;
    if (number >= double(INT32_MAX)) *value = INT32_MAX;
    else if (number <= double(INT32_MIN)) *value = INT32_MIN;
    else *value = int32_t(number);
    return 0;
}

// A cell name typed in the dialog: blanks, the name and blanks, nothing else,
// since the text goes into the command as typed.
bool ParseWholeCellName(const char* text, int32_t& row, int32_t& column) {
    if (!ParseCellName(text, row, column)) return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    while (std::isalpha(uint8_t(*p))) ++p;
    while (std::isdigit(uint8_t(*p))) ++p;
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

int32_t ValidateDialogRange(HWND dialog, SheetLoadOptions& options, bool beep) {
    int32_t failing = 0;
    int32_t error = 0;
    char text[kDialogTextBuffer];
    int32_t firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
    int32_t namesRow = options.namesRow;
    GetDialogItemText(dialog, kItemFirstCell, text);
    if (!ParseWholeCellName(text, firstRow, firstColumn)) {
        error = kExpectedCellName;
        failing = kItemFirstCell;
    }
    if (error == 0) {
        GetDialogItemText(dialog, kItemLastCell, text);
        if (!ParseWholeCellName(text, lastRow, lastColumn)) {
            error = kExpectedCellName;
            failing = kItemLastCell;
        } else if (lastRow < firstRow || lastColumn < firstColumn) {
            error = kEmptyRange;
            failing = kItemLastCell;
        }
    }
    if (error == 0 && IsDialogItemChecked(dialog, kItemNamesFromRow)) {
        int32_t row = 0;
        if (GetWholeNumberItem(dialog, kItemNamesRow, &row) != 0 || row < kFirstNamesRow ||
            row > kLastNamesRow) {
            error = kNamesRowOutOfRange;
            failing = kItemNamesRow;
        } else {
            namesRow = row - 1;
        }
    }
    if (error != 0) {
        if (beep) {
            WarningBeep();
            SelectEditText(dialog, failing);
        }
        return error;
    }
    options.firstRow = firstRow;
    options.firstColumn = firstColumn;
    options.lastRow = lastRow;
    options.lastColumn = lastColumn;
    options.namesRow = namesRow;
    return 0;
}

int32_t BuildTabrinCommand(HWND dialog, LoadDialogState& state, std::string& text) {
    text.clear();
    if (state.filePath[0] == '\0') {
        state.message = "*** Click the File button to choose a file ***";
        return -1;
    }
    if (state.sheet.lastRow < state.sheet.firstRow || state.sheet.lastColumn < state.sheet.firstColumn)
        return kNoUsedCells;
    SheetLoadOptions scratch = state.options;
    if (int32_t error = ValidateDialogRange(dialog, scratch, false)) return error;
    char directory[kDialogPathSize] = {};
    char fileName[kDialogPathSize] = {};
    if (SplitFullPath(state.filePath, directory, fileName) != 0) {
        state.message = "*** GetDirectoryAndFileNameFromFullPath Error ***";
        return -1;
    }

    text = "Tabrin";
    bool bareName = false;
    char pathName[kDialogTextBuffer] = {};
    GetPopupMenuSelection(dialog, kItemPath, nullptr, pathName);
    if (pathName[0] != '\0' && std::strcmp(pathName, kNoPath) != 0) {
        char pathDirectory[kDialogPathSize] = {};
        // The operation looks for a bare name in the current folder first:
        // a file of that name there would be loaded instead of the one
        // chosen, so the command then names the chosen file by its path.
        const bool currentHoldsAnother = !NameAloneMeansFileIn(directory, fileName);
        // A bare name holding ':' would read as a path of the host's syntax
        // (a drive, or folders): such a file goes by its full path.
        const bool bareNameReadsAsPath = std::strchr(fileName, ':') != nullptr;
        orvik::Result<std::string> path = CommandObjectName(pathName);
        if (path && !bareNameReadsAsPath && GetSymbolicPathDirectory(pathName, pathDirectory) == 0 &&
            SameFolderPath(pathDirectory, directory) && !currentHoldsAnother) {
            text += "/P=" + *path;
            bareName = true;
        }
    }
    // The sheet's name comes from the file: written as a string literal of
    // the host, so that a quote in it cannot end the string. A workbook may
    // hold a longer name than /S takes; the command would refuse it.
    if (std::strlen(state.options.worksheetName) > size_t(kMaxWorksheetNameArgument)) {
        text.clear();
        return kSheetNameTooLong;
    }
    if (state.options.worksheetName[0] != '\0')
        text += "/S=" + HostStringLiteral(state.options.worksheetName);

    char first[kDialogTextBuffer], last[kDialogTextBuffer];
    GetDialogItemText(dialog, kItemFirstCell, first);
    GetDialogItemText(dialog, kItemLastCell, last);
    if (std::strlen(first) > kMaxCellText || std::strlen(last) > kMaxCellText) return kExpectedCellName;
    if (first[0] != '\0' && last[0] != '\0') text += "/R=(" + std::string(first) + "," + last + ")";

    int32_t choice = 1;
    GetPopupMenuSelection(dialog, kItemColumnTypes, &choice, nullptr);
    char number[kDialogNumberBuffer];
    switch (choice) {
    case kAllDates: text += "/C=\"D\""; break;
    case kAllText: text += "/C=\"T\""; break;
    case kDeduceFromRow: {
        int32_t row = 0;
        if (GetWholeNumberItem(dialog, kItemDeduceRow, &row) != 0 || row < 1 ||
            row > int64_t(state.sheet.lastRow) + 1)
            return kDeduceRowMissing;
        std::snprintf(number, sizeof number, "/C=%d", int(row));
        text += number;
        break;
    }
    case kColumnTypeString: {
        // The code typed goes in whole: cut to a buffer it could read as
        // another code, while one too long for the command's string is
        // refused there as the same command typed is.
        const std::string types = GetDialogItemWholeText(dialog, kItemColumnTypeString);
        if (int32_t error = CheckColumnTypeString(types.c_str())) return error;
        text += "/C=\"" + types + "\"";
        break;
    }
    default: break;
    }
    if (IsDialogItemChecked(dialog, kItemNamesFromRow)) {
        std::snprintf(number, sizeof number, "/W=%ld", long(scratch.namesRow) + 1);
        text += number;
    }
    if (IsDialogItemChecked(dialog, kItemOverwrite)) text += "/O";
    if (IsDialogItemChecked(dialog, kItemDouble)) text += "/D";
    if (IsDialogItemChecked(dialog, kItemQuiet)) text += "/Q";
    if (IsDialogItemChecked(dialog, kItemTable)) text += "/T";
    if (!IsDialogItemChecked(dialog, kItemTrimBlanks)) text += "/V=0";
    int32_t minimum = 0;
    if (GetWholeNumberItem(dialog, kItemMinimumPoints, &minimum) != 0) return kExpectedNumber;
    if (minimum != kDefaultMinimumPoints) {
        std::snprintf(number, sizeof number, "/K=%d", int(minimum));
        text += number;
    }
    char base[kDialogTextBuffer];
    GetDialogItemText(dialog, kItemBaseName, base);
    if (IsDialogItemChecked(dialog, kItemBaseNames) && base[0] != '\0') {
        // The name goes into the command unquoted: only a standard name.
        // With /O the command would refuse a base whose numbered names
        // do not fit a name; the dialog says so before it hands the command.
        SheetLoadOptions range = scratch;
        ClipRangeToSheet(range, state.sheet);
        if (!IsStandardName(base) ||
            (IsDialogItemChecked(dialog, kItemOverwrite) && !NumberedNamesFit(base, range))) {
            text.clear();
            return kExpectedBaseName;
        }
        text += (IsDialogItemChecked(dialog, kItemOverwrite) ? "/N=" : "/A=") + std::string(base);
    }

    char file[kDialogPathSize] = {};
    if (bareName) {
        std::strcpy(file, fileName);
    } else {
        std::strcpy(file, state.filePath);
        // A path the host's syntax cannot spell (a name holding ':', which
        // that syntax would read as two names) goes into the command in its
        // Windows form, which names the file chosen.
        if (MakeHostPathByHost(file) != 0) std::strcpy(file, state.filePath);
    }
    // The file's name is the file system's: a string literal of the host
    // holds every quote, semicolon, backslash and line end of it, so that
    // the operation opens the file chosen and nothing else runs.
    if (text.size() + HostStringText(file).size() > kMaxCommandLength) {
        text.clear();
        state.message = "*** Command is too long to fit in command buffer ***";
        return -1;
    }
    text += " " + HostStringLiteral(file);
    return 0;
}

}  // namespace tabrin
