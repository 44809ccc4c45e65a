// The built plug-in as the host loads it: its resources, its start-up, one
// grab through the board libraries, and the demo script through the host
// stand-in's script runner.
#include "fotrel_errors.h"

#include <gtest/gtest.h>

#include <orvik/resource_formats.h>
#include <standin/host.h>
#include <standin/openlayers.h>
#include <standin/waves.h>
#include <standin/win32.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fotrel::test {
namespace {

class FotrelLibrary : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    static void Fresh() {
        standin::TheHost().Reset();
        standin::openlayers::Reset();
    }
    static std::span<const uint8_t> Resource(const standin::Plugin& p, const char* type, int id) {
        HRSRC found = FindResourceA(p.module, MAKEINTRESOURCEA(id), type);
        if (found == nullptr) return {};
        HGLOBAL data = LoadResource(p.module, found);
        return {static_cast<const uint8_t*>(LockResource(data)), size_t(SizeofResource(p.module, found))};
    }
};

TEST_F(FotrelLibrary, ResourcesNameTheOperationsTheWindowAndTheErrorTexts) {
    standin::Plugin& p = standin::TheHost().Load("fotrel", ORVIK_PLUGIN_DIR);
    ASSERT_EQ(p.operations.size(), 2u);
    EXPECT_EQ(p.operations[0].name, "Fotrel");
    EXPECT_EQ(p.operations[1].name, "Grabber");
    EXPECT_EQ(p.operations[1].category, 0x0030);
    auto info = orvik::ReadPluginInfo(Resource(p, "QelI", 1100));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (std::vector<uint16_t>{4, 0, 0, 1, 0}));
    // The window resource: its name, then top, left, bottom, right and six
    // zeros.
    std::span<const uint8_t> wind = Resource(p, "WIND", 1100);
    ASSERT_EQ(wind.size(), 11u + 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wind.data())), "Fotrelview");
    const uint8_t* values = wind.data() + 11;
    EXPECT_EQ(values[0] | values[1] << 8, 50);
    EXPECT_EQ(values[2] | values[3] << 8, 50);
    EXPECT_EQ(values[4] | values[5] << 8, 300);
    EXPECT_EQ(values[6] | values[7] << 8, 500);
    ASSERT_EQ(p.errorTexts.size(), 18u);
    struct Case {
        int32_t code;
        const char* text;
    };
    for (Case c : {Case{kOrvikTooOld, "Orvik version is too old"}, Case{kBadCommand, "Bad command"},
                   Case{kUnsupportedFeature, "Unimplemented/unsupported feature"},
                   Case{kFilePathTooLong, "File path too long"}, Case{kBadRect, "Bad Rect"},
                   Case{kMultipleDevices, "Multiple devices are not supported"},
                   Case{kNoSuchFilter, "No such filter"}})
        EXPECT_EQ(standin::TheHost().ErrorText(&p, c.code), c.text);
}

TEST_F(FotrelLibrary, TheLoadedPlugInGrabsThroughTheBoardLibraries) {
    standin::Host& host = standin::TheHost();
    standin::Plugin& p = host.Load("fotrel", ORVIK_PLUGIN_DIR);
    EXPECT_EQ(p.startupResult, 0);
    EXPECT_EQ(p.ModeFlags(), 7);
    ASSERT_EQ(host.Execute("Grabber GRABFRAME").code, 0);
    standin::Wave* frame = host.CurrentFolder().FindWave("M_Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->PointCount(), 64 * 48);
    EXPECT_EQ(frame->Real(64 * 47 + 63), 63 + 3 * 47);
    EXPECT_TRUE(standin::openlayers::Settings().open);
    host.Unload(p);
    EXPECT_FALSE(standin::openlayers::Settings().open);
}

TEST_F(FotrelLibrary, TheDemoScriptRunsThroughTheScriptRunner) {
    char directory[] = "/tmp/fotrel-demoXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_PLUGIN_DIR + " --snapshots " +
                          directory + " " + ORVIK_SOURCE_DIR + "/examples/fotrel_grab.orvik 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_TRUE(std::filesystem::exists(std::string(directory) + "/fotrel_grab.png")) << output;
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace fotrel::test
