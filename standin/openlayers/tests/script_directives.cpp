// The runner's directives for the simulated imaging libraries: what each one
// sets, the log they show, and the usage line a malformed one stops with.
#include "script.h"

#include <olfg32.h>
#include <olimg32.h>
#include <standin/openlayers.h>

#include <gtest/gtest.h>

#include <sstream>

namespace ol = standin::openlayers;

namespace {

class OpenLayersDirectives : public ::testing::Test {
protected:
    void SetUp() override { standin::TheHost().Reset(); }
    void TearDown() override {
        standin::TheHost().Reset();
        ol::Reset();
    }

    // Each call makes a new runner, which resets the libraries first: nothing carries over from an
    // earlier Run, but what this script sets remains for the checks after it. "t" is the script's
    // name in error messages.
    bool Run(const std::string& text) {
        out_.str("");
        standin::ScriptRunner runner({}, out_);
        return runner.RunText(text, "t");
    }
    std::string Output() const { return out_.str(); }

private:
    std::ostringstream out_;
};

TEST_F(OpenLayersDirectives, SetTheDevicesFramesQueriesAndFaults) {
    ol::SetDeviceCount(2);
    ASSERT_TRUE(Run("@ol-devices 0\n"));
    EXPECT_EQ(ol::DeviceCount(), 0);

    // The four directives share one script because a second Run would reset what the first had
    // set.
    ASSERT_TRUE(Run("@ol-alias 0 Board7\n@ol-frame 32 16 10\n@ol-query 100 521 1\n@ol-fault 101 0x10000008 1\n"));
    EXPECT_EQ(ol::DeviceCount(), 1);  // each runner starts from a reset
    EXPECT_EQ(ol::QueryAnswer(100, 521), 1u);
    OlDeviceId device = 0;
    OlFrameId frame = 0;
    // Opening by the new name shows that the alias directive reached device 0.
    ASSERT_EQ(OlImgOpenDevice("Board7", &device), 0u);
    ASSERT_EQ(OLFG32_AllocateFrame(device, 1, 0xFFFF, &frame), 0u);
    OlFrameInfo info{};
    ASSERT_EQ(OLFG32_FrameInfo(device, frame, &info), 0u);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.significantBits, 10);
    // The fault was given a count of 1, so it meets the first acquire only.
    EXPECT_EQ(OLFG32_Acquire(device, frame), 0x10000008u);
    EXPECT_EQ(OLFG32_Acquire(device, frame), 0u);
}

TEST_F(OpenLayersDirectives, TheLogIsListedClearedAndChecked) {
    std::ostringstream out;
    // A runner starts the libraries afresh: the calls come after it is made.
    standin::ScriptRunner runner({}, out);
    uint32_t count = 0;
    OlImgGetDeviceCount(&count);
    // One runner serves the whole test: its later RunText calls still see the call logged above,
    // which a new runner would have cleared.
    EXPECT_TRUE(runner.RunText("@ol-log\n@expect-ol-call \"OlImgGetDeviceCount() -> 0\"\n", "t"));
    EXPECT_EQ(out.str(), "| OlImgGetDeviceCount() -> 0\n");
    testing::internal::CaptureStderr();
    // A failed expectation makes RunText return false and writes its message to stderr, which is
    // captured here so that it can be checked.
    EXPECT_FALSE(runner.RunText("@expect-ol-call \"OlImgOpenDevice(\\\"SimOL0\\\") -> 0\"\n", "t"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the imaging libraries' log has no call"),
              std::string::npos);
    // The beginning of a call is enough for this directive, so it rules out the routine whatever
    // its arguments. When it fails, as below, the message quotes the whole logged call.
    EXPECT_TRUE(runner.RunText("@expect-no-ol-call \"OlImgOpenDevice(\"\n", "t"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runner.RunText("@expect-no-ol-call \"OlImgGetDeviceCount(\"\n", "t"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "the imaging libraries' log has the call \"OlImgGetDeviceCount() -> 0\""),
              std::string::npos);
    EXPECT_TRUE(runner.RunText("@ol-clear-log\n", "t"));
    EXPECT_TRUE(ol::Log().empty());
}

TEST_F(OpenLayersDirectives, AMalformedDirectiveStopsTheScriptWithItsUsage) {
    // The lines break different rules: a number out of range (3 devices, alias index 2, width 0,
    // 17 bits, a fault count of 0), a missing or surplus word, text in place of a number, and an
    // ordinal that takes no queries. Status 0x00000008 is refused where 0x10000008 is accepted.
    const char* lines[] = {
        "@ol-devices 3",
        "@ol-devices",
        "@ol-alias 2 X",
        "@ol-frame 0 48 8",
        "@ol-frame 64 48 17",
        "@ol-frame 64 48",
        "@ol-query 101 512 1",
        "@ol-query 100 x 1",
        "@ol-fault 101 0x00000008",
        "@ol-fault 101 0x10000008 0",
        "@ol-log extra",
    };
    for (const char* line : lines) {
        testing::internal::CaptureStderr();
        // The second line would set the device count to 0. The count of 1 checked below is the one
        // the runner's reset gives, so it shows that this line was not reached.
        EXPECT_FALSE(Run(std::string(line) + "\n@ol-devices 0\n")) << line;
        std::string error = testing::internal::GetCapturedStderr();
        // The message begins with the script's name and the number of the line, here the first.
        EXPECT_NE(error.find("t:1: usage: @ol-"), std::string::npos) << line << ": " << error;
        // The script stopped at the line: the next one did not run.
        EXPECT_EQ(ol::DeviceCount(), 1) << line;
    }
}

}  // namespace
