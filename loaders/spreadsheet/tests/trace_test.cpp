// The diagnostic trace of /B and the record dump of /B=-1.
#include "test_support.h"

#include "biff_constants.h"
#include "biff_trace.h"
#include "command_state.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace tabrin::test {
namespace {

// Runs the loader on fixture workbooks and checks the text lines History() returns. The first test
// turns those lines and xlrd's dump of the same fixture into two DumpedRecord lists that must be
// equal; the others look for exact lines or line prefixes. The settings in Command() are shared
// state, so a test sets what it needs there before it dumps, opens or loads.
struct DumpedRecord {
    long position;
    std::string name;
    int length;
    bool operator==(const DumpedRecord&) const = default;
};

// Lets GoogleTest print a mismatched record as text instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const DumpedRecord& r) {
    return out << r.position << " " << r.name << " " << r.length;
}

TEST_F(TabrinTest, TheRecordDumpListsTheStructuralRecordsInTheOrderXlrdDumpShowsThem) {
    for (const char* fixture : {"libreoffice.xls", "gnumeric_dual.xls", "gnumeric_biff5.xls"}) {
        const std::string path = CopyFixture(fixture);
        // All of History() is parsed below, so lines left by the previous fixture would be counted
        // as this one's.
        ClearHistory();
        ResetCommandState();
        // The flag's bits are kept only after the version is known.
        ASSERT_EQ(DetectBiffVersion(path.c_str(), Command().version), 0);
        Command().diagnosticBits = kRecordDumpBits;
        EXPECT_EQ(DumpBiffFile(path.c_str()), 0) << fixture;
        EXPECT_EQ(Command().diagnosticBits, kTraceHeaders | kTraceStructuralOnly);

        std::vector<DumpedRecord> ours;
        for (const std::string& line : History()) {
            long position = 0;
            int length = 0;
            // Holds the 63 characters that %63 allows plus the terminating null.
            char name[64];
            if (std::sscanf(line.c_str(), "fPos: %ld, type=%63[^,], length=%d", &position, name,
                            &length) == 3)
                ours.push_back({position, name, length});
        }
        // xlrd.dump's record lines: "   <position>: <type in hex> <name> len = <hex> (<length>)".
        std::vector<DumpedRecord> xlrd;
        std::istringstream dump(XlrdDump(Dir() / fixture));
        for (std::string line; std::getline(dump, line);) {
            const size_t colon = line.find(": ");
            // Accepts only lines with a hex digit right after ": " and a space four digits on. In
            // "   0: 0809 BOF" the colon is at 4, the digits at 6 to 9 and the space at 10. The
            // size test comes first so that colon + 6 is a valid index.
            if (colon == std::string::npos || line.size() < colon + 7 || line[colon + 6] != ' ' ||
                !std::isxdigit(uint8_t(line[colon + 2])))
                continue;
            long position = 0;
            unsigned type = 0;
            int length = 0;
            // Fields marked %* are read but not counted, so a full match gives 3.
            if (std::sscanf(line.c_str(), " %ld: %4x %*s len = %*x (%d)", &position, &type,
                            &length) != 3)
                continue;
            // The name comes from RecordTypeName rather than from xlrd's line, so a different
            // spelling there cannot fail the comparison.
            if (IsStructuralRecord(uint16_t(type)))
                xlrd.push_back({position, RecordTypeName(uint16_t(type)), length});
        }
        // Two empty lists would compare equal, so at least nine records are required first.
        ASSERT_GT(xlrd.size(), 8u) << fixture;
        EXPECT_EQ(ours, xlrd) << fixture;
    }
}

TEST_F(TabrinTest, TheRecordDumpDescribesBofAndBoundsheetRecords) {
    const std::string path = CopyFixture("libreoffice.xls");
    ASSERT_EQ(DetectBiffVersion(path.c_str(), Command().version), 0);
    ASSERT_EQ(DumpBiffFile(path.c_str()), 0);
    std::vector<std::string> lines = History();
    auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    // Lines are matched whole, including the leading tab and the missing space between 0x0809 and
    // BOF.
    EXPECT_TRUE(has("\tBOF record type=0x0809BOF version field=0x0600, document type=Workbook globals"));
    EXPECT_TRUE(
        has("\tBOF record type=0x0809BOF version field=0x0600, document type=Worksheet or DialogSheet"));
    for (const char* name : {"Data", "Long", "Bob's \"q\"", "Empty"})
        EXPECT_TRUE(has(std::string("\tSheet name = \"") + name + "\"")) << name;
    // rfind with position 0 matches only at the start of the line, so this counts lines with that
    // prefix, one for each of the four sheets.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("\tOptions flags: ", 0) == 0; }),
              4);
}

TEST_F(TabrinTest, TheCatalogDumpGivesOneLinePerSheet) {
    const std::string path = CopyFixture("gnumeric_dual.xls");
    Command().diagnosticBits = kDumpCatalogBit;
    OpenWorkbook book;
    Open(path, book);
    ASSERT_EQ(book.error, 0);
    std::vector<std::string> lines = History();
    auto at = std::find(lines.begin(), lines.end(), "XLInfoHandle dump, 4 records");
    ASSERT_NE(at, lines.end());
    // The heading and four sheet lines must exist before at[1] to at[4] are read.
    ASSERT_GE(lines.end() - at, 5);
    const char* names[] = {"Data", "Long", "Bob's \"q\"", "Empty"};
    for (size_t i = 0; i < 4; ++i) {
        const SheetInfo& s = book.catalog[i];
        EXPECT_STREQ(s.name, names[i]);
        char expected[512];
        // The expected pointer is the address of this sheet's blockOffsets buffer cut to unsigned,
        // so the buffer must not have moved since Open printed it.
        std::snprintf(expected, sizeof expected,
                      "\tSheet %d. Name=\"%s\", defined rows/columns=(%d,%d,%d,%d), indexPtr=0x%x, "
                      "rowCellPosIndexPtr=0x0",
                      int(i), names[i], int(s.firstRow), int(s.firstColumn), int(s.lastRow),
                      int(s.lastColumn), unsigned(reinterpret_cast<uintptr_t>(s.blockOffsets.data())));
        EXPECT_EQ(at[long(i) + 1], expected);
    }
    // The expected lines are built from the catalog itself, so fixed facts are needed to show that
    // the catalog was really filled.
    EXPECT_EQ(book.catalog[0].lastRow, 100);
    EXPECT_FALSE(book.catalog[0].blockOffsets.empty());
}

TEST_F(TabrinTest, AnyDiagnosticBitPrintsTheProgressOfTheLoad) {
    const std::string path = CopyFixture("libreoffice.xls");
    Command().diagnosticBits = kTraceCells;
    OpenWorkbook book;
    Open(path, book);
    ASSERT_EQ(book.error, 0);
    SheetContents got = LoadSheet(book.stream, book.catalog[0], kDeduceFromRow);
    ASSERT_EQ(got.error, 0);
    std::vector<std::string> lines = History();
    // Gives the first match, or lines.size() when there is none, which is why the checks below
    // compare with the size.
    auto index = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    const std::vector<std::string> stages = {
        "Making a catalog of the worksheets",
        "Searching for DIMENSIONS and INDEX records",
        "Dimensions: firstRow=0, lastRow=100, firstColumn=0, lastColumn=10",
        "Creating an index to take the place of the missing INDEX record",
        "Determining wave types using row 2 from column 0 to 10",
        "Looking for date/time formats using row 2 from column 0 to 10",
        "Searching for first row (0)",
        "Found first row (0)",
        "Starting loading of data",
    };
    // Starts below index 0 so that the first stage may be the very first line.
    long previous = -1;
    for (const std::string& stage : stages) {
        long at = index(stage);
        EXPECT_LT(at, long(lines.size())) << stage;
        EXPECT_GT(at, previous) << stage;
        previous = at;
    }
    // In an RK number bit 1 marks an integer held above the two low bits, so 0x00000006 is 6 >> 2
    // = 1.
    EXPECT_LT(index("\tcell record type=RKNUMBER, row=1, column=0"), long(lines.size()));
    EXPECT_LT(index("RKNumber=0x00000006, double=1"), long(lines.size()));
}

}  // namespace
}  // namespace tabrin::test
