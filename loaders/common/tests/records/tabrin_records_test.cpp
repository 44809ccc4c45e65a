// Tabrin's records swept: every record's header, and the fields of each
// record type Tabrin reads in each BIFF version (the table of
// biff_constants.h), in a BIFF2 worksheet and in BIFF5 and BIFF8 workbooks,
// whose records lie in the workbook stream of a compound document (found
// here through the document's sector tables).
#include "record_sites.h"
#include "record_sweep.h"

#include <biff_constants.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using record_sweep::AddSiteAt;
using record_sweep::FieldSite;
using record_sweep::LinesWith;
using record_sweep::LoadOutcome;
using record_sweep::ReadU16;
using record_sweep::ReadU32;

// Where each byte of a stream lies in the file.
using StreamMap = std::vector<size_t>;

// The workbook stream of a compound document: its sectors through the
// allocation table (or the short-stream table for a stream below the
// cutoff); empty when the document is not one.
StreamMap WorkbookStream(const std::vector<uint8_t>& b) {
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (b.size() < 512 || std::memcmp(b.data(), kSignature, 8) != 0) return {};
    const size_t sector = size_t(1) << ReadU16(b, 30, false), shortSector = size_t(1) << ReadU16(b, 32, false);
    const uint32_t fatSectors = ReadU32(b, 44, false), directoryStart = ReadU32(b, 48, false);
    const uint32_t cutoff = ReadU32(b, 56, false), shortFatStart = ReadU32(b, 60, false);
    auto at = [&](uint32_t n) { return (size_t(n) + 1) * sector; };
    std::vector<uint32_t> fat;
    for (uint32_t i = 0; i < fatSectors && i < 109; ++i) {
        const size_t s = at(ReadU32(b, 76 + 4 * i, false));
        for (size_t k = 0; k < sector / 4 && s + 4 * k + 4 <= b.size(); ++k) fat.push_back(ReadU32(b, s + 4 * k, false));
    }
    auto chain = [&](uint32_t first, const std::vector<uint32_t>& table) {
        std::vector<uint32_t> out;
        for (uint32_t n = first; n < table.size() && out.size() <= table.size(); n = table[n]) out.push_back(n);
        return out;
    };
    // The directory, for the root (the short stream's container) and the
    // workbook.
    uint32_t rootStart = 0, start = 0, size = 0;
    bool found = false;
    for (uint32_t s : chain(directoryStart, fat))
        for (size_t e = at(s); e + 128 <= at(s) + sector && e + 128 <= b.size(); e += 128) {
            std::string name;
            // The name's length counts its terminator.
            for (size_t k = 0; k + 2 < ReadU16(b, e + 64, false) && k < 64; k += 2) name += char(b[e + k]);
            if (b[e + 66] == 5) rootStart = ReadU32(b, e + 116, false);
            if (name == "Workbook" || name == "Book") {
                start = ReadU32(b, e + 116, false);
                size = ReadU32(b, e + 120, false);
                found = true;
            }
        }
    if (!found) return {};
    StreamMap map;
    if (size >= cutoff) {
        for (uint32_t s : chain(start, fat))
            for (size_t k = 0; k < sector && map.size() < size; ++k) map.push_back(at(s) + k);
        return map;
    }
    std::vector<uint32_t> shortFat;
    for (uint32_t s : chain(shortFatStart, fat))
        for (size_t k = 0; k < sector / 4; ++k) shortFat.push_back(ReadU32(b, at(s) + 4 * k, false));
    StreamMap container;
    for (uint32_t s : chain(rootStart, fat))
        for (size_t k = 0; k < sector; ++k) container.push_back(at(s) + k);
    for (uint32_t s : chain(start, shortFat))
        for (size_t k = 0; k < shortSector && map.size() < size; ++k)
            if (s * shortSector + k < container.size()) map.push_back(container[s * shortSector + k]);
    return map;
}

// The BIFF version of a stream from its first BOF record.
uint16_t VersionBit(const std::vector<uint8_t>& stream) {
    const uint16_t type = ReadU16(stream, 0, false);
    if (type == 0x0009) return tabrin::kBiff2;
    if (type == 0x0209) return tabrin::kBiff3;
    if (type == 0x0409) return tabrin::kBiff4;
    return ReadU16(stream, 4, false) == tabrin::kBofVersion8 ? tabrin::kBiff8 : tabrin::kBiff5;
}

std::vector<FieldSite> BiffSites(const std::string&, const std::vector<uint8_t>& bytes) {
    StreamMap map = WorkbookStream(bytes);
    if (map.empty())
        for (size_t k = 0; k < bytes.size(); ++k) map.push_back(k);
    std::vector<uint8_t> stream;
    for (size_t k : map) stream.push_back(bytes[k]);
    const uint16_t version = VersionBit(stream);
    std::vector<FieldSite> sites;
    // A field is damaged where it lies in the file, when its bytes lie
    // together there.
    auto add = [&](const std::string& record, const std::string& instance, std::span<const RecordField> fields,
                   size_t start, size_t size) {
        for (const RecordField& field : fields) {
            const size_t from = start + field.offset, width = FieldWidth(field.type);
            if (field.offset + width > size || from + width > map.size()) continue;
            if (map[from + width - 1] != map[from] + width - 1) continue;
            AddSiteAt(sites, record, instance, field, map[from], false, bytes.size());
        }
    };
    size_t at = 0;
    for (int index = 1; at + 4 <= stream.size(); ++index) {
        const uint16_t type = ReadU16(stream, at, false), length = ReadU16(stream, at + 2, false);
        char name[24];
        std::snprintf(name, sizeof name, "record 0x%04X", type);
        add(name, std::to_string(index), tabrin::biff_fields::kHeader, at, 4);
        for (const tabrin::BiffRecordFields& known : tabrin::kBiffRecordFields)
            if (known.type == type && (known.versions & version) != 0) add(name, std::to_string(index), known.fields,
                                                                           at + 4, length);
        at += 4 + size_t(length);
    }
    return sites;
}

// The waves of the damaged load that the whole file did not give carry
// default names (a column that lost its name keeps the one of its letters,
// or NoName, or the repair of an empty name), or names the history gives
// for a conflict ("Name conflict making Time, name changed to B_Time").
bool NewWavesHaveDefaultNames(const LoadOutcome& whole, const LoadOutcome& damaged) {
    static const std::regex kDefault(R"(^(Column[A-Z]+|NoName\d+|X_)$)");
    for (const std::string& wave : damaged.waves)
        if (!whole.waves.count(wave) && !std::regex_match(wave, kDefault) &&
            !LinesWith(damaged, ", name changed to " + wave))
            return false;
    return true;
}

record_sweep::Loader Tabrin() {
    return {
        .plugin = "tabrin",
        .page = "loaders/spreadsheet/README.md",
        .loadedLine = std::regex(R"(^(\S+) loaded, (numeric|numeric date/time|text) wave, \d+ points$)"),
        .wholePartLine = std::regex("^$^"),
        .exceptions =
            {
                // Cells of the names row that moved or lost their text, or
                // whose names now meet.
                {"a column without a cell in the names row keeps its default name, and one whose cell there holds "
                 "an empty text is named `NoName`",
                 [](const FieldSite&, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     return damaged.waves.size() >= whole.waves.size() && NewWavesHaveDefaultNames(whole, damaged);
                 }},
                // Cells that the damage takes from a column: it is too short
                // and is named.
                {"or `NAME not loaded, has less than K points`",
                 [](const FieldSite&, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     return damaged.waves.size() + LinesWith(damaged, " not loaded, has less than ") >=
                                whole.waves.size() &&
                            NewWavesHaveDefaultNames(whole, damaged);
                 }},
            },
        .partsOf = nullptr,
        .check = nullptr,
    };
}

struct Workbook {
    const char* file;
    const char* flags;
};

class TabrinRecords : public ::testing::TestWithParam<Workbook> {};

TEST_P(TabrinRecords, EveryFieldOfEveryRecord) {
    record_sweep::Sweep sweep(Tabrin());
    sweep.Run(record_sweep::OneFile(GetParam().file, std::string("Tabrin/O") + GetParam().flags, BiffSites));
}

// A BIFF2 worksheet (make_biff2_demo.py), BIFF8 workbooks of Gnumeric and
// python3-xlwt (strings continued over CONTINUE records) and a BIFF5
// workbook of Gnumeric.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, TabrinRecords,
    ::testing::Values(Workbook{"loaders/spreadsheet/tests/fixtures/biff2_demo.xls", "/W=1/C=\"2N1T\""},
                      Workbook{"examples/data/tabrin_demo.xls", "/W=1/C=\"2N1T\""},
                      Workbook{"loaders/spreadsheet/tests/fixtures/unicode_gnumeric_biff5.xls", "/C=\"T\""},
                      Workbook{"loaders/spreadsheet/tests/fixtures/xlwt_continued.xls", "/C=\"T\""}));

}  // namespace

namespace record_sites {
std::vector<FieldSite> BiffSites(const std::string& file, const std::vector<uint8_t>& bytes) { return ::BiffSites(file, bytes); }
}  // namespace record_sites
