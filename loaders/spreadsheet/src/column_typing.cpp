// Column typing: all numeric, all dates, all text, a column type string, or
// deduced from the cells of one row and their number formats.
#include "column_loading.h"

#include "cell_walk.h"
#include "command_state.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace tabrin {

namespace {

constexpr int32_t kFormatTableGrowth = 1024;

// Reads a decimal number as the C library's "%d" does: blanks and a sign
// may come first. False when no digit follows.
bool ReadGroupCount(const char* text, int32_t& count) {
    const char* p = text;
    while (std::isspace(uint8_t(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(uint8_t(*p))) return false;
    int64_t value = 0;
    while (std::isdigit(uint8_t(*p))) {
        // Clamped at each digit, so a long run of digits cannot overflow the 64-bit value:
        // 99999999999 gives 2147483647.
        value = std::min<int64_t>(value * 10 + (*p++ - '0'), INT32_MAX);
    }
    count = int32_t(negative ? -value : value);
    return true;
}

// Deals the groups of the string out to the columns from left to right; left counts the columns
// the current group still has to give. With "2D1T" and four columns, the first two become
// date-times in doubles, the third becomes text, and the fourth keeps the type AssignColumnTypes
// gave it. Groups beyond the last column are not looked at, so errors in them go unreported.
int32_t ApplyColumnTypeString(const char* types, int32_t flags, ColumnTable& columns) {
    const char* p = types;
    int32_t left = 0;
    char letter = 0;
    for (ColumnInfo& column : columns) {
        if (left == 0) {
            if (*p == '\0') break;
            if (!ReadGroupCount(p, left) || left < 1) return kBadColumnTypes;
            // ReadGroupCount does not move p, so the count is passed here: one character, be it a
            // digit, a blank or a sign, then the remaining digits. With two characters before the
            // digits p does not reach the letter, and the string is refused.
            ++p;
            while (std::isdigit(uint8_t(*p))) ++p;
            letter = char(std::toupper(uint8_t(*p)));
            if (letter != 'N' && letter != 'D' && letter != 'T') return kBadColumnTypes;
            ++p;
        }
        --left;
        if (letter == 'D') {
            column.dateKind = kDateAndTime;
            column.waveType = kFloat64Wave;
        } else if (letter == 'T') {
            column.waveType = kTextWave;
        } else {
            column.waveType = (flags & kFlagDouble) ? kFloat64Wave : kFloat32Wave;
        }
    }
    return 0;
}

}  // namespace

// Builds the table that turns a cell's XF index into a number format index: entry n comes from the
// n-th XF record, counted from 0, so no XF record may be skipped. The scan starts at the stream's
// beginning and the caller's position is put back afterwards. A stream without XF records gives an
// empty table and no error.
int32_t ReadFormatTable(BiffStream& stream, FormatTable& formats) {
    formats.clear();
    int32_t back = 0;
    int32_t error = GetBiffPosition(stream, back);
    if (error != 0) return error;
    error = GuardMemory([&]() -> int32_t {
        int32_t error = SeekBiffStream(stream, kFromStart, 0);
        bool inXf = false;
        while (error == 0) {
            int32_t start = 0;
            error = GetBiffPosition(stream, start);
            if (error != 0) break;
            uint16_t type;
            int32_t length;
            error = ReadRecordHeader(stream, type, length);
            if (error != 0) break;
            if (type == kXf) {
                inXf = true;
                RecordBytes<4> b;
                error = b.Read(stream, length);
                if (error != 0) break;
                orvik::ByteReader r = b.Reader();
                uint16_t font = 0, format = 0;
                r.U16(font);
                r.U16(format);
                if (formats.size() == formats.capacity())
                    formats.reserve(formats.size() + kFormatTableGrowth);
                formats.push_back(format);
            } else if (inXf || type == kEof) {
                // The XF records are taken as one unbroken run: the first other record after them
                // ends the scan, which saves reading the rest of the stream.
                break;
            }
            error = SeekBiffStream(stream, kFromStart, start + 4 + length);
        }
        return error;
    });
    int32_t restored = SeekBiffStream(stream, kFromStart, back);
    // A partly filled table is not handed out after an error.
    if (error != 0) formats.clear();
    return error != 0 ? error : restored;
}

// Looks the format up through the XF index: with xf 2 and formats {0, 0, 14} the format is 14, a
// date. An index outside the table, or a format outside the ranges below, counts as no date.
int32_t FormatDateKind(int32_t xf, const FormatTable& formats) {
    if (xf < 0 || size_t(xf) >= formats.size()) return kNoDate;
    const uint16_t format = formats[size_t(xf)];
    // The built-in number formats of dates, times and date-times.
    if (format >= 14 && format <= 17) return kDate;
    if ((format >= 18 && format <= 21) || (format >= 45 && format <= 47)) return kTime;
    if (format == 22) return kDateAndTime;
    return kNoDate;
}

int32_t AssignColumnTypes(BiffStream& stream, const SheetInfo& sheet,
                          const SheetLoadOptions& options, int32_t flags, ColumnTable& columns) {
    // Each column starts as a plain number, because the modes below change only the columns they
    // have something to say about.
    for (ColumnInfo& column : columns) {
        column.waveType = (flags & kFlagDouble) ? kFloat64Wave : kFloat32Wave;
        column.dateKind = kNoDate;
    }
    switch (options.columnTypeMode) {
    case kAllDates:
        for (ColumnInfo& column : columns) {
            column.dateKind = kDateAndTime;
            column.waveType = kFloat64Wave;
        }
        return 0;
    case kAllText:
        for (ColumnInfo& column : columns) column.waveType = kTextWave;
        return 0;
    case kColumnTypeString: return ApplyColumnTypeString(options.columnTypes, flags, columns);
    case kDeduceFromRow: {
        // The order matters: CollectCellFormats leaves alone the columns that DeduceColumnTypes
        // has made text.
        int32_t error = DeduceColumnTypes(stream, sheet, options, columns);
        if (error != 0) return error;
        return CollectCellFormats(stream, sheet, options, columns);
    }
    default: return 0;
    }
}

// Makes a column text when its cell in the deduce row is a text cell or a formula with a string
// result; other columns keep the type they came with. Only the kind of record decides, and the
// text read is not used. Unlike CollectCellFormats, it returns an error on a cell it cannot read.
int32_t DeduceColumnTypes(BiffStream& stream, const SheetInfo& sheet,
                          const SheetLoadOptions& options, ColumnTable& columns) {
    const int32_t row = options.deduceRow;
    if (row < sheet.firstRow || row > sheet.lastRow) return kDeduceRowMissing;
    int32_t back = 0;
    int32_t error = GetBiffPosition(stream, back);
    if (error != 0) return error;
    RowWalk walk;
    error = BeginRowWalk(stream, sheet, row, walk);
    if (error == 0) {
        if (AnyDiagnostics())
            Progress("Determining wave types using row %d from column %d to %d\r", row, walk.firstColumn,
                     walk.lastColumn);
        std::vector<char> text(kTypingTextMax + 1);
        error = WalkRecords(stream, walk.limit, [&](uint16_t type, int32_t length, bool& moved) -> int32_t {
            CellPlace cell;
            bool isText = false;
            if (IsTextCellType(type)) {
                int32_t e = ReadTextCell(stream, sheet, type, length, cell, text.data(),
                                         kTypingTextMax);
                if (e != 0) return e;
                // The row is known only once the cell has been read. In a walk of ordered cells
                // another row's cell ends the walk; in a whole-sheet walk it is passed over.
                if (cell.row != row) return walk.OtherRow();
                isText = true;
            } else if (IsFormulaType(type)) {
                double value;
                int32_t xf;
                bool stringResult = false;
                // The header has been read by now, so start is where the formula's data begins and
                // start + length is the record's end, which ReadFormulaString needs.
                int32_t start = 0;
                int32_t e = GetBiffPosition(stream, start);
                if (e == 0) e = ReadFormulaCell(stream, length, cell, value, xf, stringResult);
                if (e != 0) return e;
                if (cell.row != row) return walk.OtherRow();
                if (stringResult) {
                    bool found = false;
                    int32_t end = 0;
                    e = ReadFormulaString(stream, start + length, text.data(), kNameResultMax, found,
                                          end);
                    if (e != 0) return e;
                    // Without its STRING record the formula gives no text;
                    // the walk goes on with the record after it.
                    if (!found) return 0;
                    // ReadFormulaString has left the stream behind the STRING record; without this
                    // WalkRecords would move it back to the formula's end. When no STRING record
                    // was found moved stays false, and that move back is what lets the next record
                    // be read from its header.
                    moved = true;
                    isText = true;
                }
            }
            if (isText && InRange(options, columns, cell.column))
                columns[size_t(ColumnIndex(options, cell.column))].waveType = kTextWave;
            return 0;
        });
    }
    // Reached after a failed BeginRowWalk or walk too, so the caller's position is restored in
    // either case; the first error takes precedence over one from this seek.
    int32_t restored = SeekBiffStream(stream, kFromStart, back);
    return error != 0 ? error : restored;
}

// Finds the date and time columns in three steps: the format table is read, the walk notes the XF
// index of each column's numeric cell in the deduce row, and the formats of those indexes then set
// dateKind. Columns with no such cell keep their type.
int32_t CollectCellFormats(BiffStream& stream, const SheetInfo& sheet,
                           const SheetLoadOptions& options, ColumnTable& columns) {
    // Files before BIFF5 get no date columns by deduction; their columns stay as DeduceColumnTypes
    // left them.
    if (Command().version < 5) return 0;
    const int32_t row = options.deduceRow;
    if (row < sheet.firstRow || row > sheet.lastRow) return kDeduceRowMissing;
    int32_t back = 0;
    int32_t error = GetBiffPosition(stream, back);
    if (error != 0) return error;
    RowWalk walk;
    error = BeginRowWalk(stream, sheet, row, walk);
    if (error != 0) {
        SeekBiffStream(stream, kFromStart, back);
        return error;
    }
    FormatTable formats;
    // The stream already stands at the start of the walk. ReadFormatTable scans from offset 0 but
    // returns to this position, so the walk below still begins at the right record.
    error = ReadFormatTable(stream, formats);
    if (error != 0) {
        SeekBiffStream(stream, kFromStart, back);
        return error;
    }
    if (AnyDiagnostics())
        Progress("Looking for date/time formats using row %d from column %d to %d\r", row,
                 walk.firstColumn, walk.lastColumn);
    error = GuardMemory([&]() -> int32_t {
        // XF index per column of the range, -1 where no numeric cell was seen.
        std::vector<int32_t> cellXf(columns.size(), -1);
        // Large enough for any MULRK record, since ReadMulRkCell narrows the record to the columns
        // of the range before it writes.
        std::vector<int32_t> mulXf(columns.size());
        int32_t e = WalkRecords(stream, walk.limit, [&](uint16_t type, int32_t length, bool&) -> int32_t {
            CellPlace cell;
            double value;
            int32_t xf = 0;
            int32_t readError = 0;
            if (type == kMulRk) {
                int32_t mulRow, from, to;
                // With null for the values only the XF indexes are taken and no RK number is
                // decoded.
                readError = ReadMulRkCell(stream, length, options.firstColumn,
                                          options.firstColumn + int32_t(columns.size()) - 1,
                                          mulRow, from, to, nullptr, mulXf.data());
                if (readError != 0) return 0;  // passed over
                if (mulRow != row) return walk.OtherRow();
                // mulXf counts from the column from, cellXf from the range's first column. For a
                // range of columns 2 to 4 and a record of columns 3 to 9, from is 3 and to is 4,
                // so mulXf[0] goes to cellXf[1] and mulXf[1] to cellXf[2]. A record outside the
                // range gives -1 for both, which the test c >= 0 stops before any index is formed.
                for (int32_t c = from; c >= 0 && c <= to; ++c)
                    if (!walk.wholeSheet || cellXf[size_t(ColumnIndex(options, c))] < 0)
                        cellXf[size_t(ColumnIndex(options, c))] = mulXf[size_t(c - from)];
                return 0;
            }
            if (type == kRk || type == kRk3) {
                readError = ReadRkCell(stream, length, cell, value, xf);
            } else if (type == kNumber2 || type == kNumber) {
                readError = ReadNumberCell(stream, length, cell, value, xf);
            } else if (IsFormulaType(type)) {
                bool stringResult = false;
                readError = ReadFormulaCell(stream, length, cell, value, xf, stringResult);
                // A string result has no date to show, so its format is not noted; its row is
                // still checked, as it may be the cell that ends the walk.
                if (readError == 0 && stringResult) {
                    if (cell.row != row) return walk.OtherRow();
                    return 0;
                }
            } else {
                return 0;
            }
            if (readError != 0) return 0;  // a cell that cannot be read is passed over
            if (cell.row != row) return walk.OtherRow();
            // In a whole-sheet walk the first cell of a column in the file
            // types it: the same cell written again elsewhere, out of row
            // order, does not retype it.
            if (InRange(options, columns, cell.column) &&
                (!walk.wholeSheet || cellXf[size_t(ColumnIndex(options, cell.column))] < 0))
                cellXf[size_t(ColumnIndex(options, cell.column))] = xf;
            return 0;
        });
        if (e != 0) return e;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (cellXf[i] < 0 || columns[i].waveType == kTextWave) continue;
            columns[i].dateKind = FormatDateKind(cellXf[i], formats);
            // Dates need doubles whatever the flags asked for: they become seconds since 1904, and
            // single precision holds whole numbers exactly only up to 16777216, about 194 days of
            // seconds.
            if (columns[i].dateKind != kNoDate) columns[i].waveType = kFloat64Wave;
        }
        return 0;
    });
    int32_t restored = SeekBiffStream(stream, kFromStart, back);
    return error != 0 ? error : restored;
}

}  // namespace tabrin
