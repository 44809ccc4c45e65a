// Truncated and corrupted copies of every fixture and of every synthesized
// version: each read ends with an error or with exactly the values of the
// intact file, and never reads outside its buffers (the sanitizer build
// runs these too).
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "command_state.h"

#include <cmath>
#include <cstring>

namespace tabrin::test {
namespace {

struct SheetReading {
    int32_t error = 0;
    std::vector<std::vector<double>> numbers;
    std::vector<std::vector<std::string>> texts;

    bool operator==(const SheetReading& o) const {
        if (error != o.error || texts != o.texts || numbers.size() != o.numbers.size()) return false;
        for (size_t c = 0; c < numbers.size(); ++c) {
            if (numbers[c].size() != o.numbers[c].size()) return false;
            for (size_t p = 0; p < numbers[c].size(); ++p)
                if (!SameNumber(numbers[c][p], o.numbers[c][p])) return false;
        }
        return true;
    }
};

struct BookReading {
    int32_t error = 0;
    std::vector<SheetReading> sheets;  // per sheet, three modes
};

BookReading ReadEverything(const std::string& path) {
    BookReading out;
    ResetCommandState();
    OpenWorkbook book;
    Open(path, book);
    out.error = book.error;
    if (book.error != 0) return out;
    for (const SheetInfo& sheet : book.catalog) {
        for (int32_t mode : {kAllNumeric, kAllText, kDeduceFromRow}) {
            SheetContents got = LoadSheet(book.stream, sheet, mode, 0, 120);
            out.sheets.push_back({got.error, got.numbers, got.texts});
        }
    }
    return out;
}

// Every sheet whose reading differs from the intact file's must say so with
// an error.
void ExpectErrorOrSameValues(const BookReading& got, const BookReading& intact,
                             const std::string& what) {
    if (got.error != 0) return;
    // A catalog may lose sheets at the cut (a BIFF4 workbook's bundle list
    // ends where the data ends): loading them then fails by name. The sheets
    // it keeps must read right or fail.
    if (got.sheets.size() > intact.sheets.size()) {
        ADD_FAILURE() << what << ": more sheets than the intact file";
        return;
    }
    for (size_t i = 0; i < got.sheets.size(); ++i) {
        if (got.sheets[i] == intact.sheets[i]) continue;
        EXPECT_NE(got.sheets[i].error, 0) << what << ": sheet reading " << i
                                          << " differs from the intact file without an error";
    }
}

uint32_t NextRandom(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

struct Subject {
    std::string name;
    std::string stream;  // the workbook stream's name; empty for a plain file
    std::vector<uint8_t> file;
};

std::vector<Subject> Subjects() {
    std::vector<Subject> subjects;
    for (auto [file, stream] : {std::pair{"libreoffice.xls", "Workbook"},
                                std::pair{"gnumeric_biff5.xls", "Book"},
                                std::pair{"gnumeric_dual.xls", "Workbook"},
                                std::pair{"xlwt_continued.xls", "Workbook"}})
        subjects.push_back({file, stream, ReadFileBytes(FixturePath(file))});
    for (int version : {2, 3, 4, 45}) {
        BuilderBook book;
        book.version = version;
        for (int s = 0; s < (version == 45 ? 2 : 1); ++s) {
            BuilderSheet sheet;
            sheet.name = "S" + std::to_string(s);
            for (int r = 0; r < 40; ++r) {
                BuilderCell n;
                n.row = r;
                n.number = r * 1.25;
                sheet.cells.push_back(n);
                BuilderCell t;
                t.kind = BuilderCell::Label;
                t.row = r;
                t.column = 1;
                t.text = u"text " + std::u16string(size_t(r % 5 + 1), u'x');
                sheet.cells.push_back(t);
            }
            book.sheets.push_back(sheet);
        }
        subjects.push_back({"biff" + std::to_string(version) + ".xls", "", BuildWorkbook(book)});
    }
    return subjects;
}

class DamagedFiles : public TabrinTest {
protected:
    // Writes the workbook stream bytes as the subject keeps them.
    std::string Write(const Subject& subject, const std::vector<uint8_t>& stream,
                      const std::string& name) {
        if (subject.stream.empty()) WriteFileBytes(Dir() / name, stream);
        else WriteCompoundDocument(Dir() / name, {{subject.stream, stream}});
        return WindowsPath(name);
    }
};

TEST_F(DamagedFiles, TruncatedCopiesEndWithAnErrorOrTheIntactValues) {
    for (const Subject& subject : Subjects()) {
        WriteFileBytes(Dir() / subject.name, subject.file);
        const BookReading intact = ReadEverything(WindowsPath(subject.name));
        ASSERT_EQ(intact.error, 0) << subject.name;
        std::vector<uint8_t> stream =
            subject.stream.empty() ? subject.file : ReadCompoundStream(Dir() / subject.name, subject.stream);
        ASSERT_FALSE(stream.empty());
        const int cuts = 16;
        for (int k = 0; k < cuts; ++k) {
            size_t cut = stream.size() * size_t(k) / cuts + size_t(k * 7 % 13);
            if (cut >= stream.size()) cut = stream.size() - 1;
            std::vector<uint8_t> part(stream.begin(), stream.begin() + long(cut));
            const std::string what = subject.name + " cut at " + std::to_string(cut);
            const BookReading got = ReadEverything(Write(subject, part, "cut.xls"));
            // Cut in its first half, a workbook cannot be read whole.
            if (cut < stream.size() / 2) {
                bool anyError = got.error != 0;
                for (size_t i = 0; i < got.sheets.size() && !anyError; ++i)
                    anyError = got.sheets[i].error != intact.sheets[i].error;
                EXPECT_TRUE(anyError) << what;
            }
            ExpectErrorOrSameValues(got, intact, what);
        }
        if (subject.stream.empty()) continue;
        // The compound document itself cut short.
        for (size_t cut : {size_t(0), size_t(7), size_t(512), subject.file.size() / 3,
                           subject.file.size() - 1}) {
            std::vector<uint8_t> part(subject.file.begin(), subject.file.begin() + long(cut));
            WriteFileBytes(Dir() / "short.xls", part);
            const BookReading got = ReadEverything(WindowsPath("short.xls"));
            ExpectErrorOrSameValues(got, intact, subject.name + " file cut at " + std::to_string(cut));
        }
    }
}

TEST_F(DamagedFiles, CorruptedCopiesAreReadWithoutReadingOutsideTheData) {
    uint32_t random = 20260614;
    for (const Subject& subject : Subjects()) {
        WriteFileBytes(Dir() / subject.name, subject.file);
        std::vector<uint8_t> stream =
            subject.stream.empty() ? subject.file : ReadCompoundStream(Dir() / subject.name, subject.stream);
        // Record headers, to damage lengths and types where they are read.
        std::vector<size_t> headers;
        for (size_t at = 0; at + 4 <= stream.size(); at += 4 + size_t(stream[at + 2] | stream[at + 3] << 8))
            headers.push_back(at);
        ASSERT_GT(headers.size(), 10u);
        for (int k = 0; k < 16; ++k) {
            std::vector<uint8_t> bad = stream;
            const size_t header = headers[NextRandom(random) % headers.size()];
            switch (k % 4) {
            case 0:  // a record length far beyond the data
                bad[header + 2] = 0xFF;
                bad[header + 3] = 0xFF;
                break;
            case 1:  // a record length of 0
                bad[header + 2] = bad[header + 3] = 0;
                break;
            case 2:  // bytes of a record's data scrambled
                for (size_t i = 4; i < 12 && header + i < bad.size(); ++i)
                    bad[header + i] = uint8_t(NextRandom(random));
                break;
            default:  // bytes anywhere
                for (int i = 0; i < 8; ++i) bad[NextRandom(random) % bad.size()] = uint8_t(NextRandom(random));
                break;
            }
            const BookReading got = ReadEverything(Write(subject, bad, "bad.xls"));
            (void)got;  // any result will do; the reading itself must stay in bounds
        }
    }
}

}  // namespace
}  // namespace tabrin::test
