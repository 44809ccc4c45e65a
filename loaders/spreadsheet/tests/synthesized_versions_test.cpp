// BIFF2, BIFF3, BIFF4 worksheets and BIFF4 workbooks, written by the test
// writer and checked with python3-xlrd, read as xlrd reads them.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "command_state.h"

namespace tabrin::test {
namespace {

BuilderCell Num(int row, int column, double v) {
    BuilderCell c;
    c.kind = BuilderCell::Number;
    c.row = row;
    c.column = column;
    c.number = v;
    return c;
}
BuilderCell Kind(BuilderCell::Kind kind, int row, int column, double v = 0,
                 std::u16string text = u"") {
    BuilderCell c = Num(row, column, v);
    c.kind = kind;
    c.text = std::move(text);
    return c;
}
// The caller passes rk already encoded, flag bits included; number stays 0 and does not hold the
// value.
BuilderCell Rk(int row, int column, uint32_t rk) {
    BuilderCell c = Num(row, column, 0);
    c.kind = BuilderCell::Rk;
    c.rk = rk;
    return c;
}

// A sheet of 70 rows (three row blocks) with every cell kind the version has.
BuilderSheet SampleSheet(int version, const std::string& name, int seed) {
    BuilderSheet sheet;
    sheet.name = name;
    sheet.cells.push_back(Kind(BuilderCell::Label, 0, 0, 0, u"Time"));
    sheet.cells.push_back(Kind(BuilderCell::Label, 0, 1, 0, u"Caf\u00e9"));
    sheet.cells.push_back(Kind(BuilderCell::Label, 0, 2, 0, u"Note"));
    for (int r = 1; r < 70; ++r) {
        // Quarters, like the eighths below, are exact in binary, so no rounding blurs a
        // comparison. The seed tells the sheets apart: row 1 holds 0.25 on the first and 100.25 on
        // the second.
        sheet.cells.push_back(Num(r, 0, r * 0.25 + seed));
        // BIFF2 has no RK records, so its second column holds integer cells. In an RK value bit 1
        // marks an integer kept in the upper 30 bits, and bit 0, clear here, would mean a division
        // by 100: row 1 with seed 100 gives 103 << 2 | 2 = 414, which reads as 103.
        if (version == 2) sheet.cells.push_back(Kind(BuilderCell::Integer, r, 1, r * 7 + seed));
        else sheet.cells.push_back(Rk(r, 1, uint32_t((r * 3 + seed) << 2 | 2)));
        if (r % 3 == 0) sheet.cells.push_back(Kind(BuilderCell::Label, r, 2, 0, u"row text"));
        else if (r % 3 == 1)
            sheet.cells.push_back(Kind(BuilderCell::StringFormula, r, 2, 0, u"from a formula"));
        else sheet.cells.push_back(Kind(BuilderCell::NumberFormula, r, 2, -r / 8.0));
    }
    return sheet;
}

// One file can carry different version numbers: the BIFF4 workbook is 45 to the builder and to
// xlrd but 4 to Tabrin, while the BIFF4 worksheet is 4, 40 and 4.
struct VersionCase {
    const char* name;
    int builderVersion;
    int32_t detected;
    int xlrdVersion;
    int sheets;
};

class SynthesizedVersions : public TabrinTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SynthesizedVersions, EveryCellReadsAsXlrdReadsIt) {
    const VersionCase& v = GetParam();
    BuilderBook book;
    book.version = v.builderVersion;
    for (int s = 0; s < v.sheets; ++s)
        book.sheets.push_back(SampleSheet(v.detected, "Sheet" + std::to_string(s + 1), s * 100));
    const std::string file = std::string(v.name) + ".xls";
    WriteFileBytes(Dir() / file, BuildWorkbook(book));

    // xlrd goes first, so a badly written file stops the test here and is not blamed on Tabrin's
    // reader.
    const XlrdBook reference = ReadWithXlrd(Dir() / file);
    ASSERT_TRUE(reference.ok) << "python3-xlrd refused the written " << v.name << " file: "
                              << reference.problem;
    ASSERT_EQ(reference.version, v.xlrdVersion);

    OpenWorkbook opened;
    Open(WindowsPath(file), opened);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(Command().version, v.detected);
    EXPECT_EQ(opened.stream.isCompound, 0) << "a plain BIFF file is read without OLE";
    EXPECT_NE(opened.stream.file, nullptr);
    ASSERT_EQ(opened.catalog.size(), size_t(v.sheets));
    // Open passes the fixed title book.xls to the catalog, whatever the file on disk is called.
    if (v.sheets == 1) {
        // A single worksheet is named after the file; xlrd names it Sheet1.
        EXPECT_STREQ(opened.catalog[0].name, "book.xls");
        strcpy(opened.catalog[0].name, reference.sheets[0].name.c_str());
    }
    int longLabels = 0;
    // A sheet has 3 + 69 * 3 = 210 cells, which three modes make 630; the bound keeps the test
    // from passing on a comparison that looked at few cells.
    EXPECT_GT(ExpectSameAsXlrd(opened, reference, v.detected, longLabels), 600u);
}

const VersionCase kVersions[] = {
    {"biff2", 2, 2, 20, 1},
    {"biff3", 3, 3, 30, 1},
    {"biff4s", 4, 4, 40, 1},
    {"biff4w", 45, 4, 45, 3},
};

INSTANTIATE_TEST_SUITE_P(Versions, SynthesizedVersions, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabrin::test
