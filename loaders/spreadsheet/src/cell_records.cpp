// The cell record readers and the decoding of RK numbers.
#include "cell_records.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "command_state.h"

#include <orvik/history.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace tabrin {

namespace {

constexpr uint32_t kRkInteger = 0x2;
constexpr uint32_t kRkHundredths = 0x1;
constexpr int32_t kMulRkEntryBytes = 6;
// A MULRK record's row and first column, and its last column.
constexpr int32_t kMulRkFixedBytes = 6;
// A BIFF8 string's character count and option byte.
constexpr int32_t kStringHeader8 = 3;

// Row, column and what follows them up to the value: the XF index, or in
// BIFF2 three attribute bytes (which carry no XF index).
struct CellPrefix {
    static int32_t Size() { return Command().version == 2 ? 7 : 6; }
    static void Take(orvik::ByteReader& r, CellPlace& cell, int32_t& xf) {
        uint16_t row = 0, column = 0, index = 0;
        r.U16(row);
        r.U16(column);
        if (Command().version == 2) {
            r.Skip(3);
        } else {
            r.U16(index);
        }
        cell.row = row;
        cell.column = column;
        xf = index;
    }
};

double FromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

double DecodeRkValue(uint32_t rk) {
    double value = (rk & kRkInteger) ? double(int32_t(rk) >> 2)
                                     : FromBits(uint64_t(rk & ~3u) << 32);
    if (rk & kRkHundredths) value /= 100;
    if (Command().diagnosticBits & kTraceCells) {
        char line[96];
        std::snprintf(line, sizeof line, "RKNumber=0x%08lx, double=%g\r", static_cast<unsigned long>(rk),
                      value);
        HistoryPrint(line);
    }
    return value;
}

int32_t ReadIntegerCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value) {
    RecordBytes<9> b;
    int32_t error = b.Read(stream, length);
    if (error != 0) return error;
    orvik::ByteReader r = b.Reader();
    int32_t xf;
    CellPrefix::Take(r, cell, xf);
    uint16_t v = 0;
    r.U16(v);
    value = v;
    return 0;
}

int32_t ReadNumberCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value,
                       int32_t& xf) {
    uint8_t bytes[15];
    const int32_t size = CellPrefix::Size() + 8;
    int32_t error = ReadRecordFields(stream, length, bytes, size);
    if (error != 0) return error;
    orvik::ByteReader r({bytes, size_t(size)});
    CellPrefix::Take(r, cell, xf);
    r.F64(value);
    return 0;
}

int32_t ReadRkCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value, int32_t& xf) {
    RecordBytes<10> b;
    int32_t error = b.Read(stream, length);
    if (error != 0) return error;
    orvik::ByteReader r = b.Reader();
    uint16_t row = 0, column = 0, index = 0;
    uint32_t rk = 0;
    r.U16(row);
    r.U16(column);
    r.U16(index);
    r.U32(rk);
    cell.row = row;
    cell.column = column;
    xf = index;
    value = DecodeRkValue(rk);
    return 0;
}

int32_t ReadMulRkCell(BiffStream& stream, int32_t length, int32_t firstWanted,
                      int32_t lastWanted, int32_t& row, int32_t& firstColumn,
                      int32_t& lastColumn, double* values, int32_t* xfs) {
    // Row and first column before the entries, the last column after them:
    // the entries are what lies between, and nothing is read past the
    // record.
    const int32_t entries = std::max(length - kMulRkFixedBytes, 0) / kMulRkEntryBytes;
    // The whole record is read, however many entries it has.
    std::vector<uint8_t> data(size_t(kMulRkFixedBytes + entries * kMulRkEntryBytes));
    int32_t error = ReadRecordFields(stream, length, data.data(), int32_t(data.size()));
    if (error != 0) return error;
    orvik::ByteReader r(data);
    uint16_t recordRow = 0, first = 0, last = 0;
    r.U16(recordRow);
    r.U16(first);
    r.Seek(data.size() - 2);
    r.U16(last);
    row = recordRow;
    if (entries + first != int32_t(last) + 1) return kBadMulRk;
    firstColumn = std::max<int32_t>(first, firstWanted);
    lastColumn = std::min<int32_t>(last, lastWanted);
    if (firstColumn > lastColumn) {
        firstColumn = lastColumn = -1;
        return 0;
    }
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
        r.Seek(size_t(4 + (column - first) * kMulRkEntryBytes));
        uint16_t xf = 0;
        uint32_t rk = 0;
        r.U16(xf);
        r.U32(rk);
        if (values) values[column - firstColumn] = DecodeRkValue(rk);
        if (xfs) xfs[column - firstColumn] = xf;
    }
    return 0;
}

int32_t ReadFormulaCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value,
                        int32_t& xf, bool& stringResult) {
    const int32_t version = Command().version;
    const int32_t size = version == 2 ? 17 : version <= 4 ? 18 : 22;
    uint8_t bytes[22];
    int32_t error = ReadRecordFields(stream, length, bytes, size);
    if (error != 0) return error;
    orvik::ByteReader r({bytes, size_t(size)});
    CellPrefix::Take(r, cell, xf);
    const size_t resultAt = r.Position();
    const uint8_t* result = bytes + resultAt;
    // A string result is marked by a first byte 0 and the last two bytes
    // 0xFFFF; boolean and error results end in 0xFFFF too and read as NaN.
    stringResult = result[0] == 0 && result[6] == 0xFF && result[7] == 0xFF;
    if (stringResult) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        r.F64(value);
    }
    return 0;
}

int32_t ReadStringRecord(BiffStream& stream, int32_t length, char* text, int32_t maximum) {
    const int32_t version = Command().version;
    text[0] = '\0';
    // The record holds the string and nothing after it: bytes past the
    // characters its count gives are characters the count leaves out.
    if (version == 8) {
        // The character count and the option byte lie in the record itself;
        // only the characters may go on in CONTINUE records.
        if (length < kStringHeader8) return kCannotMakeSense;
        int32_t remaining = length;
        const int32_t error = ReadCountedUnicodeString(stream, remaining, text, maximum);
        return error != 0 ? error : remaining > 0 ? kCannotMakeSense : 0;
    }
    int32_t count = 0;
    int32_t remaining = length;
    if (version == 2) {
        uint8_t n = 0;
        int32_t error = ReadRecordFields(stream, length, &n, 1);
        if (error != 0) return error;
        count = n;
        remaining -= 1;
    } else {
        RecordBytes<2> b;
        int32_t error = b.Read(stream, length);
        if (error != 0) return error;
        uint16_t n = 0;
        b.Reader().U16(n);
        count = n;
        remaining -= 2;
    }
    const int32_t error = ReadRecordByteString(stream, remaining, text, count, maximum);
    return error != 0 ? error : remaining > 0 ? kCannotMakeSense : 0;
}

int32_t ReadLabelCell(BiffStream& stream, int32_t length, CellPlace& cell, char* text,
                      int32_t maximum) {
    const int32_t version = Command().version;
    text[0] = '\0';
    RecordBytes<8> b;
    int32_t error = b.Read(stream, length);
    if (error != 0) return error;
    orvik::ByteReader r = b.Reader();
    int32_t xf;
    CellPrefix::Take(r, cell, xf);
    int32_t count = 0;
    if (version == 2) {
        uint8_t n = 0;
        r.U8(n);
        count = n;
    } else {
        uint16_t n = 0;
        r.U16(n);
        count = n;
    }
    if (version == 8) {
        // A BIFF8 label holds a BIFF8 string: an option byte, then 8-bit or
        // 16-bit characters.
        uint8_t options = 0;
        error = ReadRecordFields(stream, length - 8, &options, 1);
        if (error != 0) return error;
        int32_t remaining = length - 9;
        return ReadUnicodeString(stream, remaining, text, count, options, maximum);
    }
    int32_t remaining = length - 8;
    return ReadRecordByteString(stream, remaining, text, count, maximum);
}

int32_t ReadLabelSstCell(BiffStream& stream, int32_t length, const SheetInfo& sheet, CellPlace& cell,
                         char* text, int32_t maximum) {
    text[0] = '\0';
    if (Command().version != 8) return kNotExcelLabelSst;
    RecordBytes<10> b;
    int32_t error = b.Read(stream, length);
    if (error != 0) return error;
    orvik::ByteReader r = b.Reader();
    uint16_t row = 0, column = 0, xf = 0;
    int32_t index = 0;
    r.U16(row);
    r.U16(column);
    r.U16(xf);
    r.I32(index);
    cell.row = row;
    cell.column = column;
    if (!sheet.sharedStrings) {
        Command().stringCellsWithoutTable = true;
        return 0;
    }
    const SharedStringTable& table = *sheet.sharedStrings;
    if (index < 0 || size_t(index) >= table.size()) return kSharedStringIndex;
    int32_t back = 0;
    error = GetBiffPosition(stream, back);
    if (error != 0) return error;
    error = SeekBiffStream(stream, kFromStart, table[size_t(index)].position);
    if (error != 0) return error;
    int32_t remaining = table[size_t(index)].count;
    error = ReadCountedUnicodeString(stream, remaining, text, maximum);
    int32_t restored = SeekBiffStream(stream, kFromStart, back);
    return error != 0 ? error : restored;
}

int32_t ReadRStringCell(BiffStream& stream, int32_t length, CellPlace& cell, char* text,
                        int32_t maximum) {
    if (Command().version < 5) return kUnexpectedRecord;
    // The same layout as LABEL; the formatting runs after the text are left
    // to the caller, which moves to the record's end.
    return ReadLabelCell(stream, length, cell, text, maximum);
}

}  // namespace tabrin
