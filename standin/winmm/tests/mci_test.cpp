// Media control command strings: recorded in order and answered from the
// script; an unscripted command finds no device, an empty one is refused,
// and each error has a text.
#include <standin/winmm.h>

#include <gtest/gtest.h>

namespace {

using standin::winmm::AnswerMciCommand;
using standin::winmm::MciCalls;

class MciTest : public ::testing::Test {
protected:
    void SetUp() override { standin::winmm::ResetMci(); }
    void TearDown() override { standin::winmm::ResetMci(); }
};

TEST_F(MciTest, CommandsAreAnsweredFromTheScriptInOrderAndRecorded) {
    AnswerMciCommand({0, "stopped"});
    AnswerMciCommand({MCIERR_FILE_NOT_FOUND, ""});
    char answer[32] = "junk";
    EXPECT_EQ(mciSendStringA("status cd mode", answer, sizeof answer, nullptr), 0u);
    EXPECT_STREQ(answer, "stopped");
    EXPECT_EQ(mciSendStringA("play D:\\tone.wav", nullptr, 0, nullptr), MCIERR_FILE_NOT_FOUND);
    // Nothing left in the script: no such device here.
    EXPECT_EQ(mciSendStringA("open cdaudio", answer, sizeof answer, nullptr), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_STREQ(answer, "");

    auto calls = MciCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].command, "status cd mode");
    EXPECT_EQ(calls[0].returnLength, 32u);
    EXPECT_EQ(calls[0].returned, "stopped");
    EXPECT_TRUE(calls[0].scripted);
    EXPECT_EQ(calls[1].command, "play D:\\tone.wav");
    EXPECT_EQ(calls[1].error, MCIERR_FILE_NOT_FOUND);
    EXPECT_FALSE(calls[2].scripted);
    EXPECT_EQ(calls[2].error, MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciTest, EmptyCommandsAndShortBuffersFailWithoutTakingAnAnswerTheWrongWay) {
    AnswerMciCommand({0, "a long answer"});
    EXPECT_EQ(mciSendStringA("", nullptr, 0, nullptr), MCIERR_MISSING_COMMAND_STRING);
    EXPECT_EQ(mciSendStringA(nullptr, nullptr, 0, nullptr), MCIERR_MISSING_COMMAND_STRING);
    // The queued answer is still there for a real command; it does not fit.
    char small[4] = "xyz";
    EXPECT_EQ(mciSendStringA("info cd product", small, sizeof small, nullptr), MCIERR_PARAM_OVERFLOW);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(MciCalls().size(), 3u);
}

TEST_F(MciTest, ErrorTextsAreGivenForKnownCodesAndCutToTheBuffer) {
    struct Case {
        MCIERROR error;
        UINT length;
        BOOL ok;
        const char* text;
    };
    const Case cases[] = {
        {MCIERR_INVALID_DEVICE_NAME, 100, TRUE, "No media device of that name is open or installed."},
        {MCIERR_FILE_NOT_FOUND, 100, TRUE, "The media file was not found."},
        {MCIERR_FILE_NOT_FOUND, 9, TRUE, "The medi"},
        {12345, 100, FALSE, ""},
    };
    for (const Case& c : cases) {
        char text[100] = "junk";
        EXPECT_EQ(mciGetErrorStringA(c.error, text, c.length), c.ok) << c.error;
        EXPECT_STREQ(text, c.text) << c.error;
    }
    EXPECT_FALSE(mciGetErrorStringA(MCIERR_HARDWARE, nullptr, 10));
}

}  // namespace
