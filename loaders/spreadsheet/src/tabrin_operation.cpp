// The Tabrin operation.
#include "tabrin_operation.h"

#include "biff_constants.h"
#include "biff_stream.h"
#include "biff_trace.h"
#include "column_waves.h"
#include "command_state.h"
#include "load_dialog.h"
#include "row_location.h"
#include "workbook_catalog.h"

#include <orvik/command_line.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/load_flags.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace tabrin {

namespace {

// Reads the command's flags and file name, settles on one workbook and loads one sheet of it.
// TabrinOperation drives it: the defaults come first, then ParseTabrinFlags, then the optional
// file name, since all of these are taken in turn from the same command line. The workbook is then
// opened, and either its records are dumped or the open stream goes to LoadWorkbookFile, which
// catalogs the sheets, picks one, may run the dialog and loads the waves. Results and failures of
// the load are passed back through Command(), and become the output variables and the error
// returned.
constexpr char kFlagLetters[] = "PQODIANRTWBSVKC";
// Ties the letters asked of GetNextFlag to kTabrinFlags in the header, so that a flag added to one
// alone stops the build.
static_assert(SameFlagLetters(kTabrinFlags, kFlagLetters));
constexpr const char* kDefaultBaseName = "wave";

// The host's text buffers for string arguments.
constexpr int32_t kStringArgumentSize = 256;

// The flags that need "=" before their value.
int32_t ExpectEquals() { return PeekNextSymbol() == '=' ? 0 : kExpectedEquals; }

// The host's code for a number that is no whole number at all.
constexpr int32_t kNotAWholeNumber = 716;

// NaN names no row, count or bit: cut to 0 it would quietly mean "no names
// row", "keep every column" or "no diagnostics", so it is refused, as the
// dialog refuses it in its number fields.
int32_t ReadFlagNumber(int32_t& value) {
    double number = 0;
    if (int32_t error = GetFlagNumberValue(&number)) return error;
    if (std::isnan(number)) return kNotAWholeNumber;
    // A fraction is cut and a large number is held at the limits: 2.9 gives 2, 1e12 gives
    // INT32_MAX. On an error above, the caller's value is left as it was.
    value = TruncateFlagNumber(number);
    return 0;
}

// /R=(A1,B2): each cell is a name argument.
int32_t ParseRange(SheetLoadOptions& options) {
    if (int32_t error = ExpectEquals()) return error;
    TakeNextSymbol();
    if (PeekNextSymbol() != '(') return kExpectedOpenParen;
    TakeNextSymbol();
    // The cells are gathered here and copied to the options only once the whole range has proved
    // good, so a refused range changes no option.
    int32_t rows[2] = {0, 0};
    int32_t columns[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        char name[kStringArgumentSize] = {};
        if (GetNameArgument(name) != 0) return kExpectedCellName;
        if (!ParseCellName(name, rows[i], columns[i])) return kExpectedCellName;
        // ParseCellName takes any two letters and any row, so the sheet's limits are applied here:
        // IV65536 gives row 65535 and column 255 and passes, IW1 gives column 256 and is refused.
        if (rows[i] < 0 || rows[i] > kLastCellRow || columns[i] < 0 || columns[i] > kLastCellColumn)
            return kExpectedCellName;
    }
    if (PeekNextSymbol() != ')') return kExpectedCloseParen;
    TakeNextSymbol();
    // The corners are not swapped: (B2,A1) is refused, while (B2,B2) is a range of one cell.
    if (rows[1] < rows[0] || columns[1] < columns[0]) return kEmptyRange;
    options.firstRow = rows[0];
    options.lastRow = rows[1];
    options.firstColumn = columns[0];
    options.lastColumn = columns[1];
    return 0;
}

}  // namespace

int32_t TruncateFlagNumber(double value) {
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast, because converting a double outside the range of
    // int32_t is undefined in C++.
    if (value >= double(INT32_MAX)) return INT32_MAX;
    if (value <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(std::trunc(value));
}

// Each turn of the loop takes one letter and its value. Flags that set the same option overwrite
// each other, so the last one given holds. What was set before an error stays set; the caller
// gives up on any error.
int32_t ParseTabrinFlags(SheetLoadOptions& options, int32_t& flags, char* baseName, char* pathName,
                         int32_t& diagnosticBits) {
    for (;;) {
        const int32_t letter = GetNextFlag(kFlagLetters);
        if (letter == 0) break;
        if (letter < 0) return kCommandSyntax;
        int32_t error = 0;
        switch (letter) {
        case 'A':
        case 'N':
            flags |= kFlagBaseName;
            if (letter == 'N') flags |= kFlagOverwrite;
            // The name is optional: after a bare /A or /N the base name is left alone, and
            // TabrinOperation fills in the default when it is empty.
            if (PeekNextSymbol() == '=') {
                TakeNextSymbol();
                if (GetNameArgument(baseName) != 0) return kExpectedBaseName;
            }
            break;
        case 'O': flags |= kFlagOverwrite; break;
        case 'D': flags |= kFlagDouble; break;
        case 'I': flags |= kFlagInteractive; break;
        case 'Q': flags |= kFlagQuiet; break;
        case 'T': flags |= kFlagTable; break;
        case 'P': {
            if ((error = ExpectEquals()) != 0) return error;
            TakeNextSymbol();
            if ((error = GetNameArgument(pathName)) != 0) return error;
            // An empty path name counts as no path: the break leaves the switch without setting
            // kFlagSymbolicPath, and the next flag is read.
            if (pathName[0] == '\0') break;
            char directory[kFilePathSize];
            // The directory is looked up only to refuse an unknown path early; TabrinOperation
            // asks for it again when it needs it.
            if ((error = GetSymbolicPathDirectory(pathName, directory)) != 0) return error;
            flags |= kFlagSymbolicPath;
            break;
        }
        case 'W': {
            if ((error = ExpectEquals()) != 0) return error;
            int32_t row = 0;
            if ((error = ReadFlagNumber(row)) != 0) return error;
            // Rows are given from 1 and kept from 0: /W=1 gives 0, and /W=0 gives -1, the default.
            // INT32_MIN stays as it is, since one less would overflow.
            options.namesRow = row == INT32_MIN ? row : row - 1;
            flags |= kFlagNamesRow;
            break;
        }
        case 'B':
            diagnosticBits = 1;
            if (PeekNextSymbol() == '=' && (error = ReadFlagNumber(diagnosticBits)) != 0) return error;
            break;
        case 'S': {
            if ((error = ExpectEquals()) != 0) return error;
            TakeNextSymbol();
            char name[kStringArgumentSize];
            if ((error = GetStringArgument(name)) != 0) return error;
            if (std::strlen(name) > size_t(kMaxWorksheetNameArgument)) return kSheetNameTooLong;
            std::strcpy(options.worksheetName, name);
            break;
        }
        case 'V': {
            if ((error = ExpectEquals()) != 0) return error;
            int32_t value = 0;
            if ((error = ReadFlagNumber(value)) != 0) return error;
            // Only the lowest bit counts: 1 and 3 turn the trimming on, 0 and 2 turn it off. It
            // has to be cleared explicitly because TabrinOperation starts with it on.
            if (value & 1)
                flags |= kFlagTrimBlanks;
            else
                flags &= ~kFlagTrimBlanks;
            break;
        }
        case 'K':
            if ((error = ExpectEquals()) != 0) return error;
            if ((error = ReadFlagNumber(options.minimumPoints)) != 0) return error;
            break;
        case 'C': {
            if ((error = ExpectEquals()) != 0) return error;
            TakeNextSymbol();
            // The same flag takes a text or a number: a text sets the column types, a number names
            // the row to deduce them from, so /C=3 gives deduce row 2.
            if (StringArgumentFollows(0)) {
                char text[kStringArgumentSize];
                if ((error = GetStringArgument(text)) != 0) return error;
                ApplyColumnTypeText(options, text);
            } else {
                int32_t row = 0;
                if ((error = ReadFlagNumber(row)) != 0) return error;
                options.columnTypeMode = kDeduceFromRow;
                options.deduceRow = DeduceRowFromRowNumber(row);
            }
            break;
        }
        case 'R':
            if ((error = ParseRange(options)) != 0) return error;
            break;
        default: return kCommandSyntax;
        }
    }
    // Worked out after the last flag, because it depends on both /W and /C, which may come in
    // either order.
    flags |= SharedStringFlag(options, flags);
    return 0;
}

int32_t LoadWorkbookFile(SheetLoadOptions& options, const char* path, BiffStream& stream, char* baseName,
                         int32_t& flags) {
    BiffStreamCloser closer(stream);
    char directory[kFilePathSize] = {};
    char fileName[kFilePathSize] = {};
    if (int32_t error = SplitFullPath(path, directory, fileName)) return error;
    // Set to nothing loaded before the workbook is read, so that each early return below leaves
    // the variables that way.
    if (int32_t error = SetLoadVariables(path, 0, "", LoadVariablesForm::WithPath)) return error;
    if (int32_t error = SetOrMakeStringVariable("S_worksheetName", options.worksheetName, 0))
        return error;

    Catalog catalog;
    SheetInfo sheet;
    // The dialog may choose text columns or a names row, which need the
    // shared strings that the command's own settings could do without.
    const int32_t catalogFlags =
        (flags & kFlagInteractive) ? flags & ~kFlagNoSharedStrings : flags;
    // The sheet's used range is that of its cells, also of those its
    // DIMENSIONS record leaves out.
    auto select = [&]() {
        // FindWorksheet copies the catalog's entry into `sheet`, so each selection measures afresh
        // and leaves the catalog unchanged.
        int32_t e = FindWorksheet(options.worksheetName, catalog, sheet);
        return e != 0 ? e : MeasureSheetCells(stream, sheet);
    };
    int32_t error = BuildWorkbookCatalog(stream, fileName, catalog, catalogFlags);
    if (error == 0) error = select();
    if (error == 0 && (flags & kFlagInteractive)) {
        // Replaces open ends such as INT32_MAX by the sheet's own last row and column before the
        // dialog gets the options.
        ClipRangeToSheet(options, sheet);
        error = RunCommandDialog(catalog, options, baseName, flags);
        // The dialog may have named another sheet, so the choice is made again from the same
        // catalog.
        if (error == 0) error = select();
    }
    if (error != 0) return error;
    // Needed again after the dialog, which may have changed the sheet or the range; without a
    // dialog this is the only clipping.
    ClipRangeToSheet(options, sheet);

    SetBusyCursor();
    Command().waveCount = 0;
    Command().waveNames.clear();
    int32_t sequence = 0;
    BeginLoadSequence(&sequence);
    error = LoadWorksheet(stream, sheet, options, fileName, baseName, flags);
    // Runs before the error is looked at, so the sequence is ended after a failed load too.
    EndLoadSequence(&sequence);
    CloseBiffStream(stream);
    if (error == 0)
        error = SetLoadVariables(path, Command().waveCount, Command().waveNames.c_str(),
                                 LoadVariablesForm::WithPath);
    // Texts the load needed and left out: the waves stay, and the command
    // says so. A command that needs no text reads no table.
    if (error == 0 && Command().formulaTextMissing) error = kCannotMakeSense;
    if (error == 0 && !(flags & kFlagNoSharedStrings)) {
        // The reason was already printed while the catalog was made, so only the error is returned
        // here.
        if (Command().stringTableFailed) {
            error = kCannotMakeSense;
        } else if (Command().stringCellsWithoutTable) {
            // /Q silences the message only; the error is returned either way.
            if (!(flags & kFlagQuiet))
                HistoryPrint("The workbook has no shared string table: the texts of its shared-string cells were "
                             "left out.\r");
            error = kNoSharedStrings;
        }
    }
    DisposeCatalog(catalog);
    SetNormalCursor();
    return error;
}

int32_t TabrinOperation() {
    SheetLoadOptions options;
    SetTabrinDefaults(options);
    int32_t flags = kFlagTrimBlanks;
    char baseName[kBaseNameSize] = {};
    char pathName[kPathNameSize] = {};
    int32_t diagnosticBits = 0;
    if (int32_t error = ParseTabrinFlags(options, flags, baseName, pathName, diagnosticBits))
        return error;

    char startDirectory[kFilePathSize] = {};
    if (pathName[0] != '\0') {
        if (int32_t error = GetSymbolicPathDirectory(pathName, startDirectory)) return error;
    }

    char fileName[kFilePathSize] = {};
    if (StringArgumentFollows(1)) {
        char text[kStringArgumentSize];
        if (int32_t error = GetStringArgument(text)) return error;
        if (int32_t error = CopyAsNativePath(text, fileName)) return error;
    }
    if (int32_t error = CheckEndOfCommand()) return error;

    char path[kFilePathSize] = {};
    // A file that cannot be found is no error but turns the load interactive, and the flag then
    // also brings up the dialog in LoadWorkbookFile.
    if (ResolveFileInSymbolicPath(pathName, fileName, path) != 0 || !FileExists(path))
        flags |= kFlagInteractive;
    if (flags & kFlagInteractive) {
        if (ChooseExcelFile(startDirectory, path) != 0) return kCancelled;
    }

    // The workbook is opened once, here, and read from what was opened.
    BiffStream stream;
    if (int32_t error = OpenWorkbookOnce(path, stream, Command().version)) {
        // A file that is no workbook, or one cut short before its first
        // record, is a failed load like any other: the output variables say
        // nothing was loaded, not what the previous load left (the record
        // dump sets none).
        if (diagnosticBits != kRecordDumpBits) SetLoadVariables(path, 0, "", LoadVariablesForm::WithPath);
        return error;
    }
    // Compared as a whole value, not as a bit. The dump works from the path, so the stream is
    // closed first.
    if (diagnosticBits == kRecordDumpBits) {
        CloseBiffStream(stream);
        Command().diagnosticBits = kTraceHeaders | kTraceStructuralOnly;
        return DumpBiffFile(path);
    }
    Command().diagnosticBits = diagnosticBits;
    // The default applies only when /A or /N was given without a name; without those flags the
    // base name stays empty.
    if ((flags & kFlagBaseName) && baseName[0] == '\0') std::strcpy(baseName, kDefaultBaseName);
    return LoadWorkbookFile(options, path, stream, baseName, flags);
}

int32_t DispatchTabrinOperation(int32_t index) {
    if (index != 0) return kBadOperationIndex;
    return TabrinOperation();
}

}  // namespace tabrin
