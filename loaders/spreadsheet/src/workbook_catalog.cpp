// The workbook catalog: one sheet for BIFF2, BIFF3 and BIFF4 worksheets, the
// bundles of a BIFF4 workbook, the BOUNDSHEET records of BIFF5 and BIFF8
// workbook globals.
#include "workbook_catalog.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "biff_trace.h"
#include "command_state.h"
#include "row_location.h"

#include <orvik/history.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

namespace tabrin {

namespace {

// The longest sheet name the catalog reads from a record.
constexpr int32_t kMaxBoundSheetName = 511;
// Rows and columns a BIFF sheet can have (IV is the last column).
constexpr int32_t kMaxRows = 65536;
constexpr int32_t kMaxColumns = 256;
// The sheet type is in bits 8 to 11 of a BOUNDSHEET record's options; ReadBoundSheet shifts it
// down by 8.
constexpr uint16_t kSheetTypeMask = 0x0F00;
// BOUNDSHEET sheet types catalogued: worksheets (and dialog sheets), charts.
constexpr int kWorksheetSheetType = 0;
constexpr int kChartSheetType = 2;
// The fields of a BOF record the catalog takes: the version and the
// document type (the record of BIFF2 holds no more).
constexpr size_t kBofFields = 4;

bool AnyDiagnostics() { return Command().diagnosticBits != 0; }

int32_t Position(BiffStream& stream, int32_t& position) { return GetBiffPosition(stream, position); }

int32_t SkipTo(BiffStream& stream, int32_t position) {
    return SeekBiffStream(stream, kFromStart, position);
}

// The value is written only when the read succeeds, so a caller's starting value survives an
// error.
int32_t ReadU16(BiffStream& stream, int32_t length, uint16_t& value) {
    RecordBytes<2> b;
    int32_t error = b.Read(stream, length);
    if (error == 0) b.Reader().U16(value);
    return error;
}

// BIFF8 states the rows in 32 bits, which makes 12 bytes; the earlier versions use 16 bits for
// them and 8 bytes in all. Both forms end in the same variables, so the limits are checked once
// for both.
int32_t ReadDimensions(BiffStream& stream, int32_t length, SheetInfo& sheet) {
    uint32_t firstRow = 0, rowEnd = 0;
    uint16_t firstColumn = 0, columnEnd = 0;
    if (Command().version == 8) {
        RecordBytes<12> b;
        int32_t error = b.Read(stream, length);
        if (error != 0) return error;
        orvik::ByteReader r = b.Reader();
        r.U32(firstRow);
        r.U32(rowEnd);
        r.U16(firstColumn);
        r.U16(columnEnd);
    } else {
        RecordBytes<8> b;
        int32_t error = b.Read(stream, length);
        if (error != 0) return error;
        orvik::ByteReader r = b.Reader();
        uint16_t first16 = 0, end16 = 0;
        r.U16(first16);
        r.U16(end16);
        r.U16(firstColumn);
        r.U16(columnEnd);
        firstRow = first16;
        rowEnd = end16;
    }
    // A BIFF sheet has at most 65536 rows and 256 columns; larger numbers
    // come only from a damaged record, and would size the row index, the
    // column table and the waves by them.
    if (firstRow > uint32_t(kMaxRows) || rowEnd > uint32_t(kMaxRows) ||
        firstColumn > kMaxColumns || columnEnd > kMaxColumns)
        return kCannotMakeSense;
    sheet.firstRow = int32_t(firstRow);
    // The record states the row after the last one, the sheet keeps the last: an end of 10 gives
    // 9, and an end of 0 gives -1, a sheet without rows. The columns work the same way.
    sheet.lastRow = int32_t(rowEnd) - 1;
    sheet.statedLastRow = sheet.lastRow;
    sheet.firstColumn = firstColumn;
    sheet.lastColumn = int32_t(columnEnd) - 1;
    if (AnyDiagnostics()) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "Dimensions: firstRow=%d, lastRow=%d, firstColumn=%d, lastColumn=%d\r",
                      int(sheet.firstRow), int(sheet.lastRow), int(sheet.firstColumn),
                      int(sheet.lastColumn));
        HistoryPrint(line);
    }
    return 0;
}

// Takes the row range and the list of block offsets that fills the rest of the record.
// ReadDimensions writes firstRow and lastRow too, so whichever of the two records comes later in
// the stream decides them.
int32_t ReadIndexRecord(BiffStream& stream, int32_t length, SheetInfo& sheet) {
    const int32_t version = Command().version;
    // The first 4 bytes are skipped and the two row numbers follow, 2 bytes each or 4 in BIFF8.
    // That fills the 8 bytes of BIFF2; the other versions have 4 more bytes before the offsets,
    // giving 12 and 16.
    const int32_t fixed = version == 2 ? 8 : version == 8 ? 16 : 12;
    uint8_t bytes[16];
    int32_t error = ReadRecordFields(stream, length, bytes, fixed);
    if (error != 0) return error;
    orvik::ByteReader r({bytes, size_t(fixed)});
    r.Skip(4);
    uint32_t firstRow = 0, rowEnd = 0;
    if (version == 8) {
        r.U32(firstRow);
        r.U32(rowEnd);
    } else {
        uint16_t a = 0, b = 0;
        r.U16(a);
        r.U16(b);
        firstRow = a;
        rowEnd = b;
    }
    sheet.firstRow = int32_t(uint16_t(firstRow));
    sheet.lastRow = int32_t(uint16_t(rowEnd - 1));
    // Each offset takes 4 bytes, and an incomplete one at the end is dropped: a BIFF8 record of 27
    // bytes has 11 left after the fixed part and gives 2 offsets. The max keeps a short record
    // from giving a negative size.
    int32_t blocks = std::max(length - fixed, 0) / 4;
    std::vector<uint8_t> raw(size_t(blocks) * 4);
    error = ReadExact(stream, raw.data(), int32_t(raw.size()));
    if (error != 0) return error;
    orvik::ByteReader offsets(raw);
    sheet.blockOffsets.resize(size_t(blocks));
    for (int32_t& offset : sheet.blockOffsets) offsets.I32(offset);
    return 0;
}

bool SameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(uint8_t(*a)) != std::tolower(uint8_t(*b))) return false;
    // Equal only when both names end together: "Sheet" against "sheet1" leaves the loop with '1'
    // still unread and gives false.
    return *a == *b;
}

// Scans the sheet's records from the current position, which must be where they start, and adds an
// entry only if that succeeds. The pointer given back in `added` points into the catalog and holds
// only until the next entry is added, so callers finish with it at once.
int32_t AddCatalogEntry(BiffStream& stream, const char* name, Catalog& catalog,
                        SheetInfo** added = nullptr) {
    SheetInfo sheet;
    SetSheetName(sheet, name);
    int32_t start = 0;
    int32_t error = Position(stream, start);
    if (error != 0) return error;
    error = FindDimensionsAndIndex(stream, sheet);
    // The stream goes back to where it stood even when the scan failed; the scan's error takes
    // precedence over one from the seek.
    int32_t back = SkipTo(stream, start);
    if (error == 0) error = back;
    if (error != 0) return error;
    catalog.push_back(std::move(sheet));
    if (added) *added = &catalog.back();
    return 0;
}

// These files give no sheet name, so the file's name serves as one, and it is also what a sheet
// name in the command is compared with.
int32_t CatalogSingleSheet(BiffStream& stream, const char* fileName, Catalog& catalog) {
    return AddCatalogEntry(stream, fileName, catalog);
}

// Goes from bundle to bundle, each a header with a length and a name, followed by the records of
// its sheet. The entry is made while the stream stands just after the name, where those records
// begin.
int32_t CatalogBundles(BiffStream& stream, int32_t firstBundle, int32_t date1904,
                       Catalog& catalog) {
    int32_t error = SkipTo(stream, firstBundle);
    if (error != 0) return error;
    for (;;) {
        int32_t bundle = 0;
        error = Position(stream, bundle);
        if (error != 0) return error;
        uint16_t type;
        int32_t length;
        error = ReadRecordHeader(stream, type, length);
        if (error == kEndOfData) return catalog.empty() ? kNoWavesFromFile : 0;
        if (error != 0) return error;
        // Any other record ends the list. That is an error only when no bundle came before it, as
        // with the end of the data above.
        if (type != kBundleHeader) return catalog.empty() ? kNoBundleHeader : 0;
        RecordBytes<5> b;
        error = b.Read(stream, length);
        if (error != 0) return error;
        orvik::ByteReader r = b.Reader();
        int32_t bundleLength = 0;
        uint8_t nameLength = 0;
        r.I32(bundleLength);
        r.U8(nameLength);
        char name[kSheetNameSize];
        error = ReadByteString(stream, name, nameLength, kSheetNameSize - 1);
        if (error != 0) return error;
        int32_t nameEnd = 0;
        error = Position(stream, nameEnd);
        if (error != 0) return error;
        SheetInfo* sheet = nullptr;
        error = AddCatalogEntry(stream, name, catalog, &sheet);
        if (error != 0) return error;
        // The offset kept is that of the bundle header, not of the sheet's first record after it.
        sheet->streamOffset = bundle;
        // The workbook's date setting replaces whatever the scan of the sheet's own records found.
        sheet->date1904 = date1904 == 1;
        // A bundle length that does not lead past this header can only come
        // from a damaged file; following it would read the same bundles
        // forever.
        int64_t next = int64_t(nameEnd) + bundleLength;
        // The sheets found so far are kept and count as a complete catalog.
        if (next <= bundle || next > INT32_MAX) return 0;
        sheet->recordsEnd = int32_t(next);
        error = SkipTo(stream, int32_t(next));
        if (error != 0) return error;
    }
}

// Reads records until one shows which kind of file this is: a worksheet's BOF means a single
// sheet, a bundles offset means a workbook. A date setting met on the way is remembered for the
// bundles; a single sheet finds its own in FindDimensionsAndIndex.
int32_t CatalogBiff4File(BiffStream& stream, const char* fileName, Catalog& catalog) {
    int32_t date1904 = 0;
    for (;;) {
        int32_t start = 0;
        int32_t error = Position(stream, start);
        if (error != 0) return error;
        uint16_t type;
        int32_t length;
        error = ReadRecordHeader(stream, type, length);
        if (error != 0) return error;
        if (type == kDate1904) {
            uint16_t value = 0;
            error = ReadU16(stream, length, value);
            if (error != 0) return error;
            date1904 = value;
        } else if (IsBof(type)) {
            RecordBytes<kBofFields> b;
            error = b.Read(stream, length);
            if (error != 0) return error;
            orvik::ByteReader r = b.Reader();
            uint16_t bofVersion = 0, documentType = 0;
            r.U16(bofVersion);
            r.U16(documentType);
            if (documentType == kWorksheet) {
                // Back to the BOF itself, so that the sheet is scanned from its first record.
                error = SkipTo(stream, start);
                if (error != 0) return error;
                return CatalogSingleSheet(stream, fileName, catalog);
            }
        } else if (type == kBundlesOffset) {
            RecordBytes<4> b;
            error = b.Read(stream, length);
            if (error != 0) return error;
            int32_t firstBundle = 0;
            b.Reader().I32(firstBundle);
            return CatalogBundles(stream, firstBundle, date1904, catalog);
        }
        // The next record is found from this one's start, however much of it was read: 4 bytes of
        // header and then the data, so a record at 20 with 8 bytes leads to 32.
        error = SkipTo(stream, start + 4 + length);
        if (error != 0) return error;
    }
}

// Follows the record to the sheet it points at and catalogs that sheet. This leaves the stream far
// from the BOUNDSHEET record, so the caller must seek to the next record by its saved position.
int32_t ReadBoundSheet(BiffStream& stream, int32_t length, int32_t date1904, Catalog& catalog,
                       std::vector<int32_t>& sheetStarts) {
    const int32_t version = Command().version;
    if (version < 5) return kUnexpectedRecord;
    // A 4-byte position, 2 bytes of options and the name's length make 7; BIFF8 adds a byte that
    // tells how the name is stored.
    const int32_t fixed = version == 8 ? 8 : 7;
    uint8_t bytes[8];
    int32_t error = ReadRecordFields(stream, length, bytes, fixed);
    if (error != 0) return error;
    orvik::ByteReader r({bytes, size_t(fixed)});
    int32_t bofPosition = 0;
    uint16_t options = 0;
    uint8_t nameLength = 0, nameOptions = 0;
    r.I32(bofPosition);
    r.U16(options);
    r.U8(nameLength);
    if (version == 8) r.U8(nameOptions);
    char name[kMaxBoundSheetName + 1];
    if (version == 8 && nameOptions == kWideCharacters) {
        int32_t remaining = length - fixed;
        error = ReadUnicodeString(stream, remaining, name, nameLength, nameOptions,
                                  kMaxBoundSheetName);
    } else {
        error = ReadByteString(stream, name, nameLength, kMaxBoundSheetName);
    }
    if (error != 0) return error;
    // Recorded before the type is looked at, so that a sheet left out of the catalog still marks
    // the end of the one before it.
    sheetStarts.push_back(bofPosition);
    // Options of 0x0200 give 2, a chart; the low byte plays no part.
    const int sheetType = (options & kSheetTypeMask) >> 8;
    if (sheetType != kWorksheetSheetType && sheetType != kChartSheetType) return 0;  // macro sheets and modules
    error = SkipTo(stream, bofPosition);
    if (error != 0) return error;
    SheetInfo* sheet = nullptr;
    error = AddCatalogEntry(stream, name, catalog, &sheet);
    if (error == kNoDimensions && sheetType == kChartSheetType) {
        // A chart's records need not state a used range: the chart is a
        // sheet without cells, which no other sheet's load depends on.
        SheetInfo empty;
        SetSheetName(empty, name);
        empty.lastRow = empty.lastColumn = -1;
        empty.statedLastRow = -1;
        empty.dimensionsPosition = bofPosition;
        catalog.push_back(std::move(empty));
        // The failed AddCatalogEntry set no pointer, so it is taken here for the assignments that
        // charts and worksheets share below.
        sheet = &catalog.back();
        error = 0;
    }
    if (error != 0) return error;
    sheet->streamOffset = bofPosition;
    sheet->date1904 = date1904;
    sheet->chart = sheetType == kChartSheetType;
    return 0;
}

// Each sheet's records end where the next sheet in the stream starts.
void SetRecordsEnds(Catalog& catalog, const std::vector<int32_t>& sheetStarts) {
    for (SheetInfo& sheet : catalog) {
        // Stays so for the sheet that starts last. The starts may be in any order: with 500, 900
        // and 700, the sheet at 500 ends at 700.
        sheet.recordsEnd = INT32_MAX;
        for (int32_t start : sheetStarts)
            if (start > sheet.streamOffset) sheet.recordsEnd = std::min(sheet.recordsEnd, start);
    }
}

// Reads the workbook globals from the start of the stream up to their EOF. Records act on what was
// read before them: a sheet takes the date setting known when its BOUNDSHEET record comes, and its
// name is read after any code page already stored in Command().
int32_t CatalogWorkbookGlobals(BiffStream& stream, Catalog& catalog, int32_t flags) {
    int32_t error = SkipTo(stream, 0);
    if (error != 0) return error;
    int32_t date1904 = 0;
    bool first = true;
    std::vector<int32_t> sheetStarts;  // of every sheet, macro sheets and charts too
    for (;;) {
        int32_t start = 0;
        error = Position(stream, start);
        if (error != 0) return error;
        uint16_t type;
        int32_t length;
        error = ReadRecordHeader(stream, type, length);
        if (error != 0) return error;
        if (first && !IsBof(type)) return kNoGlobalsHeader;
        if (IsBof(type)) {
            // A second BOF before the EOF means that another part of the workbook has begun and
            // the globals were never closed.
            if (!first) return kNoGlobalsEnd;
            RecordBytes<kBofFields> b;
            error = b.Read(stream, length);
            if (error != 0) return error;
            orvik::ByteReader r = b.Reader();
            uint16_t bofVersion = 0, documentType = 0;
            r.U16(bofVersion);
            r.U16(documentType);
            if (documentType != kWorkbookGlobals) return kNoGlobalsHeader;
        } else if (type == kDate1904) {
            uint16_t value = 0;
            error = ReadU16(stream, length, value);
            if (error != 0) return error;
            date1904 = value;
        } else if (type == kCodePage) {
            // The code page the byte strings of the workbook are written in.
            uint16_t value = 0;
            error = ReadU16(stream, length, value);
            if (error != 0) return error;
            Command().codePage = value;
        } else if (type == kBoundSheet) {
            error = ReadBoundSheet(stream, length, date1904, catalog, sheetStarts);
            if (error != 0) return error;
        } else if (type == kSst) {
            if (Command().version != 8) return kUnexpectedRecord;
            // The table is skipped when SharedStringFlag found no use for it; an interactive load
            // clears that flag beforehand, as the dialog may still ask for texts.
            if (!(flags & kFlagNoSharedStrings)) {
                auto table = std::make_shared<SharedStringTable>();
                error = ReadSharedStrings(stream, length, *table);
                if (error == 0) {
                    // All entries share one table. Only sheets already in the catalog receive it,
                    // so their BOUNDSHEET records have to come before the SST record.
                    for (SheetInfo& sheet : catalog) sheet.sharedStrings = table;
                } else {
                    // A damaged table does not stop the catalog: the seek below replaces the
                    // error, the sheets stay without a table, and LoadWorkbookFile reports the
                    // failure after the waves are loaded.
                    Command().stringTableFailed = true;
                }
                if (error != 0 && !(flags & kFlagQuiet)) {
                    HistoryPrint(
                        "An error occurred while Tabrin was loading the Excel string data.\r");
                    HistoryPrint(
                        "Tabrin will continue but will skip loading strings and column names.\r");
                }
            }
        } else if (type == kEof) {
            // Also the result for a workbook that lists only macro sheets or modules, since those
            // are not catalogued.
            if (catalog.empty()) return kNoWorksheets;
            // Has to wait for the EOF, when the starts of all the listed sheets are known.
            SetRecordsEnds(catalog, sheetStarts);
            return 0;
        }
        first = false;
        // Also undoes the moves made by the sheet scan and the string reader. CONTINUE records
        // after the SST are then passed over one by one, as no branch above takes them.
        error = SkipTo(stream, start + 4 + length);
        if (error != 0) return error;
    }
}

}  // namespace

void SetSheetName(SheetInfo& sheet, const char* name) {
    // A longer name is cut to leave room for the final zero, as can happen with BOUNDSHEET names,
    // which may be read up to 511 bytes.
    const size_t n = strnlen(name, kSheetNameSize - 1);
    std::memcpy(sheet.name, name, n);
    sheet.name[n] = '\0';
}

// Reads forward from the sheet's first record and stops as soon as both records are found. Only
// the first of each kind counts. The stream is left wherever the search ended, and AddCatalogEntry
// puts it back.
int32_t FindDimensionsAndIndex(BiffStream& stream, SheetInfo& sheet) {
    if (AnyDiagnostics()) HistoryPrint("Searching for DIMENSIONS and INDEX records\r");
    bool haveDimensions = false, haveIndex = false;
    while (!(haveDimensions && haveIndex)) {
        int32_t start = 0;
        int32_t error = Position(stream, start);
        if (error != 0) return error;
        uint16_t type;
        int32_t length;
        error = ReadRecordHeader(stream, type, length);
        if (error != 0) return error;
        switch (type) {
        case kDate1904: {
            uint16_t value = 0;
            error = ReadU16(stream, length, value);
            sheet.date1904 = value;
            break;
        }
        case kIndex2:
        case kIndex:
            if (!haveIndex) error = ReadIndexRecord(stream, length, sheet);
            haveIndex = true;
            break;
        // The records after a FILEPASS are encrypted, so the search cannot go on.
        case kFilePass: return kPasswordProtected;
        case kDimensions2:
        case kDimensions:
            if (!haveDimensions) {
                // Kept as the record's own start, header included; RebuildRowIndex is given this
                // position when there is no INDEX.
                sheet.dimensionsPosition = start;
                error = ReadDimensions(stream, length, sheet);
            }
            haveDimensions = true;
            break;
        case kEof:
            // A sheet must state its used range, but the INDEX may be absent: the row index is
            // then rebuilt from the records. ReadBoundSheet turns this error into an empty entry
            // for a chart.
            if (!haveDimensions) return kNoDimensions;
            return RebuildRowIndex(stream, sheet.dimensionsPosition, sheet);
        default: break;
        }
        if (error != 0) return error;
        error = SkipTo(stream, start + 4 + length);
        if (error != 0) return error;
    }
    return 0;
}

// Stores where each string starts and how many bytes its record has left from there, not the text
// itself. The strings have no fixed size, so each one has to be read through to find the next.
int32_t ReadSharedStrings(BiffStream& stream, int32_t recordLength, SharedStringTable& table) {
    table.clear();
    int32_t error = GuardMemory([&]() -> int32_t {
        RecordBytes<8> counts;
        int32_t error = counts.Read(stream, recordLength);
        if (error != 0) return error;
        orvik::ByteReader r = counts.Reader();
        uint32_t total = 0, unique = 0;
        r.U32(total);
        r.U32(unique);
        int32_t remaining = recordLength - 8;
        // Each string takes at least 3 bytes: the count cannot ask for more
        // entries than the stream holds strings.
        table.reserve(std::min<uint32_t>(unique, 1u << 16));
        // The texts read here are thrown away; 255 characters and the final zero fill the buffer.
        char scratch[256];
        for (uint32_t i = 0; i < unique; ++i) {
            SharedStringEntry entry;
            int32_t position = 0;
            error = Position(stream, position);
            if (error != 0) return error;
            // Taken before the header is read, as it tells whether the string starts in this
            // record or in the CONTINUE record after it.
            const int32_t leftBefore = remaining;
            uint8_t header[3];
            int32_t count = 3;
            error = ReadAcrossContinue(stream, remaining, count, header, false);
            if (error != 0) return error;
            if (leftBefore <= 0) {
                entry.position = position + 4;  // past the next record's header
                // The 3 header bytes are already taken off, so they are added back: if the record
                // ended at 8000 and the next one holds 500 bytes, the entry gets position 8004 and
                // count 497 + 3 = 500.
                entry.count = uint16_t(remaining + 3);
            } else {
                entry.position = position;
                entry.count = uint16_t(leftBefore);
            }
            table.push_back(entry);
            // The character count is stored low byte first: 0x2C and 0x01 give 300. The third byte
            // holds the string's options.
            error = ReadUnicodeString(stream, remaining, scratch, header[0] | header[1] << 8,
                                      header[2], 255);
            if (error != 0) return error;
        }
        return 0;
    });
    // A table is kept whole or not at all, so a failed read leaves no partial list behind.
    if (error != 0) table.clear();
    return error;
}

// Chooses the reader by the file's version, and afterwards returns the stream to where the caller
// had it, whether or not the catalog was made. An error from the reader is reported ahead of one
// from that seek.
int32_t BuildWorkbookCatalog(BiffStream& stream, const char* fileName, Catalog& catalog,
                             int32_t flags) {
    if (AnyDiagnostics()) HistoryPrint("Making a catalog of the worksheets\r");
    int32_t start = 0;
    int32_t error = Position(stream, start);
    if (error != 0) return error;
    error = GuardMemory([&]() -> int32_t {
        switch (Command().version) {
        case 2:
        case 3: return CatalogSingleSheet(stream, fileName, catalog);
        case 4: return CatalogBiff4File(stream, fileName, catalog);
        default: return CatalogWorkbookGlobals(stream, catalog, flags);
        }
    });
    int32_t back = SkipTo(stream, start);
    if (error == 0) error = back;
    if (error == 0 && (Command().diagnosticBits & kDumpCatalogBit)) DumpCatalog(catalog);
    return error;
}

size_t DefaultSheetIndex(const Catalog& catalog) {
    for (size_t i = 0; i < catalog.size(); ++i)
        if (!catalog[i].chart) return i;
    // With nothing but charts the first one is taken. An empty catalog gives 0 as well, which is
    // no valid index, so FindWorksheet tests for that first.
    return 0;
}

int32_t FindWorksheet(const char* name, const Catalog& catalog, SheetInfo& sheet) {
    return GuardMemory([&]() -> int32_t {
        // The first sheet of a workbook is the first with cells of its own:
        // a chart sheet before it holds only its series' cached values.
        if (name[0] == '\0' && !catalog.empty()) {
            sheet = catalog[DefaultSheetIndex(catalog)];
            return 0;
        }
        for (const SheetInfo& entry : catalog) {
            if (SameNameIgnoringCase(entry.name, name)) {
                // The caller gets a copy, so later changes to its sheet do not reach the catalog.
                // When two names differ only in case, the earlier sheet is taken; when none
                // matches, `sheet` is left unchanged.
                sheet = entry;
                return 0;
            }
        }
        return kSheetNotFound;
    });
}

// Swapping with an empty temporary releases the memory at once, where clear() could keep the
// capacity.
void DisposeCatalog(Catalog& catalog) { Catalog().swap(catalog); }

}  // namespace tabrin
