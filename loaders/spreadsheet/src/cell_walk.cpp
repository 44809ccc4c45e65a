// What the readers of a row's cells share.
#include "cell_walk.h"

#include "command_state.h"

#include <orvik/alerts.h>
#include <orvik/history.h>
#include <orvik/text_utilities.h>

#include <climits>
#include <cstdio>

namespace tabrin {

namespace {

// Formula records that may stand between a formula and the STRING record
// of its result: the shared formula, array or table it belongs to.
bool IsFormulaCompanion(uint16_t type) {
    return type == kShrFmla || type == kShrFmla5 || type == kArray || type == kTable;
}

}  // namespace

bool AnyDiagnostics() { return Command().diagnosticBits != 0; }

// Takes the row's columns from LocateRow, then picks one of two walks. With cells in row order the
// stream stays where LocateRow left it and RowWalkLimit gives the limit. Otherwise that position
// is dropped and the walk starts at the DIMENSIONS record.
int32_t BeginRowWalk(BiffStream& stream, const SheetInfo& sheet, int32_t row, RowWalk& walk) {
    walk = RowWalk{};
    int32_t error = LocateRow(stream, sheet, row, walk.firstColumn, walk.lastColumn);
    if (error != 0) return error;
    walk.limit = RowWalkLimit(sheet, walk.firstColumn, walk.lastColumn);
    if (!sheet.cellsOutOfOrder) return 0;
    walk.wholeSheet = true;
    // The row's last cell may stand anywhere, so no count of cells can end the walk: WalkRecords
    // goes on to the sheet's EOF or the next BOF.
    walk.limit = INT32_MAX;
    return SeekBiffStream(stream, kFromStart, sheet.dimensionsPosition);
}

// All three numbers are passed whatever the format takes; printf ignores the surplus, so a format
// may hold fewer than three %d but not more. Text past 127 characters is cut.
void Progress(const char* format, int32_t a, int32_t b, int32_t c) {
    char line[128];
    std::snprintf(line, sizeof line, format, int(a), int(b), int(c));
    HistoryPrint(line);
}

void Beep() { WarningBeep(); }

void AdvanceCursor() { AdvanceBusyCursor(); }

bool IsTextCellType(uint16_t type) {
    return type == kLabel2 || type == kLabel || type == kLabelSst || type == kRString;
}
bool IsFormulaType(uint16_t type) {
    return type == kFormula2 || type == kFormula || type == kFormula4;
}
bool IsStringType(uint16_t type) { return type == kString2 || type == kString; }

// A type other than LABELSST and RSTRING is read as a LABEL, so IsTextCellType has to hold before
// the call.
int32_t ReadTextCell(BiffStream& stream, const SheetInfo& sheet, uint16_t type, int32_t length,
                     CellPlace& cell, char* text, int32_t maximum) {
    if (type == kLabelSst) return ReadLabelSstCell(stream, length, sheet, cell, text, maximum);
    if (type == kRString) return ReadRStringCell(stream, length, cell, text, maximum);
    return ReadLabelCell(stream, length, cell, text, maximum);
}

int32_t ReadFormulaString(BiffStream& stream, int32_t formulaEnd, char* text, int32_t maximum,
                          bool& found, int32_t& end) {
    found = false;
    int32_t position = formulaEnd;
    for (;;) {
        int32_t error = SeekBiffStream(stream, kFromStart, position);
        if (error != 0) return error;
        uint16_t type;
        int32_t length;
        error = ReadRecordHeader(stream, type, length);
        if (error != 0) return error;
        if (IsFormulaCompanion(type)) {
            // A record is a 4-byte header and its data: a companion at 1000 with 20 bytes of data
            // moves the search to 1024.
            position += 4 + length;
            continue;
        }
        // The stream is left behind the header just read and end is not set, so the caller must
        // seek back to formulaEnd to read this record in its turn.
        if (!IsStringType(type)) {
            Beep();
            HistoryPrint("Unexpected record type after formula\r");
            Command().formulaTextMissing = true;
            return 0;
        }
        end = position + 4 + length;
        error = ReadStringRecord(stream, length, text, maximum);
        if (error != 0) return error;
        found = true;
        return SeekBiffStream(stream, kFromStart, end);
    }
}

}  // namespace tabrin
