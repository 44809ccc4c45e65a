// The Tavrin plug-in as the host sees it.
#include <gtest/gtest.h>

#include <orvik/resource_formats.h>
#include <standin/host.h>

namespace {

class TavrinPlugin : public ::testing::Test {
protected:
    void SetUp() override { standin::TheHost().Reset(); }
    void TearDown() override { standin::TheHost().Reset(); }
    standin::Plugin& Load() { return standin::TheHost().Load("tavrin", ORVIK_PLUGIN_DIR); }
};

TEST_F(TavrinPlugin, ListsTheOperationTavrinAndStartsOnAnyHost) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.operations.size(), 1u);
    EXPECT_EQ(p.operations[0].name, "Tavrin");
    EXPECT_EQ(p.operations[0].category, 0x0030);
    EXPECT_TRUE(p.errorTexts.empty());
    EXPECT_EQ(p.startupResult, 0);
    EXPECT_TRUE(p.HasEntry());
}

}  // namespace
