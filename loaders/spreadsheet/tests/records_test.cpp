// Record headers, data continued in CONTINUE records and the two kinds of
// strings, checked against python3-xlrd where a workbook carries them.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "biff_trace.h"
#include "command_state.h"

namespace tabrin::test {
namespace {

// One sheet of shared strings, one per row in column A.
BuilderBook SharedStringBook(std::vector<BuilderString> strings, int maxRecordData) {
    BuilderBook book;
    book.version = 8;
    // Data beyond this many bytes in a record goes on in CONTINUE records, so a small number here
    // places the splits a test wants.
    book.maxRecordData = maxRecordData;
    book.sharedStrings = std::move(strings);
    BuilderSheet sheet;
    sheet.name = "Strings";
    // The loop runs over book.sharedStrings because the parameter has been moved from.
    for (size_t i = 0; i < book.sharedStrings.size(); ++i) {
        BuilderCell c;
        c.kind = BuilderCell::SharedText;
        c.row = int(i);
        // For a shared text the rk field carries the index into the string table, so row i shows
        // string i.
        c.rk = uint32_t(i);
        sheet.cells.push_back(c);
    }
    book.sheets.push_back(sheet);
    return book;
}

// Offers two checks on the same built workbook: a comparison with xlrd for all cells, and the
// exact bytes of column A for cases where the expected text is written in the test.
class RecordsTest : public TabrinTest {
protected:
    // Writes the workbook as a compound document for Tabrin and as a plain
    // stream for xlrd, and compares every cell.
    void ExpectReadAsXlrdReads(const BuilderBook& book, const std::string& name) {
        // Both files are made from the same bytes, so a difference in the cells comes from the
        // reading and not from the building.
        const std::vector<uint8_t> bytes = BuildWorkbook(book);
        WriteFileBytes(Dir() / (name + ".biff"), bytes);
        WriteCompoundDocument(Dir() / (name + ".xls"), {{"Workbook", bytes}});
        const XlrdBook reference = ReadWithXlrd(Dir() / (name + ".biff"));
        // An ASSERT here leaves only this helper; the calling test goes on to its next line.
        ASSERT_TRUE(reference.ok) << reference.problem;
        OpenWorkbook opened;
        Open(WindowsPath(name + ".xls"), opened);
        ASSERT_EQ(opened.error, 0);
        int longLabels = 0;
        // The count must be above zero, or a comparison that met no cells would pass.
        EXPECT_GT(ExpectSameAsXlrd(opened, reference, 8, longLabels), 0u);
    }

    // The texts Tabrin reads from column A, in row order.
    std::vector<std::string> ColumnA(const BuilderBook& book, const std::string& name) {
        WriteCompoundDocument(Dir() / (name + ".xls"), {{"Workbook", BuildWorkbook(book)}});
        OpenWorkbook opened;
        Open(WindowsPath(name + ".xls"), opened);
        EXPECT_EQ(opened.error, 0);
        // A function that returns a value cannot use ASSERT, so the failure is recorded above and
        // an empty list is returned.
        if (opened.error != 0) return {};
        SheetContents got = LoadSheet(opened.stream, opened.catalog.at(0), kAllText);
        EXPECT_EQ(got.error, 0);
        return got.texts.empty() ? std::vector<std::string>{} : got.texts[0];
    }
};

// Gives n characters that run on from the first and start again after 26, so a lost or doubled
// character shifts all that follow and is seen.
std::u16string Letters(int n, char16_t first = u'a') {
    std::u16string s;
    for (int i = 0; i < n; ++i) s.push_back(char16_t(first + i % 26));
    return s;
}

TEST_F(TabrinTest, TypesFrom0x1000OnComeBackWithBit15AndMatchNoKnownRecord) {
    BiffWriter w;
    // The fields written so far become the data of the record that Record then closes: here two
    // records of two bytes each.
    w.U16(7).Record(0x1234).U16(1).Record(0x0085);
    WriteFileBytes(Dir() / "types.bin", w.Data());
    // The version is set before opening because the file is a bare run of records, not a compound
    // document.
    Command().version = 3;
    BiffStream stream;
    ASSERT_EQ(OpenBiffStream(WindowsPath("types.bin").c_str(), stream, true), 0);
    BiffStreamCloser closer(stream);
    uint16_t type;
    int32_t length;
    ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
    // 0x1234 with bit 15 set is 0x9234. Read as a signed 16-bit number that is 37428 - 65536 =
    // -28108, the number the name shows.
    EXPECT_EQ(type, 0x9234);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(RecordTypeName(type), "-28108 (0x9234)");
    // ReadRecordHeader stops at the record's data, so the data must be passed over before the next
    // header can be read.
    ASSERT_EQ(SeekBiffStream(stream, kFromCurrent, length), 0);
    ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
    EXPECT_EQ(type, 0x0085);
    EXPECT_EQ(RecordTypeName(type), "BOUNDSHEET");
}

// A length is the unsigned 16-bit number stored: a damaged record of 40000
// bytes reads (and traces) as 40000, never as a negative length.
TEST_F(TabrinTest, ARecordLengthIsTheUnsignedNumberStored) {
    // The header alone: type 0x0207, length 0x9C40.
    WriteFileBytes(Dir() / "long_record.bin", {0x07, 0x02, 0x40, 0x9C});
    Command().version = 3;
    // With this bit set, each header read adds a line to the history, which is compared below.
    Command().diagnosticBits = kTraceHeaders;
    BiffStream stream;
    ASSERT_EQ(OpenBiffStream(WindowsPath("long_record.bin").c_str(), stream, true), 0);
    BiffStreamCloser closer(stream);
    uint16_t type;
    int32_t length;
    ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
    // 0x9C40 is 40000; taken as a signed 16-bit number it would be -25536. The file has no data
    // after the header, so reading a header must not depend on the data being there.
    EXPECT_EQ(length, 40000);
    EXPECT_EQ(History(), std::vector<std::string>{"fPos:    0, type=STRING, length=40000"});
}

TEST_F(RecordsTest, ASixteenBitStringSplitAfterItsTenthCharacterGoesOnInSixteenBits) {
    // Record data: 8 bytes of counts, 3 of header, 10 characters of 2 bytes.
    BuilderString s{u"\u0416bcdefghij" + Letters(20, u'K'), true, true};
    ExpectReadAsXlrdReads(SharedStringBook({s}, 31), "split16");
    // These characters are all below 128, so each 16-bit unit can be narrowed to one byte for the
    // comparison. The first character has no such byte and comes back as a question mark.
    const std::u16string rest = Letters(20, u'K');
    EXPECT_EQ(ColumnA(SharedStringBook({s}, 31), "split16b")[0],
              "?bcdefghij" + std::string(rest.begin(), rest.end()));
}

// When characters run over a record's end, the CONTINUE record opens with an option byte that may
// change their width. With 30 bytes per record, 8 of counts and 3 of header leave 19 for the first
// string, so its 8-bit part ends after 19 letters and the other 21 follow in 16 bits.
TEST_F(RecordsTest, TheOptionByteOfEachContinueRecordChoosesTheWidthOfWhatFollows) {
    std::vector<BuilderString> strings = {
        {Letters(40), false, true},           // 8-bit, then 16-bit after the boundary
        {u"\u0416" + Letters(39), true, false},  // 16-bit, then 8-bit
        {u"last", false, false},
    };
    ExpectReadAsXlrdReads(SharedStringBook(strings, 30), "switch");
    std::vector<std::string> got = ColumnA(SharedStringBook(strings, 30), "switchb");
    ASSERT_EQ(got.size(), 3u);
    auto ascii = [](const std::u16string& s) { return std::string(s.begin(), s.end()); };
    EXPECT_EQ(got[0], ascii(Letters(40)));
    EXPECT_EQ(got[1], "?" + ascii(Letters(39)));
    EXPECT_EQ(got[2], "last");
}

TEST_F(RecordsTest, CharactersThatBeginAtAContinueRecordStartAfterItsOptionByte) {
    BuilderString s{Letters(12), false, false};
    // Puts the record boundary between the header and the first character. A reader that missed
    // the option byte there would take it for the first letter.
    s.splitAfterHeader = true;
    // 8 bytes of counts and the 3-byte header fill the SST record exactly.
    ExpectReadAsXlrdReads(SharedStringBook({s, {u"next", false, false}}, 11), "boundary");
    std::vector<std::string> got =
        ColumnA(SharedStringBook({s, {u"next", false, false}}, 11), "boundaryb");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "abcdefghijkl");
    EXPECT_EQ(got[1], "next");
}

TEST_F(RecordsTest, RichTextRunsAndFarEastDataArePassedOver) {
    BuilderString rich{u"rich", false, false};
    rich.richRuns = 3;
    rich.farEastBytes = 10;  // 3 x 4 + 10 = 22 bytes after the characters
    BuilderString farEast{u"east", false, false};
    farEast.farEastBytes = 7;
    BuilderString runs{u"runs", false, false};
    runs.richRuns = 2;
    // A plain string or the end follows each kind of extra data. If the reader skipped too few or
    // too many bytes, the next text would come out wrong.
    std::vector<BuilderString> strings = {rich, {u"after", false, false}, farEast, runs,
                                          {u"end", false, false}};
    ExpectReadAsXlrdReads(SharedStringBook(strings, 8224), "rich");
    // A limit of 24 bytes makes the runs and the far-east data themselves cross record ends, which
    // the limit of 8224 above does not.
    std::vector<std::string> got = ColumnA(SharedStringBook(strings, 24), "richsplit");
    EXPECT_EQ(got, (std::vector<std::string>{"rich", "after", "east", "runs", "end"}));
}

TEST_F(TabrinTest, ATextLongerThanTheMaximumIsCutAndTheReaderEndsAfterTheWholeString) {
    BiffWriter w;
    // The string header is a count of 300 and an option byte whose low bit means 16-bit
    // characters. The string takes 2 + 1 + 600 = 603 bytes and the record 605.
    w.U16(300).U8(1);
    for (int i = 0; i < 300; ++i) w.U16(uint32_t('A' + i % 26));
    w.U16(0xBEEF).Record(0x0207);
    WriteFileBytes(Dir() / "long.bin", w.Data());
    Command().version = 3;  // a plain stream; the string is read as BIFF8's
    BiffStream stream;
    ASSERT_EQ(OpenBiffStream(WindowsPath("long.bin").c_str(), stream, true), 0);
    BiffStreamCloser closer(stream);
    uint16_t type;
    int32_t length;
    ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
    // Five characters and the closing zero.
    char text[6];
    // The reader counts this down as it takes data from the record, so it has to start at the
    // record's length.
    int32_t remaining = length;
    ASSERT_EQ(ReadCountedUnicodeString(stream, remaining, text, 5), 0);
    EXPECT_STREQ(text, "ABCDE");
    // All 603 bytes are used although only five characters are kept; only the two-byte mark is
    // left, and it is read next, low byte first.
    EXPECT_EQ(remaining, 2);
    uint8_t tail[2];
    ASSERT_EQ(ReadExact(stream, tail, 2), 0);
    EXPECT_EQ(tail[0], 0xEF);
    EXPECT_EQ(tail[1], 0xBE);
}

TEST_F(TabrinTest, AMissingContinueRecordIsReportedAndItsDataTakenAllTheSame) {
    BiffWriter w;
    // Six characters are promised and three are in the record. The reader goes on into the next
    // record whatever its type, takes its first byte as the option byte and then finds "def".
    w.U16(6).U8(0).Bytes("abc").Record(0x0207);
    w.U8(0).Bytes("def").Record(0x0208);  // a ROW record where CONTINUE should be
    WriteFileBytes(Dir() / "missing.bin", w.Data());
    Command().version = 3;
    BiffStream stream;
    ASSERT_EQ(OpenBiffStream(WindowsPath("missing.bin").c_str(), stream, true), 0);
    BiffStreamCloser closer(stream);
    uint16_t type;
    int32_t length;
    ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
    char text[16];
    int32_t remaining = length;
    // The call still succeeds; the problem is only written to the history.
    ASSERT_EQ(ReadCountedUnicodeString(stream, remaining, text, 15), 0);
    EXPECT_STREQ(text, "abcdef");
    EXPECT_EQ(History(), std::vector<std::string>{"Tabrin problem: Missing CONTINUE record."});
}

TEST_F(TabrinTest, AStringThatPromisesMoreThanTheStreamHoldsIsReportedOnceForItsRecord) {
    // 0x8000 characters promised, three there; hundreds of records follow,
    // none of them a CONTINUE record, and then the stream ends.
    BiffWriter w;
    w.U16(0x8000).U8(0).Bytes("abc").Record(0x0207);
    // The records add 300 x 6 = 1800 bytes, far fewer than the 32768 characters promised, so the
    // reader is sure to reach the end of the stream.
    for (int i = 0; i < 300; ++i) w.U16(uint32_t(i)).U16(0).U16(1).Record(0x0208);
    WriteFileBytes(Dir() / "promise.bin", w.Data());
    Command().version = 3;
    BiffStream stream;
    ASSERT_EQ(OpenBiffStream(WindowsPath("promise.bin").c_str(), stream, true), 0);
    BiffStreamCloser closer(stream);
    uint16_t type;
    int32_t length;
    ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
    char text[64];
    int32_t remaining = length;
    EXPECT_EQ(ReadCountedUnicodeString(stream, remaining, text, 63), kEndOfData);
    // The reader passes through 300 records that are not CONTINUE records, yet the message appears
    // once, not once for each.
    EXPECT_EQ(History(), std::vector<std::string>{"Tabrin problem: Missing CONTINUE record."});
}

TEST_F(TabrinTest, EachRecordWithAMissingContinueRecordIsReportedOnItsOwn) {
    BiffWriter w;
    w.U16(6).U8(0).Bytes("abc").Record(0x0207);
    w.U8(0).Bytes("def").Record(0x0208);
    w.U16(6).U8(0).Bytes("ghi").Record(0x0207);
    w.U8(0).Bytes("jkl").Record(0x0208);
    WriteFileBytes(Dir() / "twice.bin", w.Data());
    Command().version = 3;
    BiffStream stream;
    ASSERT_EQ(OpenBiffStream(WindowsPath("twice.bin").c_str(), stream, true), 0);
    BiffStreamCloser closer(stream);
    // Each string uses up two records, so the next header read begins the following pair. The
    // second report shows that the message is held back per string record and not for the whole
    // stream.
    for (const char* expected : {"abcdef", "ghijkl"}) {
        uint16_t type;
        int32_t length;
        ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
        char text[16];
        int32_t remaining = length;
        ASSERT_EQ(ReadCountedUnicodeString(stream, remaining, text, 15), 0);
        EXPECT_STREQ(text, expected);
    }
    EXPECT_EQ(History(), (std::vector<std::string>{"Tabrin problem: Missing CONTINUE record.",
                                                   "Tabrin problem: Missing CONTINUE record."}));
}

TEST_F(RecordsTest, Biff8LabelsHoldBiff8StringsOfEitherWidth) {
    BuilderBook book;
    book.version = 8;
    BuilderSheet sheet;
    sheet.name = "Labels";
    // The first and third texts fit in 8-bit characters; the omega of the second does not and
    // needs 16 bits.
    for (auto [row, text] : {std::pair{0, u"Grüße"}, std::pair{1, u"\u03a9mega"},
                             std::pair{2, u"plain"}}) {
        BuilderCell c;
        c.kind = BuilderCell::Label;
        c.row = row;
        c.text = text;
        sheet.cells.push_back(c);
    }
    book.sheets.push_back(sheet);
    ExpectReadAsXlrdReads(book, "labels");
    // The literal is split before the e because a hex escape takes every hex digit that follows,
    // and \xDFe would be read as one number.
    EXPECT_EQ(ColumnA(book, "labelsb"),
              (std::vector<std::string>{"Gr\xFC\xDF" "e", "?mega", "plain"}));
}

}  // namespace
}  // namespace tabrin::test
