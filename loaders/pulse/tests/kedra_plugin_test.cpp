// The Kedra plug-in as the host sees it.
#include <gtest/gtest.h>

#include <orvik/resource_formats.h>
#include <standin/host.h>

namespace {

class KedraPlugin : public ::testing::Test {
protected:
    void SetUp() override { standin::TheHost().Reset(); }
    void TearDown() override { standin::TheHost().Reset(); }
    standin::Plugin& Load() { return standin::TheHost().Load("kedra", ORVIK_PLUGIN_DIR); }
};

TEST_F(KedraPlugin, ListsTheOperationKedraAndStartsOnAnyHost) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.operations.size(), 1u);
    EXPECT_EQ(p.operations[0].name, "Kedra");
    EXPECT_EQ(p.operations[0].category, 0x0030);
    EXPECT_TRUE(p.errorTexts.empty());
    EXPECT_EQ(p.startupResult, 0);
    EXPECT_TRUE(p.HasEntry());
}

}  // namespace
