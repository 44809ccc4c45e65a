// The numbers of the BIFF file format as Tabrin reads it, the error codes
// Tabrin returns and the bits of its flags: one place for all of them.
#pragma once

#include <loaders/record_fields.h>

#include <cstdint>
#include <span>

namespace tabrin {

// Record types (published names). Where versions number a record
// differently, each number has its own name.
enum RecordType : uint16_t {
    // Zero is a real record type in BIFF2, so a type of 0 cannot stand for "no record read".
    kDimensions2 = 0x0000,
    kBlank2 = 0x0001,
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kLabel2 = 0x0004,
    kBoolErr2 = 0x0005,
    kFormula2 = 0x0006,
    kString2 = 0x0007,
    kRow2 = 0x0008,
    kBof2 = 0x0009,
    kEof = 0x000A,
    kIndex2 = 0x000B,
    kExternCount = 0x0016,
    kExternSheet = 0x0017,
    kDate1904 = 0x0022,
    kCodePage = 0x0042,
    kFilePass = 0x002F,
    // ReadAcrossContinue steps into this record when the current one runs out of data. If another
    // type follows instead, the problem is printed once and that record's bytes are used all the
    // same.
    kContinue = 0x003C,
    kTemplate = 0x0060,
    kRk = 0x007E,
    kBoundSheet = 0x0085,
    kBundlesOffset = 0x008E,
    kBundleHeader = 0x008F,
    kProjExtSht = 0x00A3,
    kShrFmla = 0x00BC,
    // Holds a run of RK numbers in one row, six bytes a cell, so one record fills several columns.
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kDbCell = 0x00D7,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kFormula = 0x0206,
    // Carries the text result of the formula before it; the FORMULA record itself has no room for
    // the characters.
    kString = 0x0207,
    kRow = 0x0208,
    kBof3 = 0x0209,
    kIndex = 0x020B,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk3 = 0x027E,
    kFormula4 = 0x0406,
    kBof4 = 0x0409,
    kShrFmla5 = 0x04BC,
    // The highest number in this enum. ReadHeader sets bit 15 on a raw type from 0x1000 up, so
    // 0x1002 arrives as 0x9002, and a constant added here as 0x1002 would never match.
    kBof = 0x0809,
};

// The type the header reader gives for types 0x1000 and above: bit 15 set,
// so that such a type never equals a known one.
constexpr uint16_t kUnknownTypeBit = 0x8000;

// The number of the BOF record differs between BIFF versions, and the version is not known until
// that record has been read, so all four numbers must be accepted.
inline bool IsBof(uint16_t type) {
    return type == kBof2 || type == kBof3 || type == kBof4 || type == kBof;
}

// The fields Tabrin acts on in the records it reads, from the first byte
// of a record's data; the header every record starts with, from its first
// byte.
namespace biff_fields {
inline constexpr RecordField kType{"record type", 0, FieldType::U16, FieldRole::Code, 0x00FF};
// Counts the data alone, not the four header bytes: a record at position 100 with length 8 ends at
// 112, where the next header starts.
inline constexpr RecordField kLength{"record length", 2, FieldType::U16, FieldRole::Count};
inline constexpr RecordField kHeader[] = {kType, kLength};
// This list and others here share a name with a RecordType value in the enclosing namespace. Keep
// the biff_fields:: prefix outside: a using-directive for this namespace inside tabrin would make
// kBof ambiguous.
inline constexpr RecordField kBof[] = {{"version", 0, FieldType::U16, FieldRole::Code, 0x0700},
                                       {"document type", 2, FieldType::U16, FieldRole::Code, 0x0030}};
// Sheet position is where the sheet's own BOF record starts in the workbook stream. The name
// length counts characters, and in BIFF8 an option byte stands between it and the name.
inline constexpr RecordField kBoundSheet[] = {{"sheet position", 0, FieldType::U32, FieldRole::Reference},
                                              {"name length", 6, FieldType::U8, FieldRole::Count}};
// The two ends are one past the last used row and column: cells in rows 0 to 9 give first row 0
// and row end 10.
inline constexpr RecordField kDimensions16[] = {{"first row", 0, FieldType::U16, FieldRole::Count},
                                                {"row end", 2, FieldType::U16, FieldRole::Count},
                                                {"first column", 4, FieldType::U16, FieldRole::Count},
                                                {"column end", 6, FieldType::U16, FieldRole::Count}};
// A full BIFF8 sheet has 65536 rows, and its row end of 65536 does not fit in 16 bits. The rows
// therefore take four bytes each, which moves the columns from offsets 4 and 6 to 8 and 10.
inline constexpr RecordField kDimensions8[] = {{"first row", 0, FieldType::U32, FieldRole::Count},
                                               {"row end", 4, FieldType::U32, FieldRole::Count},
                                               {"first column", 8, FieldType::U16, FieldRole::Count},
                                               {"column end", 10, FieldType::U16, FieldRole::Count}};
// Only the first block position is listed; the others follow it, four bytes each, one per
// kRowsPerBlock rows. Rows 0 to 99 need four of them, at offsets 8, 12, 16 and 20.
inline constexpr RecordField kIndex2[] = {{"first row", 4, FieldType::U16, FieldRole::Count},
                                          {"row end", 6, FieldType::U16, FieldRole::Count},
                                          {"first block", 8, FieldType::U32, FieldRole::Reference}};
inline constexpr RecordField kIndex16[] = {{"first row", 4, FieldType::U16, FieldRole::Count},
                                           {"row end", 6, FieldType::U16, FieldRole::Count},
                                           {"first block", 12, FieldType::U32, FieldRole::Reference}};
// The two row numbers are four bytes wide here, two more each than in kIndex16, so the first block
// position moves from 12 to 16.
inline constexpr RecordField kIndex8[] = {{"first row", 4, FieldType::U32, FieldRole::Count},
                                          {"row end", 8, FieldType::U32, FieldRole::Count},
                                          {"first block", 16, FieldType::U32, FieldRole::Reference}};
// Both are distances, not stream positions. The first counts back from the DBCELL record to the
// first ROW record of its block: 800 in a DBCELL at 5000 leads to 4200.
inline constexpr RecordField kDbCell[] = {{"first row's position", 0, FieldType::U32, FieldRole::Reference},
                                          {"first cell's position", 4, FieldType::U16, FieldRole::Reference}};
inline constexpr RecordField kRow[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                       {"first column", 2, FieldType::U16, FieldRole::Count},
                                       {"column end", 4, FieldType::U16, FieldRole::Count}};
// BIFF2 keeps three attribute bytes at offset 4 where later versions keep a two-byte XF index, so
// there is no format record here and the value starts at 7, not 6.
inline constexpr RecordField kCell2[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                         {"column", 2, FieldType::U16, FieldRole::Reference}};
inline constexpr RecordField kCell[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                        {"column", 2, FieldType::U16, FieldRole::Reference},
                                        {"format record", 4, FieldType::U16, FieldRole::Reference}};
inline constexpr RecordField kLabel2[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                          {"column", 2, FieldType::U16, FieldRole::Reference},
                                          {"character count", 7, FieldType::U8, FieldRole::Count}};
inline constexpr RecordField kLabel16[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                           {"column", 2, FieldType::U16, FieldRole::Reference},
                                           {"character count", 6, FieldType::U16, FieldRole::Count}};
// The count is in characters, and the option byte says how wide they are: a count of 10 means 10
// or 20 bytes. ReadUnicodeString needs both values.
inline constexpr RecordField kLabel8[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                          {"column", 2, FieldType::U16, FieldRole::Reference},
                                          {"character count", 6, FieldType::U16, FieldRole::Count},
                                          {"string options", 8, FieldType::U8, FieldRole::Code, 0xF0}};
inline constexpr RecordField kLabelSst[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                            {"column", 2, FieldType::U16, FieldRole::Reference},
                                            {"shared string", 6, FieldType::U32, FieldRole::Reference}};
// The last column is not listed because its offset depends on the record length: it fills the
// final two bytes. Three cells make 4 + 3 * 6 + 2 = 24 bytes, with the last column at 22.
inline constexpr RecordField kMulRk[] = {{"row", 0, FieldType::U16, FieldRole::Reference},
                                         {"first column", 2, FieldType::U16, FieldRole::Count}};
// The total counts uses and the second field counts stored strings: one text in five cells gives 5
// and 1. Strings vary in length, so only the first has fixed offsets; a later one is found by
// passing over those before it.
inline constexpr RecordField kSst[] = {{"string total", 0, FieldType::U32, FieldRole::Count},
                                       {"unique strings", 4, FieldType::U32, FieldRole::Count},
                                       {"first string's characters", 8, FieldType::U16, FieldRole::Count},
                                       {"first string's options", 10, FieldType::U8, FieldRole::Code, 0xF0}};
inline constexpr RecordField kString16[] = {{"character count", 0, FieldType::U16, FieldRole::Count}};
inline constexpr RecordField kString2[] = {{"character count", 0, FieldType::U8, FieldRole::Count}};
inline constexpr RecordField kXf[] = {{"number format", 2, FieldType::U16, FieldRole::Reference}};
inline constexpr RecordField kCodePage[] = {{"code page", 0, FieldType::U16, FieldRole::Code, 0x1234}};
// 0 counts days from the 1900 base and 1 from the 1904 base; the same date differs by 1462 days
// between them.
inline constexpr RecordField kDateBase[] = {{"date base", 0, FieldType::U16, FieldRole::Code, 7}};
}  // namespace biff_fields

// Which fields a record type holds in which BIFF versions (bits: 1 << 2 for
// BIFF2, ... 1 << 8 for BIFF8).
struct BiffRecordFields {
    uint16_t type;
    uint16_t versions;
    // A view only: the list it points to must live as long as the table, as the constexpr arrays
    // above do. A temporary list would leave it dangling.
    std::span<const RecordField> fields;
};
// The bit number is the BIFF version, so 1 << 5 gives 0x20 and 1 << 8 gives 0x100; the latter
// needs more than eight bits.
constexpr uint16_t kBiff2 = 1 << 2, kBiff3 = 1 << 3, kBiff4 = 1 << 4, kBiff5 = 1 << 5, kBiff8 = 1 << 8;
constexpr uint16_t kBiffAll = kBiff2 | kBiff3 | kBiff4 | kBiff5 | kBiff8;
// A type alone does not pick an entry: 0x0200 has 16-bit rows in BIFF5 and 32-bit rows in BIFF8,
// and 0x0006 changes layout after BIFF2. Match type and version bit together, and keep the version
// masks of entries with the same type apart, so that at most one fits.
inline constexpr BiffRecordFields kBiffRecordFields[] = {
    {0x0009, kBiffAll, biff_fields::kBof},
    {0x0209, kBiffAll, biff_fields::kBof},
    {0x0409, kBiffAll, biff_fields::kBof},
    {0x0809, kBiffAll, biff_fields::kBof},
    {0x0085, kBiff5 | kBiff8, biff_fields::kBoundSheet},
    {0x0000, kBiff2, biff_fields::kDimensions16},
    {0x0200, kBiff3 | kBiff4 | kBiff5, biff_fields::kDimensions16},
    {0x0200, kBiff8, biff_fields::kDimensions8},
    {0x000B, kBiff2, biff_fields::kIndex2},
    {0x020B, kBiff3 | kBiff4 | kBiff5, biff_fields::kIndex16},
    {0x020B, kBiff8, biff_fields::kIndex8},
    {0x00D7, kBiff5 | kBiff8, biff_fields::kDbCell},
    {0x0008, kBiff2, biff_fields::kRow},
    {0x0208, kBiffAll, biff_fields::kRow},
    {0x0001, kBiff2, biff_fields::kCell2},
    {0x0002, kBiff2, biff_fields::kCell2},
    {0x0003, kBiff2, biff_fields::kCell2},
    {0x0005, kBiff2, biff_fields::kCell2},
    {0x0006, kBiff2, biff_fields::kCell2},
    {0x0004, kBiff2, biff_fields::kLabel2},
    {0x0201, kBiffAll, biff_fields::kCell},
    {0x0203, kBiffAll, biff_fields::kCell},
    {0x0205, kBiffAll, biff_fields::kCell},
    {0x0006, kBiff5 | kBiff8, biff_fields::kCell},
    {0x0206, kBiff3, biff_fields::kCell},
    {0x0406, kBiff4, biff_fields::kCell},
    {0x007E, kBiffAll, biff_fields::kCell},
    {0x027E, kBiffAll, biff_fields::kCell},
    {0x0204, kBiff3 | kBiff4 | kBiff5, biff_fields::kLabel16},
    {0x0204, kBiff8, biff_fields::kLabel8},
    {0x00D6, kBiff5 | kBiff8, biff_fields::kLabel16},
    {0x00FD, kBiff8, biff_fields::kLabelSst},
    {0x00BD, kBiff5 | kBiff8, biff_fields::kMulRk},
    {0x00FC, kBiff8, biff_fields::kSst},
    {0x0007, kBiff2, biff_fields::kString2},
    {0x0207, kBiff3 | kBiff4 | kBiff5 | kBiff8, biff_fields::kString16},
    {0x00E0, kBiff5 | kBiff8, biff_fields::kXf},
    {0x0042, kBiffAll, biff_fields::kCodePage},
    {0x0022, kBiffAll, biff_fields::kDateBase},
};

// BOF document types.
enum DocumentType : uint16_t {
    // These are values to compare for equality, not bits: 0x0005 and 0x0006 share a bit.
    kWorkbookGlobals = 0x0005,
    kVisualBasicModule = 0x0006,
    kWorksheet = 0x0010,
    kChart = 0x0020,
    kMacroSheet = 0x0040,
    kWorkspace = 0x0100,
};

// The CODEPAGE record's value for UTF-16 texts.
constexpr uint16_t kUtf16CodePage = 1200;

// BOF version words of BIFF5 and BIFF8.
constexpr uint16_t kBofVersion5 = 0x0500;
// The high byte is 6 for BIFF8, not 8. Shifting 1 by it would give bit 6, which no mask in
// kBiffRecordFields holds, so the word must be translated to a version first.
constexpr uint16_t kBofVersion8 = 0x0600;

// The longest record data Excel writes; longer strings go on in CONTINUE
// records.
constexpr int32_t kMaxRecordData = 8224;

// Rows per INDEX block.
constexpr int32_t kRowsPerBlock = 32;

// Host error codes Tabrin returns itself.
enum HostError : int32_t {
    kOutOfMemory = 1,
    kCommandSyntax = 9,
    kExpectedEquals = 11,
    kExpectedCloseParen = 79,
    kExpectedOpenParen = 98,
    kFileReadError = 603,
    kFileOpenError = 606,
    // ReadExact returns this when the stream gives fewer bytes than asked without reporting an
    // error of its own.
    kEndOfData = 610,
    kBadOperationIndex = 2003,
    kCancelled = -1,
};

// Tabrin's own errors: item (code - 10000) of string list 1100.
enum TabrinError : int32_t {
    kNotExcelFile = 10001,
    kNoWavesFromFile = 10002,
    kExpectedFileName = 10003,
    kExpectedBaseName = 10004,
    kPasswordProtected = 10005,
    // ReadRecordFields returns this before reading anything when a record is shorter than the
    // fields wanted, such as 4 bytes of data where 6 are needed.
    kCannotMakeSense = 10006,
    kExpectedCellName = 10007,
    kRowNotFound = 10008,
    kNoIndexInformation = 10009,
    kRowTooBig = 10010,
    kUnexpectedRecord = 10011,
    kSheetNameTooLong = 10012,
    kSheetNotFound = 10013,
    kNoBundleHeader = 10014,
    kEmptyRange = 10015,
    kNamesRowOutOfRange = 10016,
    kFileNameTooLong = 10017,
    kNoGlobalsHeader = 10018,
    kNoGlobalsEnd = 10019,
    kNoWorksheets = 10020,
    kNoDimensions = 10021,
    kBadMulRk = 10022,
    kNoUsedCells = 10023,
    kNeedsNewerHost = 10024,
    kNotExcelLabelSst = 10025,
    kNoSharedStrings = 10026,
    kSharedStringIndex = 10027,
    kDeduceRowMissing = 10028,
    // The last free number before 10030, where the mapped structured-storage errors begin; a
    // further code here would collide with them.
    kBadColumnTypes = 10029,
};

// Structured-storage failures; MapOleError turns 5000 to 5009 into
// 10030 to 10039.
enum OleError : int32_t {
    // Becomes 10030, item 30 of the string list, so the order here must follow that of the
    // messages.
    kOleNotCompound = 5000,
    kOleShareViolation = 5001,
    kOleOpenFailed = 5002,
    kOleNoWorkbookStream = 5003,
    kOleReadFailed = 5004,
    kOlePositionFailed = 5005,
    kOleBadSeekMode = 5006,
    kOleSeekFailed = 5007,
    kOleInitStep1 = 5008,
    kOleInitFailed = 5009,
};

// TabrinFlags.
enum TabrinFlag : int32_t {
    kFlagOverwrite = 0x001,
    kFlagDouble = 0x002,
    kFlagInteractive = 0x004,
    kFlagBaseName = 0x008,
    kFlagSymbolicPath = 0x010,
    kFlagQuiet = 0x020,
    kFlagTable = 0x040,
    kFlagNamesRow = 0x080,
    kFlagTrimBlanks = 0x100,
    kFlagNoSharedStrings = 0x200,
};

// Diagnostic bits of /B.
enum DiagnosticBit : int32_t {
    kTraceHeaders = 1,
    kTraceCells = 2,
    kTraceStructuralOnly = 4,
    kDumpCatalogBit = 8,
};
// Every bit of -1 is set, so a test such as ReadHeader's for kTraceHeaders is true for it too.
// Compare the whole value to tell the dump from a mix of bits.
constexpr int32_t kRecordDumpBits = -1;  // /B=-1: the record dump instead of a load

// Host number types of the column waves.
enum WaveType : int32_t {
    // Zero is a real type, text, and cannot mean "not set". The values are codes, not byte sizes:
    // 4 is the eight-byte number.
    kTextWave = 0,
    kFloat32Wave = 2,
    kFloat64Wave = 4,
};

}  // namespace tabrin
