// A group whose samples were all read is loaded, with result 0, when the
// tree says nothing of where they end: a tree cut inside the next group's
// record, or a root that counts its groups wrongly. Where the next group's
// record is whole, its sample offset still tells whether the group's traces
// took their samples.
#include "record_sweep.h"

#include <file_bytes.h>

#include <script.h>

#include <chart_files.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Damage {
    const char* label;
    int group;  // the group loaded
    std::function<void(std::vector<uint8_t>&)> apply;
};

// The first byte of the record of a field site of the tree.
size_t SiteOf(const std::vector<uint8_t>& bytes, const std::string& record, const std::string& instance,
              const char* field) {
    for (const record_sweep::FieldSite& site : record_sweep::TreeSites(bytes, kChartTreeLevels))
        if (site.record == record && site.instance == instance && std::string(site.field.name) == field)
            return site.at;
    ADD_FAILURE() << record << " " << instance << " " << field << " not found";
    return bytes.size();
}

// Loads the group from the folder's tree: every wave made with its points
// as text (NaN, which the data file's gaps give, compares so);
// the reason in `failure` when the load did not answer 0.
std::map<std::string, std::vector<std::string>> Load(const std::string& folder, int group, std::string* failure) {
    standin::TheHost().Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::map<std::string, std::vector<std::string>> waves;
    if (runner.RunTextCapturingFailure("@map-drive X " + folder + "\n@load tavrin\nTavrin/G=" +
                                           std::to_string(group) + " \"X:run1.tree\"\n@expect-result 0\n",
                                       "cut", failure)) {
        for (const auto& wave : runner.host().RootFolder().Waves())
            for (double v : wave->Values()) waves[wave->Name()].push_back(std::to_string(v));
    } else {
        *failure += out.str();
    }
    standin::TheHost().Reset();
    standin::win32::UnmapDrives();
    return waves;
}

TEST(TavrinCutTree, AGroupReadWholeLoadsWhenTheTreeDoesNotTellWhereItsSamplesEnd) {
    const std::string source = std::string(ORVIK_SOURCE_DIR) + "/loaders/chart/tests/fixtures/TreeLE/";
    const Damage damages[] = {
        {"the tree cut inside group 3's record", 2,
         [](std::vector<uint8_t>& b) { b.resize(SiteOf(b, "chart group", "3", chart_group_fields::kSampleOffset.name) + 2); }},
        {"the tree cut after group 3's first bytes", 2,
         [](std::vector<uint8_t>& b) { b.resize(SiteOf(b, "chart group", "3", chart_group_fields::kSampleOffset.name) - 8); }},
        {"a root counting -1 groups", 1,
         [](std::vector<uint8_t>& b) {
             const size_t at = SiteOf(b, "chart root", "", kTreeChildCount.name);
             for (size_t i = 0; i < 4; ++i) b[at + i] = 0xFF;
         }},
        {"a root counting 1 group", 1,
         [](std::vector<uint8_t>& b) {
             const size_t at = SiteOf(b, "chart root", "", kTreeChildCount.name);
             b[at] = 1;
             b[at + 1] = b[at + 2] = b[at + 3] = 0;
         }},
    };
    for (const Damage& damage : damages) {
        loaders_test::ScratchFolder folder("tavrin_cut_tree");
        fs::copy_file(source + "run1.grp", folder / "run1.grp");
        std::vector<uint8_t> bytes = loaders_test::ReadAll(source + "run1.tree");
        damage.apply(bytes);
        loaders_test::WriteAll(folder / "run1.tree", bytes);

        std::string failure;
        const auto whole = Load(source, damage.group, &failure);
        ASSERT_FALSE(whole.empty()) << failure;
        EXPECT_EQ(Load(folder.path(), damage.group, &failure), whole) << damage.label << "\n" << failure;
    }
}

}  // namespace
