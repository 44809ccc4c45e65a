// Marvo's records swept: every level-4 matrix header's fields
// (mat4_format.h), and of a level-5 file the header, every data element's
// tag, and in each matrix element the tags of its sub-elements, its class
// and its dimensions (mat5_format.h); a compressed element's own tag only.
// Level-4 files through Marvo's reader (/D=0), level-5 ones through the
// MAT-file libraries.
#include "record_sites.h"
#include "record_sweep.h"

#include <mat4_format.h>
#include <mat5_format.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using record_sweep::AddSiteAt;
using record_sweep::AddSites;
using record_sweep::FieldSite;
using record_sweep::LoadOutcome;
using record_sweep::ReadU16;
using record_sweep::ReadU32;

// Level 4: header, name, data, header, ... The byte order is the one in
// which the first header's type is a level-4 type.
std::vector<FieldSite> Mat4Sites(const std::string&, const std::vector<uint8_t>& bytes) {
    std::vector<FieldSite> sites;
    const bool big = ReadU32(bytes, 0, false) > 4052;
    size_t at = 0;
    for (int index = 1; at + marvo::kMat4HeaderSize <= bytes.size(); ++index) {
        AddSites(sites, "matrix header", std::to_string(index), marvo::mat4_fields::kHeader, at,
                 marvo::kMat4HeaderSize, big, bytes.size());
        const int32_t type = int32_t(ReadU32(bytes, at, big));
        const uint64_t rows = ReadU32(bytes, at + 4, big), columns = ReadU32(bytes, at + 8, big);
        const uint64_t imaginary = ReadU32(bytes, at + 12, big), name = ReadU32(bytes, at + 16, big);
        static const uint64_t kElementBytes[] = {8, 4, 4, 2, 2, 1};
        const int32_t precision = (type / 10) % 10;
        if (precision < 0 || precision > 5) break;
        at += marvo::kMat4HeaderSize + name + rows * columns * kElementBytes[precision] * (imaginary ? 2 : 1);
    }
    return sites;
}

// The elements inside a matrix element's contents [from, end).
void Mat5MatrixSites(std::vector<FieldSite>& sites, const std::vector<uint8_t>& bytes, size_t from, size_t end,
                     bool big, const std::string& instance) {
    using namespace marvo;
    size_t at = from;
    for (int part = 1; at + kMat5TagSize <= end; ++part) {
        const uint32_t word = ReadU32(bytes, at, big);
        const std::string record = "matrix sub-element " + std::to_string(part);
        uint32_t type, size;
        size_t data;
        if (word >> 16 != 0) {
            // The small form: the type and the count in one word, the data
            // in the next four bytes.
            const size_t typeAt = big ? at + 2 : at, sizeAt = big ? at : at + 2;
            AddSiteAt(sites, record, instance, mat5_fields::kSmallDataType, typeAt, big, bytes.size());
            AddSiteAt(sites, record, instance, mat5_fields::kSmallByteCount, sizeAt, big, bytes.size());
            type = ReadU16(bytes, typeAt, big);
            size = ReadU16(bytes, sizeAt, big);
            data = at + 4;
            at += 8;
        } else {
            AddSites(sites, record, instance, mat5_fields::kTag, at, kMat5TagSize, big, bytes.size());
            type = word;
            size = ReadU32(bytes, at + 4, big);
            data = at + kMat5TagSize;
            at = data + (uint64_t(size) + 7) / 8 * 8;
        }
        // The array flags: the class is the low byte of their first word.
        if (part == 1 && type == kMiUInt32)
            AddSiteAt(sites, "array flags", instance, mat5_fields::kArrayClass, big ? data + 3 : data, big, bytes.size());
        if (part == 2 && type == kMiInt32)
            for (uint32_t d = 0; d + 4 <= size; d += 4)
                AddSiteAt(sites, "dimensions", instance, mat5_fields::kDimension, data + d, big, bytes.size());
    }
}

std::vector<FieldSite> Mat5Sites(const std::string&, const std::vector<uint8_t>& bytes) {
    using namespace marvo;
    std::vector<FieldSite> sites;
    if (bytes.size() < kMat5HeaderSize) return sites;
    const bool big = bytes[126] == 'M';
    AddSites(sites, "file header", "", mat5_fields::kHeader, 0, kMat5HeaderSize, big, bytes.size());
    size_t at = kMat5HeaderSize;
    for (int index = 1; at + kMat5TagSize <= bytes.size(); ++index) {
        const std::string instance = std::to_string(index);
        AddSites(sites, "data element", instance, mat5_fields::kTag, at, kMat5TagSize, big, bytes.size());
        const uint32_t type = ReadU32(bytes, at, big), size = ReadU32(bytes, at + 4, big);
        const size_t data = at + kMat5TagSize;
        if (type == kMiMatrix) Mat5MatrixSites(sites, bytes, data, std::min<size_t>(data + size, bytes.size()), big,
                                               instance);
        at = data + (uint64_t(size) + 7) / 8 * 8;
    }
    return sites;
}

// The matrices a wave may come of: its name itself, or without the column,
// row or layer number Marvo adds (of one digit or more: "i161" is i16's
// column 1).
std::vector<std::string> MatrixOf(const std::string& wave) {
    std::vector<std::string> names = {wave};
    std::string name = wave;
    while (!name.empty() && std::isdigit(uint8_t(name.back()))) {
        name.pop_back();
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// A line of the load that starts with `start` names a matrix of every
// missing wave.
bool EachMissingMatrixHas(const LoadOutcome& whole, const LoadOutcome& damaged, const std::string& start,
                          const std::string& after) {
    for (const std::string& wave : whole.waves) {
        if (damaged.waves.count(wave)) continue;
        bool found = false;
        for (const std::string& matrix : MatrixOf(wave))
            for (const std::string& l : damaged.history) found = found || l.rfind(start + matrix + after, 0) == 0;
        if (!found) return false;
    }
    return true;
}

record_sweep::Loader Marvo() {
    return {
        .plugin = "marvo",
        .page = "loaders/matrix/README.md",
        .loadedLine =
            std::regex(R"(^(?:Data length: \d+, (?:waves|text wave): |Created wave )(.+?)(?:, data length: .*)?$)"),
        .wholePartLine = std::regex("^$^"),
        .exceptions =
            {
                {"arrays of a class the libraries do not know, are skipped with a note (`Skipping NAME, "
                 "unsupported data type (structure data)`, `... (unknown type of data)`); the arrays after them "
                 "load.",
                 [](const FieldSite&, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     return EachMissingMatrixHas(whole, damaged, "Skipping ", ", unsupported data type");
                 }},
                {"An empty text array is skipped with \"Skipping empty string matrix NAME\".",
                 [](const FieldSite&, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     return EachMissingMatrixHas(whole, damaged, "Skipping empty string matrix ", "");
                 }},
                {"fewer than 20 bytes after the last matrix are ignored without a note",
                 [](const FieldSite& site, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     // A level-4 file cut inside a later matrix's header.
                     return site.record == "file end" && site.instance.rfind("inside matrix header ", 0) == 0 &&
                            site.instance != "inside matrix header 1" &&
                            damaged.waves.size() < whole.waves.size();
                 }},
                {"Loading stops at the first matrix that fails; what was made before stays and is counted.",
                 [](const FieldSite&, uint64_t, const LoadOutcome&, const LoadOutcome& damaged) {
                     return damaged.result != 0;
                 }},
            },
        .partsOf = MatrixOf,
        .check = nullptr,
    };
}

struct MarvoFile {
    const char* file;
    const char* flags;
};

class MarvoRecords : public ::testing::TestWithParam<MarvoFile> {};

TEST_P(MarvoRecords, EveryFieldOfEveryElement) {
    const std::string file = GetParam().file;
    const bool level4 = file.substr(file.rfind('/') + 1).rfind("m4-", 0) == 0;
    record_sweep::Sweep sweep(Marvo());
    sweep.Run(record_sweep::OneFile(file, std::string("Marvo/O") + GetParam().flags, level4 ? Mat4Sites : Mat5Sites));
}

// Files of scipy (level 5) and of make_level4.py (level 4).
INSTANTIATE_TEST_SUITE_P(
    Files, MarvoRecords,
    ::testing::Values(MarvoFile{"loaders/matrix/tests/fixtures/m4-double.mat", "/D=0"},
                      MarvoFile{"loaders/matrix/tests/fixtures/m4-kinds.mat", "/D=0"},
                      MarvoFile{"loaders/matrix/tests/fixtures/m4-double-be.mat", "/D=0"},
                      MarvoFile{"loaders/matrix/tests/fixtures/m5-kinds.mat", ""},
                      MarvoFile{"loaders/matrix/tests/fixtures/m5-complex.mat", ""},
                      MarvoFile{"loaders/matrix/tests/fixtures/m5-cube.mat", "/M=2"},
                      MarvoFile{"loaders/matrix/tests/fixtures/m5-text.mat", "/S=3"},
                      MarvoFile{"loaders/matrix/tests/fixtures/m5-kinds-z.mat", ""}));

}  // namespace

namespace record_sites {
std::vector<FieldSite> Mat4Sites(const std::string& file, const std::vector<uint8_t>& bytes) { return ::Mat4Sites(file, bytes); }
std::vector<FieldSite> Mat5Sites(const std::string& file, const std::vector<uint8_t>& bytes) { return ::Mat5Sites(file, bytes); }
}  // namespace record_sites
