// Wave names from a names row of the sheet.
#include "column_loading.h"

#include "cell_walk.h"
#include <orvik/object_names.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tabrin {

int32_t ReadNameRow(BiffStream& stream, const SheetInfo& sheet, SheetLoadOptions& options,
                    ColumnTable& columns) {
    const int32_t row = options.namesRow;
    if (row < 0) return 0;
    RowWalk walk;
    int32_t error = BeginRowWalk(stream, sheet, row, walk);
    if (error != 0) return error;
    if (AnyDiagnostics())
        Progress("Searching for names in row %d from column %d to %d\r", row, walk.firstColumn,
                 walk.lastColumn);
    bool anyName = false;
    // In a whole-sheet walk the first cell of a column in the file names
    // it: the same cell written again elsewhere, out of row order, does not
    // rename it.
    std::vector<bool> named(columns.size(), false);
    std::vector<char> text(kTypingTextMax + 1);
    error = WalkRecords(stream, walk.limit, [&](uint16_t type, int32_t length, bool& moved) -> int32_t {
        CellPlace cell;
        bool isName = false;
        if (IsTextCellType(type)) {
            int32_t e = ReadTextCell(stream, sheet, type, length, cell, text.data(), kTypingTextMax);
            if (e != 0) return e;
            if (cell.row != row) return walk.OtherRow();
            isName = true;
        } else if (IsFormulaType(type)) {
            double value;
            int32_t xf;
            bool stringResult = false;
            int32_t start = 0;
            int32_t e = GetBiffPosition(stream, start);
            if (e == 0) e = ReadFormulaCell(stream, length, cell, value, xf, stringResult);
            if (e != 0) return e;
            if (cell.row != row) return walk.OtherRow();
            if (stringResult) {
                bool found = false;
                int32_t end = 0;
                e = ReadFormulaString(stream, start + length, text.data(), kNameResultMax, found, end);
                if (e != 0) return e;
                // Without its STRING record the formula gives no name; the
                // walk goes on with the record after it.
                if (!found) return 0;
                moved = true;
                isName = true;
            }
        }
        if (isName && InRange(options, columns, cell.column) &&
            !(walk.wholeSheet && named[size_t(ColumnIndex(options, cell.column))])) {
            named[size_t(ColumnIndex(options, cell.column))] = true;
            // Room for a letter put before the text by the repair.
            char name[kTypingTextMax + 3] = {};
            std::memcpy(name, text.data(), std::strlen(text.data()));
            RepairWaveName(name, cell.column);
            ColumnInfo& column = columns[size_t(ColumnIndex(options, cell.column))];
            const size_t n = std::min(std::strlen(name), sizeof column.name - 1);
            std::memcpy(column.name, name, n);
            column.name[n] = '\0';
            anyName = true;
        }
        return 0;
    });
    if (error != 0) return error;
    if (anyName && row == options.firstRow) ++options.firstRow;
    return 0;
}

}  // namespace tabrin
