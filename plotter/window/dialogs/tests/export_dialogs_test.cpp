// The panel's "Export..." and "Help" buttons: the export dialog's items and
// what "Export" and Cancel leave in the window's export settings, the export
// at once with Alt, the base-name dialog, and the help topic.
#include "dalvex_test_host.h"
#include "dialog_script.h"

#include "buttons.h"
#include "dalvex_resource_ids.h"
#include "dialog_openers.h"
#include "panel_link.h"
#include "plot_settings.h"

#include <orvik_host_drawing.h>
#include <standin/host.h>
#include <standin/testing/scratch_drive.h>
#include <standin/win32_user.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;
using Items = std::vector<std::string>;

// The settings' name field takes 31 characters. This is the longest name the dialogs accept, and
// the 32 characters of the next one are the shortest that they refuse.
const std::string k31(31, 'n');
const std::string k32(32, 'n');

// Each test starts with a 20 by 20 wave named grid plotted in the window and a scratch drive
// standing in as C, so an exported file can be looked for and removed.
class ExportDialogs : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        win32::ClearRecords();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('C');
        ASSERT_EQ(Run("Make/O/N=(20,20) grid; grid = sin(p / 3) * q"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=grid"), 0);
        // A fatal failure here makes gtest skip the test body, so the tests may take a working
        // plot for granted. TearDown still runs.
        ASSERT_NE(window_->plotView->engine, nullptr);
    }
    void TearDown() override {
        // The key state belongs to the layer and not to the fixture. Left down, Alt would make the
        // next test's export button skip its dialog.
        win32::SetKeyDown(VK_MENU, false);
        drive_.reset();
        DalvexWindowHost::TearDown();
    }
    dalvex::ExportSettings& Settings() { return window_->exportSettings; }
    // The answers have to be queued before the button is pressed, because the dialog is modal and
    // the call returns only once the script has closed it. The records are cleared before this
    // returns, so a test that wants to count beeps must do so from a Look inside the script.
    int32_t Export(std::vector<DialogAction> actions) {
        win32::AnswerDialog(EXPORT_DIALOG, std::move(actions));
        const int32_t code = dalvex::OnExportButton();
        ExpectScriptsDone();
        return code;
    }
    static bool SameSettings(const dalvex::ExportSettings& a, const dalvex::ExportSettings& b) {
        // This compares the bytes behind the name's terminator as well, so an expected value has
        // to start as a copy of the live settings. One built from scratch could differ in bytes
        // that no one reads.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
};

TEST_F(ExportDialogs, TheDialogShowsTheSettingsAndCancelKeepsAllButTheDefaultName) {
    Settings() = dalvex::NewExportSettings();
    Settings().promptForName = 1;
    Settings().saveColorMap = 0;
    // The resolution is held as a multiple of 72, while the list counts from 0. So 2 means 144 and
    // shows as selection 1.
    Settings().resolution = 2;
    dalvex::ExportSettings expected = Settings();
    // The dialog fills the empty name from the plotted wave, and that one change outlives Cancel.
    // The name "other", the 288 and the clicked colour map box are dropped.
    std::strcpy(expected.fileName, "grid");
    // The two boxes apply to the 2-D wave but not to TIFF. Going to TIFF and back must only
    // disable and enable them: prompt stays checked and colour map unchecked throughout.
    auto optionsEnabled = [](HWND d, bool enabled) {
        EXPECT_EQ(ReadItem(d, EXPORT_PROMPT).enabled, enabled);
        EXPECT_EQ(ReadItem(d, EXPORT_COLOR_MAP).enabled, enabled);
        // The states stay what they were.
        EXPECT_EQ(ReadItem(d, EXPORT_PROMPT).check, UINT(BST_CHECKED));
        EXPECT_EQ(ReadItem(d, EXPORT_COLOR_MAP).check, UINT(BST_UNCHECKED));
    };
    EXPECT_EQ(Export({Look([&](HWND d) {
                          EXPECT_EQ(ReadItem(d, EXPORT_KIND).items,
                                    (Items{"2-D Wave", "Enhanced Metafile", "Bitmap", "TIFF", "PNG"}));
                          EXPECT_EQ(ReadItem(d, EXPORT_KIND).selection, 0);
                          EXPECT_EQ(ReadItem(d, EXPORT_RESOLUTION).items,
                                    (Items{"72", "144", "216", "288", "360", "432", "504"}));
                          EXPECT_EQ(ReadItem(d, EXPORT_RESOLUTION).selection, 1);
                          // An empty base name shows the plotted wave's.
                          EXPECT_EQ(ReadItem(d, EXPORT_BASE_NAME).text, "grid");
                          optionsEnabled(d, true);
                      }),
                      DialogAction::ChooseByMouse(EXPORT_KIND, "TIFF"),
                      Look([&](HWND d) { optionsEnabled(d, false); }),
                      DialogAction::ChooseByMouse(EXPORT_KIND, "2-D Wave"),
                      Look([&](HWND d) { optionsEnabled(d, true); }),
                      DialogAction::ChooseByMouse(EXPORT_RESOLUTION, "288"),
                      DialogAction::Type(EXPORT_BASE_NAME, "other"),
                      DialogAction::Click(EXPORT_COLOR_MAP),
                      DialogAction::Click(IDCANCEL)}),
              0);
    EXPECT_TRUE(SameSettings(Settings(), expected));
}

TEST_F(ExportDialogs, ExportTakesTheChoicesAndExportsAndAltExportsAgainAtOnce) {
    // Starting with two other flags shows that the dialog replaces the flags and does not merely
    // add its own to them.
    Settings().flags = dalvex::kExportOverwrite | dalvex::kExportAlwaysAsk;
    Settings().resolution = 1;
    // With 1 here the export would write nothing, and the test needs the file.
    Settings().blocked = 0;
    host().ClearHistory();
    EXPECT_EQ(Export({DialogAction::ChooseByMouse(EXPORT_KIND, "TIFF"),
                      DialogAction::ChooseByMouse(EXPORT_RESOLUTION, "288"),
                      DialogAction::Type(EXPORT_BASE_NAME, "C:shot.tif"), DialogAction::Click(IDOK)}),
              0);
    EXPECT_EQ(Settings().kind, dalvex::kExportTiff);
    // 288 is four times 72.
    EXPECT_EQ(Settings().resolution, 4);
    EXPECT_STREQ(Settings().fileName, "C:shot.tif");
    // Numbered names and nothing else: neither overwrite nor ask.
    EXPECT_EQ(Settings().flags, dalvex::kExportNumbered);
    EXPECT_TRUE(drive_->Exists("shot.tif"));
    EXPECT_EQ(host().HistoryText(), "Surface plot saved as TIFF File:\"C:shot.tif\"\r");

    // Alt: the same export again, without a dialog.
    std::filesystem::remove(drive_->Native("shot.tif"));
    // Taken after the first export, so the comparison at the end shows that the repeat with Alt
    // changes no setting.
    const dalvex::ExportSettings before = Settings();
    win32::SetKeyDown(VK_MENU, true);
    auto* button = dynamic_cast<dalvex::BevelButton*>(dalvex::PanelControl(dalvex::kControlExportButton));
    ASSERT_NE(button, nullptr);
    // Going through the button's own handler covers the way from the panel to the export, which
    // Export() above skips by calling OnExportButton directly.
    button->clickHandler(dalvex::kControlExportButton, 0);
    EXPECT_TRUE(win32::Dialogs().empty());
    // The first file was removed above, so this one can only come from the second export.
    EXPECT_TRUE(drive_->Exists("shot.tif"));
    EXPECT_TRUE(SameSettings(Settings(), before));
}

TEST_F(ExportDialogs, ABaseNameTooLongForTheSettingsIsRefusedUntilOneFits) {
    std::strcpy(Settings().fileName, "kept");
    Settings().kind = dalvex::kExportWave;
    Settings().blocked = 1;  // nothing is written
    const dalvex::ExportSettings before = Settings();
    // The first OK meets 32 characters and the dialog stays open. The name is checked before
    // anything is stored, so not even the PNG choice has reached the settings by then. The second
    // OK, with 31 characters, stores the lot.
    EXPECT_EQ(Export({DialogAction::ChooseByMouse(EXPORT_KIND, "PNG"), DialogAction::Type(EXPORT_BASE_NAME, k32),
                      DialogAction::Click(IDOK),
                      Look([&](HWND d) {
                          // Still open, the name selected for retyping, nothing taken.
                          EXPECT_EQ(GetFocus(), GetDlgItem(d, EXPORT_BASE_NAME));
                          EXPECT_EQ(ReadItem(d, EXPORT_BASE_NAME).selEnd, 32u);
                          EXPECT_EQ(win32::Beeps().size(), 1u);
                          EXPECT_TRUE(SameSettings(Settings(), before));
                      }),
                      DialogAction::Type(EXPORT_BASE_NAME, k31), DialogAction::Click(IDOK)}),
              0);
    EXPECT_EQ(Settings().fileName, k31);
    // The kind chosen before the refusal is still in the dialog when the second OK takes it.
    EXPECT_EQ(Settings().kind, dalvex::kExportPng);
    EXPECT_EQ(Settings().blocked, 1);
}

TEST_F(ExportDialogs, TheBaseNameDialogAnswersTheEditedNameOrLeavesIt) {
    // The dialog writes its answer back into this buffer, so it has the size of the settings' own
    // field.
    char name[sizeof(dalvex::ExportSettings::fileName)] = "base";
    // The cases share one buffer and depend on their order. The two cancelled ones leave "base"
    // for the next, the third stores 31 characters, and the last starts from those and ends with
    // "w2". The answer is 0 for OK and -1 for Cancel.
    const struct {
        std::vector<DialogAction> actions;
        int32_t answer;
        std::string name;
    } cases[] = {
        {{Look([](HWND d) {
              // The name, selected, has the focus.
              EXPECT_EQ(ReadItem(d, EXPORT_NAME_FIELD).text, "base");
              EXPECT_EQ(GetFocus(), GetDlgItem(d, EXPORT_NAME_FIELD));
              EXPECT_EQ(ReadItem(d, EXPORT_NAME_FIELD).selEnd, 4u);
          }),
          DialogAction::Type(EXPORT_NAME_FIELD, "w2"), DialogAction::Click(IDCANCEL)},
         -1,
         "base"},
        {{DialogAction::Type(EXPORT_NAME_FIELD, k32), DialogAction::Click(IDOK), DialogAction::Click(IDCANCEL)},
         -1,
         "base"},
        {{DialogAction::Type(EXPORT_NAME_FIELD, k32), DialogAction::Click(IDOK),
          DialogAction::Type(EXPORT_NAME_FIELD, k31), DialogAction::Click(IDOK)},
         0,
         k31},
        {{DialogAction::Type(EXPORT_NAME_FIELD, "w2"), DialogAction::Click(IDOK)}, 0, "w2"},
    };
    size_t beeps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win32::AnswerDialog(EXPORT_NAME_DIALOG, c.actions);
        EXPECT_EQ(dalvex::OpenExportSettingsDialog(name), c.answer);
        EXPECT_EQ(std::string(name), c.name);
        // Beeps are added up before ExpectScriptsDone clears them. The second and third cases each
        // press OK once on 32 characters, which makes the two expected below.
        beeps += win32::Beeps().size();
        ExpectScriptsDone();
    }
    EXPECT_EQ(beeps, 2u);
}

TEST_F(ExportDialogs, HelpHandsTheHostItsTopicAndKeepsThePort) {
    auto* button = dynamic_cast<dalvex::BevelButton*>(dalvex::PanelControl(dalvex::kControlHelpButton));
    ASSERT_NE(button, nullptr);
    // Commands handed over while the plot was set up would otherwise be counted with the help
    // command.
    host().Commands().handed.clear();
    SetPort(window_->Port());
    button->clickHandler(dalvex::kControlHelpButton, 0);
    GrafPtr port = nullptr;
    GetPort(&port);
    EXPECT_EQ(port, window_->Port());
    // This must stop the test when it fails, as the next line reads the first entry.
    ASSERT_EQ(host().Commands().handed.size(), 1u);
    EXPECT_EQ(host().Commands().handed[0].text, "DisplayHelpTopic \"Orvik Dalvex\"");
}

}  // namespace
}  // namespace dalvex_test
