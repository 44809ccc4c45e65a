// The test workbook writer.
#include "workbook_builder.h"

#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace tabrin::test {

namespace {

// Builds a BIFF stream in memory from a BuilderBook. BuildWorkbook picks the layout for the
// version and hands each sheet to a SheetWriter, and all of them append to one BiffWriter. Fields
// are put in first and Record() then closes them under a record type, so their order in the code
// is their order in the stream. Positions not known yet are written as zero and patched once the
// target has been reached.
bool NeedsWide(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

// Without wide only the low byte of a character is kept, so 0x0416 would be written as 0x16.
void AddBytes(BiffWriter& w, const std::u16string& text, bool wide) {
    for (char16_t c : text) {
        if (wide) w.U16(c);
        else w.U8(uint8_t(c));
    }
}

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// The shared-string table as record data: the SST record's, then one per
// CONTINUE record.
std::vector<std::vector<uint8_t>> SharedStringRecords(const BuilderBook& book, uint32_t total) {
    // Starts with one empty record so that records.back() is valid from the first byte.
    std::vector<std::vector<uint8_t>> records(1);
    const size_t max = size_t(book.maxRecordData);
    // Appends without looking at the limit; the code below must open a new record before a value
    // that would not fit.
    auto put = [&](uint8_t b) { records.back().push_back(b); };
    auto put16 = [&](uint32_t v) { put(uint8_t(v)); put(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(v); put16(v >> 16); };
    put32(total);
    put32(uint32_t(book.sharedStrings.size()));
    for (const BuilderString& s : book.sharedStrings) {
        // A string's header is never split. With rich runs and far-east bytes it takes 3 + 2 + 4 =
        // 9 bytes.
        size_t header = 3 + (s.richRuns ? 2 : 0) + (s.farEastBytes ? 4 : 0);
        int width = s.wide ? 2 : 1;
        // Normally the first character must fit along with the header. With splitAfterHeader the
        // header alone must fit: at a limit of 20 with 17 bytes used, a 3-byte header stays and
        // the characters start in the next record.
        const size_t needed = header + (s.splitAfterHeader ? 0 : size_t(width));
        if (records.back().size() + needed > max) records.emplace_back();
        put16(uint32_t(s.text.size()));
        put(uint8_t((s.wide ? 1 : 0) | (s.farEastBytes ? 4 : 0) | (s.richRuns ? 8 : 0)));
        if (s.richRuns) put16(uint32_t(s.richRuns));
        if (s.farEastBytes) put32(uint32_t(s.farEastBytes));
        for (char16_t c : s.text) {
            // A character is never split either, so a 16-bit one with a single byte left moves on
            // whole. The new record opens with its own width flag, and that width holds for the
            // rest of the string or until the next boundary.
            if (records.back().size() + size_t(width) > max) {
                records.emplace_back();
                width = s.continueWide ? 2 : 1;
                put(uint8_t(s.continueWide ? 1 : 0));
            }
            put(uint8_t(c));
            if (width == 2) put(uint8_t(c >> 8));
        }
        // Filler for the formatting runs, 4 bytes each, and the far-east data. It may break at any
        // byte, and no width flag follows the break.
        for (int k = 0; k < 4 * s.richRuns + s.farEastBytes; ++k) {
            if (records.back().size() + 1 > max) records.emplace_back();
            put(uint8_t(0xA0 + k % 16));
        }
    }
    return records;
}

// Writes one sheet from its BOF to its EOF record. It holds references, so the book, the sheet and
// the writer must outlive it.
struct SheetWriter {
    const BuilderBook& book;
    const BuilderSheet& sheet;
    BiffWriter& w;
    int version;  // 2, 3, 4, 5 or 8
    // BIFF2-4 INDEX entries count from here: 0 for a lone worksheet, the sheet's 0x008F record in
    // a BIFF4 workbook. The BIFF5 and BIFF8 entries do not use it.
    size_t streamOffset;

    uint16_t Type(uint16_t biff2, uint16_t later) const { return version == 2 ? biff2 : later; }

    // Row, column and cell attributes: 7 bytes in BIFF2, 6 in later versions.
    void CellPrefix(const BuilderCell& c) {
        w.U16(uint32_t(c.row)).U16(uint32_t(c.column));
        if (version == 2) w.U8(0).U8(0).U8(0);
        else w.U16(0);
    }

    // Writes the 8-byte result low half first and an expression of length 0, so a reader has only
    // the stored result to go by.
    void FormulaRecord(const BuilderCell& c, uint64_t result) {
        CellPrefix(c);
        w.U32(uint32_t(result)).U32(uint32_t(result >> 32));
        if (version == 2) {
            w.U8(0).U8(0);
        } else {
            w.U16(0);
            if (version >= 5) w.U32(0);
            w.U16(0);
        }
        // Type() cannot choose here, because BIFF5 and BIFF8 go back to the BIFF2 number while
        // BIFF3 and BIFF4 each have their own.
        w.Record(version == 2 ? 0x0006 : version == 4 ? 0x0406 : version >= 5 ? 0x0006 : 0x0206);
    }

    void WriteCell(const BuilderCell& c) {
        switch (c.kind) {
        case BuilderCell::Number:
            CellPrefix(c);
            w.F64(c.number).Record(Type(0x0003, 0x0203));
            break;
        case BuilderCell::Integer:
            CellPrefix(c);
            w.U16(uint32_t(c.number)).Record(0x0002);
            break;
        case BuilderCell::Rk:
            w.U16(uint32_t(c.row)).U16(uint32_t(c.column)).U16(0).U32(c.rk).Record(0x027E);
            break;
        // Ends with the last column covered: three values from column 3 on give 5. At least one
        // value is needed.
        case BuilderCell::MulRk:
            w.U16(uint32_t(c.row)).U16(uint32_t(c.column));
            for (uint32_t rk : c.rks) w.U16(0).U32(rk);
            w.U16(uint32_t(c.column + int(c.rks.size()) - 1)).Record(0x00BD);
            break;
        case BuilderCell::Label: {
            CellPrefix(c);
            if (version == 2) w.U8(uint32_t(c.text.size()));
            else w.U16(uint32_t(c.text.size()));
            bool wide = version == 8 && NeedsWide(c.text);
            if (version == 8) w.U8(wide ? 1 : 0);
            AddBytes(w, c.text, wide);
            w.Record(Type(0x0004, 0x0204));
            break;
        }
        // Here rk carries the index into the shared strings; the cell's text is not written.
        case BuilderCell::SharedText:
            w.U16(uint32_t(c.row)).U16(uint32_t(c.column)).U16(0).U32(c.rk).Record(0x00FD);
            break;
        case BuilderCell::NumberFormula: FormulaRecord(c, Bits(c.number)); break;
        case BuilderCell::StringFormula: {
            // The top 16 bits set to 0xFFFF mark a result that is not a number, and the zero low
            // byte says it is a string. The text follows in a record of its own, which must come
            // straight after.
            FormulaRecord(c, 0xFFFF000000000000ull);
            if (version == 2) w.U8(uint32_t(c.text.size()));
            else w.U16(uint32_t(c.text.size()));
            bool wide = version == 8 && NeedsWide(c.text);
            if (version == 8) w.U8(wide ? 1 : 0);
            AddBytes(w, c.text, wide);
            w.Record(Type(0x0007, 0x0207));
            break;
        }
        // The bytes go out as given; row and column only decide where the record stands and which
        // ranges count it.
        case BuilderCell::Raw:
            for (uint8_t b : c.rawData) w.U8(b);
            w.Record(c.rawType);
            break;
        }
    }

    void Write() {
        const int docType = 0x0010;
        if (version == 2) w.U16(2).U16(uint32_t(docType)).Record(0x0009);
        else if (version == 3) w.U16(0).U16(uint32_t(docType)).U16(0).Record(0x0209);
        else if (version == 4) w.U16(0).U16(uint32_t(docType)).U16(0).Record(0x0409);
        else if (version == 5) w.U16(0x0500).U16(uint32_t(docType)).U16(0x0DBB).U16(0x07CC).Record(0x0809);
        else
            w.U16(0x0600).U16(uint32_t(docType)).U16(0x0DBB).U16(0x07CC).U32(0).U32(6).Record(0x0809);
        if (sheet.sheetDate1904 >= 0) w.U16(uint32_t(sheet.sheetDate1904)).Record(0x0022);

        // Relies on the cells being in row order: front() and back() are taken as the first and
        // last row.
        std::vector<int> rows;
        std::map<int, std::vector<const BuilderCell*>> byRow;
        int firstColumn = 0x7FFF, lastColumn = -1;
        for (const BuilderCell& c : sheet.cells) {
            if (rows.empty() || rows.back() != c.row) rows.push_back(c.row);
            byRow[c.row].push_back(&c);
            int last = c.column + (c.kind == BuilderCell::MulRk ? int(c.rks.size()) - 1 : 0);
            firstColumn = std::min(firstColumn, c.column);
            lastColumn = std::max(lastColumn, last);
        }
        if (sheet.dimensionsLastColumn >= 0) lastColumn = sheet.dimensionsLastColumn;
        const int firstRow = rows.empty() ? 0 : rows.front();
        // The adjustment changes the last row in both INDEX and DIMENSIONS, but not the number of
        // blocks. An empty sheet starts from -1, so the end written, one past the last row, is 0.
        const int lastRow = (rows.empty() ? -1 : rows.back()) + sheet.dimensionsLastRowAdjust;
        if (rows.empty()) firstColumn = 0;
        // Blocks span 32 rows counted from the first used row: rows 5 to 70 give 65 / 32 + 1 = 3.
        const int blocks = rows.empty() ? 0 : (rows.back() - firstRow) / 32 + 1;

        size_t indexOffsets = 0;
        if (sheet.writeIndex) {
            w.U32(0);
            if (version == 8) w.U32(uint32_t(firstRow)).U32(uint32_t(lastRow + 1));
            else w.U16(uint32_t(firstRow)).U16(uint32_t(lastRow + 1));
            if (version != 2) w.U32(0);
            // The 4 allows for the header of the record still being filled, so this is where the
            // first block entry will stand in the stream.
            indexOffsets = w.Size() + 4;
            for (int b = 0; b < blocks; ++b) w.U32(0);
            w.Record(Type(0x000B, 0x020B));
        }
        if (version == 8) w.U32(uint32_t(firstRow)).U32(uint32_t(lastRow + 1));
        else w.U16(uint32_t(firstRow)).U16(uint32_t(lastRow + 1));
        w.U16(uint32_t(firstColumn)).U16(uint32_t(lastColumn + 1));
        if (version != 2) w.U16(0);
        w.Record(Type(0x0000, 0x0200));

        for (int b = 0; b < blocks; ++b) {
            std::vector<int> blockRows;
            for (auto it = byRow.lower_bound(firstRow + 32 * b);
                 it != byRow.end() && it->first < firstRow + 32 * (b + 1); ++it)
                blockRows.push_back(it->first);
            // A block without cells writes nothing, and its INDEX entry stays 0.
            if (blockRows.empty()) continue;
            const size_t firstRowRecord = w.Size();
            std::vector<size_t> offsetAt;
            for (int r : blockRows) {
                int first = 0x7FFF, last = 0;
                for (const BuilderCell* c : byRow[r]) {
                    first = std::min(first, c->column);
                    last = std::max(last, c->column + (c->kind == BuilderCell::MulRk
                                                           ? int(c->rks.size()) - 1
                                                           : 0));
                }
                w.U16(uint32_t(r)).U16(uint32_t(first)).U16(uint32_t(last + 1)).U16(0x00FF);
                if (version == 2) {
                    w.U16(0).U8(0);
                    offsetAt.push_back(w.Size() + 4);
                    w.U16(0);
                } else {
                    w.U16(0);
                    offsetAt.push_back(w.Size() + 4);
                    w.U16(0).U32(0x0100);
                }
                w.Record(Type(0x0008, 0x0208));
            }
            // Where the first ROW record ends: 4 header bytes plus 13 of data in BIFF2 or 16
            // later.
            const size_t afterFirstRow = firstRowRecord + (version == 2 ? 17 : 20);
            std::vector<size_t> cellStart;
            for (int r : blockRows) {
                cellStart.push_back(w.Size());
                for (const BuilderCell* c : byRow[r]) WriteCell(*c);
            }
            // BIFF2-4 keep the cell offsets in the ROW records. The first counts from the end of
            // the first ROW record, each later one from the previous row's cells. With ROW records
            // at 100 and 120 and cells at 140 and 158, they are 20 and 18.
            if (version <= 4) {
                for (size_t k = 0; k < blockRows.size(); ++k) {
                    size_t from = k == 0 ? afterFirstRow : cellStart[k - 1];
                    w.Patch16(offsetAt[k], sheet.zeroRowOffsets ? 0 : uint32_t(cellStart[k] - from));
                }
                if (sheet.writeIndex)
                    w.Patch32(indexOffsets + size_t(b) * 4, uint32_t(firstRowRecord - streamOffset));
            } else {
                // From BIFF5 on the same offsets go into a DBCELL record after the cells, led by
                // the distance back to the first ROW record. INDEX then holds the position of
                // DBCELL in the whole stream.
                const size_t dbcell = w.Size();
                w.U32(uint32_t(dbcell - firstRowRecord));
                for (size_t k = 0; k < blockRows.size(); ++k) {
                    size_t from = k == 0 ? firstRowRecord + 20 : cellStart[k - 1];
                    w.U16(uint32_t(cellStart[k] - from));
                }
                for (int k = 0; k < sheet.extraDbcellOffsets; ++k) w.U16(0);
                w.Record(0x00D7);
                if (sheet.writeIndex) w.Patch32(indexOffsets + size_t(b) * 4, uint32_t(dbcell));
            }
        }
        w.Record(0x000A);
    }
};

}  // namespace

std::vector<uint8_t> BuildWorkbook(const BuilderBook& book) {
    BiffWriter w;
    const int version = book.version == 45 ? 4 : book.version;
    // Tests book.version, since version is also 4 for a BIFF4 workbook. Only the first sheet is
    // written, and at() throws if there is none.
    if (book.version == 2 || book.version == 3 || book.version == 4) {
        SheetWriter{book, book.sheets.at(0), w, version, 0}.Write();
        return w.Data();
    }
    if (book.version == 45) {
        w.U16(0).U16(0x0100).U16(0).Record(0x0409);
        if (book.date1904 >= 0) w.U16(uint32_t(book.date1904)).Record(0x0022);
        const size_t bundlesOffset = w.Size() + 4;
        w.U32(0).Record(0x008E);
        for (const BuilderSheet& s : book.sheets) w.U8(uint32_t(s.name.size())).Bytes(s.name).Record(0x0085);
        // The sheet name records are complete, so this is where the first sheet's 0x008F record
        // begins.
        w.Patch32(bundlesOffset, uint32_t(w.Size()));
        for (const BuilderSheet& s : book.sheets) {
            const size_t header = w.Size();
            w.U32(0).U8(uint32_t(s.name.size())).Bytes(s.name).Record(0x008F);
            const size_t start = w.Size();
            SheetWriter{book, s, w, 4, header}.Write();
            // The length covers the sheet from its BOF to its EOF, without the 0x008F record
            // before it.
            w.Patch32(header + 4, uint32_t(w.Size() - start));
        }
        w.Record(0x000A);
        return w.Data();
    }

    // BIFF5 and BIFF8 workbook globals.
    if (version == 5) w.U16(0x0500).U16(5).U16(0x0DBB).U16(0x07CC).Record(0x0809);
    else w.U16(0x0600).U16(5).U16(0x0DBB).U16(0x07CC).U32(0).U32(6).Record(0x0809);
    if (book.date1904 >= 0) w.U16(uint32_t(book.date1904)).Record(0x0022);
    std::vector<size_t> sheetPositions;
    for (const BuilderSheet& s : book.sheets) {
        sheetPositions.push_back(w.Size() + 4);
        // The sheet type goes in the high byte: a chart, 2, is written as the bytes 00 02.
        w.U32(0).U16(uint32_t(s.sheetType) << 8).U8(uint32_t(s.name.size()));
        // A byte above 0x7F may be sign-extended here, but AddBytes keeps only the low byte and so
        // restores it.
        std::u16string name(s.name.begin(), s.name.end());
        if (version == 8) {
            // Names arrive as UTF-8 bytes; wide names are kept for 16-bit tests.
            w.U8(0);
        }
        AddBytes(w, name, false);
        w.Record(0x0085);
    }
    if (version == 8 && !book.sharedStrings.empty()) {
        // Counts the cells that use the table, which may differ from the number of strings in it.
        uint32_t total = 0;
        for (const BuilderSheet& s : book.sheets)
            for (const BuilderCell& c : s.cells) total += c.kind == BuilderCell::SharedText;
        auto records = SharedStringRecords(book, total);
        for (size_t i = 0; i < records.size(); ++i) {
            for (uint8_t b : records[i]) w.U8(b);
            w.Record(i == 0 ? 0x00FC : 0x003C);
        }
    }
    w.Record(0x000A);
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        // Patched before the sheet is written, while Size() is still the position of its BOF
        // record.
        w.Patch32(sheetPositions[i], uint32_t(w.Size()));
        SheetWriter{book, book.sheets[i], w, version, w.Size()}.Write();
    }
    return w.Data();
}

}  // namespace tabrin::test
