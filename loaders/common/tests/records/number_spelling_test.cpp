// A number that is NaN or an infinity in a loader's history line reads as
// the host writes it ("NaN", "Inf", "-Inf"), as the host's own lines and
// the values the variables then hold show it, not as the C library's
// "nan" or "-nan": a recording time and an autozero value that a file
// holds as NaN.
#include "record_sweep.h"

#include <file_bytes.h>
#include <script_text.h>

#include <script.h>

#include <chart_files.h>
#include <pulse_records.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A value stored in the tree's byte order: big-endian in a tree that
// begins "Tree", little-endian in one that begins "eerT".
template <typename T>
void Store(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(&bytes[at], &value, sizeof value);
    if (std::memcmp(bytes.data(), "Tree", 4) == 0) std::reverse(bytes.begin() + at, bytes.begin() + at + sizeof value);
}

// The first byte of the record holding a field site of the tree.
size_t RecordOf(const std::vector<uint8_t>& bytes, std::span<const TreeLevelFields> levels, const std::string& record,
                const std::string& instance, const RecordField& field) {
    for (const record_sweep::FieldSite& site : record_sweep::TreeSites(bytes, levels))
        if (site.record == record && site.instance == instance && std::string(site.field.name) == field.name)
            return site.at - field.offset;
    ADD_FAILURE() << record << " " << instance << " " << field.name << " not found";
    return 0;
}

struct Case {
    const char* plugin;
    const char* fixtures;  // the folder of the files, under the source tree
    std::vector<const char*> files;
    const char* changed;  // the file whose bytes change
    std::function<void(std::vector<uint8_t>&)> change;
    std::string command;
    std::vector<std::string> lines;  // history lines expected
};

TEST(NumberSpelling, NaNInALoadersHistoryLineReadsAsTheHostWritesIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"tavrin", "loaders/chart/tests/fixtures/TreeLE/", {"run1.tree", "run1.grp"}, "run1.tree",
         [nan](std::vector<uint8_t>& b) {
             // Group 1's time, and the autozero value of the trace that
             // holds 0.5 (V-cmd).
             Store<double>(b, RecordOf(b, kChartTreeLevels, "chart group", "1", chart_group_fields::kPointsPerTrace) + 1092,
                           nan);
             std::vector<uint8_t> half(4);
             Store<float>(half, 0, 0.5f);
             if (std::memcmp(b.data(), "Tree", 4) == 0) std::reverse(half.begin(), half.end());
             for (int i = 1; i <= 17; ++i) {
                 const size_t at = RecordOf(b, kChartTreeLevels, "chart trace", "1," + std::to_string(i),
                                            chart_trace_fields::kActive) + 80;
                 if (std::equal(half.begin(), half.end(), b.begin() + at)) Store<float>(b, at, float(nan));
             }
         },
         "Tavrin \"X:run1.tree\"",
         {"New Variable vmkXChartTime = NaN", "Wave XC_Vcmd loaded from \"V-cmd\", AutoZero: NaN"}},
        {"kedra", "loaders/pulse/tests/fixtures/eerT/data/", {"exp1.dat", "exp1.pgf", "exp1.pul"}, "exp1.pul",
         [nan](std::vector<uint8_t>& b) {
             // The recording root's start time.
             Store<double>(b, kTreeLevelSize.offset + 4 * std::size(kRecordingTreeLevels) + 430, -nan);
         },
         "Kedra/A=1/B=1/C=1 \"X:exp1.dat\"", {"New Variable vmkPulseTime = NaN"}},
    };
    for (const Case& c : cases) {
        loaders_test::ScratchFolder folder("number_spelling");
        const std::string source = std::string(ORVIK_SOURCE_DIR) + "/" + c.fixtures;
        for (const char* leaf : c.files) fs::copy_file(source + leaf, folder / leaf);
        std::vector<uint8_t> bytes = loaders_test::ReadAll(source + c.changed);
        c.change(bytes);
        loaders_test::WriteAll(folder / c.changed, bytes);

        standin::TheHost().Reset();
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        std::string script = "@map-drive X " + folder.path() + "\n@load " + c.plugin + "\n" + c.command +
                             "\n@expect-result 0\n";
        for (const std::string& line : c.lines) script += "@expect-history " + loaders_test::ScriptLiteral(line) + "\n";
        std::string failure;
        const bool held = runner.RunTextCapturingFailure(script, "nan", &failure);
        std::string history;
        for (const std::string& line : runner.host().HistoryLines()) history += line + "\n";
        EXPECT_TRUE(held) << c.plugin << "\n" << failure << "history:\n" << history;
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
    }
}

}  // namespace
