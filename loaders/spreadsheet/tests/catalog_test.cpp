// The workbook catalog of every version.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "command_state.h"

#include <cstring>

namespace tabrin::test {
namespace {

// The cell's row and column keep the builder's defaults; v lets a test tell its sheets apart by
// value.
BuilderSheet OneCellSheet(const std::string& name, double v = 1) {
    BuilderSheet sheet;
    sheet.name = name;
    BuilderCell c;
    c.number = v;
    sheet.cells.push_back(c);
    return sheet;
}

class CatalogTest : public TabrinTest {
protected:
    // Writes the bytes to a file, opens it as the loader would and hands back the catalog with the
    // open's error. The version chooses the container here: 5 a compound document with "Book",
    // above that one with "Workbook", below 5 a plain file. The serial number gives each call in a
    // test its own file. The catalog is copied out even when the open fails.
    int32_t Catalogue(const std::vector<uint8_t>& bytes, int version, Catalog& catalog,
                      int32_t flags = 0) {
        const std::string name = "cat" + std::to_string(++serial_) + ".xls";
        if (version >= 5)
            WriteCompoundDocument(Dir() / name, {{version == 5 ? "Book" : "Workbook", bytes}});
        else
            WriteFileBytes(Dir() / name, bytes);
        OpenWorkbook opened;
        Open(WindowsPath(name), opened, flags);
        catalog = opened.catalog;
        return opened.error;
    }
    int serial_ = 0;
};

TEST_F(CatalogTest, TheWorkbooksDate1904SettingHoldsForEverySheet) {
    BuilderBook book;
    book.date1904 = 1;
    book.sheets = {OneCellSheet("One"), OneCellSheet("Two")};
    // The second sheet states 0 against the workbook's 1; the workbook's value must win.
    book.sheets[1].sheetDate1904 = 0;
    Catalog catalog;
    ASSERT_EQ(Catalogue(BuildWorkbook(book), 8, catalog), 0);
    ASSERT_EQ(catalog.size(), 2u);
    EXPECT_EQ(catalog[0].date1904, 1);
    EXPECT_EQ(catalog[1].date1904, 1);
}

TEST_F(CatalogTest, OnlyWorksheetsAndChartsAreCatalogued) {
    BuilderBook book;
    book.sheets = {OneCellSheet("Data"), OneCellSheet("Macros"), OneCellSheet("Chart1"),
                   OneCellSheet("Module1"), OneCellSheet("More")};
    // Types 1 and 6 must be left out and type 2, the chart, kept. The sheets at 0 and 4 keep the
    // builder's default type, and the catalog keeps the workbook's order.
    book.sheets[1].sheetType = 1;
    book.sheets[2].sheetType = 2;
    book.sheets[3].sheetType = 6;
    Catalog catalog;
    ASSERT_EQ(Catalogue(BuildWorkbook(book), 8, catalog), 0);
    std::vector<std::string> names;
    for (const SheetInfo& s : catalog) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Data", "Chart1", "More"}));
}

TEST_F(CatalogTest, Biff4WorksheetsAreOneSheetAndBiff4WorkbooksOneEntryPerBundle) {
    BuilderBook single;
    single.version = 4;
    // The entry's name below is not this one, and its offset is 0 because the sheet's own records
    // begin the file.
    single.sheets = {OneCellSheet("ignored")};
    Catalog catalog;
    ASSERT_EQ(Catalogue(BuildWorkbook(single), 4, catalog), 0);
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_STREQ(catalog[0].name, "book.xls");
    EXPECT_EQ(catalog[0].streamOffset, 0);

    BuilderBook bundles;
    // 45 asks the builder for a BIFF4 workbook of bundled sheets. It is still catalogued as
    // version 4, from a plain file.
    bundles.version = 45;
    bundles.date1904 = 1;
    bundles.sheets = {OneCellSheet("First"), OneCellSheet("Second"), OneCellSheet("Third")};
    std::vector<uint8_t> bytes = BuildWorkbook(bundles);
    ASSERT_EQ(Catalogue(bytes, 4, catalog), 0);
    ASSERT_EQ(catalog.size(), 3u);
    const char* names[] = {"First", "Second", "Third"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(catalog[i].name, names[i]);
        // The offset must point at the bundle's header record, not at the sheet records behind it.
        // The two bytes there are put together low byte first, so 8F 00 gives 0x008F. The check
        // against 0 comes first because position 0 is the workbook's own BOF.
        const int32_t at = catalog[i].streamOffset;
        ASSERT_GT(at, 0);
        EXPECT_EQ(bytes[size_t(at)] | bytes[size_t(at) + 1] << 8, 0x008F) << "a BUNDLEHEADER";
        EXPECT_EQ(catalog[i].date1904, 1);
    }
}

TEST_F(CatalogTest, WorksheetsAreFoundByNameWithoutCase) {
    BuilderBook book;
    book.sheets = {OneCellSheet("Sheet1", 1), OneCellSheet("Sheet2", 2)};
    Catalog catalog;
    ASSERT_EQ(Catalogue(BuildWorkbook(book), 8, catalog), 0);
    SheetInfo sheet;
    // The name comes back in the catalog's spelling, not the caller's. The empty name then selects
    // the first entry, since neither sheet is a chart.
    ASSERT_EQ(FindWorksheet("sheet2", catalog, sheet), 0);
    EXPECT_STREQ(sheet.name, "Sheet2");
    ASSERT_EQ(FindWorksheet("", catalog, sheet), 0);
    EXPECT_STREQ(sheet.name, "Sheet1");
    EXPECT_EQ(FindWorksheet("Sheet3", catalog, sheet), kSheetNotFound);
}

TEST(SheetNames, ANameLongerThanTheEntryHoldsIsCutTo255Characters) {
    SheetInfo sheet;
    // Filling the field with 'x' leaves no zero in it, so the terminator has to come from
    // SetSheetName: of 511 characters 255 stay, and the 256th byte ends the name.
    std::memset(sheet.name, 'x', sizeof sheet.name);
    std::string name(511, 'n');
    SetSheetName(sheet, name.c_str());
    EXPECT_EQ(std::strlen(sheet.name), 255u);
    EXPECT_EQ(std::string(sheet.name), name.substr(0, 255));
}

TEST_F(CatalogTest, DamagedStructuresGiveTheirErrors) {
    // A BIFF8 BOF with a body of 16 bytes. Type 5 begins the workbook globals and 0x10 a
    // worksheet.
    auto bof8 = [](BiffWriter& w, int type) {
        w.U16(0x0600).U16(uint32_t(type)).U16(0).U16(0).U32(0).U32(6).Record(0x0809);
    };
    struct Case {
        const char* what;
        int version;
        std::vector<uint8_t> bytes;
        int32_t error;
    };
    std::vector<Case> cases;
    {
        // Record 0x002F marks the protection. The sheet has its DIMENSIONS and its end record, so
        // nothing else accounts for the error.
        BiffWriter w;
        w.U16(0).U16(0x10).U16(0).Record(0x0209).Bytes("pw").Record(0x002F);
        w.U16(0).U16(1).U16(0).U16(1).U16(0).Record(0x0200).Record(0x000A);
        cases.push_back({"a protected sheet", 3, w.Data(), kPasswordProtected});
    }
    {
        BiffWriter w;
        w.U16(0).U16(0x10).U16(0).Record(0x0209).Record(0x000A);
        cases.push_back({"a sheet without DIMENSIONS", 3, w.Data(), kNoDimensions});
    }
    {
        BiffWriter w;
        // A BIFF8 stream has to begin with the globals; here its first BOF is a worksheet's.
        bof8(w, 0x10);
        w.Record(0x000A);
        cases.push_back({"globals that are a worksheet", 8, w.Data(), kNoGlobalsHeader});
    }
    {
        BiffWriter w;
        // The second BOF comes before the 0x000A record that should have ended the globals.
        bof8(w, 5);
        bof8(w, 0x10);
        w.Record(0x000A);
        cases.push_back({"a BOF inside the globals", 8, w.Data(), kNoGlobalsEnd});
    }
    {
        BiffWriter w;
        bof8(w, 5);
        w.Record(0x000A);
        cases.push_back({"globals without sheets", 8, w.Data(), kNoWorksheets});
    }
    {
        BiffWriter w;
        // The sheet's stated position is 100000, while the whole stream is 37 bytes: 20 for the
        // BOF, 13 for the sheet's entry and 4 for the end.
        bof8(w, 5);
        w.U32(100000).U16(0).U8(1).U8(0).Bytes("X").Record(0x0085).Record(0x000A);
        cases.push_back({"a sheet beyond the end", 8, w.Data(), kEndOfData});
    }
    {
        BiffWriter w;
        w.U16(0).U16(0x0100).U16(0).Record(0x0409).U32(1000000).Record(0x008E);
        cases.push_back({"bundles beyond the end", 4, w.Data(), kNoWavesFromFile});
    }
    {
        BiffWriter w;
        // 18 is the position just after the BOF (4 + 6 bytes) and this record (4 + 4), so it lies
        // inside the file but leads to the 0x000A record instead of a bundle header.
        w.U16(0).U16(0x0100).U16(0).Record(0x0409).U32(18).Record(0x008E).Record(0x000A);
        cases.push_back({"no bundle header", 4, w.Data(), kNoBundleHeader});
    }
    {
        BiffWriter w;
        w.U16(0).U16(0x10).U16(0).Record(0x0209).U16(0).U16(0xFFFF).U16(0).U16(1).U16(0)
            .Record(0x0200).Record(0x000A);
        BiffWriter w8;
        bof8(w8, 5);
        // Remembers where the sheet's position field will lie, past the four bytes of record
        // number and length. It is patched once the globals are complete and the sheet's start is
        // known.
        const size_t at = w8.Size() + 4;
        w8.U32(0).U16(0).U8(1).U8(0).Bytes("S").Record(0x0085).Record(0x000A);
        w8.Patch32(at, uint32_t(w8.Size()));
        bof8(w8, 0x10);
        // BIFF8 states rows in 32 bits, so the record can claim far more than the 65536 rows a
        // sheet can have.
        w8.U32(0).U32(0x7FFFFFFF).U16(0).U16(1).U16(0).Record(0x0200).Record(0x000A);
        cases.push_back({"a BIFF8 sheet of 2^31 rows", 8, w8.Data(), kCannotMakeSense});
        // BIFF3 states rows in 16 bits. The rows are sound here, and the column end of 300 passes
        // the format's 256 columns.
        BiffWriter w3;
        w3.U16(0).U16(0x10).U16(0).Record(0x0209).U16(0).U16(1).U16(0).U16(300).U16(0)
            .Record(0x0200).Record(0x000A);
        cases.push_back({"a sheet of 300 columns", 3, w3.Data(), kCannotMakeSense});
    }
    for (const Case& c : cases) {
        Catalog catalog;
        EXPECT_EQ(Catalogue(c.bytes, c.version, catalog), c.error) << c.what;
    }
}

TEST_F(CatalogTest, UnreadableSharedStringsLeaveTextsEmptyAndTheCatalogGoesOn) {
    BiffWriter w;
    w.U16(0x0600).U16(5).U16(0).U16(0).U32(0).U32(6).Record(0x0809);
    const size_t at = w.Size() + 4;
    w.U32(0).U16(0).U8(1).U8(0).Bytes("S").Record(0x0085);
    // The table announces three distinct strings, but its record ends after "ok" and the next
    // record is 0x000A, not a CONTINUE.
    w.U32(1).U32(3).U16(2).U8(0).Bytes("ok").Record(0x00FC);  // 3 strings, only one there
    w.Record(0x000A);
    w.Patch32(at, uint32_t(w.Size()));
    w.U16(0x0600).U16(0x10).U16(0).U16(0).U32(0).U32(6).Record(0x0809);
    w.U32(0).U32(1).U16(0).U16(1).U16(0).Record(0x0200);
    // A cell that refers to string 0 of the table that could not be read; the catalog must succeed
    // all the same.
    w.U16(0).U16(0).U16(0).U32(0).Record(0x00FD);
    w.Record(0x000A);
    Catalog catalog;
    ASSERT_EQ(Catalogue(w.Data(), 8, catalog), 0);
    EXPECT_FALSE(catalog[0].sharedStrings);
    // The reader looks for the missing strings in the records that follow
    // and says so, then the catalog reports the failure.
    std::vector<std::string> lines = History();
    // Ends the test here if there are too few lines, since the index lines.size() - 2 would wrap
    // around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "An error occurred while Tabrin was loading the Excel string data.");
    EXPECT_EQ(lines.back(), "Tabrin will continue but will skip loading strings and column names.");
    // The lines of the first run would otherwise fail the check below. With the quiet flag the two
    // messages above must be gone; the reader's own line may remain, and an empty history passes
    // too.
    ClearHistory();
    ASSERT_EQ(Catalogue(w.Data(), 8, catalog, kFlagQuiet), 0);
    for (const std::string& line : History())
        EXPECT_EQ(line, "Tabrin problem: Missing CONTINUE record.");

}

}  // namespace
}  // namespace tabrin::test
