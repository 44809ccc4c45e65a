// Row location by INDEX and ROW records, by INDEX and DBCELL records, and by
// a rebuilt row index.
#include "row_location.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "command_state.h"

#include <orvik/history.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace tabrin {

namespace {

// Bytes of a ROW record with its header: the first cell offsets of a DBCELL
// record count from the end of the block's first ROW record.
constexpr int32_t kRowRecordSize = 20;

struct RowRecord {
    int32_t row = 0;
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
    int32_t cellOffset = 0;  // BIFF2-4: towards the row's first cell record

    // Reads the record whose header has just been read and leaves the
    // stream at its end.
    static int32_t Read(BiffStream& stream, int32_t dataStart, int32_t length, RowRecord& out) {
        const int32_t version = Command().version;
        const int32_t size = version == 2 ? 13 : 16;
        // A ROW record shorter than its fields: they would be read from the
        // records after it.
        if (length < size) return kCannotMakeSense;
        uint8_t bytes[16];
        int32_t error = ReadExact(stream, bytes, size);
        if (error != 0) return error;
        orvik::ByteReader r({bytes, size_t(size)});
        uint16_t row = 0, first = 0, end = 0;
        r.U16(row);
        r.U16(first);
        r.U16(end);
        out.row = row;
        out.firstColumn = first;
        out.lastColumn = int32_t(end) - 1;
        out.cellOffset = 0;
        uint16_t offset = 0;
        if (version == 2) {
            r.Seek(11);
            r.U16(offset);
        } else if (version <= 4) {
            r.Seek(10);
            r.U16(offset);
        }
        out.cellOffset = offset;
        return SeekBiffStream(stream, kFromStart, dataStart + length);
    }
};

bool IsRowType(uint16_t type) { return type == kRow2 || type == kRow; }

}  // namespace

bool IsCellRecordType(uint16_t type) {
    switch (type) {
    case kBlank2: case kInteger2: case kNumber2: case kLabel2: case kBoolErr2: case kFormula2:
    case kRk: case kMulRk: case kMulBlank: case kRString: case kLabelSst:
    case kBlank: case kNumber: case kLabel: case kBoolErr: case kFormula: case kRk3:
    case kFormula4:
        return true;
    default:
        return false;
    }
}

namespace {

// Reads ROW records from the current position (up to a block's worth) until
// the one of the wanted row; index gives how many came before it.
int32_t FindRowRecord(BiffStream& stream, int32_t row, RowRecord& found, int32_t& index,
                      int32_t& afterFirst, int32_t& cellPosition, bool& anyZeroOffset) {
    anyZeroOffset = false;
    for (index = 0; index < kRowsPerBlock; ++index) {
        uint16_t type;
        int32_t length;
        int32_t error = ReadRecordHeader(stream, type, length);
        if (error != 0) return error;
        if (!IsRowType(type)) return kRowNotFound;
        int32_t dataStart = 0;
        error = GetBiffPosition(stream, dataStart);
        if (error != 0) return error;
        RowRecord record;
        error = RowRecord::Read(stream, dataStart, length, record);
        if (error != 0) return error;
        if (index == 0) {
            afterFirst = dataStart + length;
            cellPosition = afterFirst;
        }
        cellPosition += record.cellOffset;
        if (record.cellOffset == 0) anyZeroOffset = true;
        if (record.row == row) {
            found = record;
            return 0;
        }
    }
    return kRowNotFound;
}

// Reads the records from position on, one after another, up to the first
// cell record of the row or of a later one, and gives its position. A cell of
// a later row means the row has no cells: the load starts from that cell.
int32_t ScanForRowCells(BiffStream& stream, int32_t row, int32_t& position) {
    for (;;) {
        int32_t error = SeekBiffStream(stream, kFromStart, position);
        if (error != 0) return error;
        uint16_t type;
        int32_t length, cellRow, cellColumn;
        bool isCell;
        error = ReadCellHeader(stream, type, length, isCell, cellRow, cellColumn);
        if (error != 0) return error;
        if (type == kEof || IsBof(type)) return kRowNotFound;
        if (isCell && cellRow >= row) return 0;
        position += 4 + length;
    }
}

// True when the record at position is a cell record of the row.
bool IsCellOfRow(BiffStream& stream, int32_t row, int64_t position) {
    if (position < 0 || position > INT32_MAX) return false;
    if (SeekBiffStream(stream, kFromStart, int32_t(position)) != 0) return false;
    uint16_t type;
    int32_t length, cellRow, cellColumn;
    bool isCell;
    return ReadCellHeader(stream, type, length, isCell, cellRow, cellColumn) == 0 && isCell &&
           cellRow == row;
}

// True when a position lies among the sheet's own records, after its BOF
// record and before the next sheet starts.
bool InsideSheet(const SheetInfo& sheet, int64_t position) {
    return position > sheet.streamOffset && position < sheet.recordsEnd;
}

// The answer of a row index that led astray: the position is no ROW or
// DBCELL record of this sheet's block, the block holds no ROW record of the
// row, or the index lists no block that far. Excel lists only the blocks
// that hold rows, so in a sheet with empty stretches a block's place in the
// list is not its row's block number. The caller then reads the sheet's
// records instead.
constexpr int32_t kIndexAstray = -1;

int32_t LocateRowByIndex(BiffStream& stream, const SheetInfo& sheet, int32_t row,
                         int32_t& firstColumn, int32_t& lastColumn) {
    const size_t block = size_t((row - sheet.firstRow) / kRowsPerBlock);
    if (block >= sheet.blockOffsets.size()) return kIndexAstray;
    const int64_t blockPosition = int64_t(sheet.blockOffsets[block]) + sheet.streamOffset;
    if (!InsideSheet(sheet, blockPosition)) return kIndexAstray;
    if (SeekBiffStream(stream, kFromStart, int32_t(blockPosition)) != 0) return kIndexAstray;
    RowRecord found;
    int32_t index = 0, afterFirst = 0, position = 0;
    bool anyZero = false;
    const int32_t read = FindRowRecord(stream, row, found, index, afterFirst, position, anyZero);
    if (read == kCannotMakeSense) return read;
    if (read != 0) return kIndexAstray;
    // Offsets of 0 say nothing, and offsets that do not reach a cell of the
    // row are wrong: the cell records are read from the block's first ROW
    // record on.
    if (anyZero || !IsCellOfRow(stream, row, position)) {
        position = int32_t(blockPosition);
        if (ScanForRowCells(stream, row, position) != 0) return kIndexAstray;
    }
    firstColumn = found.firstColumn;
    lastColumn = found.lastColumn;
    return SeekBiffStream(stream, kFromStart, position);
}

int32_t ReadDbcell(BiffStream& stream, int32_t block, int32_t position) {
    DbcellCache& cache = Command().dbcell;
    cache.block = -1;
    cache.position = -1;
    int32_t error = SeekBiffStream(stream, kFromStart, position);
    if (error != 0) return error;
    uint16_t type;
    int32_t length;
    error = ReadRecordHeader(stream, type, length);
    if (error != 0) return error;
    if (type != kDbCell || length < 4) return kRowNotFound;
    std::vector<uint8_t> data(static_cast<size_t>(length));
    error = ReadExact(stream, data.data(), length);
    if (error != 0) return error;
    orvik::ByteReader r(data);
    r.I32(cache.firstRowOffset);
    // Every offset is kept: a block has at most 32 rows, but the record's
    // length decides how many offsets it holds.
    cache.cellOffsets.resize(size_t(length - 4) / 2);
    for (uint16_t& offset : cache.cellOffsets) r.U16(offset);
    cache.block = block;
    cache.position = position;
    return 0;
}

int32_t LocateRowByDbcell(BiffStream& stream, const SheetInfo& sheet, int32_t row,
                          int32_t& firstColumn, int32_t& lastColumn) {
    const int32_t block = (row - sheet.firstRow) / kRowsPerBlock;
    if (size_t(block) >= sheet.blockOffsets.size()) return kIndexAstray;
    const int32_t dbcellPosition = sheet.blockOffsets[size_t(block)];
    if (!InsideSheet(sheet, dbcellPosition)) return kIndexAstray;
    DbcellCache& cache = Command().dbcell;
    // The cache is known by the DBCELL record's position, which also tells
    // apart equal block numbers of different sheets.
    if (cache.block != block || cache.position != dbcellPosition) {
        if (ReadDbcell(stream, block, dbcellPosition) != 0) return kIndexAstray;
    }
    // The block's ROW records come before its DBCELL record, inside the sheet.
    const int64_t firstRowPosition = int64_t(dbcellPosition) - cache.firstRowOffset;
    if (!InsideSheet(sheet, firstRowPosition) || firstRowPosition >= dbcellPosition) return kIndexAstray;
    if (SeekBiffStream(stream, kFromStart, int32_t(firstRowPosition)) != 0) return kIndexAstray;
    RowRecord found;
    int32_t index = 0, afterFirst = 0, ignored = 0;
    bool anyZero = false;
    const int32_t read = FindRowRecord(stream, row, found, index, afterFirst, ignored, anyZero);
    if (read == kCannotMakeSense) return read;
    if (read != 0) return kIndexAstray;
    int64_t offsetPosition = firstRowPosition + kRowRecordSize;
    if (size_t(index) < cache.cellOffsets.size())
        for (int32_t i = 0; i <= index; ++i) offsetPosition += cache.cellOffsets[size_t(i)];
    firstColumn = found.firstColumn;
    lastColumn = found.lastColumn;
    // Some writers (Gnumeric among them) fill DBCELL records with offsets
    // that lead elsewhere; Excel itself does not read them. Where the offsets
    // do not reach a cell of the row, the block's records are read from its
    // first ROW record on.
    int32_t position = int32_t(firstRowPosition);
    if (size_t(index) < cache.cellOffsets.size() && IsCellOfRow(stream, row, offsetPosition)) {
        position = int32_t(offsetPosition);
    } else if (ScanForRowCells(stream, row, position) != 0) {
        return kIndexAstray;
    }
    return SeekBiffStream(stream, kFromStart, position);
}

int32_t LocateRowByRebuiltIndex(BiffStream& stream, const SheetInfo& sheet, int32_t row,
                                int32_t& firstColumn, int32_t& lastColumn) {
    firstColumn = sheet.firstColumn;
    lastColumn = sheet.lastColumn;
    if (sheet.rowPositions.empty()) return kNoIndexInformation;
    const int64_t at = int64_t(row) - sheet.firstRow;
    if (row < sheet.firstRow || row > sheet.lastRow || at >= int64_t(sheet.rowPositions.size()))
        return kRowNotFound;
    const int32_t position = sheet.rowPositions[size_t(at)];
    // A row the rebuild did not reach, past a damaged cell record, may have
    // cells: the damage is the answer, not an empty row.
    if (position == 0) return sheet.rowIndexError != 0 ? sheet.rowIndexError : kRowNotFound;
    return SeekBiffStream(stream, kFromStart, position);
}

int32_t LocateRowByRecords(BiffStream& stream, const SheetInfo& sheet, int32_t row,
                           int32_t& firstColumn, int32_t& lastColumn) {
    RecordsIndexCache& cache = Command().recordsIndex;
    if (cache.sheetOffset != sheet.streamOffset) {
        cache.sheet = sheet;
        cache.sheet.blockOffsets.clear();
        cache.sheet.rowPositions.clear();
        cache.error = RebuildRowIndex(stream, sheet.dimensionsPosition, cache.sheet);
        cache.sheetOffset = sheet.streamOffset;
    }
    if (cache.error != 0) return cache.error;
    return LocateRowByRebuiltIndex(stream, cache.sheet, row, firstColumn, lastColumn);
}

}  // namespace

int32_t ReadCellHeader(BiffStream& stream, uint16_t& type, int32_t& length, bool& isCell,
                       int32_t& row, int32_t& column) {
    isCell = false;
    row = column = -1;
    int32_t error = ReadRecordHeader(stream, type, length);
    if (error != 0) return error;
    if (IsCellRecordType(type)) {
        RecordBytes<4> b;
        error = b.Read(stream, length);
        if (error != 0) return error;
        orvik::ByteReader r = b.Reader();
        uint16_t cellRow = 0, cellColumn = 0;
        r.U16(cellRow);
        r.U16(cellColumn);
        row = cellRow;
        column = cellColumn;
        isCell = true;
    } else if (type == kShrFmla || type == kArray) {
        // The cell range the formula covers: first and last row, first and
        // last column.
        RecordBytes<6> b;
        error = b.Read(stream, length);
        if (error != 0) return error;
        orvik::ByteReader r = b.Reader();
        uint16_t firstRow = 0;
        uint8_t firstColumn = 0;
        r.U16(firstRow);
        r.Seek(4);
        r.U8(firstColumn);
        row = firstRow;
        column = firstColumn;
        isCell = true;
    }
    return 0;
}

int32_t LocateRow(BiffStream& stream, const SheetInfo& sheet, int32_t row, int32_t& firstColumn,
                  int32_t& lastColumn) {
    if (row < sheet.firstRow || row > sheet.lastRow) return kRowNotFound;
    if (sheet.blockOffsets.empty()) {
        if (sheet.rowPositions.empty()) return kNoIndexInformation;
        return LocateRowByRebuiltIndex(stream, sheet, row, firstColumn, lastColumn);
    }
    return GuardMemory([&] {
        int32_t error = Command().version >= 5
                            ? LocateRowByDbcell(stream, sheet, row, firstColumn, lastColumn)
                            : LocateRowByIndex(stream, sheet, row, firstColumn, lastColumn);
        if (error != kIndexAstray) return error;
        // The row index does not lead to the row: whether the row is there
        // at all, and where, is what the sheet's own records say, read in
        // turn as for a sheet without INDEX.
        return LocateRowByRecords(stream, sheet, row, firstColumn, lastColumn);
    });
}

namespace {

// The cell records that give a value or a text to a load; blanks, booleans
// and errors give none.
bool IsValueCellType(uint16_t type) {
    switch (type) {
    case kInteger2: case kNumber2: case kNumber: case kRk: case kRk3: case kMulRk:
    case kFormula2: case kFormula: case kFormula4:
    case kLabel2: case kLabel: case kLabelSst: case kRString:
        return true;
    default:
        return false;
    }
}

// The last sheet column a sheet can have: IV.
constexpr int32_t kLastSheetColumn = 255;

}  // namespace

int32_t RowWalkLimit(const SheetInfo& sheet, int32_t firstColumn, int32_t lastColumn) {
    return std::max(lastColumn - firstColumn + 1, sheet.lastColumn - sheet.firstColumn + 1);
}

int32_t MeasureSheetCells(BiffStream& stream, SheetInfo& sheet) {
    int32_t back = 0;
    int32_t error = GetBiffPosition(stream, back);
    if (error != 0) return error;
    int32_t position = sheet.dimensionsPosition;
    error = SeekBiffStream(stream, kFromStart, position);
    bool tooWide = false;
    int32_t latestRow = -1;
    sheet.cellsOutOfOrder = false;
    // A read that fails ends the measure, not the load: the load reads the
    // same records and reports what it cannot read.
    while (error == 0 && position < sheet.recordsEnd) {
        uint16_t type;
        int32_t length, row, column;
        bool isCell;
        if (ReadCellHeader(stream, type, length, isCell, row, column) != 0) break;
        if (type == kEof || IsBof(type)) break;
        if (isCell && IsValueCellType(type)) {
            int32_t last = column;
            if (type == kMulRk && length >= 6) {
                // A MULRK record's last column is its last two bytes.
                uint8_t end[2];
                if (SeekBiffStream(stream, kFromStart, position + 4 + length - 2) != 0 ||
                    ReadExact(stream, end, 2) != 0)
                    break;
                last = std::max<int32_t>(column, end[0] | end[1] << 8);
            }
            if (last > kLastSheetColumn) {
                tooWide = true;
                break;
            }
            // A cell of a row above one met before it: the sheet's cells
            // cannot be read row by row from where a row's first cell lies.
            if (row < latestRow) sheet.cellsOutOfOrder = true;
            latestRow = std::max(latestRow, row);
            if (sheet.lastRow < sheet.firstRow) {
                // An empty DIMENSIONS range: the cells are the range.
                sheet.firstRow = sheet.lastRow = row;
                sheet.firstColumn = column;
                sheet.lastColumn = last;
            }
            sheet.firstRow = std::min(sheet.firstRow, row);
            sheet.lastRow = std::max(sheet.lastRow, row);
            sheet.firstColumn = std::min(sheet.firstColumn, column);
            sheet.lastColumn = std::max(sheet.lastColumn, last);
        }
        position += 4 + length;
        error = SeekBiffStream(stream, kFromStart, position);
    }
    const int32_t restored = SeekBiffStream(stream, kFromStart, back);
    if (tooWide) return kCannotMakeSense;
    return restored;
}

int32_t RebuildRowIndex(BiffStream& stream, int32_t dimensionsPosition, SheetInfo& sheet) {
    if (Command().diagnosticBits != 0)
        HistoryPrint("Creating an index to take the place of the missing INDEX record\r");
    int32_t error = SeekBiffStream(stream, kFromStart, dimensionsPosition);
    if (error != 0) return error;
    return GuardMemory([&]() -> int32_t {
        const int32_t rows = std::max(sheet.lastRow - sheet.firstRow + 1, 0);
        std::vector<int32_t> positions(size_t(rows) + 1, 0);
        const int32_t originalLast = sheet.lastRow;
        int32_t position = dimensionsPosition;
        // Every record up to the sheet's end is read, even once every row has
        // its place: a cell further on that lies outside the rows would
        // otherwise be left out of the load without a word.
        for (;;) {
            uint16_t type;
            int32_t length, row, column;
            bool isCell;
            int32_t error = ReadCellHeader(stream, type, length, isCell, row, column);
            if (error == kCannotMakeSense) sheet.rowIndexError = error;
            if (error != 0 || type == kEof) break;
            if (isCell) {
                // Some writers leave the last row out of DIMENSIONS.
                if (row == originalLast + 1) sheet.lastRow = originalLast + 1;
                if (row < sheet.firstRow || row > sheet.lastRow) return kNoIndexInformation;
                int32_t& slot = positions[size_t(row - sheet.firstRow)];
                if (slot == 0) slot = position;
            }
            position += 4 + length;
            error = SeekBiffStream(stream, kFromStart, position);
            if (error != 0) break;
        }
        sheet.rowPositions = std::move(positions);
        return 0;
    });
}

}  // namespace tabrin
