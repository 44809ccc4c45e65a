// Workbooks whose row index leads astray: DBCELL records whose offsets lead
// to the wrong place and INDEX records that name another sheet's, a ROW
// record's or no record's position. A load reads the cells python3-xlrd
// reads (xlrd reads every record in turn and never uses the index) or ends
// with an error; it never loads fewer rows and answers 0.
#include "operation_fixture.h"

#include "biff_constants.h"
#include "workbook_builder.h"

#include <standin/waves.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace tabrin::test {
namespace {

// The records of a workbook stream that a row index is made of.
struct SheetIndex {
    std::string name;
    size_t bof = 0;
    size_t indexData = 0;  // first byte of the INDEX record's data
    std::vector<size_t> dbcells;  // DBCELL record positions, in the stream's order
};

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.at(at + size_t(k)) = uint8_t(v >> (8 * k));
}

// Every worksheet of a BIFF8 stream by its BOUNDSHEET record, with its INDEX
// and DBCELL records.
std::map<std::string, SheetIndex> SheetIndexes(const std::vector<uint8_t>& stream) {
    std::map<std::string, SheetIndex> sheets;
    std::vector<SheetIndex> order;
    for (size_t at = 0; at + 4 <= stream.size(); at += 4 + Get16(stream, at + 2)) {
        const uint32_t type = Get16(stream, at);
        if (type == 0x0085) {  // BOUNDSHEET: position, options, name length, flags, name
            SheetIndex sheet;
            sheet.bof = Get32(stream, at + 4);
            const size_t length = stream.at(at + 10);
            sheet.name.assign(reinterpret_cast<const char*>(&stream.at(at + 12)), length);
            order.push_back(sheet);
        }
        for (SheetIndex& sheet : order) {
            const bool inside = at > sheet.bof && (&sheet == &order.back() || at < (&sheet + 1)->bof);
            if (!inside) continue;
            if (type == 0x020B && sheet.indexData == 0) sheet.indexData = at + 4;
            if (type == 0x00D7) sheet.dbcells.push_back(at);
        }
    }
    for (const SheetIndex& sheet : order) sheets[sheet.name] = sheet;
    return sheets;
}

// The INDEX record's DBCELL positions start after its 16 fixed bytes.
size_t IndexSlot(const SheetIndex& sheet, size_t block) { return sheet.indexData + 16 + 4 * block; }
// A DBCELL record's first field: its offset back to its block's first ROW
// record.
size_t FirstRowField(size_t dbcell) { return dbcell + 4; }

struct Loaded {
    int32_t code = 0;
    std::map<std::string, std::vector<double>> waves;
};

class DamagedRowIndex : public TabrinOperationTest {
protected:
    // The workbook stream as a compound document's "Workbook" stream, or as
    // a plain file (BIFF2 to BIFF4).
    Loaded Load(const std::vector<uint8_t>& stream, const std::string& sheet, bool compound = true) {
        if (compound) WriteCompoundDocument(Dir() / "db.xls", {{"Workbook", stream}});
        else WriteFileBytes(Dir() / "db.xls", stream);
        standin::TheHost().ClearHistory();
        Loaded out;
        out.code = Run("Tabrin/S=\"" + sheet + "\"/W=1/D/O \"C:\\db.xls\"");
        if (out.code != 0) return out;
        for (const std::string& name : WaveNameList()) out.waves[name] = WaveValues(name);
        return out;
    }
};

bool SameWaves(const Loaded& a, const Loaded& b) {
    if (a.waves.size() != b.waves.size()) return false;
    for (const auto& [name, values] : a.waves) {
        auto it = b.waves.find(name);
        if (it == b.waves.end() || it->second.size() != values.size()) return false;
        for (size_t i = 0; i < values.size(); ++i)
            if (!SameNumber(values[i], it->second[i])) return false;
    }
    return true;
}

// The waves' names and sizes, for a failure's message.
std::string Describe(const Loaded& loaded) {
    std::string text = "result " + std::to_string(loaded.code) + ":";
    for (const auto& [name, values] : loaded.waves) text += " " + name + "(" + std::to_string(values.size()) + ")";
    return text;
}

TEST_F(DamagedRowIndex, ALoadGivesXlrdsCellsOrAnErrorNeverFewerRows) {
    const std::string fixture = CopyFixture("gnumeric_dual.xls");
    const std::vector<uint8_t> intact = ReadCompoundStream(Dir() / "gnumeric_dual.xls", "Workbook");
    const std::map<std::string, SheetIndex> sheets = SheetIndexes(intact);
    ASSERT_EQ(sheets.count("Data"), 1u);
    ASSERT_EQ(sheets.count("Long"), 1u);
    const SheetIndex& data = sheets.at("Data");
    const SheetIndex& other = sheets.at("Long");
    ASSERT_EQ(data.dbcells.size(), 4u) << "Data holds 101 rows in four blocks";
    ASSERT_EQ(other.dbcells.size(), 1u);
    for (size_t k = 0; k < data.dbcells.size(); ++k) ASSERT_EQ(Get32(intact, IndexSlot(data, k)), data.dbcells[k]);

    // The intact workbook, and what xlrd reads in it: every number of a
    // column under a name in the first row is that wave's point.
    std::map<std::string, Loaded> reference;
    for (const char* sheet : {"Data", "Long"}) {
        reference[sheet] = Load(intact, sheet);
        ASSERT_EQ(reference[sheet].code, 0) << Dump();
    }
    const XlrdBook xlrd = ReadWithXlrd(Dir() / "db.xls");
    ASSERT_TRUE(xlrd.ok) << xlrd.problem;
    const XlrdSheet& xlrdData = xlrd.sheets.at(0);
    ASSERT_EQ(xlrdData.name, "Data");
    ASSERT_EQ(xlrdData.rows, 101);
    int compared = 0;
    for (int c = 0; c < xlrdData.columns; ++c) {
        auto head = xlrdData.cells.find({0, c});
        if (head == xlrdData.cells.end() || head->second.type != 1) continue;
        char name[256] = {};
        std::snprintf(name, sizeof name, "%s", head->second.text.c_str());
        RepairWaveNameForTest(name);
        auto wave = reference["Data"].waves.find(name);
        if (wave == reference["Data"].waves.end()) continue;
        for (const auto& [place, cell] : xlrdData.cells) {
            if (place.second != c || place.first == 0 || cell.type != 2) continue;
            ASSERT_LT(size_t(place.first - 1), wave->second.size()) << name;
            EXPECT_EQ(wave->second[size_t(place.first - 1)], cell.number) << name << " row " << place.first;
            ++compared;
        }
    }
    ASSERT_GT(compared, 300);

    const size_t firstRowOfBlock0 = data.dbcells[0] - Get32(intact, FirstRowField(data.dbcells[0]));
    struct Case {
        const char* what;
        const char* sheet;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"the first DBCELL leads back to itself", "Data",
         [&](auto& b) { Put32(b, FirstRowField(data.dbcells[0]), 0); }},
        {"the first leads to itself, the second to the first", "Data",
         [&](auto& b) {
             Put32(b, FirstRowField(data.dbcells[0]), 0);
             Put32(b, FirstRowField(data.dbcells[1]), uint32_t(data.dbcells[1] - data.dbcells[0]));
         }},
        {"every block of the INDEX names the next sheet's DBCELL", "Data",
         [&](auto& b) {
             for (size_t k = 0; k < data.dbcells.size(); ++k) Put32(b, IndexSlot(data, k), uint32_t(other.dbcells[0]));
         }},
        {"the INDEX names an earlier sheet's DBCELL", "Long",
         [&](auto& b) { Put32(b, IndexSlot(other, 0), uint32_t(data.dbcells[3])); }},
        {"the INDEX names positions beyond the stream", "Data",
         [&](auto& b) {
             for (size_t k = 0; k < data.dbcells.size(); ++k) Put32(b, IndexSlot(data, k), 0x7FFFFFF0u - uint32_t(k));
         }},
        {"the INDEX names the block's first ROW record, not its DBCELL", "Data",
         [&](auto& b) { Put32(b, IndexSlot(data, 0), uint32_t(firstRowOfBlock0)); }},
        {"the INDEX names the blocks the wrong way round", "Data",
         [&](auto& b) {
             Put32(b, IndexSlot(data, 0), uint32_t(data.dbcells[3]));
             Put32(b, IndexSlot(data, 3), uint32_t(data.dbcells[0]));
         }},
        {"the first DBCELL leads into the middle of a record", "Data",
         [&](auto& b) { Put32(b, FirstRowField(data.dbcells[0]), Get32(b, FirstRowField(data.dbcells[0])) - 6); }},
        {"the first DBCELL leads before the sheet", "Data",
         [&](auto& b) { Put32(b, FirstRowField(data.dbcells[0]), uint32_t(data.dbcells[0] - data.bof + 4)); }},
        {"the cell offsets of the first DBCELL are all 0", "Data",
         [&](auto& b) {
             const size_t length = Get16(b, data.dbcells[0] + 2);
             for (size_t at = data.dbcells[0] + 8; at < data.dbcells[0] + 4 + length; ++at) b.at(at) = 0;
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = intact;
        c.damage(damaged);
        const Loaded got = Load(damaged, c.sheet);
        const XlrdBook xlrdDamaged = ReadWithXlrd(Dir() / "db.xls");
        // The row index is no part of what xlrd reads: its cells are the
        // intact workbook's.
        ASSERT_TRUE(xlrdDamaged.ok) << c.what;
        EXPECT_EQ(xlrdDamaged.sheets.at(0).cells.size(), xlrdData.cells.size()) << c.what;
        if (got.code != 0) continue;
        EXPECT_TRUE(SameWaves(got, reference[c.sheet])) << c.what << " answers 0 with other waves\n"
                                                      << Describe(got) << "\nintact " << Describe(reference[c.sheet]);
    }
}

// A BIFF4 workbook of two sheets of 100 rows (names in the first): its
// INDEX records give each block's first ROW record relative to the sheet's
// bundle, and each ROW record the offset of the row's first cell.
TEST_F(DamagedRowIndex, ABiff4WorkbookWhoseIndexLeadsAstrayReadsTheSheetsRecords) {
    BuilderBook book;
    book.version = 45;
    for (int s = 0; s < 2; ++s) {
        BuilderSheet sheet;
        sheet.name = "S" + std::to_string(s);
        for (int r = 0; r < 100; ++r) {
            for (int c = 0; c < 2; ++c) {
                BuilderCell cell;
                cell.row = r;
                cell.column = c;
                if (r == 0) {
                    cell.kind = BuilderCell::Label;
                    cell.text = c == 0 ? u"x" : u"y";
                } else {
                    cell.number = 1000 * s + r + 0.5 * c;
                }
                sheet.cells.push_back(cell);
            }
        }
        book.sheets.push_back(sheet);
    }
    const std::vector<uint8_t> intact = BuildWorkbook(book);
    // The bundles' headers (the base of their positions), INDEX data and
    // ROW records, in order.
    std::vector<size_t> bundles, indexes;
    std::vector<std::vector<size_t>> rows(2);
    for (size_t at = 0; at + 4 <= intact.size(); at += 4 + Get16(intact, at + 2)) {
        const uint32_t type = Get16(intact, at);
        if (type == 0x008F) bundles.push_back(at);
        if (type == 0x020B) indexes.push_back(at + 4);
        if (type == 0x0208 && !bundles.empty()) rows[bundles.size() - 1].push_back(at);
    }
    ASSERT_EQ(bundles.size(), 2u);
    ASSERT_EQ(indexes.size(), 2u);
    ASSERT_EQ(rows[0].size(), 100u);
    // The INDEX's block positions follow its 12 fixed bytes.
    auto slot = [&](size_t sheet, size_t block) { return indexes[sheet] + 12 + 4 * block; };
    ASSERT_EQ(Get32(intact, slot(0, 0)) + bundles[0], rows[0][0]);
    const size_t blocks = 4;

    const Loaded reference = Load(intact, "S0", false);
    ASSERT_EQ(reference.code, 0) << Dump();
    ASSERT_EQ(reference.waves.size(), 2u);
    ASSERT_EQ(reference.waves.at("x").size(), 99u);
    EXPECT_EQ(reference.waves.at("x").front(), 1);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"every block names the next sheet's first block",
         [&](auto& b) {
             for (size_t k = 0; k < blocks; ++k) Put32(b, slot(0, k), uint32_t(rows[1][0] - bundles[0]));
         }},
        {"the first block names the bundle's own start", [&](auto& b) { Put32(b, slot(0, 0), 0); }},
        {"the blocks are named the wrong way round",
         [&](auto& b) {
             const uint32_t first = Get32(b, slot(0, 0)), last = Get32(b, slot(0, blocks - 1));
             Put32(b, slot(0, 0), last);
             Put32(b, slot(0, blocks - 1), first);
         }},
        {"the first ROW record's cell offset leads into a record",
         [&](auto& b) {
             const size_t field = rows[0][0] + 4 + 10;
             b.at(field) = uint8_t(b.at(field) + 3);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = intact;
        c.damage(damaged);
        const Loaded got = Load(damaged, "S0", false);
        if (got.code != 0) continue;
        EXPECT_TRUE(SameWaves(got, reference)) << c.what << " answers 0 with other waves\n"
                                               << Describe(got) << "\nintact " << Describe(reference);
    }
}

}  // namespace
}  // namespace tabrin::test
