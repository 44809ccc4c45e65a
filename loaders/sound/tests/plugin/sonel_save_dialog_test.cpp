// The Save WAV File dialog, run from the menu item with scripted user
// actions on its controls, and the command it hands to the host.
#include "sonel_test_host.h"

#include <standin/win32.h>

namespace soundtest {
namespace {

using standin::win32::DialogAction;

constexpr int kSaveMenu = 51;
constexpr int kSaveItem = 3;  // after the host's own two items
constexpr int kDialog = 1100;

// Control numbers of the dialog, which must agree with its resource. 1 and 2 are the standard
// Windows numbers for OK and Cancel.
enum Item {
    kDoIt = 1,
    kCancel = 2,
    kToCommandLine = 3,
    kToClip = 1001,
    kCommand = 1002,
    kPathFolder = 1004,
    kHelp = 1005,
    kFileName = 1006,
    kSoundOnly = 1008,
    kWaves = 1010,
    kPaths = 1011,
    kBits = 1014,
    kWaveType = 1015,
    kMode = 1017,
};

// The tests script the user's actions, open the dialog through the menu and check the command that
// comes out. Three waves of equal values are there to choose from. f and slow are both 32-bit
// float and differ in their x step alone, 1/8000 s against 1 s, so the sound filter has to judge
// by scaling to tell them apart.
class SonelSaveDialog : public SonelHost {
protected:
    void SetUp() override {
        SonelHost::SetUp();
        std::vector<double> values(20, 7);
        standin::MakeWave("w", values, 16).SetScaling(0, 1.0 / 22050, 0);
        standin::MakeWave("slow", values, 2).SetScaling(0, 1.0, 0);
        standin::MakeWave("f", values, 2).SetScaling(0, 1.0 / 8000, 0);
    }
    // The actions are handed over before the menu item is chosen, because they are played while
    // the dialog is open. Reports must stay empty; its first entry is read for the message only
    // when that check fails, so an empty list is never indexed.
    int32_t RunDialog(std::vector<DialogAction> actions) {
        standin::win32::AnswerDialog(kDialog, std::move(actions));
        standin::MenuChoice choice = standin::TheHost().ChooseMenuItem(kSaveMenu, kSaveItem);
        EXPECT_EQ(choice.outcome, standin::MenuChoice::Sent);
        EXPECT_TRUE(standin::win32::Reports().empty()) << standin::win32::Reports()[0].text;
        return choice.result;
    }
    static standin::win32::ControlState Control(HWND dialog, int id) {
        return standin::win32::ReadControl(standin::win32::FindDialogControl(dialog, id));
    }
};

// The first Call sees the dialog before any choice, the second after both choices. The order of
// the actions is therefore part of the test.
TEST_F(SonelSaveDialog, AppendModeAndAWaveGiveTheCommandWithAppendAndBits) {
    standin::win32::ControlState command, doIt, type;
    std::vector<std::string> waves;
    EXPECT_EQ(RunDialog({
                  DialogAction::Call([&](HWND d) {
                      waves = Control(d, kWaves).items;
                      doIt = Control(d, kDoIt);
                  }),
                  DialogAction::ChooseByKeyboard(kMode, "Append to existing file"),
                  DialogAction::ChooseListItem(kWaves, "w"),
                  DialogAction::Call([&](HWND d) {
                      command = Control(d, kCommand);
                      type = Control(d, kWaveType);
                  }),
                  DialogAction::Click(kToCommandLine),
              }),
              0);
    // Only the waves that qualify as sound are listed at first.
    EXPECT_EQ(waves, (std::vector<std::string>{"f", "w"}));
    // Read at the opening, with no wave chosen yet.
    EXPECT_FALSE(doIt.enabled);
    // No file name was typed, so the command has no "as" part. The int16 wave gives /B=16, while
    // the float waves in the other tests give 8.
    EXPECT_EQ(command.text, "Sonelsave/A/B=16 w");
    EXPECT_EQ(type.text, "INT16");
    EXPECT_EQ(standin::TheHost().Commands().commandLine, "Sonelsave/A/B=16 w");
    EXPECT_EQ(plugin_->ModeFlags(), 0);
}

// The whole way to a file on disk: Do It runs the command, and sox's own reading of the header
// confirms the result. The rate of 8000 comes from f's x step of 1/8000 s.
TEST_F(SonelSaveDialog, DoItRunsTheCommandThatSavesTheFile) {
    EXPECT_EQ(RunDialog({
                  DialogAction::ChooseListItem(kWaves, "f"),
                  DialogAction::Type(kFileName, "C:\\fx\\new.wav"),
                  DialogAction::Click(kDoIt),
              }),
              0);
    // A float wave is saved with 8 bits by default.
    EXPECT_EQ(Soxi(Fx("new.wav"), 'b'), "8");
    EXPECT_EQ(Soxi(Fx("new.wav"), 'r'), "8000");
    EXPECT_EQ(Number("V_flag"), 1);
}

TEST_F(SonelSaveDialog, AllWavesAreListedWithoutTheSoundFilter) {
    std::vector<std::string> waves;
    standin::win32::ControlState type;
    RunDialog({
        DialogAction::Click(kSoundOnly),
        DialogAction::ChooseListItem(kWaves, "slow"),
        DialogAction::Call([&](HWND d) {
            waves = Control(d, kWaves).items;
            type = Control(d, kWaveType);
        }),
        DialogAction::Click(kCancel),
    });
    EXPECT_EQ(waves, (std::vector<std::string>{"f", "slow", "w"}));
    EXPECT_EQ(type.text, "SP");
    // The settings stay for the next use: the filter is still off and the
    // remembered wave chosen.
    std::string command;
    // The second dialog chooses nothing before it is read, so its three waves and the command for
    // slow can only come from the first one, although that was cancelled.
    RunDialog({
        DialogAction::Call([&](HWND d) { waves = Control(d, kWaves).items; }),
        DialogAction::Click(kHelp),
        DialogAction::Call([&](HWND d) { command = Control(d, kCommand).text; }),
        DialogAction::Click(kCancel),
    });
    EXPECT_EQ(waves.size(), 3u);
    EXPECT_EQ(command, "Sonelsave/B=8 slow");
    // Help sends its command to the host and leaves the dialog open, as the actions scripted after
    // it still run.
    auto& recorded = standin::TheHost().WindowCommands();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "DisplayHelpTopic \"Sonelsave\""), recorded.end());
}

// The bits are chosen after the wave, so 8 has to win over the 16 that w gets in the append test.
// The folder is shown in the dialog only; the command carries /P=fx and the plain file name.
TEST_F(SonelSaveDialog, APathGivesItsFolderAndThePathFlag) {
    ASSERT_EQ(Run("NewPath fx, \"C:\\\\fx\""), 0);
    std::string folder;
    RunDialog({
        DialogAction::ChooseListItem(kWaves, "w"),
        DialogAction::ChooseListItem(kPaths, "fx"),
        DialogAction::ChooseByMouse(kBits, "8"),
        DialogAction::Type(kFileName, "p.wav"),
        DialogAction::Call([&](HWND d) { folder = Control(d, kPathFolder).text; }),
        DialogAction::Click(kToClip),
    });
    EXPECT_EQ(folder, "C:\\fx\\");
    const standin::Clipboard& scrap = standin::TheHost().Scrap();
    // Asserted first, so that the text is compared only when the clipboard was really filled.
    ASSERT_TRUE(scrap.holdsData);
    EXPECT_EQ(std::string(scrap.data.begin(), scrap.data.end()), "Sonelsave/B=8/P=fx w as \"p.wav\"");
}

// A cancelled dialog must leave the host as it was: no command line, no clipboard and no V_Flag. A
// variable that existed before the dialog is not its own to remove.
TEST_F(SonelSaveDialog, CancelDeliversNothingAndRemovesAFlagVariableItMade) {
    RunDialog({DialogAction::ChooseListItem(kWaves, "w"), DialogAction::Click(kCancel)});
    EXPECT_EQ(VariableNamed("V_Flag"), nullptr);
    EXPECT_EQ(standin::TheHost().Commands().commandLine, "");
    EXPECT_FALSE(standin::TheHost().Scrap().holdsData);

    // A V_Flag of the user's stays.
    ASSERT_EQ(Run("Variable V_Flag = 5"), 0);
    // The close box is used here in place of Cancel, so the second way out is covered too.
    RunDialog({DialogAction::CloseBox()});
    ASSERT_NE(VariableNamed("V_Flag"), nullptr);
}

// The name can also belong to a string. Cleaning up by name alone would delete it, so both its
// existence and its text are checked after the cancel.
TEST_F(SonelSaveDialog, CancelKeepsAStringVariableNamedFlag) {
    ASSERT_EQ(Run("String/G V_Flag = \"keep me\""), 0);
    RunDialog({DialogAction::Click(kCancel)});
    ASSERT_NE(VariableNamed("V_Flag"), nullptr);
    EXPECT_EQ(Text("V_Flag"), "keep me");
}

}  // namespace
}  // namespace soundtest
