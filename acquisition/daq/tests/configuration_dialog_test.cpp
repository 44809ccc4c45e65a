// The configuration dialogs run from the menu item with scripted user
// actions: the command text they deliver, what Do It runs and stores, and
// the save-and-load dialog.
#include "acqor_fixture.h"

#include "configuration_dialog.h"
#include "configuration_records.h"
#include "function_dispatch.h"
#include "resources/acqor_dialog_ids.h"

#include <standin/testing/scratch_drive.h>

#include <functional>
#include <memory>

namespace acqor_test {
namespace {

using win32::DialogAction;

// Runs the configuration dialogs from the host's menu and checks what they leave behind. A run
// queues the scripted actions for the main dialog, then the answers for the save-and-load dialog,
// message boxes and file choices it will open, and then chooses the menu item. Call actions copy
// control states out while a dialog is open; afterwards the tests look at the commands handed to
// the host, the command line, the clipboard and the stored preferences. Handed commands, message
// boxes and preferences outlast a run, so tests with several runs clear them or count from where
// they stood.
constexpr int16_t kMiscMenu = 8;
constexpr int32_t kConfigureItem = 3;  // after the host's own two items

// Joined with CR LF these are the text in the box, and joined with a bare CR the text that is
// delivered and stored. The builder's own tests hold the same list, so a change to the defaults
// has to reach both.
const std::vector<std::string> kDialogDefaultLines = {
    "fAcqor_BoardReset(1)",
    "fAcqor_SetInputChans(1, 8, 12, 1, 1)",
    "fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)",
    "fAcqor_InputConfig(1, 0, 0, 20.000000)",
    "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)",
    "fAcqor_OutputConfig(1, 0, 0, 10.000000)",
    "fAcqor_OutputConfig(1, 1, 0, 10.000000)",
    "fAcqor_SetCounters(1, 0, 0, 0)",
};

// The separator goes between lines only, because delivered text ends right after its last command.
std::string JoinDialogLines(const std::vector<std::string>& lines, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? separator : "") + lines[i];
    return text;
}

// Device 1 is the one device given a board here, of type code 204, which the dialog shows as
// PCI-MIO-16XE-10. The tests depend on that: device 1 configures without error, and device 2 fails
// its reset.
class ConfigurationDialog : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        // Set before the plug-in starts, so that the board is already there at its first idle.
        nidaq::SetBoard(1, 204);
        StartAndIdle();
    }
    // Chooses "Configure Acqor..." with the dialog's actions queued; the
    // answer to the menu message.
    // `after` queues the answers of what the dialog opens in turn.
    int32_t RunDialog(std::vector<DialogAction> actions, std::function<void()> after = nullptr) {
        // The main dialog's actions are queued before the ones `after` adds, and all of them
        // before the menu choice, whose call comes back once the dialog has closed. Locals that
        // the actions capture by reference therefore still exist while they run and are filled
        // when RunDialog returns.
        win32::AnswerDialog(ACQOR_CONFIGURATION_DIALOG, std::move(actions));
        if (after) after();
        standin::MenuChoice choice = TheHost().ChooseMenuItem(kMiscMenu, kConfigureItem);
        EXPECT_EQ(choice.outcome, standin::MenuChoice::Sent);
        // 0 after Do It, To Cmd Line or To Clip, and -1 after Cancel or the close box.
        return choice.result;
    }
    // Needs the open dialog, so it belongs inside a Call action. The state comes back by value and
    // can be checked after the window is gone.
    static win32::ControlState Control(HWND dialog, int id) {
        return win32::ReadControl(win32::FindDialogControl(dialog, id));
    }
    // Texts handed over through request 49 with the mode (3 run, 1 placed).
    std::vector<std::string> Handed49(int32_t mode) {
        // The host's list keeps what earlier runs handed over until a test clears it, so a test
        // that counts texts after several runs has to clear it first.
        std::vector<std::string> texts;
        for (const standin::CommandText& c : TheHost().Commands().handed)
            if (c.code == 49 && c.mode == mode) texts.push_back(c.text);
        return texts;
    }
    std::string ScrapText() {
        const standin::Clipboard& scrap = TheHost().Scrap();
        return std::string(scrap.data.begin(), scrap.data.end());
    }
    // Decodes the preferences block anew on each call, so an index is good only for the block as
    // it stands at that moment.
    std::vector<acqor::ConfigurationRecord> Stored() {
        return acqor::ReadConfigurationRecords(TheHost().Preferences()["acqor"]);
    }
};

TEST_F(ConfigurationDialog, DoItWithTheDefaultsConfiguresTheBoardAndStoresCurrent) {
    win32::ControlState commands, doIt, identity, name, stored;
    EXPECT_EQ(RunDialog({
                  DialogAction::Call([&](HWND d) {
                      commands = Control(d, CFG_COMMANDS);
                      doIt = Control(d, CFG_DO_IT);
                      identity = Control(d, CFG_BOARD_ID);
                      name = Control(d, CFG_BOARD_NAME);
                      stored = Control(d, CFG_STORED);
                  }),
                  DialogAction::Click(CFG_DO_IT),
              }),
              0);
    EXPECT_EQ(commands.text, JoinDialogLines(kDialogDefaultLines, "\r\n"));
    EXPECT_TRUE(doIt.enabled);
    EXPECT_EQ(identity.text, "204");
    EXPECT_EQ(name.text, "PCI-MIO-16XE-10");
    EXPECT_EQ(stored.items, (std::vector<std::string>{"Default", "Select Configuration"}));
    // With nothing stored the list offers Default and the prompt, and it opens on the prompt,
    // index 1.
    EXPECT_EQ(stored.selection, 1);

    std::vector<std::string> doItLines = {"fAcqor_Mode(2)"};
    doItLines.insert(doItLines.end(), kDialogDefaultLines.begin(), kDialogDefaultLines.end());
    doItLines.push_back("fAcqor_Mode(0)");
    // One text in run mode and no more: a second one would mean that the commands were run twice.
    EXPECT_EQ(Handed49(3), std::vector<std::string>{JoinDialogLines(doItLines, "\r")});
    // The commands ran: the board is configured as they say.
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1);
    EXPECT_EQ(Number(Fn::fAcqor_AnalogInputRes, {1}), 12);
    EXPECT_EQ(Number(Fn::fAcqor_NumAnalogOutputChans, {1}), 2);
    EXPECT_EQ(acqor::AcqorMode, 0);
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_TRUE(MessageBoxes().empty());
    // "Current" holds the lines without the mode lines, in the record format.
    EXPECT_EQ(TheHost().Preferences()["acqor"], ConfigurationRecordBytes("Current", JoinDialogLines(kDialogDefaultLines, "\r"), 204));

    // The next new experiment replays it.
    TheHost().NewExperiment();
    // Drops the Do It text, so that what is checked next comes from the replay.
    TheHost().Commands().handed.clear();
    Idle();
    // The replay puts its own mode lines around the stored text, with fAcqor_Mode(1) where Do It
    // uses 2. Stored text with mode lines of its own would bring them in twice.
    std::vector<std::string> replay = {"fAcqor_Mode(1)"};
    replay.insert(replay.end(), kDialogDefaultLines.begin(), kDialogDefaultLines.end());
    replay.push_back("fAcqor_Mode(0)");
    EXPECT_EQ(CommandsRun(), replay);
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1);
}

// The box is read after the typing and before a button is clicked, so this also shows that typing
// alone rebuilds the text.
TEST_F(ConfigurationDialog, NoInputChannelsWriteNeitherTheTriggerNorTheInputLine) {
    std::string shown;
    EXPECT_EQ(RunDialog({
                  DialogAction::Type(CFG_INPUT_CHANNELS, "0"),
                  DialogAction::Call([&](HWND d) { shown = Control(d, CFG_COMMANDS).text; }),
                  DialogAction::Click(CFG_TO_CMD_LINE),
              }),
              0);
    const std::string expected = JoinDialogLines({"fAcqor_BoardReset(1)", "fAcqor_SetInputChans(1, 0, 12, 1, 1)",
                                       "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)",
                                       "fAcqor_OutputConfig(1, 0, 0, 10.000000)",
                                       "fAcqor_OutputConfig(1, 1, 0, 10.000000)", "fAcqor_SetCounters(1, 0, 0, 0)"},
                                      "\r");
    EXPECT_EQ(TheHost().Commands().commandLine, expected);
    EXPECT_EQ(shown, JoinDialogLines({"fAcqor_BoardReset(1)", "fAcqor_SetInputChans(1, 0, 12, 1, 1)",
                           "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)", "fAcqor_OutputConfig(1, 0, 0, 10.000000)",
                           "fAcqor_OutputConfig(1, 1, 0, 10.000000)", "fAcqor_SetCounters(1, 0, 0, 0)"},
                          "\r\n"));
    // To Cmd Line runs nothing and stores nothing.
    EXPECT_TRUE(Handed49(3).empty());
    EXPECT_TRUE(TheHost().Preferences()["acqor"].empty());
}

// One set of range, polarity and reference controls serves all the output channels, so what they
// show has to be kept under the old channel before another is shown. Channel 0 gets External with
// 7.5 V, channel 3 gets 0-5 V, and going back to 0 must bring the first set back.
TEST_F(ConfigurationDialog, ChoosingAnotherOutputChannelKeepsTheFirstOnesExternalSettings) {
    win32::ControlState range3, polarity3, range0, polarity0, volts0;
    EXPECT_EQ(RunDialog({
                  DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNELS, "4"),
                  DialogAction::ChooseByMouse(CFG_OUTPUT_RANGE, "External"),
                  DialogAction::ChooseByMouse(CFG_OUTPUT_POLARITY, 1),
                  DialogAction::Type(CFG_OUTPUT_REFERENCE, "7.5"),
                  DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNEL_SHOWN, "3"),
                  DialogAction::Call([&](HWND d) {
                      range3 = Control(d, CFG_OUTPUT_RANGE);
                      polarity3 = Control(d, CFG_OUTPUT_POLARITY);
                  }),
                  DialogAction::ChooseByMouse(CFG_OUTPUT_RANGE, "0-5 V"),
                  DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNEL_SHOWN, "0"),
                  DialogAction::Call([&](HWND d) {
                      range0 = Control(d, CFG_OUTPUT_RANGE);
                      polarity0 = Control(d, CFG_OUTPUT_POLARITY);
                      volts0 = Control(d, CFG_OUTPUT_REFERENCE);
                  }),
                  DialogAction::Click(CFG_TO_CLIP),
              }),
              0);
    // The selection counts from 0 and the range choice from 1, so 3 here is choice 4.
    EXPECT_EQ(range3.selection, 3);  // channel 3 has the defaults: \xB1 10 V
    EXPECT_FALSE(polarity3.visible);
    EXPECT_EQ(range0.text, "External");
    EXPECT_TRUE(polarity0.visible);
    EXPECT_EQ(polarity0.selection, 1);
    EXPECT_EQ(volts0.text, "7.5");
    // The second polarity entry adds 1 to the external code 2, which gives 3 and 7.500000 for
    // channel 0. Channel 3 has 0-5 V, code 1 with 5.000000. Channels 1 and 2 were not shown and
    // keep the defaults.
    EXPECT_EQ(ScrapText(), JoinDialogLines({"fAcqor_BoardReset(1)", "fAcqor_SetInputChans(1, 8, 12, 1, 1)",
                                 "fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)", "fAcqor_InputConfig(1, 0, 0, 20.000000)",
                                 "fAcqor_SetOutputChans(1, 4, 12, 0, 0, 0)", "fAcqor_OutputConfig(1, 0, 3, 7.500000)",
                                 "fAcqor_OutputConfig(1, 1, 0, 10.000000)", "fAcqor_OutputConfig(1, 2, 0, 10.000000)",
                                 "fAcqor_OutputConfig(1, 3, 1, 5.000000)", "fAcqor_SetCounters(1, 0, 0, 0)"},
                                "\r"));
    // Fewer channels than the one shown: the last one is shown.
    win32::ControlState shown;
    // Going from 4 channels down to 2 leaves 0 and 1, so the shown channel moves from 3 to 1. The
    // script then passes through 0 channels, where there is none to show, and up to 3 again, and
    // must still reach Cancel.
    RunDialog({
        DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNELS, "4"),
        DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNEL_SHOWN, "3"),
        DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNELS, "2"),
        DialogAction::Call([&](HWND d) { shown = Control(d, CFG_OUTPUT_CHANNEL_SHOWN); }),
        DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNELS, "0"),
        DialogAction::ChooseByMouse(CFG_OUTPUT_CHANNELS, "3"),
        DialogAction::Click(CFG_CANCEL),
    });
    EXPECT_EQ(shown.items, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(shown.text, "1");
}

// Code 3 with 10 V has the same volts as the 0-10 V range, so the code has to decide. If the volts
// did, Do It would write code 1 and the output would lose its external reference.
TEST_F(ConfigurationDialog, AStoredUnipolarExternal10VoltOutputComesBackAsExternal) {
    StoreConfigurations({ConfigurationRecordBytes(
        "Current",
        "fAcqor_BoardReset(1)\rfAcqor_SetInputChans(1, 0, 12, 1, 1)\rfAcqor_SetOutputChans(1, 1, 12, 0, 0, 0)\r"
        "fAcqor_OutputConfig(1, 0, 3, 10.000000)\rfAcqor_SetCounters(1, 0, 0, 0)",
        204)});
    win32::ControlState range;
    EXPECT_EQ(RunDialog({
                  DialogAction::Call([&](HWND d) { range = Control(d, CFG_OUTPUT_RANGE); }),
                  DialogAction::Click(CFG_DO_IT),
              }),
              0);
    EXPECT_EQ(range.text, "External");
    // Asserted because the next line indexes the first text. The CR on both sides there makes the
    // search match a whole line.
    ASSERT_EQ(Handed49(3).size(), 1u);
    EXPECT_NE(Handed49(3)[0].find("\rfAcqor_OutputConfig(1, 0, 3, 10.000000)\r"), std::string::npos);
}

TEST_F(ConfigurationDialog, AMissingDeviceDisablesDoItAndStaysOutOfWhatIsDelivered) {
    StoreConfigurations({ConfigurationRecordBytes(
        "Current", "fAcqor_BoardReset(0)\rfAcqor_SetInputChans(0, 0, 12, 1, 1)\rfAcqor_SetOutputChans(0, 0, 12, 0, 0, 0)")});
    // The stored text has device 0 and no counters line. The device comes out as an empty
    // argument, and the counters line is written from the default settings.
    const std::string lines = "fAcqor_BoardReset()\rfAcqor_SetInputChans(, 0, 12, 1, 1)\r"
                              "fAcqor_SetOutputChans(, 0, 12, 0, 0, 0)\rfAcqor_SetCounters(, 0, 0, 0)";
    win32::ControlState doIt, commands, device;
    EXPECT_EQ(RunDialog({
                  DialogAction::Call([&](HWND d) {
                      doIt = Control(d, CFG_DO_IT);
                      commands = Control(d, CFG_COMMANDS);
                      device = Control(d, CFG_DEVICE);
                  }),
                  DialogAction::Click(CFG_TO_CMD_LINE),
              }),
              0);
    EXPECT_FALSE(doIt.enabled);
    EXPECT_EQ(device.selection, -1);
    // The note has 29 characters and CR LF adds two.
    EXPECT_EQ(commands.text.substr(0, 31), "*** Missing Device Number ***\r\n");
    EXPECT_EQ(TheHost().Commands().commandLine, lines);
    // To Cmd Line stored nothing, so the dialog opens on the same record again, still without a
    // device.
    EXPECT_EQ(RunDialog({DialogAction::Click(CFG_TO_CLIP)}), 0);
    EXPECT_EQ(ScrapText(), lines);
    EXPECT_TRUE(Handed49(3).empty());
    // Choosing a device enables Do It again.
    EXPECT_EQ(RunDialog({DialogAction::ChooseByMouse(CFG_DEVICE, "1"),
                         DialogAction::Call([&](HWND d) { doIt = Control(d, CFG_DO_IT); }),
                         DialogAction::Click(CFG_CANCEL)}),
              -1);
    EXPECT_TRUE(doIt.enabled);
}

// A number typed into the dialog that no board has (a resolution outside 1
// to 16 bits, more than 64 inputs) is named at the top of the commands
// shown and keeps Do It disabled, as a missing device number does: the
// commands would be refused, and "Current" would keep them for every later
// start.
TEST_F(ConfigurationDialog, NumbersNoBoardHasAreNamedAndKeepDoItFromRunning) {
    struct Case {
        int box;
        const char* typed;
        const char* note;  // null: taken
    };
    // The upper ends, 16 bits and 64 inputs, are taken, while 65 inputs and 0 bits are not. A 0 is
    // refused for a resolution only; the range for inputs starts there.
    const Case cases[] = {
        {CFG_OUTPUT_RESOLUTION, "12", nullptr},
        {CFG_OUTPUT_RESOLUTION, "16", nullptr},
        {CFG_OUTPUT_RESOLUTION, "31", "*** Output Resolution must be 1 to 16 Bits ***"},
        {CFG_OUTPUT_RESOLUTION, "32", "*** Output Resolution must be 1 to 16 Bits ***"},
        {CFG_OUTPUT_RESOLUTION, "33", "*** Output Resolution must be 1 to 16 Bits ***"},
        {CFG_OUTPUT_RESOLUTION, "0", "*** Output Resolution must be 1 to 16 Bits ***"},
        {CFG_INPUT_RESOLUTION, "32", "*** Input Resolution must be 1 to 16 Bits ***"},
        {CFG_INPUT_RESOLUTION, "-3", "*** Input Resolution must be 1 to 16 Bits ***"},
        {CFG_INPUT_CHANNELS, "64", nullptr},
        {CFG_INPUT_CHANNELS, "65", "*** Input Channels must be 0 to 64 ***"},
        {CFG_INPUT_CHANNELS, "-1", "*** Input Channels must be 0 to 64 ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        // Handed texts and preferences outlast a pass. Left alone, those of a row that is taken
        // would make the next refused row fail its checks for nothing handed over and nothing
        // stored.
        TheHost().Commands().handed.clear();
        TheHost().Preferences()["acqor"].clear();
        win32::ControlState commands, doIt;
        std::vector<DialogAction> actions = {
            DialogAction::Type(c.box, c.typed),
            DialogAction::Call([&](HWND d) {
                commands = Control(d, CFG_COMMANDS);
                doIt = Control(d, CFG_DO_IT);
            }),
            DialogAction::Click(CFG_DO_IT),
        };
        // A disabled Do It leaves the dialog open.
        if (c.note != nullptr) actions.push_back(DialogAction::Click(CFG_CANCEL));
        const int32_t result = RunDialog(std::move(actions));
        EXPECT_EQ(doIt.enabled, c.note == nullptr);
        if (c.note != nullptr) {
            // Only the first line is compared, because the commands still follow the note.
            EXPECT_EQ(commands.text.substr(0, commands.text.find("\r\n")), c.note);
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(Handed49(3).empty());
            EXPECT_TRUE(TheHost().Preferences()["acqor"].empty());
        } else {
            // These 20 characters are the whole reset command, so no note stands before it.
            EXPECT_EQ(commands.text.substr(0, 20), "fAcqor_BoardReset(1)");
            EXPECT_EQ(result, 0);
            ASSERT_EQ(Handed49(3).size(), 1u);
            EXPECT_FALSE(Stored().empty());
            EXPECT_EQ(AcqorError(), 0);
            // The typed number is asked back from the configured board, which shows that the
            // commands ran and were not merely handed over.
            if (c.box == CFG_OUTPUT_RESOLUTION)
                EXPECT_EQ(Number(Fn::fAcqor_AnalogOutputRes, {1}), std::atof(c.typed));
            else
                EXPECT_EQ(Number(Fn::fAcqor_NumAnalogInputChans, {1}), std::atof(c.typed));
        }
    }
}

// Commands past 999 characters, counted as the dialog counts them, cannot
// be built: the box says so, Do It stays disabled, nothing runs and the good
// "Current" is kept for the next start. Do It's own text counts its mode
// lines, so it passes the limit a little before the text in the box does;
// the box then says so as well.
TEST_F(ConfigurationDialog, CommandsTooLongToBuildKeepDoItFromRunningAndKeepCurrent) {
    // Four inputs, where the defaults have eight, so that the replay at the end can be told from a
    // default configuration.
    const std::string current = "fAcqor_BoardReset(1)\rfAcqor_SetInputChans(1, 4, 12, 1, 1)\rfAcqor_SetCounters(1, 0, 0, 0)";
    struct Case {
        const char* device;
        const char* volts;  // the reference of each of 16 outputs, one the commands take
        bool fits;
    };
    // A count is the characters of the commands plus 22, and 45 more for Do It. With device 1 and
    // 1e8 an output line ends in 100000000.000000 and takes 46 characters, or 47 from channel 10
    // on. That makes 742 for the sixteen and 205 for the other lines, so 947 + 22 = 969, and 1014
    // for Do It. With 1e7 each of the sixteen is one shorter: 998.
    const Case cases[] = {
        {"1", "1e7", true},    // Do It's text 998 characters as counted
        {"1", "1e8", false},   // the box's text 969, Do It's 1014
        {"16", "1e9", false},  // the box's text 1007, Do It's 1052
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volts);
        const std::string d = c.device;
        // The volts stand here in short form, such as 1e7. The dialog reads the number and writes
        // it out in full, so the lines it builds are what is counted, not this text.
        std::string big = "fAcqor_BoardReset(" + d + ")\rfAcqor_SetInputChans(" + d +
                          ", 8, 12, 1, 1)\rfAcqor_SetInputTrigger(" + d + ", 0, 1, 1, 1, 0)\rfAcqor_InputConfig(" +
                          d + ", 0, 0, 20.000000)\rfAcqor_SetOutputChans(" + d + ", 16, 12, 0, 0, 0)";
        for (int i = 0; i < 16; ++i)
            big += "\rfAcqor_OutputConfig(" + d + ", " + std::to_string(i) + ", 0, " + c.volts + ")";
        big += "\rfAcqor_SetCounters(" + d + ", 0, 0, 0)";
        StoreConfigurations({ConfigurationRecordBytes("Big", big, 204), ConfigurationRecordBytes("Current", current, 204)});
        TheHost().Commands().handed.clear();
        win32::ControlState commands, doIt;
        std::vector<DialogAction> actions = {
            DialogAction::ChooseByMouse(CFG_STORED, "Big"),
            DialogAction::Call([&](HWND d) {
                commands = Control(d, CFG_COMMANDS);
                doIt = Control(d, CFG_DO_IT);
            }),
        };
        // Clicked only where it must be disabled. In the row that fits it would close the dialog
        // and replace Current, and Cancel would find no dialog.
        if (!c.fits) actions.push_back(DialogAction::Click(CFG_DO_IT));
        actions.push_back(DialogAction::Click(CFG_CANCEL));
        EXPECT_EQ(RunDialog(std::move(actions)), -1);
        EXPECT_EQ(doIt.enabled, c.fits);
        if (c.fits) {
            EXPECT_EQ(commands.text.substr(0, 20), "fAcqor_BoardReset(" + d + ")");
            continue;
        }
        // In the 1e8 row the box's own 969 would be within the limit; the message comes from Do
        // It's count of 1014.
        EXPECT_EQ(commands.text, "****** Too many commands: please contact technical support\r\n");
        EXPECT_TRUE(Handed49(3).empty());
        // Asserted before the indexing. Big and Current must still be there in the order they were
        // stored.
        ASSERT_EQ(Stored().size(), 2u);
        EXPECT_EQ(Stored()[1].name, "Current");
        EXPECT_EQ(Stored()[1].commands, current);
        EXPECT_TRUE(MessageBoxes().empty());
        // The next new experiment replays the good "Current".
        TheHost().NewExperiment();
        Idle();
        EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1);
        EXPECT_EQ(Number(Fn::fAcqor_NumAnalogInputChans, {1}), 4);
        EXPECT_TRUE(MessageBoxes().empty());
    }
}

// Saving commands that cannot be built under a name, "current" too, stores
// nothing and says so.
TEST_F(ConfigurationDialog, SavingCommandsTooLongToBuildStoresNothing) {
    // References the commands take, but 16 lines of them on device 16.
    std::string big = "fAcqor_BoardReset(16)\rfAcqor_SetInputChans(16, 8, 12, 1, 1)\rfAcqor_SetOutputChans(16, 16, 12, 0, 0, 0)";
    // The lines this text leaves out are filled in from the defaults, which gives the same
    // settings as device 16 with 1e9 in the test above: 1007 as counted, over 999.
    for (int i = 0; i < 16; ++i) big += "\rfAcqor_OutputConfig(16, " + std::to_string(i) + ", 0, 1e9)";
    const std::vector<std::vector<uint8_t>> records = {ConfigurationRecordBytes("Big", big, 204),
                                                       ConfigurationRecordBytes("Current", "fAcqor_BoardReset(1)", 204)};
    StoreConfigurations(records);
    const std::vector<uint8_t> before = TheHost().Preferences()["acqor"];
    // Big is chosen first, so the main dialog already holds the settings that are too long when
    // the save dialog opens over it.
    RunDialog({DialogAction::ChooseByMouse(CFG_STORED, "Big"), DialogAction::Click(CFG_CONFIGURATIONS),
               DialogAction::Click(CFG_CANCEL)},
              [] {
                  // The name is matched without regard to case, so a save that went through would
                  // replace Current.
                  win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG,
                                      {DialogAction::Type(CFGS_NAME, "current"), DialogAction::Click(CFGS_SAVE)});
                  win32::AnswerMessageBox(IDOK);
              });
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Configuration Save Error");
    EXPECT_EQ(MessageBoxes()[0].text,
              "There was an error while storing the current Acqor configuration.  It was not stored.");
    // Compared byte for byte, so a record that was rewritten, reordered or cut would show.
    EXPECT_EQ(TheHost().Preferences()["acqor"], before);
}

// Settings the commands would refuse cannot be saved: the text would begin
// with the lines that say so, which are no commands, and a stored
// configuration is replayed and exported as it is.
TEST_F(ConfigurationDialog, SettingsTheCommandsRefuseAreNotSaved) {
    struct Case {
        int box;
        const char* typed;
    };
    // 99 is over the 64 inputs, and 0 and 17 lie just outside 1 to 16 bits. 1e400 is past the
    // largest double, about 1.8e308, so no finite number can stand for it.
    const Case cases[] = {{CFG_INPUT_CHANNELS, "99"}, {CFG_INPUT_RESOLUTION, "0"}, {CFG_INPUT_RANGE, "0.2"},
                          {CFG_INPUT_RANGE, "1e400"}, {CFG_OUTPUT_RESOLUTION, "17"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(1)", 204)});
        const std::vector<uint8_t> before = TheHost().Preferences()["acqor"];
        // Message boxes add up over the passes, so each pass counts from here.
        const size_t shown = MessageBoxes().size();
        RunDialog({DialogAction::Type(c.box, c.typed), DialogAction::Click(CFG_CONFIGURATIONS),
                   DialogAction::Click(CFG_CANCEL)},
                  [] {
                      win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG,
                                          {DialogAction::Type(CFGS_NAME, "Rig"), DialogAction::Click(CFGS_SAVE)});
                      win32::AnswerMessageBox(IDOK);
                  });
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_EQ(MessageBoxes().back().caption, "Acqor Configuration Save Error");
        EXPECT_EQ(TheHost().Preferences()["acqor"], before);
    }
    // The settings the commands take are saved as commands only.
    StoreConfigurations({});
    // No answer for a message box is queued, because this save must not raise one.
    RunDialog({DialogAction::Type(CFG_INPUT_CHANNELS, "16"), DialogAction::Click(CFG_CONFIGURATIONS),
               DialogAction::Click(CFG_CANCEL)},
              [] {
                  win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG,
                                      {DialogAction::Type(CFGS_NAME, "Rig"), DialogAction::Click(CFGS_SAVE)});
              });
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].name, "Rig");
    // These 21 characters are the reset command and the CR after it, so neither a note nor a mode
    // line was saved in front.
    EXPECT_EQ(Stored()[0].commands.substr(0, 21), "fAcqor_BoardReset(1)\r");
}

// The identity shown follows the Demo Mode box as it is clicked, and Do It
// stores the identity of the mode chosen.
TEST_F(ConfigurationDialog, ClickingDemoModeShowsAndStoresTheIdentityOfTheModeChosen) {
    struct Case {
        const char* current;  // the stored "Current", none when null
        int32_t currentId;
        const char* shownId;
        const char* shownName;
        // Stored with seven digits behind an optional minus sign, so -2 becomes -0000002 and 204
        // becomes 0000204.
        const char* storedId;
    };
    // The first row opens without demo mode and the click turns it on, which gives -2. The second
    // opens on a stored demo configuration and the click turns it off, so the board's own 204
    // comes back. An identity fixed when the dialog opened would be wrong in both.
    const Case cases[] = {
        {nullptr, 0, "-2", "Demo Mode", "BoardID=-0000002"},
        {"fAcqor_SetDemoMode(1)\rfAcqor_BoardReset(1)", -2, "204", "PCI-MIO-16XE-10", "BoardID=0000204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownId);
        TheHost().Preferences()["acqor"].clear();
        if (c.current != nullptr) StoreConfigurations({ConfigurationRecordBytes("Current", c.current, c.currentId)});
        win32::ControlState identity, name;
        EXPECT_EQ(RunDialog({
                      DialogAction::Click(CFG_DEMO_MODE),
                      DialogAction::Call([&](HWND d) {
                          identity = Control(d, CFG_BOARD_ID);
                          name = Control(d, CFG_BOARD_NAME);
                      }),
                      DialogAction::Click(CFG_DO_IT),
                  }),
                  0);
        EXPECT_EQ(identity.text, c.shownId);
        EXPECT_EQ(name.text, c.shownName);
        // Do It writes Current, and in the second row that replaces the one already stored, so a
        // single record is left either way.
        ASSERT_EQ(Stored().size(), 1u);
        EXPECT_EQ(Stored()[0].boardIdentity, c.storedId);
        // rfind with position 0 looks at the start of the text only. With the box clear the text
        // must not begin with fAcqor_SetDemoMode(1), but it may begin with fAcqor_SetDemoMode(0),
        // which the builder writes while the plug-in is still in demo mode.
        EXPECT_EQ(Stored()[0].commands.rfind("fAcqor_SetDemoMode(1)", 0) == 0, c.current == nullptr);
    }
}

// Device 2 has no board, so its reset fails. The commands after it have to be skipped, or more
// alerts could follow the one answer queued here, but the closing fAcqor_Mode(0) must still take
// effect. The dialog answers 0 all the same, because its text was delivered.
TEST_F(ConfigurationDialog, AFailingBoardResetAlertsOnceSkipsTheRestAndEndsInMode0) {
    EXPECT_EQ(RunDialog({
                            DialogAction::ChooseByMouse(CFG_DEVICE, "2"),
                            DialogAction::Click(CFG_DO_IT),
                        },
                        [] { win32::AnswerMessageBox(IDOK); }),
              0);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Tools Configuration Error");
    EXPECT_EQ(MessageBoxes()[0].text, "Offending command is \rfAcqor_BoardReset");
    EXPECT_EQ(acqor::AcqorMode, 0);
    // The closing mode line does not wipe out the error, so it can still be asked for afterwards.
    EXPECT_EQ(AcqorError(), -10401);
    // Nothing after the reset ran: the board is still not configured.
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 0);
    EXPECT_TRUE(win32::Reports().empty()) << win32::Reports()[0].text;
}

TEST_F(ConfigurationDialog, CancelDeliversNothing) {
    // The typed 3 gives Cancel a change to throw away. The second run leaves by the window's close
    // box, which must count as Cancel.
    EXPECT_EQ(RunDialog({DialogAction::Type(CFG_INPUT_CHANNELS, "3"), DialogAction::Click(CFG_CANCEL)}), -1);
    EXPECT_EQ(RunDialog({DialogAction::CloseBox()}), -1);
    EXPECT_TRUE(TheHost().Commands().handed.empty());
    EXPECT_TRUE(TheHost().Preferences()["acqor"].empty());
    EXPECT_TRUE(win32::Reports().empty()) << win32::Reports()[0].text;
}

TEST_F(ConfigurationDialog, AStoredConfigurationChosenFromTheListFillsTheDialog) {
    // Lab differs from Current in its device, demo mode and inputs, so the values read below can
    // come only from choosing it.
    StoreConfigurations({ConfigurationRecordBytes("Lab", "fAcqor_SetDemoMode(1)\rfAcqor_BoardReset(5)\r"
                                                         "fAcqor_SetInputChans(5, 4, 16, 0, 0)\rfAcqor_SetCounters(5, 1, 1, 0)"),
                         ConfigurationRecordBytes("Current", JoinDialogLines(kDialogDefaultLines, "\r"), 204)});
    win32::ControlState stored, commands, identity, name, device;
    RunDialog({
        DialogAction::ChooseByMouse(CFG_STORED, "Lab"),
        DialogAction::Call([&](HWND d) {
            stored = Control(d, CFG_STORED);
            commands = Control(d, CFG_COMMANDS);
            identity = Control(d, CFG_BOARD_ID);
            name = Control(d, CFG_BOARD_NAME);
            device = Control(d, CFG_DEVICE);
        }),
        DialogAction::Click(CFG_CANCEL),
    });
    EXPECT_EQ(stored.items, (std::vector<std::string>{"Lab", "Current", "Select Configuration"}));
    // The list goes back to the prompt after a choice; it does not mark which record was loaded.
    EXPECT_EQ(stored.text, "Select Configuration");
    EXPECT_EQ(device.text, "5");
    EXPECT_EQ(identity.text, "-2");
    EXPECT_EQ(name.text, "Demo Mode");
    // 21 + 20 + 36 characters and three CR LF pairs make 83. The comparison stops there because
    // lines Lab does not give are filled in from the defaults. Its counters line is looked for
    // separately.
    EXPECT_EQ(commands.text.substr(0, 83),
              "fAcqor_SetDemoMode(1)\r\nfAcqor_BoardReset(5)\r\nfAcqor_SetInputChans(5, 4, 16, 0, 0)\r\n");
    EXPECT_NE(commands.text.find("fAcqor_SetCounters(5, 1, 1, 0)"), std::string::npos);
}

TEST_F(ConfigurationDialog, DamagedPreferencesOpenTheDialogOnWhatCanBeRead) {
    std::vector<uint8_t> whole = ConfigurationRecordBytes("Lab", "fAcqor_BoardReset(3)\rfAcqor_SetInputChans(3, 4, 16, 0, 0)");
    const std::vector<uint8_t> current = ConfigurationRecordBytes("Current", JoinDialogLines(kDialogDefaultLines, "\r"), 204);
    whole.insert(whole.end(), current.begin(), current.end());
    // Steps of 29 bytes cut the two records at many different places, beginning with an empty
    // block.
    for (size_t cut = 0; cut <= whole.size(); cut += 29) {
        std::vector<uint8_t> block(whole.begin(), whole.begin() + ptrdiff_t(cut));
        // This changes each byte it touches: b * 7 + 1 could equal b in eight bits only if 6b + 1
        // were a multiple of 256, and that sum is odd. For example, 66 gives 463, kept as 207.
        for (size_t i = 5; i < block.size(); i += 13) block[i] = uint8_t(block[i] * 7 + 1);
        TheHost().Preferences()["acqor"] = block;
        win32::ControlState stored;
        EXPECT_EQ(RunDialog({DialogAction::Call([&](HWND d) { stored = Control(d, CFG_STORED); }),
                             DialogAction::Click(CFG_TO_CLIP)}),
                  0)
            << cut;
        // Asserted first because back() on an empty list is undefined. Whatever was lost, the
        // prompt has to be the last entry.
        ASSERT_FALSE(stored.items.empty()) << cut;
        EXPECT_EQ(stored.items.back(), "Select Configuration") << cut;
        // Compared only up to the bracket, because the damage may change the device number or
        // leave it empty.
        EXPECT_EQ(ScrapText().substr(0, 18), "fAcqor_BoardReset(") << cut;
    }
    EXPECT_TRUE(win32::Reports().empty()) << win32::Reports()[0].text;
}

TEST_F(ConfigurationDialog, TheSaveDialogSavesUnderTheTypedNameAndGuardsTheReservedOnes) {
    StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(1)", 204),
                         ConfigurationRecordBytes("Old", "fAcqor_BoardReset(3)")});
    win32::ControlState saveLong, saveShort, saveEmpty, saveSemicolon, list;
    // The script reads the Save button with no name, with 32 characters and with a semicolon, each
    // of which must disable it, before it types a name that is taken. It is a lambda so that
    // RunDialog can queue it behind the main dialog's own actions.
    auto saving = [&] { win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG,
                        {
                            DialogAction::Call([&](HWND d) {
                                saveEmpty = Control(d, CFGS_SAVE);
                                list = Control(d, CFGS_STORED);
                            }),
                            DialogAction::Type(CFGS_NAME, std::string(32, 'x')),
                            DialogAction::Call([&](HWND d) { saveLong = Control(d, CFGS_SAVE); }),
                            // The lists of names are ';'-separated.
                            DialogAction::Type(CFGS_NAME, "Rig;B"),
                            DialogAction::Call([&](HWND d) { saveSemicolon = Control(d, CFGS_SAVE); }),
                            DialogAction::Type(CFGS_NAME, "Bench"),
                            DialogAction::Call([&](HWND d) { saveShort = Control(d, CFGS_SAVE); }),
                            DialogAction::Click(CFGS_SAVE),
                        }); };
    win32::ControlState stored;
    // The 2 is typed but never run. Saving takes the settings as they stand in the main dialog, so
    // Bench must hold 2 inputs even though that dialog is cancelled afterwards.
    EXPECT_EQ(RunDialog({DialogAction::Type(CFG_INPUT_CHANNELS, "2"), DialogAction::Click(CFG_CONFIGURATIONS),
                         DialogAction::Call([&](HWND d) { stored = Control(d, CFG_STORED); }),
                         DialogAction::Click(CFG_CANCEL)},
                        saving),
              -1);
    EXPECT_FALSE(saveEmpty.enabled);
    EXPECT_FALSE(saveLong.enabled);
    EXPECT_FALSE(saveSemicolon.enabled);
    EXPECT_TRUE(saveShort.enabled);
    EXPECT_EQ(list.items, (std::vector<std::string>{"Current", "Old"}));
    EXPECT_EQ(list.selection, 0);
    // The main dialog has to fill its list again when the save dialog closes; the new record comes
    // after the older ones and before the prompt.
    EXPECT_EQ(stored.items, (std::vector<std::string>{"Current", "Old", "Bench", "Select Configuration"}));
    ASSERT_EQ(Stored().size(), 3u);
    EXPECT_EQ(Stored()[2].name, "Bench");
    EXPECT_EQ(Stored()[2].boardIdentity, "BoardID=0000204");
    EXPECT_NE(Stored()[2].commands.find("fAcqor_SetInputChans(1, 2, 12, 1, 1)"), std::string::npos);
    // The box separates lines with CR LF and a record with CR alone, so an LF here would mean that
    // the shown text had been stored.
    EXPECT_EQ(Stored()[2].commands.find('\n'), std::string::npos);

    // Deleting: "Current" and "Default" are refused with their alerts, the
    // others go; 'current' then replaces "Current".
    auto deleting = [&] { win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG, {
                                                         DialogAction::Click(CFGS_DELETE),
                                                         DialogAction::ChooseByMouse(CFGS_STORED, "Old"),
                                                         DialogAction::Click(CFGS_DELETE),
                                                         DialogAction::Call([&](HWND d) { list = Control(d, CFGS_STORED); }),
                                                         DialogAction::Type(CFGS_NAME, "current"),
                                                         DialogAction::Click(CFGS_SAVE),
                                                     });
        // One answer is enough. The first Delete meets Current, selected on opening, and is
        // refused with an alert; the second meets Old and removes it without one.
        win32::AnswerMessageBox(IDOK); };
    RunDialog({DialogAction::Click(CFG_CONFIGURATIONS), DialogAction::Click(CFG_CANCEL)}, deleting);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Configuration Delete error");
    EXPECT_EQ(MessageBoxes()[0].text,
              "You cannot delete the Current configuration, but you can change it. Change the settings in the main "
              "dialog and click the Do It button.");
    EXPECT_EQ(list.items, (std::vector<std::string>{"Current", "Bench"}));
    ASSERT_EQ(Stored().size(), 2u);
    // The old Current is taken out and the new one added at the end, under the name as typed, so
    // Bench moves up to first place.
    EXPECT_EQ(Stored()[0].name, "Bench");
    EXPECT_EQ(Stored()[1].name, "current");

    // With nothing stored the list offers "Default", which stays.
    TheHost().Preferences().clear();
    auto defaults = [&] { win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG, {
                                                         DialogAction::Call([&](HWND d) { list = Control(d, CFGS_STORED); }),
                                                         DialogAction::Click(CFGS_DELETE),
                                                         DialogAction::Click(CFGS_DONE),
                                                     });
        win32::AnswerMessageBox(IDOK); };
    RunDialog({DialogAction::Click(CFG_CONFIGURATIONS), DialogAction::Click(CFG_CANCEL)}, defaults);
    EXPECT_EQ(list.items, std::vector<std::string>{"Default"});
    // Two in all, because the refusal from the earlier run is still in the list.
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(MessageBoxes()[1].text.substr(0, 47), "You cannot delete the Default configuration. Th");
    // Default is an entry the list offers when nothing is stored, so refusing to delete it must
    // not leave a record behind.
    EXPECT_TRUE(TheHost().Preferences()["acqor"].empty());
    EXPECT_TRUE(win32::Reports().empty()) << win32::Reports()[0].text;
}

TEST_F(ConfigurationDialog, TheSaveDialogWritesAndReadsConfigurationFiles) {
    // Gives the test its drive C, so it has to stay alive until the last dialog has written and
    // read its files.
    auto drive = std::make_unique<standin::testing::ScratchDrive>('C');
    StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(1)", 204)});
    win32::ControlState list;
    RunDialog({DialogAction::Click(CFG_CONFIGURATIONS), DialogAction::Click(CFG_CANCEL)}, [&] {
        win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG,
                            {DialogAction::Click(CFGS_SAVE_FILE), DialogAction::Click(CFGS_DONE)});
        win32::AnswerSaveFile(win32::FileAnswer::Choose("C:\\saved.txt"));
    });
    EXPECT_EQ(drive->Read("saved.txt"), "BEGIN CONFIG\r\n1.20\r\nCurrent\r\nBoardID=0000204\r\n"
                                        "fAcqor_BoardReset(1)\r\nEND CONFIG\r\n\r\n");
    // Loaded into preferences that hold another record: the list shows both.
    drive->Write("more.txt", "BEGIN CONFIG\r\n1.20\r\nBench\r\nBoardID=0000204\r\nfAcqor_BoardReset(2)\r\n");
    RunDialog({DialogAction::Click(CFG_CONFIGURATIONS), DialogAction::Click(CFG_CANCEL)}, [&] {
        // The file choices are used in the order they are queued. The first Load reads more.txt;
        // the second is given a file that was never written and brings up the one message box.
        win32::AnswerDialog(ACQOR_CONFIGURATIONS_DIALOG,
                            {DialogAction::Click(CFGS_LOAD_FILE),
                             DialogAction::Call([&](HWND d) { list = Control(d, CFGS_STORED); }),
                             DialogAction::Click(CFGS_LOAD_FILE), DialogAction::Click(CFGS_DONE)});
        win32::AnswerOpenFile(win32::FileAnswer::Choose("C:\\more.txt"));
        win32::AnswerOpenFile(win32::FileAnswer::Choose("C:\\missing.txt"));
        win32::AnswerMessageBox(IDOK);
    });
    EXPECT_EQ(list.items, (std::vector<std::string>{"Current", "Bench"}));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "An error occurred while trying to open a Acqor configuration file");
    // The failed load neither adds nor removes anything, so Current and Bench are still the two
    // records.
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_TRUE(win32::Reports().empty()) << win32::Reports()[0].text;
}

}  // namespace
}  // namespace acqor_test
