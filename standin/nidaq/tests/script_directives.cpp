// The script directives for the simulated driver: what each one sets up or
// checks, and the usage line that stops a script at a malformed one.
#include <nidaq_driver.h>
#include <standin/host.h>
#include <standin/nidaq.h>
#include <standin/win32.h>

#include "script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace nidaq = standin::nidaq;

// Runs small scripts against the simulated driver and checks their effect by calling driver
// routines directly, reading the call log, or looking at the bytes stored with the host. Run
// builds a fresh runner each time. Creating a runner empties the driver, but what its script sets
// up outlives it, so a test can call the driver once Run returns. Tests that mix their own driver
// calls with directives keep one runner instead, since a second would wipe the boards and the log.
class DaqDirectives : public ::testing::Test {
protected:
    void SetUp() override { standin::TheHost().Reset(); }
    void TearDown() override {
        standin::TheHost().Reset();
        nidaq::Reset();
    }

    // Runs the script; its output and what it reported as failing.
    bool Run(const std::string& text) {
        out_.str("");
        standin::ScriptRunner runner({}, out_);
        return runner.RunTextCapturingFailure(text, "script", &errors_);
    }
    std::string Output() const { return out_.str(); }
    const std::string& Errors() const { return errors_; }

private:
    std::ostringstream out_;
    std::string errors_;
};

TEST_F(DaqDirectives, SetUpBoardsVersionFaultsAndCodes) {
    // Set before the runner exists and not named in the script, so board 9 must be gone by the
    // check below.
    nidaq::SetBoard(9, 1);  // a script starts with a driver without boards
    // Some lines undo earlier ones: none takes the board out of slot 3 again, and status 0 ends
    // the fault on ordinal 8. The fault on ordinal 2 stays, and Init_Board answers with it further
    // down.
    ASSERT_TRUE(Run("@daq-board 1 204\n"
                    "@daq-board 16 -1\n"
                    "@daq-board 3 25\n"
                    "@daq-board 3 none\n"
                    "@daq-info 1 15280 0x1234\n"
                    "@daq-version 0x050F\n"
                    "@daq-fault 8 -10240\n"
                    "@daq-fault 8 0\n"
                    "@daq-fault 2 -10003\n"
                    "@daq-codes 1 4 7 -8\n"
                    "@daq-conversion-checks 1 1\n"
                    "@daq-generator 1 0 2 7\n"
                    "@daq-check-step 3\n"))
        << Errors();
    EXPECT_TRUE(nidaq::HasBoard(1));
    EXPECT_TRUE(nidaq::HasBoard(16));
    EXPECT_FALSE(nidaq::HasBoard(3));
    EXPECT_FALSE(nidaq::HasBoard(9));
    uint32_t value = 0;
    EXPECT_EQ(Get_DAQ_Device_Info(1, 15280, &value), 0);
    EXPECT_EQ(value, 0x1234u);
    // Slot 16 was given type -1, which comes back sign-extended: all 32 bits set, not 0x0000FFFF.
    EXPECT_EQ(Get_DAQ_Device_Info(16, 15300, &value), 0);
    EXPECT_EQ(value, 0xFFFFFFFFu);
    EXPECT_EQ(Get_Driver_Version(&value), 0);
    EXPECT_EQ(value, 0x050Fu);
    int16_t type = 0, reading = 0;
    EXPECT_EQ(Init_Board(1, &type), -10003);
    std::vector<int16_t> readings;
    // The two codes repeat in a cycle, so three reads give 7, -8, 7. The next in turn is -8, which
    // the conversion below delivers.
    for (int i = 0; i < 3; ++i) {
        Read_Channel(1, 4, 1, &reading);
        readings.push_back(reading);
    }
    EXPECT_EQ(readings, (std::vector<int16_t>{7, -8, 7}));
    // One check answers "not done" before the reading arrives.
    int16_t done = 1;
    ASSERT_EQ(Arm_Conversion(1, 4, 1), 0);
    EXPECT_EQ(Check_Conversion(1, &done, &reading), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Check_Conversion(1, &done, &reading), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(reading, -8);
    // The generator and the clock step: a sample every 1 ms, 3 ms per check.
    std::vector<int16_t> samples(4, -1);
    const uint32_t start = standin::win32::ClockMilliseconds();
    ASSERT_EQ(DAQ_Start(1, 5, 1, samples.data(), 4, 4, 1), 0);
    int16_t stopped = 0;
    uint32_t retrieved = 0;
    ASSERT_EQ(DAQ_Check(1, &stopped, &retrieved), 0);
    EXPECT_EQ(standin::win32::ClockMilliseconds() - start, 3u);
    EXPECT_EQ(samples, (std::vector<int16_t>{7, 9, 11, -1}));
}

TEST_F(DaqDirectives, ShowClearAndCheckTheLog) {
    std::ostringstream out;
    standin::ScriptRunner runner({}, out);  // a new runner empties the driver
    EXPECT_TRUE(nidaq::Log().empty());
    ASSERT_TRUE(runner.RunText("@daq-board 2 204\n", "script"));
    int16_t type;
    // Made between two scripts of one runner, so both calls are in the log when the next script
    // looks. Slot 5 has no board, hence -10401.
    Init_Board(2, &type);
    Init_Board(5, &type);
    // The searched text may be just the start of a call, so "Init_Board(3" covers every status.
    // After the clear the second @daq-log prints nothing, which leaves only the first one's two
    // lines in the output.
    ASSERT_TRUE(runner.RunText("@daq-log\n"
                               "@expect-daq-call \"Init_Board(5) -> -10401\"\n"
                               "@expect-no-daq-call \"Init_Board(3\"\n"
                               "@daq-clear-log\n"
                               "@expect-no-daq-call \"Init_Board(\"\n"
                               "@daq-log\n",
                               "script"));
    EXPECT_EQ(out.str(), "| Init_Board(2) -> 0\n| Init_Board(5) -> -10401\n");
    EXPECT_TRUE(nidaq::Log().empty());
    // Puts one call back into the emptied log, so that the check has something to refuse.
    Init_Board(2, &type);
    std::string failure;
    EXPECT_FALSE(runner.RunTextCapturingFailure("@expect-no-daq-call \"Init_Board(2\"\n", "script", &failure));
    EXPECT_NE(failure.find("the driver log has the call \"Init_Board(2) -> 0\""), std::string::npos) << failure;
}

TEST_F(DaqDirectives, TheLogSaysHowManyCallsItNoLongerKeeps) {
    std::ostringstream out;
    standin::ScriptRunner runner({}, out);
    ASSERT_TRUE(runner.RunText("@daq-board 2 204\n", "script"));
    int16_t type;
    // The <= makes one call more than the limit, so the log has to drop something; the later call
    // on slot 5 must still be kept.
    for (size_t i = 0; i <= standin::kCallLogLimit; ++i) Init_Board(2, &type);
    Init_Board(5, &type);
    ASSERT_TRUE(runner.RunText("@daq-log\n"
                               "@expect-daq-call \"Init_Board(5) -> -10401\"\n",
                               "script"));
    const std::string text = out.str();
    const std::string dropped = "| (" + std::to_string(nidaq::LogDropped()) + " earlier calls not kept)\n";
    EXPECT_GT(nidaq::LogDropped(), 0u);
    // 21 is the length of one printed entry: 2 for the bar and space, 13 for Init_Board(2), 5 for
    // the arrow and status, 1 for the newline. The note on dropped calls comes before the oldest
    // kept entry.
    EXPECT_EQ(text.substr(0, dropped.size() + 21), dropped + "| Init_Board(2) -> 0\n");
    EXPECT_EQ(size_t(std::count(text.begin(), text.end(), '\n')), nidaq::Log().size() + 1);
    EXPECT_TRUE(text.ends_with("| Init_Board(2) -> 0\n| Init_Board(5) -> -10401\n"));
}

TEST_F(DaqDirectives, StoreAConfigurationOfTheAcquisitionPlugin) {
    // The doubled backslash leaves \r as two characters in the script; the directive turns them
    // into one carriage return.
    ASSERT_TRUE(Run("@daq-configuration Current \"fAcqor_BoardReset(1)\\rfAcqor_Mode(0)\" 204\n"
                    "@daq-configuration Other \"\"\n"))
        << Errors();
    const std::vector<uint8_t>& block = standin::TheHost().Preferences()["acqor"];
    // A record is 62 bytes of fixed fields, then the text and a NUL. The first text has 20 + 1 +
    // 14 = 35 characters, so its record takes 98 bytes and the empty one 63. Stopping at a wrong
    // size keeps the iterators below inside the block.
    ASSERT_EQ(block.size(), size_t(63 + 35 + 63));
    const std::string first(block.begin(), block.begin() + 98);
    // The length counts the whole record, as decimal text padded with NULs. The explicit 8 is
    // needed because a plain literal would end at its first NUL.
    EXPECT_EQ(first.substr(0, 8), std::string("98\0\0\0\0\0\0", 8));
    EXPECT_EQ(first.substr(8, 5), std::string("1.20\0", 5));
    EXPECT_EQ(first.substr(13, 8), std::string("Current\0", 8));
    EXPECT_EQ(first.substr(45, 17), std::string("BoardID=0000204\0\0", 17));
    EXPECT_EQ(first.substr(62), std::string("fAcqor_BoardReset(1)\rfAcqor_Mode(0)\0", 36));
    EXPECT_EQ(std::string(block.begin() + 98, block.begin() + 101), std::string("63\0", 3));
}

TEST_F(DaqDirectives, ListTheStoredConfigurations) {
    std::ostringstream out;
    standin::ScriptRunner runner({}, out);
    ASSERT_TRUE(runner.RunText("@daq-configuration Current \"fAcqor_BoardReset(1)\\rfAcqor_Mode(0)\" 204\n"
                               "@daq-configuration Other \"\"\n"
                               "@daq-configurations\n",
                               "script"));
    // Carriage returns are listed as semicolons, a configuration without lines loses its colon,
    // and a missing board ID reads as seven zeros.
    EXPECT_EQ(out.str(), "| Current (BoardID=0000204): fAcqor_BoardReset(1);fAcqor_Mode(0)\n| Other (BoardID=0000000)\n");
    // A damaged length ends the list.
    std::vector<uint8_t>& block = standin::TheHost().Preferences()["acqor"];
    // Turns the second record's length from 63 into 93 while only 63 bytes are left; the first
    // record must still be listed.
    block[98] = '9';
    out.str("");
    ASSERT_TRUE(runner.RunText("@daq-configurations\n", "script"));
    EXPECT_EQ(out.str(), "| Current (BoardID=0000204): fAcqor_BoardReset(1);fAcqor_Mode(0)\n");
}

TEST_F(DaqDirectives, AMalformedOneStopsTheScriptWithItsUsage) {
    struct Case {
        const char* line;
        // The expected message, not always a usage line: a well-formed directive for an empty slot
        // is told so. The form is checked first, so "@daq-info 1 15300 -1" gets the usage although
        // slot 1 is empty too.
        const char* usage;
    } cases[] = {
        {"@daq-board 17 204", "usage: @daq-board SLOT TYPE|none"},
        {"@daq-board 0 204", "usage: @daq-board SLOT TYPE|none"},
        {"@daq-board 1 40000", "usage: @daq-board SLOT TYPE|none"},
        {"@daq-board 1", "usage: @daq-board SLOT TYPE|none"},
        {"@daq-board one 5", "usage: @daq-board SLOT TYPE|none"},
        {"@daq-info 1 15300", "usage: @daq-info SLOT ITEM VALUE"},
        {"@daq-info 1 15300 -1", "usage: @daq-info SLOT ITEM VALUE"},
        {"@daq-info 1 15300 5", "no board in slot 1"},
        {"@daq-version", "usage: @daq-version VERSION"},
        {"@daq-version 1.5", "usage: @daq-version VERSION"},
        {"@daq-fault 16", "usage: @daq-fault ORDINAL STATUS (0 ends the fault)"},
        {"@daq-fault 0 -10401", "usage: @daq-fault ORDINAL STATUS (0 ends the fault)"},
        {"@daq-fault 16 -40000", "usage: @daq-fault ORDINAL STATUS (0 ends the fault)"},
        {"@daq-codes 1 0", "usage: @daq-codes SLOT CHANNEL CODE..."},
        {"@daq-codes 1 -1 5", "usage: @daq-codes SLOT CHANNEL CODE..."},
        {"@daq-codes 1 0 x", "usage: @daq-codes SLOT CHANNEL CODE..."},
        {"@daq-codes 1 0 5", "no board in slot 1"},
        {"@daq-conversion-checks 1", "usage: @daq-conversion-checks SLOT CHECKS"},
        {"@daq-conversion-checks 1 -1", "usage: @daq-conversion-checks SLOT CHECKS"},
        {"@daq-conversion-checks 1 2", "no board in slot 1"},
        {"@daq-generator 1 100", "usage: @daq-generator SLOT PER-CHANNEL PER-SCAN [OFFSET]"},
        {"@daq-generator 1 a 1", "usage: @daq-generator SLOT PER-CHANNEL PER-SCAN [OFFSET]"},
        {"@daq-generator 1 100 1", "no board in slot 1"},
        {"@daq-check-step", "usage: @daq-check-step MILLISECONDS"},
        {"@daq-check-step -1", "usage: @daq-check-step MILLISECONDS"},
        {"@daq-log now", "usage: @daq-log"},
        {"@daq-clear-log all", "usage: @daq-clear-log"},
        {"@expect-daq-call", "usage: @expect-daq-call \"ROUTINE(ARGUMENTS) -> STATUS\""},
        {"@expect-daq-call \"Init_Board(1) -> 0\"", "the driver log has no call \"Init_Board(1) -> 0\""},
        {"@expect-no-daq-call", "usage: @expect-no-daq-call \"ROUTINE(ARGUMENTS...\""},
        {"@daq-configuration Current", "usage: @daq-configuration NAME \"LINE\\rLINE...\" [BOARD-ID]"},
        {"@daq-configuration \"\" \"x\"", "usage: @daq-configuration NAME \"LINE\\rLINE...\" [BOARD-ID]"},
        {"@daq-configuration Current \"x\" 10000000", "usage: @daq-configuration NAME \"LINE\\rLINE...\" [BOARD-ID]"},
    };
    for (const Case& c : cases) {
        // The second line would be echoed behind "> " if the script went on after the malformed
        // one.
        EXPECT_FALSE(Run(std::string(c.line) + "\nPrint 1\n")) << c.line;
        EXPECT_NE(Errors().find(std::string("script:1: ") + c.usage), std::string::npos) << c.line << "\n" << Errors();
        EXPECT_EQ(Output().find("> Print 1"), std::string::npos) << c.line;
    }
}

}  // namespace
