// What the readers of the cells of one row or of a range share: the kinds
// of cell records, the texts of text cells and formula results, and the walk
// over a row's records. Private to the column code.
#pragma once

#include "biff_constants.h"
#include "biff_records.h"
#include "biff_stream.h"
#include "cell_records.h"
#include "column_loading.h"
#include "row_location.h"
#include "tabrin_options.h"
#include "workbook_catalog.h"

#include <cstdint>

namespace tabrin {

// Texts examined for typing and names are cut to this many characters,
// string results of formulas there to the length of a name.
constexpr int32_t kTypingTextMax = 257;
constexpr int32_t kNameResultMax = 31;

bool AnyDiagnostics();
// A progress line with up to three numbers.
void Progress(const char* format, int32_t a, int32_t b = 0, int32_t c = 0);
void Beep();
void AdvanceCursor();

bool IsTextCellType(uint16_t type);
bool IsFormulaType(uint16_t type);
bool IsStringType(uint16_t type);

// LABEL, LABELSST or RSTRING.
int32_t ReadTextCell(BiffStream& stream, const SheetInfo& sheet, uint16_t type, int32_t length,
                     CellPlace& cell, char* text, int32_t maximum);

// Reads the STRING record that must follow a formula with a string result,
// from the end of the formula record; found is false, after the beep and the
// history line, when another record follows: the cell then has no text, the
// record that follows is read as it comes, and the command says at its end
// that the file was damaged (Command().formulaTextMissing). end gives the
// position after the STRING record.
int32_t ReadFormulaString(BiffStream& stream, int32_t formulaEnd, char* text, int32_t maximum,
                          bool& found, int32_t& end);

// The index in the column table of a sheet column, and whether the range
// has it.
inline int32_t ColumnIndex(const SheetLoadOptions& options, int32_t column) {
    return column - options.firstColumn;
}
inline bool InRange(const SheetLoadOptions& options, const ColumnTable& columns, int32_t column) {
    int32_t i = ColumnIndex(options, column);
    return i >= 0 && i < int32_t(columns.size());
}

// A walk over the cells of one row: where it starts, the row's columns and
// how many cell records it may read.
struct RowWalk {
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
    int32_t limit = 0;
    // In a sheet whose cells are not all in row order the row's cells may
    // lie anywhere among its records: the walk reads them all, from the
    // DIMENSIONS record to the sheet's end, and passes over other rows'.
    bool wholeSheet = false;
    // What a visitor answers for a cell of another row: the end of the
    // row's cells, or in a whole-sheet walk a cell to pass over.
    int32_t OtherRow() const { return wholeSheet ? 0 : 1; }
};

// Locates the row (its errors are returned) and leaves the stream where the
// walk over its cells starts.
int32_t BeginRowWalk(BiffStream& stream, const SheetInfo& sheet, int32_t row, RowWalk& walk);

// Walks the records from the current position up to the `limit`-th cell
// record, the sheet's EOF or the next BOF, calling visit with each record's
// header while it answers 0 (go on); visit answers 1 to stop or an error
// code. Only cell records count against the limit: the records that stand
// between a row's cells without being one (the shared formula, array or
// table that follows a formula, a formula's STRING record) hold no column
// of the row. The stream is moved to each record's end unless visit moved
// it on itself (moved set).
template <class Visit>
int32_t WalkRecords(BiffStream& stream, int32_t limit, Visit&& visit) {
    for (int32_t cells = 0; cells < limit;) {
        int32_t start = 0;
        int32_t error = GetBiffPosition(stream, start);
        if (error != 0) return error;
        uint16_t type;
        int32_t length;
        error = ReadRecordHeader(stream, type, length);
        if (error != 0) return error;
        if (type == kEof || IsBof(type)) return 0;
        if (IsCellRecordType(type)) ++cells;
        bool moved = false;
        int32_t answer = visit(type, length, moved);
        if (answer == 1) return 0;
        if (answer != 0) return answer;
        if (!moved) {
            error = SeekBiffStream(stream, kFromStart, start + 4 + length);
            if (error != 0) return error;
        }
    }
    return 0;
}

}  // namespace tabrin
