// Tavrin's records swept: every field of the chart tree's group and trace
// records that Tavrin reads (its field tables in chart_files.h), the tree's
// record sizes and every child count, in the recording of each tree and
// sample byte order, group 1 loaded with every trace and the graph.
#include "record_sweep.h"

#include <chart_files.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using record_sweep::FieldSite;
using record_sweep::LoadOutcome;

record_sweep::Loader Tavrin() {
    return {
        .plugin = "tavrin",
        .page = "loaders/chart/README.md",
        .loadedLine = std::regex(R"(^Wave (\S+) loaded from ")"),
        .wholePartLine = std::regex(
            R"(^(Cannot read X-Chart|X-Chart Tree ends before|X-Chart Data ends before|X-Chart Data does not hold))"),
        .exceptions =
            {
                // A trace the tree marks inactive is not asked for.
                {"One command loads one group: a float32 wave per active trace",
                 [](const FieldSite& site, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     size_t missing = 0;
                     for (const std::string& wave : whole.waves) missing += damaged.waves.count(wave) ? 0 : 1;
                     return std::string(site.field.name) == chart_trace_fields::kActive.name && missing == 1;
                 }},
            },
        .partsOf = nullptr,
        .check = nullptr,
    };
}

// The load reads group 1 and its traces.
bool ReadByTheTavrinLoad(const FieldSite& site) {
    if (site.record == "chart group") return site.instance == "1";
    if (site.record == "chart trace") return site.instance.rfind("1,", 0) == 0;
    return true;
}

void SweepRecording(const std::string& variant) {
    const std::string folder = "loaders/chart/tests/fixtures/" + variant + "/";
    record_sweep::Sweep sweep(Tavrin());
    sweep.Run({.name = variant,
               .files = {folder + "run1.tree", folder + "run1.grp"},
               .command = "Tavrin/P/H/L/A \"X:run1.tree\"",
               .locate =
                   [](const std::string& file, const std::vector<uint8_t>& bytes) {
                       if (file.ends_with(".tree")) return record_sweep::TreeSites(bytes, kChartTreeLevels);
                       return std::vector<FieldSite>{};
                   },
               .inSample = ReadByTheTavrinLoad});
}

TEST(TavrinRecords, BigEndianTreeAndSamples) { SweepRecording("TreeBE"); }
TEST(TavrinRecords, LittleEndianTreeAndSamples) { SweepRecording("eerTLE"); }

}  // namespace
