// Texts of workbooks in different code pages reach the host in the Windows
// code page: BIFF8 strings, and the strings of BIFF5 workbooks whose
// CODEPAGE record says UTF-16 (Gnumeric writes such files when it converts
// a BIFF8 workbook) or a single-byte code page.
#include "operation_fixture.h"
#include "test_support.h"

#include "biff_constants.h"
#include "command_state.h"

#include <standin/waves.h>

namespace tabrin::test {
namespace {

// The texts of unicode_source.py in the Windows code page (1252): letters
// it has no place for are '?'.
const std::vector<std::string> kColumnA = {
    "caf\xE9 na\xEFve", "row 10", "x", "?????", "?\xF3" "d?", "\x80uro", "??", "Sch\xF6n",
};

TEST_F(TabrinTest, TextsReachTheWindowsCodePageWhicheverCodePageTheWorkbookDeclares) {
    // The sheet names are split into two literals because the "e" after \xE9 is itself a hex digit
    // and would be taken into the escape.
    struct Case {
        const char* file;
        int32_t version;
        int32_t codePage;
        const char* sheet;
        bool formulas;  // column C holds texts made by formulas
    } cases[] = {
        {"unicode_libreoffice.xls", 8, kUtf16CodePage, "Donn\xE9" "es", true},
        {"unicode_gnumeric_biff5.xls", 5, kUtf16CodePage, "Donn\xE9" "es", true},
        {"unicode_gnumeric_1252.xls", 5, 1252, "unicode.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Version and code page live in the command state and are checked for each file, so the
        // values of the file before must not remain.
        ResetCommandState();
        OpenWorkbook book;
        Open(CopyFixture(c.file), book);
        ASSERT_EQ(book.error, 0);
        EXPECT_EQ(Command().version, c.version);
        EXPECT_EQ(Command().codePage, c.codePage);
        ASSERT_EQ(book.catalog.size(), 1u);
        EXPECT_EQ(std::string(book.catalog[0].name), c.sheet);
        // Every column is asked for as text, so the numbers in the second column arrive as "1" to
        // "8" and can be compared like the others.
        SheetContents got = LoadSheet(book.stream, book.catalog[0], kAllText);
        ASSERT_EQ(got.error, 0);
        // Guards the indexing below: column C is looked at just in the files that have formulas.
        ASSERT_GE(got.texts.size(), c.formulas ? 3u : 2u);
        EXPECT_EQ(got.texts[0], kColumnA);
        EXPECT_EQ(got.texts[1], (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
        if (c.formulas) {
            // The formula joins the letter 0xE9 and the row number counted from 1, so index 0 must
            // hold that letter followed by "1".
            for (size_t r = 0; r < kColumnA.size(); ++r)
                EXPECT_EQ(got.texts[2][r], "\xE9" + std::to_string(r + 1)) << r;
        }
    }
}

TEST_F(TabrinTest, GnumericBiff5TextsEqualXlrdsReadingOfTheBiff8WorkbookTheyWereMadeFrom) {
    struct Pair {
        const char* biff5;
        const char* biff8;
    } pairs[] = {
        {"unicode_gnumeric_biff5.xls", "unicode_libreoffice.xls"},
        {"gnumeric_biff5.xls", "libreoffice.xls"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.biff5);
        ResetCommandState();
        const std::string path = CopyFixture(p.biff5);
        CopyFixture(p.biff8);
        // The expected texts come from an independent reader and from the BIFF8 file, so a mistake
        // in Tabrin's own conversion cannot appear on both sides.
        const XlrdBook source = ReadWithXlrd(Dir() / p.biff8);
        ASSERT_TRUE(source.ok) << source.problem;
        OpenWorkbook book;
        Open(path, book);
        ASSERT_EQ(book.error, 0);
        // Without this check the comparison could pass on a file that never took the UTF-16 path.
        ASSERT_EQ(Command().codePage, kUtf16CodePage);
        ASSERT_EQ(book.catalog.size(), source.sheets.size());
        int texts = 0, wide = 0;
        for (size_t s = 0; s < book.catalog.size(); ++s) {
            const SheetInfo& sheet = book.catalog[s];
            EXPECT_EQ(std::string(sheet.name), source.sheets[s].name);
            if (source.sheets[s].cells.empty()) continue;
            SheetContents got = LoadSheet(book.stream, sheet, kAllText);
            ASSERT_EQ(got.error, 0) << sheet.name;
            for (const auto& [place, cell] : source.sheets[s].cells) {
                // Type 1 is xlrd's text cell; numbers, dates and the rest are not compared.
                if (cell.type != 1) continue;
                // xlrd places cells as row and column of the sheet, while the loaded texts begin
                // at the used range. With a first column of 1, sheet column 3 is texts[2]. The
                // differences stay signed, so a cell before the range gives a negative number that
                // the check below catches.
                const int c = place.second - got.firstColumn;
                const int r = place.first - got.firstRow;
                ASSERT_TRUE(c >= 0 && size_t(c) < got.texts.size() && r >= 0 &&
                            size_t(r) < got.texts[size_t(c)].size())
                    << sheet.name << " " << place.first << "," << place.second;
                EXPECT_EQ(got.texts[size_t(c)][size_t(r)], cell.text)
                    << sheet.name << " row " << place.first << " column " << place.second;
                ++texts;
                // Counts the characters that show a conversion took place: bytes from 0x80 up, and
                // '?', which stands for letters the code page lacks. The unsigned type matters, as
                // a signed char would never reach 0x80.
                for (unsigned char ch : cell.text) wide += ch >= 0x80 || ch == '?';
            }
        }
        // Keeps the test from passing on nothing: workbooks without text cells, or with plain
        // ASCII alone, would satisfy every comparison above.
        EXPECT_GT(texts, 10);
        EXPECT_GT(wide, 0) << "no text beyond ASCII compared";
    }
}

// Takes the same workbook through the whole operation, from command line to wave, where the tests
// above stop at LoadSheet. The first column becomes the wave col0 and must hold the same converted
// texts.
TEST_F(TabrinOperationTest, TheGnumericUtf16WorkbooksTextsLoadIntoATextWave) {
    const std::string file = CopyFixture("unicode_gnumeric_biff5.xls");
    ASSERT_EQ(Run("Tabrin/C=\"t\"/N=col/O/Q \"" + file + "\""), 0) << Dump();
    standin::Wave* text = standin::LookUpWave("col0");
    ASSERT_NE(text, nullptr) << Dump();
    ASSERT_TRUE(text->IsText());
    EXPECT_EQ(text->Texts(), kColumnA);
}

}  // namespace
}  // namespace tabrin::test
