// Records shorter than the fields read from them, in workbooks of
// python3-xlwt (BIFF8) and Gnumeric (BIFF5) and a BIFF2 worksheet: each cell
// record of the first sheet, and its DIMENSIONS record, cut in turn. A load never takes a field from
// the record after the one cut: it ends with 10006 (a MULRK record too
// short for an entry may also say that its columns disagree with its
// length: 10022), and no wave is made.
#include "operation_fixture.h"

#include "biff_constants.h"

#include <standin/waves.h>

#include <algorithm>
#include <cstring>

namespace tabrin::test {
namespace {

struct CutWorkbook {
    const char* file;
    const char* stream;  // the workbook stream; empty for a plain file
    int32_t version;
};

struct CutRecord {
    size_t at = 0;  // the header's position in the stream
    uint16_t type = 0;
    uint16_t length = 0;
};

std::vector<CutRecord> FirstSheetCutRecords(const std::vector<uint8_t>& stream, bool workbook) {
    std::vector<CutRecord> records;
    int bofs = 0;
    for (size_t at = 0; at + 4 <= stream.size();) {
        CutRecord r{at, uint16_t(stream[at] | stream[at + 1] << 8), uint16_t(stream[at + 2] | stream[at + 3] << 8)};
        if (IsBof(r.type)) ++bofs;
        if (!workbook || bofs == 2) records.push_back(r);
        if (r.type == kEof && (!workbook || bofs == 2)) break;
        at += 4 + size_t(r.length);
    }
    return records;
}

// The sheets that start after the bytes removed at `at` start that much
// earlier: their BOUNDSHEET records say so.
void MoveLaterSheets(std::vector<uint8_t>& stream, size_t at, uint32_t removed) {
    for (size_t p = 0; p + 8 <= stream.size();) {
        const uint16_t type = uint16_t(stream[p] | stream[p + 1] << 8);
        const uint16_t length = uint16_t(stream[p + 2] | stream[p + 3] << 8);
        if (type == kEof) return;  // the end of the workbook globals
        if (type == kBoundSheet) {
            uint32_t start = 0;
            std::memcpy(&start, &stream[p + 4], 4);
            if (start > at) start -= removed;
            std::memcpy(&stream[p + 4], &start, 4);
        }
        p += 4 + size_t(length);
    }
}

// The fields each reader takes from a record, by version.
int32_t CellFieldBytes(uint16_t type, int32_t version) {
    switch (type) {
    case kInteger2: return 9;
    case kNumber2:
    case kNumber: return version == 2 ? 15 : 14;
    case kRk:
    case kRk3: return 10;
    case kMulRk: return 12;  // row, first column, one entry, last column
    case kFormula2:
    case kFormula:
    case kFormula4: return version == 2 ? 17 : version <= 4 ? 18 : 22;
    case kLabel2:
    case kLabel: return version == 8 ? 9 : 8;
    case kLabelSst: return 10;
    case kRString: return 8;
    case kString2:
    case kString: return version == 2 ? 1 : version == 8 ? 3 : 2;
    // Not a cell, but the sheet's used range, read from the same records.
    case kDimensions2:
    case kDimensions: return version == 8 ? 12 : 8;
    default: return 0;
    }
}

class ShortRecords : public TabrinOperationTest, public ::testing::WithParamInterface<CutWorkbook> {};

TEST_P(ShortRecords, ACellRecordCutShortEndsTheLoadWithoutAWave) {
    const CutWorkbook& subject = GetParam();
    const bool workbook = subject.stream[0] != '\0';
    const std::vector<uint8_t> stream =
        workbook ? ReadCompoundStream(FixturePath(subject.file), subject.stream) : ReadFileBytes(FixturePath(subject.file));
    ASSERT_FALSE(stream.empty());
    std::vector<uint16_t> seen;
    int cases = 0;
    for (const CutRecord& record : FirstSheetCutRecords(stream, workbook)) {
        const int32_t fields = CellFieldBytes(record.type, subject.version);
        if (fields == 0 || std::find(seen.begin(), seen.end(), record.type) != seen.end()) continue;
        seen.push_back(record.type);
        for (int32_t cut : {0, 3, fields - 1}) {
            if (cut >= record.length) continue;
            std::vector<uint8_t> damaged(stream.begin(), stream.begin() + std::ptrdiff_t(record.at + 4 + size_t(cut)));
            damaged[record.at + 2] = uint8_t(cut);
            damaged[record.at + 3] = 0;
            damaged.insert(damaged.end(), stream.begin() + std::ptrdiff_t(record.at + 4 + record.length), stream.end());
            MoveLaterSheets(damaged, record.at, uint32_t(record.length - cut));
            if (workbook)
                WriteCompoundDocument(Dir() / "cut.xls", {{subject.stream, damaged}});
            else
                WriteFileBytes(Dir() / "cut.xls", damaged);
            char what[64];
            std::snprintf(what, sizeof what, "record 0x%04X at %zu cut to %d bytes", unsigned(record.type), record.at,
                          int(cut));
            SCOPED_TRACE(what);
            const int32_t result = Run("Tabrin/O/N=w/C=\"T\" \"C:\\cut.xls\"");
            // A MULRK record that keeps its row and first column but no
            // whole entry: its last column is a byte of an entry, which
            // disagrees with its length or lies past column IV.
            if (record.type == kMulRk && cut >= 6)
                EXPECT_TRUE(result == kBadMulRk || result == kCannotMakeSense) << result << Dump();
            else
                EXPECT_EQ(result, kCannotMakeSense) << Dump();
            EXPECT_EQ(standin::LookUpWave("w0"), nullptr) << Dump();
            EXPECT_EQ(NumberVariable("V_flag"), 0);
            ++cases;
        }
    }
    EXPECT_GE(seen.size(), 3u) << "DIMENSIONS and cell records of at least two kinds are cut";
    EXPECT_GT(cases, 0);
}

// The workbook globals' records, and the record dump: a BOUNDSHEET record
// cut inside its fixed fields ends the load with 10006, and the dump says
// so instead of showing bytes of the next record as its fields.
TEST_F(TabrinOperationTest, ABoundSheetRecordCutShortEndsTheLoadAndTheDumpSaysWhy) {
    const std::vector<uint8_t> stream = ReadCompoundStream(FixturePath("xlwt_continued.xls"), "Workbook");
    ASSERT_FALSE(stream.empty());
    size_t at = 0;
    while (at + 4 <= stream.size() && (stream[at] | stream[at + 1] << 8) != kBoundSheet)
        at += 4 + size_t(stream[at + 2] | stream[at + 3] << 8);
    ASSERT_LT(at + 4, stream.size());
    const size_t length = size_t(stream[at + 2] | stream[at + 3] << 8);
    const uint8_t cut = 5;  // the sheet's position and options, not its name's length
    std::vector<uint8_t> damaged(stream.begin(), stream.begin() + std::ptrdiff_t(at + 4 + cut));
    damaged[at + 2] = cut;
    damaged[at + 3] = 0;
    damaged.insert(damaged.end(), stream.begin() + std::ptrdiff_t(at + 4 + length), stream.end());
    MoveLaterSheets(damaged, at, uint32_t(length - cut));
    WriteCompoundDocument(Dir() / "cut.xls", {{"Workbook", damaged}});
    EXPECT_EQ(Run("Tabrin/O/N=w \"C:\\cut.xls\""), kCannotMakeSense) << Dump();
    EXPECT_EQ(NumberVariable("V_flag"), 0);
    ASSERT_EQ(Run("Tabrin/B=-1 \"C:\\cut.xls\""), 0) << Dump();
    EXPECT_TRUE(HasHistory("\tError 10006 while reading BOUNDSHEET", true)) << Dump();
}

INSTANTIATE_TEST_SUITE_P(Workbooks, ShortRecords,
                         ::testing::Values(CutWorkbook{"xlwt_continued.xls", "Workbook", 8},
                                           CutWorkbook{"gnumeric_biff5.xls", "Book", 5},
                                           CutWorkbook{"biff2_demo.xls", "", 2}));

}  // namespace
}  // namespace tabrin::test
