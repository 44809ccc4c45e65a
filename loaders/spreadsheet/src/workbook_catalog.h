// The catalog of a workbook's worksheets: for each sheet its name, where its
// records start, its used range, how to find its rows, the 1904 date setting
// and, in BIFF8, where the shared strings are.
#pragma once

#include "biff_stream.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace tabrin {

constexpr int32_t kSheetNameSize = 256;  // 255 characters and the terminator

// Where one shared string lies: the stream position of its character count
// and the bytes from there to the end of the record that holds it.
struct SharedStringEntry {
    int32_t position = 0;
    uint16_t count = 0;
};
using SharedStringTable = std::vector<SharedStringEntry>;

struct SheetInfo {
    char name[kSheetNameSize] = {};
    int32_t streamOffset = 0;
    // Where the sheet's records certainly end: the next sheet's or bundle's
    // start; INT32_MAX when the sheet runs to the end of the stream or no
    // later start is known. Row positions outside the sheet's records belong
    // to another sheet.
    int32_t recordsEnd = INT32_MAX;
    // The DIMENSIONS record's position: the sheet's records are read from
    // there when its row index cannot be trusted.
    int32_t dimensionsPosition = 0;
    // The used range: DIMENSIONS, widened to every value cell the sheet's
    // records hold (MeasureSheetCells), as a reader that ignores the record
    // takes the sheet.
    int32_t firstRow = 0;
    int32_t lastRow = 0;
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
    // The last row as DIMENSIONS states it. Cell records come in row order up
    // to it; a cell past it lies outside that order and does not end a load.
    int32_t statedLastRow = 0;
    // A value cell comes after a cell of a later row (MeasureSheetCells): a
    // cell written out of row order, as a damaged or careless writer may
    // leave it. The cells of a range or a row are then read from the whole
    // sheet, not from where the index puts a row.
    bool cellsOutOfOrder = false;
    int32_t date1904 = 0;
    // The INDEX record's stream offsets, one per block of 32 rows; empty
    // when the sheet has none.
    std::vector<int32_t> blockOffsets;
    // The rebuilt row index: per row of the used range (and one spare) the
    // position of its first cell record, 0 when none; empty when not built.
    std::vector<int32_t> rowPositions;
    // A cell record the rebuild could not read (10006): the rows it did not
    // reach are not known to be empty, and locating one gives this error.
    int32_t rowIndexError = 0;
    // BIFF8: one table for the whole workbook, shared by every entry.
    std::shared_ptr<const SharedStringTable> sharedStrings;
    // A chart sheet: its cells are the cached values of the chart's series.
    bool chart = false;
};

using Catalog = std::vector<SheetInfo>;

// Copies a name into an entry's name field, cut to 255 characters.
void SetSheetName(SheetInfo& sheet, const char* name);

int32_t BuildWorkbookCatalog(BiffStream& stream, const char* fileName, Catalog& catalog,
                             int32_t flags);
// The sheet an empty name selects: the first that is not a chart sheet, or
// the first of all when every sheet is one.
size_t DefaultSheetIndex(const Catalog& catalog);
int32_t FindWorksheet(const char* name, const Catalog& catalog, SheetInfo& sheet);
int32_t FindDimensionsAndIndex(BiffStream& stream, SheetInfo& sheet);
int32_t ReadSharedStrings(BiffStream& stream, int32_t recordLength, SharedStringTable& table);
void DisposeCatalog(Catalog& catalog);

// Runs f, turning a failed allocation into the host's out-of-memory code.
template <class F>
int32_t GuardMemory(F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

}  // namespace tabrin
