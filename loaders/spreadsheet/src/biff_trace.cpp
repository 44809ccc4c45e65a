// The diagnostic trace of /B and the record dump of /B=-1.
#include "biff_trace.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "command_state.h"

#include <orvik/history.h>

#include <cstdarg>
#include <cstdio>

namespace tabrin {

namespace {

// Prints diagnostic lines about a workbook's records, cells and sheets to the history.
// DumpBiffFile walks the records without printing them itself: the output comes from
// TraceRecordHeader, which ReadRecordHeader calls while the header trace bit is set.
// TraceRecordHeader filters by type, prints a header line, hands BOF and sheet records to a helper
// that decodes their data, then puts the stream back at the start of that data. Version and trace
// bits are shared through Command(), so the version must be known before sheet records are
// decoded.
struct NamedType {
    uint16_t type;
    const char* name;
};

// Several codes share a name because the record's code differs between BIFF versions. A type
// absent here is still traced, as a number.
constexpr NamedType kRecordNames[] = {
    {kDimensions2, "DIMENSIONS"}, {kDimensions, "DIMENSIONS"},
    {kBlank2, "BLANK"},           {kBlank, "BLANK"},
    {kInteger2, "INTEGER"},       {kNumber2, "NUMBER"},
    {kNumber, "NUMBER"},          {kLabel2, "LABEL"},
    {kLabel, "LABEL"},            {kBoolErr2, "BOOLERR"},
    {kBoolErr, "BOOLERR"},        {kFormula2, "FORMULA"},
    {kFormula, "FORMULA"},        {kFormula4, "FORMULA"},
    {kString2, "STRING"},         {kString, "STRING"},
    {kRow2, "ROW"},               {kRow, "ROW"},
    {kBof2, "BOF"},               {kBof3, "BOF"},
    {kBof4, "BOF"},               {kBof, "BOF"},
    {kEof, "EOF"},                {kIndex2, "INDEX"},
    {kIndex, "INDEX"},            {kExternCount, "EXTERNCOUNT_TYPE"},
    {kExternSheet, "EXTERNSHEET_TYPE"}, {kDate1904, "DATESYSTEM_TYPE"},
    {kFilePass, "FILEPASS"},      {kContinue, "CONTINUE"},
    {kTemplate, "TEMPLATE"},      {kRk, "RKNUMBER"},
    {kRk3, "RKNUMBER"},           {kBoundSheet, "BOUNDSHEET"},
    {kBundlesOffset, "BUNDLESOFFSET"}, {kBundleHeader, "BUNDLEHEADER"},
    {kProjExtSht, "PROJEXTSHT"},  {kShrFmla, "SHRFMLA"},
    {kMulRk, "MULRK"},            {kMulBlank, "MULBLANK"},
    {kRString, "RSTRING"},        {kSst, "SST"},
    {kLabelSst, "LABELSST"},
};

// The records the trace shows with bits 1 and 4; the BIFF3-8 DIMENSIONS
// type is not among them.
constexpr uint16_t kStructuralRecords[] = {
    kDimensions2, kBof2,        kBof3,        kBof4,          kBof,
    kEof,         kIndex2,      kIndex,       kExternCount,   kExternSheet,
    kDate1904,    kTemplate,    kBoundSheet,  kBundlesOffset, kBundleHeader,
    kProjExtSht,
};

constexpr NamedType kDocumentTypeNames[] = {
    {kWorkbookGlobals, "Workbook globals"},
    {kVisualBasicModule, "Visual Basic module"},
    {kWorksheet, "Worksheet or DialogSheet"},
    {kChart, "Chart"},
    {kMacroSheet, "Macro sheet"},
    {kWorkspace, "Workspace"},
};

// The separate declaration carries the attribute that lets the compiler check arguments against
// the format.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // Output is cut to 1023 characters and a terminator; a sheet name of 255 bytes leaves ample
    // room.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    HistoryPrint(line);
}

const char* DocumentTypeName(uint16_t type) {
    for (const NamedType& n : kDocumentTypeNames)
        if (n.type == type) return n.name;
    return "*** Unknown Document Type ***";
}

void TraceBofRecord(BiffStream& stream, uint16_t type, int32_t length) {
    RecordBytes<4> b;
    // Passing the record's length makes a BOF shorter than 4 bytes an error, instead of taking the
    // missing fields from the next record.
    int32_t error = b.Read(stream, length);
    if (error != 0) {
        Print("\tError %d while reading BOF\r", int(error));
        return;
    }
    orvik::ByteReader r = b.Reader();
    uint16_t version = 0, documentType = 0;
    r.U16(version);
    r.U16(documentType);
    Print("\tBOF record type=0x%04xBOF version field=0x%04x, document type=%s\r", unsigned(type),
          unsigned(version), DocumentTypeName(documentType));
}

// Decodes the fixed fields first, as their layout depends on the version, then the name that
// follows them. Both steps share one error variable, so a failure in either is reported once and
// no name is printed.
void TraceBoundSheetRecord(BiffStream& stream, int32_t length) {
    const int32_t version = Command().version;
    uint8_t nameLength = 0, nameOptions = 0;
    int32_t error = 0;
    int32_t used = 0;
    if (version == 4) {
        error = ReadRecordFields(stream, length, &nameLength, 1);
        used = 1;
    } else if (version == 5 || version == 8) {
        // The 7 bytes are a 4-byte BOF position, 2 option bytes and the name length; BIFF8 adds an
        // option byte for the name, making 8.
        used = version == 8 ? 8 : 7;
        uint8_t bytes[8];
        error = ReadRecordFields(stream, length, bytes, used);
        if (error == 0) {
            orvik::ByteReader r({bytes, size_t(used)});
            int32_t bofPosition = 0;
            uint16_t options = 0;
            r.I32(bofPosition);
            r.U16(options);
            r.U8(nameLength);
            if (version == 8) {
                r.U8(nameOptions);
                Print("\tOptions flags: %x; Stream position of BOF: %ld; Sheet name flags: %ld\r",
                      unsigned(options), long(bofPosition), long(nameOptions));
            } else {
                Print("\tOptions flags: %x; Stream position of BOF: %ld\r", unsigned(options),
                      long(bofPosition));
            }
        }
    } else {
        Print("\tUnexpected BOUNDSHEET record in version %d file\r", int(version));
    }
    // The name length is a single byte, so 255 characters and the terminator always fit.
    char name[256];
    if (error == 0) {
        if (version == 8 && nameOptions == kWideCharacters) {
            // ReadUnicodeString needs the bytes left in this record to know where a CONTINUE
            // record takes over: a 20-byte record has 12 left after the 8 fixed ones.
            int32_t remaining = length - used;
            error = ReadUnicodeString(stream, remaining, name, nameLength, nameOptions, 255);
        } else {
            error = ReadByteString(stream, name, nameLength, 255);
        }
    }
    if (error != 0) {
        Print("\tError %d while reading BOUNDSHEET\r", int(error));
        return;
    }
    Print("\tSheet name = \"%s\"\r", name);
}

void TraceBundlesOffsetRecord(BiffStream& stream, int32_t length) {
    const int32_t version = Command().version;
    // Returning with the data unread is harmless to the caller, as TraceRecordHeader repositions
    // the stream afterwards.
    if (version != 4) {
        Print("\tUnexpected BUNDLESOFFSET record in version %d file\r", int(version));
        return;
    }
    RecordBytes<4> b;
    int32_t error = b.Read(stream, length);
    if (error != 0) {
        Print("\tError %d while reading BUNDLESOFFSET\r", int(error));
        return;
    }
    int32_t position = 0;
    b.Reader().I32(position);
    Print("\tPosition of first BUNDLESHEADER record: %ld\r", long(position));
}

void TraceBundleHeaderRecord(BiffStream& stream, int32_t length) {
    const int32_t version = Command().version;
    if (version != 4) {
        Print("\tUnexpected BUNDLEHEADER record in version %d file\r", int(version));
        return;
    }
    // Four bytes of bundle length and one of name length; the name's characters follow.
    RecordBytes<5> b;
    int32_t error = b.Read(stream, length);
    char name[64];
    int32_t bundleLength = 0;
    if (error == 0) {
        orvik::ByteReader r = b.Reader();
        uint8_t nameLength = 0;
        r.I32(bundleLength);
        r.U8(nameLength);
        // At most 63 characters are kept: a name of 70 shows its first 63, and the other 7 are
        // passed over.
        error = ReadByteString(stream, name, nameLength, 63);
    }
    // This return also covers a failed fixed part, where name was never filled and must not be
    // printed.
    if (error != 0) {
        Print("\tError %d while reading BUNDLEHEADER\r", int(error));
        return;
    }
    Print("\tName: \"%s\", length: %ld\r", name, long(bundleLength));
}

}  // namespace

std::string RecordTypeName(uint16_t type) {
    for (const NamedType& n : kRecordNames)
        if (n.type == type) return n.name;
    // Types with bit 15 set print as negative numbers, as the header reader
    // gives them.
    char text[32];
    // An unnamed type 0x8001 gives "-32767 (0x8001)".
    std::snprintf(text, sizeof text, "%d (0x%x)", int(int16_t(type)), unsigned(type));
    return text;
}

// BOUNDSHEET, BUNDLESOFFSET and BUNDLEHEADER are on the list, so their details still appear when
// the filter is on.
bool IsStructuralRecord(uint16_t type) {
    for (uint16_t t : kStructuralRecords)
        if (t == type) return true;
    return false;
}

// Expects the stream just past the header, at the first data byte.
void TraceRecordHeader(BiffStream& stream, int32_t position, uint16_t type, int32_t length) {
    const int32_t bits = Command().diagnosticBits;
    if ((bits & kTraceStructuralOnly) && !IsStructuralRecord(type)) return;
    Print("fPos: %4ld, type=%s, length=%d\r", long(position), RecordTypeName(type).c_str(),
          int(length));
    const bool detailed = IsBof(type) || type == kBoundSheet || type == kBundlesOffset ||
                          type == kBundleHeader;
    if (!detailed) return;
    int32_t dataStart = 0;
    // Without a known position there is no way back after reading details, so they are left out
    // and the stream stays put.
    if (GetBiffPosition(stream, dataStart) != 0) return;
    // The details are read without tracing the headers of CONTINUE records
    // they may cross, so that the trace does not call itself.
    Command().diagnosticBits = 0;
    if (IsBof(type)) TraceBofRecord(stream, type, length);
    else if (type == kBoundSheet) TraceBoundSheetRecord(stream, length);
    else if (type == kBundlesOffset) TraceBundlesOffsetRecord(stream, length);
    else TraceBundleHeaderRecord(stream, length);
    // The helpers report errors by printing and return normally, so this line is reached after a
    // damaged record too; otherwise the rest of the trace would fall silent.
    Command().diagnosticBits = bits;
    // The caller still has to read or skip the data from its first byte; DumpBiffFile skips length
    // bytes from here.
    SeekBiffStream(stream, kFromStart, dataStart);
}

// LoadCellData calls this before testing the row against the range, so cells outside the range are
// traced too.
void TraceCellRecord(uint16_t type, int32_t row, int32_t column) {
    Print("\tcell record type=%s, row=%d, column=%d\r", RecordTypeName(type).c_str(), int(row),
          int(column));
}

void DumpCatalog(const Catalog& catalog) {
    Print("XLInfoHandle dump, %d records\r", int(catalog.size()));
    for (size_t i = 0; i < catalog.size(); ++i) {
        const SheetInfo& s = catalog[i];
        // Shows whether a table exists: 0 when empty, otherwise its address cut to 32 bits, which
        // serves as a label and not as a usable pointer.
        auto identity = [](const std::vector<int32_t>& table) {
            return table.empty() ? 0u : unsigned(reinterpret_cast<uintptr_t>(table.data()));
        };
        // The four numbers are first row, first column, last row, last column: rows 0 to 9 of
        // columns 0 to 3 print as (0,0,9,3).
        Print("\tSheet %d. Name=\"%s\", defined rows/columns=(%d,%d,%d,%d), indexPtr=0x%x, "
              "rowCellPosIndexPtr=0x%x\r",
              int(i), s.name, int(s.firstRow), int(s.firstColumn), int(s.lastRow),
              int(s.lastColumn), identity(s.blockOffsets), identity(s.rowPositions));
    }
}

int32_t DumpBiffFile(const char* path) {
    // Replaces the bits the command had; they are set before the loop because the headers are
    // printed from inside ReadRecordHeader.
    Command().diagnosticBits = kTraceHeaders | kTraceStructuralOnly;
    BiffStream stream;
    int32_t error = OpenBiffStream(path, stream, true);
    if (error != 0) return error;
    // Set up once the open has succeeded, so each way out of the loop closes the stream.
    BiffStreamCloser closer(stream);
    for (;;) {
        uint16_t type;
        int32_t length;
        error = ReadRecordHeader(stream, type, length);
        // The end of the data is the normal finish. EOF records do not stop the loop, since a
        // workbook stream can hold several sheets, each with its own.
        if (error == kEndOfData) return 0;
        if (error != 0) return error;
        // In a workbook held in memory, a last record whose length runs past the end still seeks
        // successfully; the next header read then finds no data.
        error = SeekBiffStream(stream, kFromCurrent, length);
        if (error != 0) return error;
    }
}

}  // namespace tabrin
