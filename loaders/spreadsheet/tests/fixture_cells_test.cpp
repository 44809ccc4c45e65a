// Every cell of the workbooks written by LibreOffice, Gnumeric and xlwt
// reads as python3-xlrd reads it: numbers exactly, texts equal, dates
// converted to seconds since 1904.
#include "test_support.h"

#include "biff_constants.h"
#include "command_state.h"

#include <cmath>
#include <cstring>

namespace tabrin::test {

namespace {

const FixtureCase kFixtures[] = {
    {"libreoffice.xls", 8},
    {"gnumeric_biff5.xls", 5},
    {"gnumeric_dual.xls", 8},
    {"xlwt_continued.xls", 8},
};

}  // namespace

std::string NumberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

bool SameNumber(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// xlrd's dating of a serial day (xldate_as_datetime) in seconds since 1904:
// below one day a time of day; in the 1900 base, days counted from
// 1899-12-31 before serial day 60 and from 1899-12-30 from it on.
double ExpectedSeconds(double days, bool date1904) {
    if (date1904 || days < 1) return days * 86400;
    return (days - (days < 60 ? 1461.0 : 1462.0)) * 86400;
}

// Compares every cell of every sheet of an open workbook with xlrd's
// reading; gives the number of cells compared and of BIFF5 labels that
// xlrd cut at the end of their record.
size_t ExpectSameAsXlrd(OpenWorkbook& book, const XlrdBook& reference, int32_t version,
                        int& longLabels) {
    struct {
        int32_t version;
    } fixture{version};
    size_t cellsCompared = 0;
    for (size_t s = 0; s < book.catalog.size(); ++s) {
        const SheetInfo& sheet = book.catalog[s];
        const XlrdSheet& ref = reference.sheets[s];
        EXPECT_EQ(std::string(sheet.name), ref.name);
        for (const auto& [place, cell] : ref.cells) {
            EXPECT_TRUE(place.first >= sheet.firstRow && place.first <= sheet.lastRow &&
                        place.second >= sheet.firstColumn && place.second <= sheet.lastColumn)
                << sheet.name << " cell " << place.first << "," << place.second
                << " lies outside the used range";
        }
        for (int32_t mode : {kAllNumeric, kAllText, kAllDates}) {
            SheetContents got = LoadSheet(book.stream, sheet, mode);
            if (ref.cells.empty()) {
                // A sheet without cells has nothing to load: its range is
                // empty, or its one row cannot be found.
                EXPECT_TRUE(got.error == -2 || got.error == kRowNotFound) << sheet.name;
                continue;
            }
            EXPECT_EQ(got.error, 0) << sheet.name << " mode " << mode;
            if (got.error != 0) continue;
            for (const auto& [place, cell] : ref.cells)
                EXPECT_GE(place.first, got.firstRow) << "a row with cells was passed over";
            for (size_t c = 0; c < got.numbers.size(); ++c) {
                for (size_t p = 0; p < got.numbers[c].size(); ++p) {
                    const int row = got.firstRow + int(p);
                    const int column = got.firstColumn + int(c);
                    auto it = ref.cells.find({row, column});
                    const XlrdCell* cell = it == ref.cells.end() ? nullptr : &it->second;
                    const bool number = cell && (cell->type == 2 || cell->type == 3);
                    const std::string where = std::string(sheet.name) + " row " +
                                              std::to_string(row) + " column " +
                                              std::to_string(column) + " mode " +
                                              std::to_string(mode);
                    if (row > sheet.lastRow) continue;  // beyond the used range: not loaded
                    switch (mode) {
                    case kAllNumeric:
                        EXPECT_TRUE(SameNumber(got.numbers[c][p],
                                               number ? cell->number : std::nan("")))
                            << where << ": " << got.numbers[c][p];
                        break;
                    case kAllDates:
                        EXPECT_TRUE(SameNumber(
                            got.numbers[c][p],
                            number ? ExpectedSeconds(cell->number, sheet.date1904 != 0)
                                   : std::nan("")))
                            << where << ": " << got.numbers[c][p];
                        break;
                    default: {
                        std::string expected;
                        if (cell && cell->type == 1) expected = cell->text;
                        if (number) expected = NumberText(cell->number);
                        if (fixture.version == 5 && expected.size() > 255 &&
                            got.texts[c][p].size() > expected.size() &&
                            got.texts[c][p].compare(0, expected.size(), expected) == 0) {
                            // xlrd stops a label at the end of its record;
                            // the rest is in the CONTINUE record that follows.
                            ++longLabels;
                            break;
                        }
                        EXPECT_EQ(got.texts[c][p], expected) << where;
                        break;
                    }
                    }
                    ++cellsCompared;
                }
            }
        }
    }
    return cellsCompared;
}

namespace {

class FixtureCells : public TabrinTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureCells, EveryCellReadsAsXlrdReadsIt) {
    const FixtureCase& fixture = GetParam();
    const std::string path = CopyFixture(fixture.file);
    const XlrdBook reference = ReadWithXlrd(Dir() / fixture.file);
    ASSERT_TRUE(reference.ok) << "python3-xlrd could not read " << fixture.file;
    ASSERT_EQ(reference.version / 10, fixture.version);

    OpenWorkbook book;
    Open(path, book);
    ASSERT_EQ(book.error, 0);
    EXPECT_EQ(Command().version, fixture.version);
    ASSERT_EQ(book.catalog.size(), reference.sheets.size());

    int longLabels = 0;
    size_t cellsCompared = ExpectSameAsXlrd(book, reference, fixture.version, longLabels);
    EXPECT_GT(cellsCompared, 30u);
    // The two long texts of the Long sheet: one of bytes, one of UTF-16
    // code units.
    EXPECT_EQ(longLabels, fixture.version == 5 ? 2 : 0);
}

// A range that starts below a sheet's first row is found through the
// sheet's row index: every cell from that row on reads as xlrd reads it.
// Gnumeric's DBCELL records do not point at the rows' cells, so its files
// are found by the ROW records and the cells themselves.
TEST_P(FixtureCells, ARangeMayStartAtAnyRowOfTheSheet) {
    const FixtureCase& fixture = GetParam();
    const std::string path = CopyFixture(fixture.file);
    const XlrdBook reference = ReadWithXlrd(Dir() / fixture.file);
    ASSERT_TRUE(reference.ok) << "python3-xlrd could not read " << fixture.file;
    OpenWorkbook book;
    Open(path, book);
    ASSERT_EQ(book.error, 0);
    ASSERT_EQ(book.catalog.size(), reference.sheets.size());
    size_t rangesLoaded = 0;
    for (size_t s = 0; s < book.catalog.size(); ++s) {
        const SheetInfo& sheet = book.catalog[s];
        const XlrdSheet& ref = reference.sheets[s];
        if (ref.cells.empty()) continue;
        // xlrd's text of each cell of the sheet's used range, looked up by
        // place once here rather than once for every range that holds it.
        const int32_t rows = sheet.lastRow - sheet.firstRow + 1;
        const int32_t columns = sheet.lastColumn - sheet.firstColumn + 1;
        std::vector<std::string> grid(size_t(std::max(rows, 0)) * size_t(std::max(columns, 0)));
        auto expectedText = [&](const XlrdCell& cell) {
            if (cell.type == 1) return cell.text;
            if (cell.type == 2 || cell.type == 3) return NumberText(cell.number);
            return std::string();
        };
        for (const auto& [place, cell] : ref.cells) {
            const int32_t r = place.first - sheet.firstRow, c = place.second - sheet.firstColumn;
            if (r >= 0 && r < rows && c >= 0 && c < columns)
                grid[size_t(r) * size_t(columns) + size_t(c)] = expectedText(cell);
        }
        std::string outside;
        auto expectedAt = [&](int row, int column) -> const std::string& {
            const int32_t r = row - sheet.firstRow, c = column - sheet.firstColumn;
            if (r >= 0 && r < rows && c >= 0 && c < columns)
                return grid[size_t(r) * size_t(columns) + size_t(c)];
            auto it = ref.cells.find({row, column});
            outside = it != ref.cells.end() ? expectedText(it->second) : std::string();
            return outside;
        };
        for (int32_t from = sheet.firstRow + 1; from <= sheet.lastRow; ++from) {
            const std::string where = std::string(sheet.name) + " from row " + std::to_string(from);
            SheetContents got = LoadSheet(book.stream, sheet, kAllText, 0, INT32_MAX, from);
            // The first cell at or below the range's first row (the cells
            // are in the order of their rows).
            const auto below = ref.cells.lower_bound({from, INT32_MIN});
            if (got.error == kRowNotFound) {
                // Only a range whose rows hold no cell at all finds none.
                EXPECT_TRUE(below == ref.cells.end())
                    << where << ": row " << below->first.first << " holds a cell";
                continue;
            }
            ASSERT_EQ(got.error, 0) << where;
            ++rangesLoaded;
            // The load starts at the first row from there that has cells.
            if (below != ref.cells.end()) {
                EXPECT_GE(below->first.first, got.firstRow) << where;
            }
            for (size_t c = 0; c < got.texts.size(); ++c) {
                for (size_t p = 0; p < got.texts[c].size(); ++p) {
                    const int row = got.firstRow + int(p), column = got.firstColumn + int(c);
                    if (row > sheet.lastRow) continue;
                    const std::string& expected = expectedAt(row, column);
                    // A BIFF5 label longer than its record: see below.
                    if (expected.size() > 255 && got.texts[c][p].compare(0, expected.size(), expected) == 0)
                        continue;
                    EXPECT_EQ(got.texts[c][p], expected) << where << ": row " << row << " column " << column;
                }
            }
        }
    }
    EXPECT_GT(rangesLoaded, 5u);
}

TEST_F(TabrinTest, ABiff5LabelLongerThanItsRecordGoesOnInTheContinueRecord) {
    OpenWorkbook book;
    Open(CopyFixture("gnumeric_biff5.xls"), book);
    ASSERT_EQ(book.error, 0);
    SheetInfo sheet;
    ASSERT_EQ(FindWorksheet("long", book.catalog, sheet), 0);
    SheetContents got = LoadSheet(book.stream, sheet, kAllText);
    ASSERT_EQ(got.error, 0);
    std::string expected;
    for (int k = 0; k < 8400; ++k) expected.push_back(char('a' + k % 26));
    EXPECT_EQ(got.texts[0][0], expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureCells, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace tabrin::test
