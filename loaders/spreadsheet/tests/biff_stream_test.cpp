// The BIFF stream over plain files and compound documents, and version
// detection.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "command_state.h"

#include <ole2.h>
#include <standin/ole32.h>

namespace tabrin::test {
namespace {

// Gives the bytes of a bare workbook stream: one sheet with the number 1.5 in row 0, column 0. The
// caller picks the container, WriteCompoundDocument with a stream name or WriteFileBytes for a
// plain file, so the same bytes can be tried in both.
std::vector<uint8_t> SmallWorkbook(int version) {
    BuilderBook book;
    book.version = version;
    BuilderSheet sheet;
    sheet.name = "Sheet1";
    BuilderCell c;
    c.row = 0;
    c.column = 0;
    c.number = 1.5;
    sheet.cells.push_back(c);
    book.sheets.push_back(sheet);
    return BuildWorkbook(book);
}

// Turns each byte into one UTF-16 unit without converting between code pages, which is right for
// ASCII paths and wrong for bytes from 0x80 up.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class VersionDetection : public TabrinTest {
protected:
    // Folds both outcomes into one number, the error if there is one and otherwise the version, so
    // a table needs a single expected value. The command's version is set first, so nothing
    // carries over from the case before, and the -1 shows a success that stored no version.
    int32_t Detect(const std::string& name, int32_t start = 0) {
        Command().version = start;
        int32_t version = -1;
        int32_t error = DetectBiffVersion(WindowsPath(name).c_str(), version);
        return error != 0 ? error : version;
    }
};

TEST_F(VersionDetection, EachKindOfFileGivesItsVersionOrError) {
    WriteCompoundDocument(Dir() / "biff8.xls", {{"Workbook", SmallWorkbook(8)}});
    WriteCompoundDocument(Dir() / "biff5.xls", {{"Book", SmallWorkbook(5)}});
    // The two streams hold different versions, so the number detected tells which of them was
    // read.
    WriteCompoundDocument(Dir() / "both.xls",
                          {{"Workbook", SmallWorkbook(8)}, {"Book", SmallWorkbook(5)}});
    // The content is a sound BIFF8 workbook; the stream name alone makes this case fail.
    WriteCompoundDocument(Dir() / "neither.xls", {{"Other", SmallWorkbook(8)}});
    WriteFileBytes(Dir() / "biff3.xls", SmallWorkbook(3));
    WriteFileBytes(Dir() / "empty.xls", {});
    // Little-endian: record 0x0809, length 8, then version 0x0400 and type 0x0010. The record
    // number is that of a BIFF5 or BIFF8 BOF, but the version is neither 0x0500 nor 0x0600.
    std::vector<uint8_t> oddBof = {0x09, 0x08, 0x08, 0x00, 0x00, 0x04, 0x10, 0x00, 0, 0, 0, 0};
    WriteFileBytes(Dir() / "bof0400.xls", oddBof);
    WriteFileBytes(Dir() / "text.xls", {'h', 'e', 'l', 'l', 'o', '!'});

    // Each file named here is written above except missing.xls, which has to fail at the opening.
    struct Case {
        const char* file;
        int32_t expected;
    } cases[] = {
        {"biff8.xls", 8},
        {"biff5.xls", 5},         // after "Workbook" was not found
        {"both.xls", 8},          // "Workbook" is tried first
        {"neither.xls", kNotExcelFile},  // no BOF at the start of the plain file
        {"biff3.xls", 3},         // not a compound document: read as a plain file
        {"empty.xls", kEndOfData},
        {"bof0400.xls", kNotExcelFile},
        {"text.xls", kNotExcelFile},
        {"missing.xls", kFileOpenError},
    };
    for (const Case& c : cases) EXPECT_EQ(Detect(c.file), c.expected) << c.file;
}

TEST_F(VersionDetection, TheCommandVersionKeepsTheDetectedValueOnlyWhenItIsTheOutput) {
    WriteFileBytes(Dir() / "biff3.xls", SmallWorkbook(3));
    // Differs from the file's version 3, so a detection that left its own value behind would show.
    Command().version = 5;
    int32_t other = 0;
    ASSERT_EQ(DetectBiffVersion(WindowsPath("biff3.xls").c_str(), other), 0);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(Command().version, 5);
    // The output is now the command's version itself. Putting the earlier 5 back after storing the
    // result would overwrite the 3.
    ASSERT_EQ(DetectBiffVersion(WindowsPath("biff3.xls").c_str(), Command().version), 0);
    EXPECT_EQ(Command().version, 3);
    EXPECT_EQ(DetectBiffVersion(WindowsPath("missing.xls").c_str(), Command().version),
              kFileOpenError);
    EXPECT_EQ(Command().version, 3) << "a failed detection puts the version back";
}

TEST_F(VersionDetection, AWorkbookHeldByAnotherProgramGives10031WithoutFurtherAttempts) {
    WriteCompoundDocument(Dir() / "held.xls", {{"Workbook", SmallWorkbook(8)}});
    std::u16string path = Wide(WindowsPath("held.xls"));
    // While this exclusive storage is open, another open of the same file meets a sharing
    // violation. It must last until both detection and OpenBiffStream have been tried.
    IStorage* holder = nullptr;
    ASSERT_EQ(StgOpenStorage(reinterpret_cast<const WCHAR*>(path.c_str()), nullptr,
                             STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &holder),
              S_OK);
    // A plain-file attempt would have read no BOF (10001): detection stops.
    EXPECT_EQ(Detect("held.xls"), 10031);
    BiffStream stream;
    Command().version = 8;
    EXPECT_EQ(OpenBiffStream(WindowsPath("held.xls").c_str(), stream, true), 10031);
    // Once the holder lets go, the same file gives 8, which shows that 10031 came from the sharing
    // and not from the content.
    holder->Release();
    EXPECT_EQ(Detect("held.xls"), 8);
}

TEST_F(TabrinTest, OleThatCannotStartShowsTheAlertOnlyWhenAskedAndGivesMinusOne) {
    WriteCompoundDocument(Dir() / "book.xls", {{"Workbook", SmallWorkbook(8)}});
    // The failure stays switched on until the last line of the test. The checks in between are
    // EXPECT, not ASSERT, so a failed one does not return early and leave OLE failing for later
    // tests.
    standin::ole32::FailOleInitialize(true);
    BiffStream stream;
    Command().version = 8;
    EXPECT_EQ(OpenBiffStream(WindowsPath("book.xls").c_str(), stream, false), kCancelled);
    EXPECT_EQ(OleAlerts(), 0);
    EXPECT_EQ(OpenBiffStream(WindowsPath("book.xls").c_str(), stream, true), kCancelled);
    EXPECT_EQ(OleAlerts(), 1);
    // Detection opens without the alert and then reads the file as plain.
    int32_t version = 0;
    EXPECT_EQ(DetectBiffVersion(WindowsPath("book.xls").c_str(), version), kNotExcelFile);
    EXPECT_EQ(OleAlerts(), 1);
    standin::ole32::FailOleInitialize(false);
}

TEST_F(TabrinTest, EachOleInitializeIsPairedSoTheHostsOwnStaysInForce) {
    WriteCompoundDocument(Dir() / "book.xls", {{"Workbook", SmallWorkbook(8)}});
    // OLE counts its initializations per thread: this call makes the depth 1, opening the stream
    // makes it 2 and closing brings it back to 1. A close that undid more than its own call would
    // take OLE away from the host.
    ASSERT_EQ(OleInitialize(nullptr), S_OK);  // the host's own
    BiffStream stream;
    Command().version = 8;
    ASSERT_EQ(OpenBiffStream(WindowsPath("book.xls").c_str(), stream, true), 0);
    EXPECT_EQ(standin::ole32::OleInitializeDepth(), 2) << "S_FALSE counts too";
    CloseBiffStream(stream);
    EXPECT_EQ(standin::ole32::OleInitializeDepth(), 1);
    // Balances the call this test made in the host's place.
    OleUninitialize();
}

TEST_F(TabrinTest, SeeksFromEveryOriginWorkOnBothKindsOfStream) {
    std::vector<uint8_t> bytes = SmallWorkbook(8);
    WriteCompoundDocument(Dir() / "book.xls", {{"Workbook", bytes}});
    WriteFileBytes(Dir() / "plain.xls", bytes);
    // Both files hold the same BIFF8 bytes. Version 3 has plain.xls opened as a plain file
    // although its content is BIFF8, so both kinds of stream can be held to the same positions.
    for (auto [file, version] : {std::pair{"book.xls", 8}, std::pair{"plain.xls", 3}}) {
        Command().version = version;
        BiffStream stream;
        ASSERT_EQ(OpenBiffStream(WindowsPath(file).c_str(), stream, true), 0);
        BiffStreamCloser closer(stream);
        uint8_t b[4];
        ASSERT_EQ(ReadExact(stream, b, 4), 0);
        // Four bytes are read, so three back is position 1; the next byte read must then be
        // bytes[1], which checks the data as well as the reported position.
        EXPECT_EQ(SeekBiffStream(stream, kFromCurrent, -3), 0);
        int32_t position = -1;
        ASSERT_EQ(GetBiffPosition(stream, position), 0);
        EXPECT_EQ(position, 1) << file;
        ASSERT_EQ(ReadExact(stream, b, 1), 0);
        EXPECT_EQ(b[0], bytes[1]);
        // Two bytes remain from here, so the read of four below runs short.
        ASSERT_EQ(SeekBiffStream(stream, kFromEnd, -2), 0);
        ASSERT_EQ(GetBiffPosition(stream, position), 0);
        EXPECT_EQ(position, int32_t(bytes.size()) - 2);
        EXPECT_EQ(ReadExact(stream, b, 4), kEndOfData) << "a short read is the end of the data";
        // Seeking after the short read checks that reaching the end does not stay in force: the
        // first bytes must be readable again.
        ASSERT_EQ(SeekBiffStream(stream, kFromStart, 0), 0);
        ASSERT_EQ(ReadExact(stream, b, 2), 0);
        EXPECT_EQ(b[0], bytes[0]);
        // 7 is none of the three origins. The compound stream refuses it with 10036, the mapped
        // form of OLE code 5006.
        if (stream.isCompound) {
            EXPECT_EQ(SeekBiffStream(stream, 7, 0), 10036);
        }
    }
}

TEST(OleErrors, OleCodesMapToTheTabrinErrors) {
    // The mapped codes gain 5030, as in 5001 to 10031. 4999 and 5010 lie just outside the range
    // and 610 far from it, and these pass through unchanged.
    struct Case {
        int32_t code, mapped;
    } cases[] = {{5000, 10030}, {5001, 10031}, {5002, 10032}, {5003, 10033}, {5004, 10034},
                 {5005, 10035}, {5006, 10036}, {5007, 10037}, {5009, 10039}, {610, 610},
                 {4999, 4999},  {5010, 5010}};
    for (const Case& c : cases) EXPECT_EQ(MapOleError(c.code), c.mapped) << c.code;
}

}  // namespace
}  // namespace tabrin::test
