// libsonel.so as the host loads it: start-up, resources, message dispatch.
#include <plugin_test.h>

#include <orvik/resource_formats.h>
#include <standin/host.h>

#include <gtest/gtest.h>

#include <span>

namespace {

class SonelPlugin : public loaders_test::PluginTest {
protected:
    SonelPlugin() : PluginTest("sonel") {}
};

// The three numbers are compared in order, the major one first: 3.2.0 is accepted although its
// last number is below the 3 of 3.1.3, while 3.1.2 and 2.5.0 are refused with 10005.
TEST_F(SonelPlugin, StartsOnHost313AndRefusesOlderHosts) {
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
    } cases[] = {{3, 1, 3, 0}, {3, 2, 0, 0}, {3, 1, 2, 10005}, {2, 5, 0, 10005}};
    for (const Case& c : cases) {
        standin::TheHost().Reset();
        // The version has to be set before Load, because the plug-in decides at start-up whether
        // it accepts the host.
        standin::TheHost().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = Load();
        EXPECT_EQ(p.startupResult, c.result) << c.major << c.minor << c.third;
        if (c.result != 0) {
            EXPECT_EQ(standin::TheHost().ErrorText(&p, c.result), "Sonel requires Orvik Pro 3.13 or later.");
        }
    }
}

TEST_F(SonelPlugin, CarriesItsOperationsErrorTextsAndMenuItems) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.operations.size(), 2u);
    EXPECT_EQ(p.operations[0].name, "Sonel");
    EXPECT_EQ(p.operations[1].name, "Sonelsave");
    EXPECT_EQ(p.operations[0].category, 0x0030);
    const std::vector<std::string> errors = {
        "This does not appear to be a WAV sound file.",
        "Could not find sound data in the file.",
        "Expected name of WAV sound file.",
        "Expected base name for new waves.",
        "Sonel requires Orvik Pro 3.13 or later.",
        "Expected /B=8 or /B=16.",
        "Can append only to 8-bit or 16-bit PCM sound files.",
        "Can not append stereo sound to mono sound file, or vice versa.",
        "Appending requires the 'data' chunk to be last in the file. Loading and saving the file with "
        "Orvik will fix it.",
    };
    // The order matters as much as the wording: codes count from 10001, so the fifth text belongs
    // to 10005, the code of a refused host. A text inserted in the middle would shift the meaning
    // of all the codes after it.
    EXPECT_EQ(p.errorTexts, errors);

    auto items = orvik::ReadMenuItemList(Resource(p, "QMI1", 1100));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].hostMenuID, 50);
    EXPECT_EQ((*items)[0].text, "Load WAV Sound File...");
    EXPECT_EQ((*items)[1].hostMenuID, 51);
    EXPECT_EQ((*items)[1].text, "Save WAV Sound File...");
    EXPECT_EQ(orvik::ReadStringList(Resource(p, "STR#", 1101)),
              (std::vector<std::string>{"-1", "---", "Sonel Help"}));
    EXPECT_EQ(orvik::ReadPluginInfo(Resource(p, "QelI", 1100)), (std::vector<uint16_t>{4, 0, 0, 0, 0}));
    // Resource 1100 is the dialog that the save dialog tests drive.
    EXPECT_FALSE(Resource(p, RT_DIALOG, 1100).empty());
    EXPECT_FALSE(Resource(p, RT_VERSION, 1).empty());
}

// Both messages ask for something the plug-in does not have and get 2003. The mode flags are read
// after each one, since a refused request must not leave them set either.
TEST_F(SonelPlugin, UnknownOperationsAndMenusAreNotServedAndModeFlagsEndAtZero) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.startupResult, 0);
    EXPECT_EQ(standin::TheHost().Send(p, 3, {0, 7}), 2003);
    EXPECT_EQ(p.ModeFlags(), 0);
    EXPECT_EQ(standin::TheHost().Send(p, 10, {99, 1}), 2003);
    EXPECT_EQ(p.ModeFlags(), 0);
    EXPECT_EQ(standin::TheHost().Send(p, 2), 0);
}

}  // namespace
