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

struct ProgramOutput {
    int status = -1;
    std::string text;  // its standard output and errors
};

ProgramOutput Program(const std::string& command) {
    ProgramOutput out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
    out.status = pclose(pipe);
    return out;
}

TEST_F(FotrelLibrary, TheDemoScriptRunsThroughTheScriptRunner) {
    char directory[] = "/tmp/fotrel-demoXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    ProgramOutput run = Program(std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_PLUGIN_DIR + " --snapshots " +
                                directory + " " + ORVIK_SOURCE_DIR + "/examples/fotrel_grab.orvik");
    const std::string& output = run.text;
    EXPECT_EQ(run.status, 0) << output;
    const std::string png = std::string(directory) + "/fotrel_grab.png";
    ASSERT_TRUE(std::filesystem::exists(png)) << output;
    // Outside readers: pngcheck takes the file, and Pillow finds the first
    // frame the board drew at the client area's top-left corner, equal to
    // the camera's picture, in a client area of 300 x 300, painted
    // elsewhere with the class background (system colour 22, light grey,
    // as the window's palette holds it).
    EXPECT_EQ(Program("pngcheck -q " + png).status, 0);
    ProgramOutput pixels = Program("/usr/bin/python3 " ORVIK_SOURCE_DIR
                                   "/acquisition/grabber/tests/snapshot_frame.py " +
                                   png + " " FOTREL_FIXTURES "/pattern-64x48.gray 64 48");
    EXPECT_EQ(pixels.text, "300 300\n0\n192 192 192\n");
    EXPECT_EQ(pixels.status, 0);
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace fotrel::test
