// The plug-in as the host sees it: its resources, its start-up gate and
// its answers to messages.
#include "rastin_errors.h"

#include <plugin_test.h>

#include <gtest/gtest.h>

#include <orvik/host_record.h>
#include <standin/host.h>

namespace rastin::test {
namespace {

// Passes the plug-in's name to the shared base once, so each test below can call Load() without
// naming it.
class RastinPlugin : public loaders_test::PluginTest {
protected:
    RastinPlugin() : PluginTest("rastin") {}
};

TEST_F(RastinPlugin, ResourcesNameTheOperationsAndTheErrorTexts) {
    standin::Plugin& p = Load();
    // Must be an ASSERT: a shorter list ends the test here, before the indexing below could read
    // past its end.
    ASSERT_EQ(p.operations.size(), 2u);
    EXPECT_EQ(p.operations[0].name, "ReadTiff");
    EXPECT_EQ(p.operations[1].name, "ReadSunRaster");
    EXPECT_EQ(p.operations[0].category, 0x0030);
    ASSERT_EQ(p.errorTexts.size(), 17u);
    auto& host = standin::TheHost();
    struct Case {
        int32_t code;
        const char* text;
    };
    // A sample of six of the 17 texts. They are looked up by code, so the order of the rows does
    // not matter.
    const Case cases[] = {
        {kBadCommandSyntax, "Bad command syntax"},
        {kRequiresNewerHost, "Requires newer ORVIK"},
        {kUnsupportedTiffEntry, "Unsupported TIFF entry"},
        {kMissingHeaderData, "Missing or bad header data"},
        {kReadPastEnd, "Tried to read past the end of the file."},
        {kNotSunRaster, "This is not a SUN Raster file."},
    };
    for (const Case& c : cases) EXPECT_EQ(host.ErrorText(&p, c.code), c.text);
}

TEST_F(RastinPlugin, MenuItemsInformationAndSingleItemList) {
    standin::Plugin& p = Load();
    auto find = [&](const char* type, int id) { return Resource(p, type, id); };
    auto items = orvik::ReadMenuItemList(find("QMI1", 1100));
    // The dereferences that follow need a value, so an unreadable list has to stop the test here.
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].hostMenuID, 50);
    EXPECT_EQ((*items)[0].text, "Read TIFF Image File...");
    EXPECT_EQ((*items)[1].text, "Read SUN Raster Image File...");
    auto info = orvik::ReadPluginInfo(find("QelI", 1100));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (std::vector<uint16_t>{4, 0, 0, 1, 0}));
    EXPECT_EQ(orvik::ReadStringList(find("STR#", 1101)),
              (std::vector<std::string>{"-1", "No Menu Item"}));
}

TEST_F(RastinPlugin, StartUpOnAHostOlderThan300GivesRequiresNewerHost) {
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
    };
    // The cases sit on both sides of the limit: 2.9.9 is still refused although its lower parts
    // are high, and 3.0.0 is the first accepted.
    for (Case c : {Case{2, 4, 0, kRequiresNewerHost}, Case{2, 5, 0, kRequiresNewerHost},
                   Case{2, 9, 9, kRequiresNewerHost}, Case{3, 0, 0, 0}, Case{3, 1, 3, 0}}) {
        standin::TheHost().Reset();
        // The version has to be set before Load(), because startupResult is read straight
        // afterwards with no further message sent.
        standin::TheHost().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = Load();
        EXPECT_EQ(p.startupResult, c.result) << c.major << "." << c.minor << "." << c.third;
        // Checked for the refused versions too: a failed start-up still leaves the plug-in with
        // its entry.
        EXPECT_TRUE(p.HasEntry());
    }
}

TEST_F(RastinPlugin, UnknownOperationIndexIsBadCommandSyntaxAndModeFlagsAreCleared) {
    standin::Plugin& p = Load();
    auto& host = standin::TheHost();
    // Two operations exist, at indexes 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(host.Send(p, MessageRunOperation, {0, 2}), kBadCommandSyntax);
    EXPECT_EQ(p.ModeFlags(), 0);
    // The refused run must not spoil later messages, so an idle still answers 0.
    EXPECT_EQ(host.Send(p, MessageIdle), 0);
}

}  // namespace
}  // namespace rastin::test
