// The loop that reads the cells of the range into the columns, and the
// conversion of spreadsheet dates.
#include "column_loading.h"

#include "biff_trace.h"
#include "cell_walk.h"
#include "command_state.h"

#include <orvik/history.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace tabrin {

namespace {

// Texts loaded into waves.
constexpr int32_t kLoadTextMax = 49999;
constexpr double kSecondsPerDay = 86400;
// The 1900 date base counts a 29 February 1900 that never was (serial day
// 60): from serial day 60 on, day n is n - 1462 days from the start of 1904,
// and before it n - 1461, each serial day being the date it is.
constexpr double kFictitiousLeapDay = 60;
constexpr double kDays1900To1904 = 1462;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Numbers beyond the range of a 32-bit float become its infinities.
float ToFloat32(double value) {
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return float(value);
}

// Keeps one text as a point of the column's texts.
void StoreText(ColumnInfo& column, int32_t point, const char* text, int32_t length) {
    if (point < 0 || size_t(point) >= column.texts.size()) return;
    column.texts[size_t(point)].assign(text, size_t(length));
}

void StorePoint(ColumnInfo& column, int32_t point, double value) {
    if (column.data == nullptr || point < 0 || point >= column.points) return;
    if (column.waveType == kFloat64Wave)
        static_cast<double*>(column.data)[point] = value;
    else
        static_cast<float*>(column.data)[point] = ToFloat32(value);
}

}  // namespace

void SerialDateToSeconds(double& value, bool date1904) {
    if (std::isnan(value)) return;
    // Serial days below one are times of day, in either date base; dates
    // before 1904 come out as the negative seconds they are.
    if (date1904 || value < 1) {
        value *= kSecondsPerDay;
        return;
    }
    const double days = value < kFictitiousLeapDay ? value - (kDays1900To1904 - 1) : value - kDays1900To1904;
    value = days * kSecondsPerDay;
}

int32_t LoadCellData(BiffStream& stream, const SheetInfo& sheet, SheetLoadOptions& options,
                     int32_t flags, ColumnTable& columns) {
    (void)flags;
    if (columns.empty()) return kEmptyRange;
    if (AnyDiagnostics()) Progress("Searching for first row (%d)\r", options.firstRow);
    // Rows at the top of the range that hold no cell are not found; the
    // reading starts at the first row that is. The points still stand for
    // the rows of the range, counted from its first row, as the waves were
    // sized for them: those rows' points stay blank.
    const int32_t rangeFirstRow = options.firstRow;
    int32_t startRow = options.firstRow;
    int32_t first = 0, last = 0;
    int32_t error = 0;
    for (;;) {
        error = LocateRow(stream, sheet, startRow, first, last);
        if (error != kRowNotFound) break;
        if (startRow >= options.lastRow) return kRowNotFound;
        ++startRow;
    }
    if (error != 0) return error;
    // Cells out of row order may lie before the first row's position, and a
    // cell past the range need not end it: the whole sheet is read.
    if (sheet.cellsOutOfOrder) {
        error = SeekBiffStream(stream, kFromStart, sheet.dimensionsPosition);
        if (error != 0) return error;
    }
    if (AnyDiagnostics()) {
        Progress("Found first row (%d)\r", startRow);
        HistoryPrint("Starting loading of data\r");
    }
    return GuardMemory([&]() -> int32_t {
        const int32_t rangeFirst = options.firstColumn;
        const int32_t rangeLast = options.firstColumn + int32_t(columns.size()) - 1;
        std::vector<double> values(columns.size());
        std::vector<char> text(kLoadTextMax + 1);
        const bool traceCells = (Command().diagnosticBits & kTraceCells) != 0;
        int32_t position = 0;
        int32_t e = GetBiffPosition(stream, position);
        if (e != 0) return e;
        for (;;) {
            const int32_t start = position;
            uint16_t type;
            int32_t length;
            e = ReadRecordHeader(stream, type, length);
            if (e != 0) return e;
            if (type == kEof || IsBof(type)) return 0;

            CellPlace cell;
            int32_t fromColumn = 0, toColumn = -1;  // columns with a value
            bool isText = false;
            int32_t next = start + 4 + length;
            int32_t xf = 0;
            text[0] = '\0';
            switch (type) {
            case kInteger2: e = ReadIntegerCell(stream, length, cell, values[0]); break;
            case kNumber2:
            case kNumber: e = ReadNumberCell(stream, length, cell, values[0], xf); break;
            case kRk:
            case kRk3: e = ReadRkCell(stream, length, cell, values[0], xf); break;
            case kMulRk:
                e = ReadMulRkCell(stream, length, rangeFirst, rangeLast, cell.row, fromColumn,
                                  toColumn, values.data(), nullptr);
                cell.column = fromColumn;
                break;
            case kFormula2:
            case kFormula:
            case kFormula4: {
                bool stringResult = false;
                e = ReadFormulaCell(stream, length, cell, values[0], xf, stringResult);
                if (e == 0 && stringResult && cell.row <= options.lastRow) {
                    // Without its STRING record the cell is blank, and the
                    // record after the formula is read as it comes.
                    bool found = false;
                    e = ReadFormulaString(stream, next, text.data(), kLoadTextMax, found, next);
                    isText = found;
                }
                break;
            }
            case kLabel2:
            case kLabel:
            case kLabelSst:
            case kRString:
                e = ReadTextCell(stream, sheet, type, length, cell, text.data(), kLoadTextMax);
                isText = true;
                break;
            default: {
                e = SeekBiffStream(stream, kFromStart, next);
                if (e != 0) return e;
                position = next;
                continue;
            }
            }
            // A cell cut short by the end of the data is a damaged file, not
            // the end of the sheet: the load reports it.
            if (e != 0) return e;
            if (traceCells) TraceCellRecord(type, cell.row, cell.column);
            if (cell.row > options.lastRow) {
                // Cells come in row order up to the last row DIMENSIONS
                // states: one beyond the range there ends the load. A cell
                // past that row stands outside the order, and the cells of
                // the range may still follow it, as they may in a sheet
                // whose cells are not in row order.
                if (cell.row <= sheet.statedLastRow && !sheet.cellsOutOfOrder) return 0;
                e = SeekBiffStream(stream, kFromStart, next);
                if (e != 0) return e;
                position = next;
                continue;
            }
            if (type != kMulRk) fromColumn = toColumn = cell.column;
            if (cell.row >= rangeFirstRow) {
                const int32_t point = cell.row - rangeFirstRow;
                for (int32_t c = std::max(fromColumn, rangeFirst);
                     c >= 0 && c <= std::min(toColumn, rangeLast); ++c) {
                    ColumnInfo& column = columns[size_t(c - rangeFirst)];
                    double value = type == kMulRk ? values[size_t(c - fromColumn)] : values[0];
                    bool nonBlank = false;
                    if (column.waveType != kTextWave) {
                        if (isText) {
                            value = kNaN;
                            if (options.columnTypeMode != kAllNumeric &&
                                std::sscanf(text.data(), "%lf", &value) != 1)
                                value = kNaN;
                        }
                        if (column.dateKind != kNoDate) SerialDateToSeconds(value, sheet.date1904);
                        StorePoint(column, point, value);
                        nonBlank = !std::isnan(value);
                    } else {
                        char number[32];
                        const char* out = text.data();
                        if (!isText) {
                            // A number without a value (an error or boolean
                            // formula result) leaves the point empty.
                            number[0] = '\0';
                            if (!std::isnan(value)) std::snprintf(number, sizeof number, "%.15g", value);
                            out = number;
                        }
                        const int32_t n = int32_t(std::strlen(out));
                        StoreText(column, point, out, n);
                        nonBlank = n > 0;
                    }
                    if (nonBlank) column.lastNonBlank = std::max(column.lastNonBlank, point);
                }
            }
            AdvanceCursor();
            e = SeekBiffStream(stream, kFromStart, next);
            if (e != 0) return e;
            position = next;
        }
    });
}

}  // namespace tabrin
