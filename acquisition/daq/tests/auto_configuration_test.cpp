// The stored configuration "Current" replayed at idle time: the record walk,
// the lines run through the host, the alerts, and the lines refused.
#include "acqor_fixture.h"

#include "auto_configuration.h"
#include "configuration_records.h"
#include "function_dispatch.h"

namespace acqor_test {
namespace {

// Lines are separated by a carriage return, with none after the last. The reset comes first
// because the Set functions accept only the slot that was reset last and refuse others with 10055.
const std::string kCurrentCommands =
    "fAcqor_BoardReset(1)\r"
    "fAcqor_SetInputChans(1, 8, 12, 1, 1)\r"
    "fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)\r"
    "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)\r"
    "fAcqor_SetCounters(1, 0, 0, 0)";

// Builds the command list a complete replay should give: the stored lines between the two mode
// lines. "a\rb" gives Mode(1), a, b, Mode(0).
std::vector<std::string> Lines(const std::string& commands) {
    std::vector<std::string> lines = {"fAcqor_Mode(1)"};
    size_t start = 0;
    // The start may equal the size when the text is empty or ends in a carriage return. The piece
    // found then is empty and is dropped below, and the next start lies past the size, which ends
    // the loop.
    while (start <= commands.size()) {
        size_t end = commands.find('\r', start);
        if (end == std::string::npos) end = commands.size();
        if (end > start) lines.push_back(commands.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back("fAcqor_Mode(0)");
    return lines;
}

TEST(ConfigurationRecords, AreWalkedBackToBackUntilALengthDoesNotFit) {
    std::vector<uint8_t> block;
    // The two records fill 83 and 63 bytes, so the second starts at offset 83 and the block is 146
    // bytes long. The empty commands of the second make it the shortest record possible.
    for (const auto& r : {ConfigurationRecordBytes("Default", "fAcqor_BoardReset(1)", 204),
                          ConfigurationRecordBytes("Current", "", 25)})
        block.insert(block.end(), r.begin(), r.end());
    std::vector<acqor::ConfigurationRecord> records = acqor::ReadConfigurationRecords(block);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "Default");
    EXPECT_EQ(records[0].version, "1.20");
    EXPECT_EQ(records[0].boardIdentity, "BoardID=0000204");
    EXPECT_EQ(records[0].commands, "fAcqor_BoardReset(1)");
    // The fields before the commands take 8 + 5 + 32 + 17 = 62 bytes; the 20 characters of the
    // command and its zero make 83.
    EXPECT_EQ(records[0].length, 83u);
    EXPECT_EQ(records[1].offset, 83u);
    EXPECT_EQ(records[1].name, "Current");
    EXPECT_EQ(records[1].commands, "");

    // Damage to the second record's length ends the walk after the first.
    struct Damage {
        const char* length;  // written over the 8-byte field
        size_t expected;
    } damages[] = {
        {"63", 2}, {"62", 1}, {"0", 1}, {"", 1}, {"6x3", 1}, {"-63", 1}, {" 63", 1}, {"64", 1},
        {"99999999", 1},
    };
    // 63 is the one length that fits. 62 has no room for the fields and the closing zero, 64 is
    // one more than the bytes left, and a sign, a space or a letter among the digits is refused
    // rather than skipped.
    for (const Damage& d : damages) {
        std::vector<uint8_t> damaged = block;
        // The whole field is zeroed first, so that a shorter text is not followed by digits of the
        // old length. "99999999" fills all eight bytes and leaves no zero behind it.
        std::fill(damaged.begin() + 83, damaged.begin() + 91, uint8_t(0));
        std::memcpy(damaged.data() + 83, d.length, std::strlen(d.length));
        EXPECT_EQ(acqor::ReadConfigurationRecords(damaged).size(), d.expected) << d.length;
    }
    // A length field without its zero, and a block cut inside a record.
    std::vector<uint8_t> unterminated = block;
    // The digits still say 63, which would fit; the record is refused only because no zero ends
    // the field.
    std::memcpy(unterminated.data() + 83, "00000063", 8);
    EXPECT_EQ(acqor::ReadConfigurationRecords(unterminated).size(), 1u);
    // 82 is one byte short of the first record, 84 leaves a single byte of the second, and the
    // last cut takes away just the second record's closing zero. A record that is not complete is
    // not returned, and those before it are kept.
    for (size_t cut : {size_t(0), size_t(5), size_t(82), size_t(84), block.size() - 1})
        EXPECT_EQ(acqor::ReadConfigurationRecords(std::span(block).first(cut)).size(), cut < 83 ? 0u : 1u) << cut;
    // Texts without their zeros stay inside their fields.
    std::vector<uint8_t> full = ConfigurationRecordBytes("", "x");
    // Bytes 8 to 61 are the version, the name and the board identity. With no zero in any of them,
    // the reader has to stop at the field widths of 5, 32 and 17, or one text would run on into
    // the next.
    std::fill(full.begin() + 8, full.begin() + 62, uint8_t('A'));
    records = acqor::ReadConfigurationRecords(full);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].version, "AAAAA");
    EXPECT_EQ(records[0].name, std::string(32, 'A'));
    EXPECT_EQ(records[0].boardIdentity, std::string(17, 'A'));
    EXPECT_EQ(records[0].commands, "x");
}

TEST_F(AcqorTest, TheFirstIdleReplaysCurrentBetweenTheModeLines) {
    nidaq::SetBoard(1, 204);
    // Each record resets a different slot, so the commands run tell which one was chosen. The name
    // is compared with its case, and of two records named "Current" the first is taken.
    StoreConfigurations({ConfigurationRecordBytes("Default", "fAcqor_BoardReset(5)"),
                         ConfigurationRecordBytes("current", "fAcqor_BoardReset(6)"),
                         ConfigurationRecordBytes("Current", kCurrentCommands, 204),
                         ConfigurationRecordBytes("Current", "fAcqor_BoardReset(7)")});
    Start();
    // Loading by itself runs nothing; the replay waits for the first idle message.
    EXPECT_TRUE(CommandsRun().empty());
    Idle();
    EXPECT_EQ(CommandsRun(), Lines(kCurrentCommands));
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1);
    // A reset of a type 204 board sets 16 bits, so 12 shows that the stored SetInputChans line ran
    // after the reset and took effect.
    EXPECT_EQ(Number(Fn::fAcqor_AnalogInputRes, {1}), 12);
    EXPECT_EQ(acqor::AcqorMode, 0);
    EXPECT_TRUE(MessageBoxes().empty());
    // Once is enough.
    Idle();
    EXPECT_EQ(CommandsRun().size(), Lines(kCurrentCommands).size());
}

TEST_F(AcqorTest, WithoutCurrentTheFirstIdleIsSilentAndTheNextDoesNothing) {
    for (bool stored : {false, true}) {
        // The host starts fresh in each round, since the replay on loading happens once per load.
        // The records have to be stored before the idle message that looks for them.
        TheHost().Reset();
        if (stored) StoreConfigurations({ConfigurationRecordBytes("Default", "fAcqor_BoardReset(5)")});
        StartAndIdle();
        EXPECT_TRUE(CommandsRun().empty());
        EXPECT_TRUE(MessageBoxes().empty());
        size_t asked = 0;
        // The count of these requests must stay the same over the second idle, which shows that
        // the plug-in does not ask again once it has found no record.
        for (const auto& r : TheHost().RequestLog()) asked += r.code == 162;
        Idle();
        size_t askedAgain = 0;
        for (const auto& r : TheHost().RequestLog()) askedAgain += r.code == 162;
        EXPECT_EQ(askedAgain, asked);
    }
}

TEST_F(AcqorTest, AnEmptyCurrentReplaysOnlyTheModeLines) {
    StoreConfigurations({ConfigurationRecordBytes("Current", "")});
    StartAndIdle();
    EXPECT_EQ(CommandsRun(), (std::vector<std::string>{"fAcqor_Mode(1)", "fAcqor_Mode(0)"}));
}

TEST_F(AcqorTest, AfterLoadingFailuresOfTheReplayAreNeitherRecordedNorShown) {
    // Slot 3 has no board, so both lines fail. Both still appear among the commands run, because
    // the replay after loading goes on past a failing function.
    StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(3)\rfAcqor_SetInputChans(3, 4, 12, 1, 1)")});
    StartAndIdle();
    EXPECT_EQ(CommandsRun(), Lines("fAcqor_BoardReset(3)\rfAcqor_SetInputChans(3, 4, 12, 1, 1)"));
    EXPECT_TRUE(MessageBoxes().empty());
    // The package folder is not even created, so the error variables do not exist after a silent
    // failure.
    EXPECT_EQ(TheHost().RootFolder().FindChild("Packages"), nullptr);
    EXPECT_EQ(acqor::AcqorMode, 0);
}

TEST_F(AcqorTest, ResettingSlot0ReplaysWithErrorsRecordedAndStopsAtTheFirst) {
    StartAndIdle();
    // Stored after the first idle, so the replay on loading found nothing and the one below comes
    // from the reset of slot 0.
    StoreConfigurations({ConfigurationRecordBytes(
        "Current", "fAcqor_SetDemoMode(0)\rfAcqor_BoardReset(4)\rfAcqor_SetInputChans(4, 4, 12, 1, 1)")});
    EXPECT_EQ(Call(Fn::fAcqor_BoardReset, {0}).error, 0);
    Idle();
    // SetDemoMode succeeds and the reset of the empty slot 4 fails with -10401, so neither
    // SetInputChans nor the closing Mode(0) is handed to the host.
    EXPECT_EQ(CommandsRun(), (std::vector<std::string>{"fAcqor_Mode(1)", "fAcqor_SetDemoMode(0)",
                                                         "fAcqor_BoardReset(4)"}));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Tools Configuration Error");
    EXPECT_EQ(MessageBoxes()[0].text,
              "An error occurred during Acqor Tools autoconfiguration\rThe offending command was\r\r"
              "fAcqor_BoardReset(4)");
    EXPECT_EQ(AcqorError(), -10401);
    // The closing mode line did not run: the stop sets the mode back, so
    // that the functions called afterwards run.
    EXPECT_EQ(acqor::AcqorMode, 0);
    double result = 0;
    EXPECT_EQ(CallKeeping(Fn::fAcqor_SetDemoMode, {1}, 42, &result), 0);
    // The 42 put into the result beforehand is overwritten with 0, which shows that the function
    // really ran instead of being passed over in configuration mode.
    EXPECT_EQ(result, 0);
}

TEST_F(AcqorTest, ResettingSlot0WithoutCurrentAlerts) {
    StartAndIdle();
    ResetBoardIn(2);
    Call(Fn::fAcqor_BoardReset, {0});
    // The reset only arms the replay; the search for the record, and so the alert, comes with the
    // next idle message.
    EXPECT_TRUE(MessageBoxes().empty());
    Idle();
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Tools Configuration Error");
    EXPECT_EQ(MessageBoxes()[0].text, "Can't configure your board because no configuration information was found");
    EXPECT_EQ(MessageBoxes()[0].type, UINT(MB_ICONINFORMATION | MB_SETFOREGROUND));
    // The state is done even though nothing was found, so later idle messages do not repeat the
    // alert.
    EXPECT_EQ(acqor::AutoConfigurationState, acqor::kAutoConfigurationDone);
    Idle();
    EXPECT_EQ(MessageBoxes().size(), 1u);
}

TEST_F(AcqorTest, AnErrorLeftFromBeforeANewExperimentDoesNotStopItsReplay) {
    nidaq::SetBoard(1, 204);
    StoreConfigurations({ConfigurationRecordBytes("Current", kCurrentCommands)});
    StartAndIdle();
    // Slot 9 is not the configured one, so this leaves 10055 behind as the old error the replay
    // must not take for its own.
    Call(Fn::fAcqor_NumAnalogInputChans, {9});
    ASSERT_EQ(AcqorError(), 10055);
    TheHost().NewExperiment();
    // The first replay already ran these same lines, so the record is emptied to compare the
    // second one alone.
    TheHost().Commands().handed.clear();
    Idle();
    EXPECT_EQ(CommandsRun(), Lines(kCurrentCommands));
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(acqor::AcqorMode, 0);
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1);
}

TEST_F(AcqorTest, ALineThatIsNoConfigurationCallNeverRunsAndIsNamed) {
    // In turn: another program's command, a second command behind a valid call, a valid call made
    // too long by a comment (36 + 4 + 50 = 90 characters), a function of the plug-in that does not
    // configure, and a nested call as argument.
    const std::string refused[] = {
        "KillWaves precious",
        "fAcqor_BoardReset(1); KillWaves precious",
        "fAcqor_SetInputChans(1, 8, 12, 1, 1) // " + std::string(50, 'x'),
        "fAcqor_ReadChan(1, 0, 1)",
        "fAcqor_BoardReset(fAcqor_BoardID(1))",
    };
    // Unlike a function that fails, a refused line stops the replay and shows the alert after
    // loading too.
    for (bool afterLoading : {true, false}) {
        for (const std::string& line : refused) {
            TheHost().Reset();
            nidaq::SetBoard(1, 204);
            ASSERT_EQ(TheHost().Execute("Make/N=3 precious").code, 0);
            Start();
            if (!afterLoading) {
                // This idle uses up the replay on loading while no record is stored; the reset of
                // slot 0 then arms the second kind.
                Idle();
                Call(Fn::fAcqor_BoardReset, {0});
            }
            StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_SetDemoMode(0)\r" + line +
                                                                          "\rfAcqor_BoardReset(1)")});
            Idle();
            EXPECT_EQ(CommandsRun(), (std::vector<std::string>{"fAcqor_Mode(1)", "fAcqor_SetDemoMode(0)"})) << line;
            ASSERT_EQ(MessageBoxes().size(), 1u) << line;
            EXPECT_EQ(MessageBoxes()[0].text,
                      "An error occurred during Acqor Tools autoconfiguration\rThe offending command was\r\r" + line);
            EXPECT_NE(TheHost().RootFolder().FindWave("precious"), nullptr) << line;
            // Slot 0 shows that neither the reset inside the refused line nor the one stored after
            // it ran.
            EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 0) << line;
        }
    }
}

TEST(ReplayableLines, AreOneConfigurationCallWithNumbersThatFitsTheBuffer) {
    struct Case {
        std::string line;
        bool replayable;
        bool configurationCall;  // also as many arguments as its function takes
    } cases[] = {
        {"fAcqor_Mode(1)", true, true},
        {"fAcqor_SetDemoMode(0)", true, true},
        {"fAcqor_BoardReset(12)", true, true},
        {"fAcqor_SetInputChans(1, 8, 12, 1, 1)", true, true},
        {"fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)", true, true},
        {"fAcqor_InputConfig(1, 0, 0, 20.000000)", true, true},
        {"fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)", true, true},
        {"fAcqor_OutputConfig(1, 0, 0, 10.000000)", true, true},
        {"fAcqor_SetCounters(1, 0, 0, 0)", true, true},
        {"  FACQOR_BOARDRESET ( -1.5e+2 , .5 )  ", true, false},
        {"fAcqor_SetInputChans(1, 8, 12)", true, false},
        {"fAcqor_SetCounters(1, 0, 0, 0, 0)", true, false},
        {"fAcqor_SetDemoMode()", true, false},
        {"fAcqor_Mode(1, 2)", true, false},
        {"fAcqor_CurrentSlot()", false, false},
        {"fAcqor_ListBoards(-1)", false, false},
        {"fAcqor_BoardReset", false, false},
        {"fAcqor_BoardReset(1", false, false},
        {"fAcqor_BoardReset(1,)", false, false},
        {"fAcqor_BoardReset(1)x", false, false},
        {"fAcqor_BoardReset(x)", false, false},
        {"fAcqor_BoardReset(\"1\")", false, false},
        {"fAcqor_BoardReset(1+1)", false, false},
        {"fAcqor_BoardReset(1e)", false, false},
        {"fAcqor_BoardReset(0x10)", false, false},
        {"fAcqor_BoardReset(1)\n", false, false},
        {"fAcqor_BoardReset(1);Print 1", false, false},
        {"*** Missing Device Number ***", false, false},
        {"", false, false},
        {"fAcqor_SetInputChans(1, 8, 12, 1, " + std::string(44, '1') + ")", true, true},   // 79 characters
        {"fAcqor_SetInputChans(1, 8, 12, 1, " + std::string(45, '1') + ")", false, false},  // 80
    };
    for (const Case& c : cases) {
        // This check looks at the function's name, the plain numbers in the brackets and the
        // length. Case and spaces do not matter, but an exponent without digits, a hexadecimal
        // number or a newline at the end is refused. The longest line taken has 79 characters: 34
        // up to the last argument, 44 digits and the bracket.
        EXPECT_EQ(acqor::IsReplayableLine(c.line), c.replayable) << c.line;
        // This one also counts the arguments: SetInputChans with three passes the first check but
        // not this, as it takes five.
        EXPECT_EQ(acqor::IsConfigurationCall(c.line), c.configurationCall) << c.line;
    }
}

}  // namespace
}  // namespace acqor_test
