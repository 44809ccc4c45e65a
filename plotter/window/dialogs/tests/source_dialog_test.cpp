// The "Source Selection" dialog worked as the user works it: the lists that
// fit each kind of source, the rows it shows, what "Do It" puts into the
// window's slots, and the type-and-size texts beside the lists.
#include "dalvex_test_host.h"
#include "dialog_script.h"

#include "buttons.h"
#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "panel_link.h"
#include "source_dialog.h"

#include <orvik/data_folders.h>
#include <orvik/waves.h>
#include <standin/win32_user.h>

#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;
using Items = std::vector<std::string>;

class SourceDialog : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        win32::ClearRecords();
        // A folder of waves of every shape beside the root's own.
        // Matrices with values a plot can be made of: a flat one is refused.
        ASSERT_EQ(Run("Make/N=(6,6) rootMatrix = p * q"), 0);
        root_ = FindWave("rootMatrix");
        ASSERT_NE(root_, nullptr);
        ASSERT_EQ(Run("NewDataFolder/O/S root:mixed"), 0);
        ASSERT_EQ(Run("Make/N=(44,44) m44 = p * q; Make/N=(7,3) m73 = p + q; Make/D/N=(5,3) m53 = p - q"), 0);
        ASSERT_EQ(Run("Make/N=6 xs; Make/D/N=6 ys; Make/I/N=6 zs; Make/T/N=12 names"), 0);
        ASSERT_EQ(QueryCurrentFolder(&mixed_), 0);
    }
    dalvex::SourceSlot& Slot(int i) { return window_->sources[i]; }
    int32_t Open(std::vector<DialogAction> actions) {
        win32::AnswerDialog(SOURCE_DIALOG, std::move(actions));
        const int32_t answer = dalvex::OpenSourceDialog();
        ExpectScriptsDone();
        return answer;
    }

    DataFolderHandle mixed_ = nullptr;
    WaveHandle root_ = nullptr;
};

// A folder without matrices lists "_none_". The list stands for the
// window's source of another folder, which it cannot show: "Do It" keeps
// that source. Once the user has chosen the kind again, the list says what
// it shows, and "Do It" empties the source.
TEST_F(SourceDialog, AFolderWithoutMatricesListsNoneAndDoItEmptiesTheSourceOnlyWhenChosen) {
    Slot(0) = {root_, nullptr, 7};
    window_->settings.srcType = dalvex::kSourceMatrixZ;
    ASSERT_EQ(Run("NewDataFolder/O/S root:bare; Make/N=5 onlyLine"), 0);
    EXPECT_EQ(Open({Look([](HWND d) {
                        EXPECT_EQ(ReadItem(d, SOURCE_X).items, Items{"_none_"});
                        // No entry selected: the list stands for the window's wave.
                        EXPECT_EQ(ReadItem(d, SOURCE_X).selection, -1);
                        EXPECT_EQ(ReadItem(d, 14).text, "");
                    }),
                    DialogAction::Click(IDOK)}),
              1);
    EXPECT_EQ(Slot(0).wave, root_);
    EXPECT_EQ(Open({DialogAction::ChooseByMouse(SOURCE_TYPE, "X, Y, and Z Waves"),
                    DialogAction::ChooseByMouse(SOURCE_TYPE, "Matrix of Z-Values"), DialogAction::Click(IDOK)}),
              0);
    EXPECT_EQ(Slot(0).wave, nullptr);
    EXPECT_EQ(Slot(0).folder, nullptr);
    EXPECT_EQ(window_->settings.srcType, dalvex::kSourceMatrixZ);
}

TEST_F(SourceDialog, EachKindListsTheWavesThatFitItAndShowsItsRows) {
    // The window draws three waves; the marker and path colour slots hold
    // nothing.
    Slot(0) = {FindWave("xs"), mixed_, 0};
    Slot(1) = {FindWave("ys"), mixed_, 0};
    Slot(2) = {FindWave("zs"), mixed_, 0};
    window_->settings.srcType = dalvex::kSourceThreeWaves;
    auto rowsShown = [](HWND d, bool shown) {
        for (int id : {SOURCE_Y, SOURCE_Z, 11, 12, 13, 15, 16}) EXPECT_EQ(ReadItem(d, id).visible, shown) << id;
        EXPECT_TRUE(ReadItem(d, SOURCE_X).visible);
    };
    const int32_t answer = Open({
        Look([&](HWND d) {
            EXPECT_EQ(ReadItem(d, SOURCE_TYPE).items,
                      (Items{"Matrix of Z-Values", "Matrix of X, Y, Z-Values", "X, Y, and Z Waves"}));
            EXPECT_EQ(ReadItem(d, SOURCE_TYPE).selection, 2);
            rowsShown(d, true);
            // Numeric 1-D waves only, each list on the window's own wave,
            // whose type and size stand beside it.
            int32_t own = 0;
            for (int id : {SOURCE_X, SOURCE_Y, SOURCE_Z}) {
                EXPECT_EQ(ReadItem(d, id).items, (Items{"xs", "ys", "zs"})) << id;
                EXPECT_EQ(ReadItem(d, id).selection, own++) << id;
            }
            EXPECT_EQ(ReadItem(d, 14).text, "SP   6");
            EXPECT_EQ(ReadItem(d, 16).text, "I32  6");
            // The auxiliary lists stay hidden while their boxes are clear.
            for (int id : {SOURCE_MARKERS, 19, SOURCE_PATH_COLORS, 20}) EXPECT_FALSE(ReadItem(d, id).visible) << id;
            EXPECT_EQ(ReadItem(d, SOURCE_MARKERS).items, (Items{"m44", "m73", "m53"}));
        }),
        DialogAction::ChooseByMouse(SOURCE_Z, "xs"),
        Look([](HWND d) { EXPECT_EQ(ReadItem(d, 16).text, "SP   6"); }),
        DialogAction::ChooseByMouse(SOURCE_TYPE, "Matrix of X, Y, Z-Values"),
        Look([&](HWND d) {
            rowsShown(d, false);
            EXPECT_EQ(ReadItem(d, SOURCE_X).items, (Items{"m73", "m53"}));
            EXPECT_EQ(ReadItem(d, 14).text, "SP   (7, 3)");
        }),
        DialogAction::ChooseByMouse(SOURCE_TYPE, "X, Y, and Z Waves"),
        Look([&](HWND d) { rowsShown(d, true); }),
        DialogAction::ChooseByMouse(SOURCE_TYPE, "Matrix of Z-Values"),
        Look([&](HWND d) {
            rowsShown(d, false);
            EXPECT_EQ(ReadItem(d, SOURCE_X).items, (Items{"m44", "m73", "m53"}));
            EXPECT_EQ(ReadItem(d, 14).text, "SP   (44, 44)");
        }),
        DialogAction::ChooseByMouse(SOURCE_X, "m53"),
        Look([](HWND d) { EXPECT_EQ(ReadItem(d, 14).text, "DP   (5, 3)"); }),
        DialogAction::Click(IDOK),
    });
    // Matrix mode empties the Y and Z slots; the matrix keeps the folder
    // current at "Do It".
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(window_->settings.srcType, dalvex::kSourceMatrixZ);
    EXPECT_EQ(Slot(0).wave, FindWave("m53"));
    EXPECT_EQ(Slot(0).folder, mixed_);
    EXPECT_EQ(Slot(1).wave, nullptr);
    EXPECT_EQ(Slot(2).wave, nullptr);
}

TEST_F(SourceDialog, DoItTakesTheThreeWavesAndTheCheckedAuxiliaryWaves) {
    // A marker wave the window had goes when its box is cleared; a checked
    // path colour box takes its list's wave.
    Slot(0) = {root_, nullptr, 0};
    Slot(3) = {root_, nullptr, 0};
    window_->settings.srcType = dalvex::kSourceMatrixZ;
    const int32_t answer = Open({
        Look([](HWND d) {
            EXPECT_EQ(ReadItem(d, SOURCE_USE_MARKERS).check, UINT(BST_CHECKED));
            EXPECT_TRUE(ReadItem(d, SOURCE_MARKERS).visible);
            EXPECT_EQ(ReadItem(d, SOURCE_USE_PATH_COLORS).check, UINT(BST_UNCHECKED));
            EXPECT_FALSE(ReadItem(d, SOURCE_PATH_COLORS).visible);
        }),
        DialogAction::Click(SOURCE_USE_MARKERS),
        DialogAction::Click(SOURCE_USE_PATH_COLORS),
        Look([](HWND d) {
            EXPECT_FALSE(ReadItem(d, SOURCE_MARKERS).visible);
            EXPECT_FALSE(ReadItem(d, 19).visible);
            EXPECT_TRUE(ReadItem(d, SOURCE_PATH_COLORS).visible);
            EXPECT_TRUE(ReadItem(d, 20).visible);
        }),
        DialogAction::ChooseByMouse(SOURCE_PATH_COLORS, "m73"),
        Look([](HWND d) { EXPECT_EQ(ReadItem(d, 20).text, "SP   (7, 3)"); }),
        DialogAction::ChooseByMouse(SOURCE_TYPE, "X, Y, and Z Waves"),
        DialogAction::ChooseByMouse(SOURCE_X, "ys"),
        DialogAction::ChooseByMouse(SOURCE_Y, "zs"),
        DialogAction::Click(IDOK),
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(window_->settings.srcType, dalvex::kSourceThreeWaves);
    EXPECT_EQ(Slot(0).wave, FindWave("ys"));
    EXPECT_EQ(Slot(1).wave, FindWave("zs"));
    EXPECT_EQ(Slot(2).wave, FindWave("xs"));
    for (int i : {0, 1, 2, 4}) EXPECT_EQ(Slot(i).folder, mixed_) << i;
    EXPECT_EQ(Slot(3).wave, nullptr);
    EXPECT_EQ(Slot(3).folder, nullptr);
    EXPECT_EQ(Slot(4).wave, FindWave("m73"));
}

TEST_F(SourceDialog, CancelAndAVanishedWaveTakeNothingThatIsNotThere) {
    Slot(0) = {root_, nullptr, 3};
    Slot(1) = {root_, nullptr, 3};
    Slot(3) = {root_, nullptr, 3};
    window_->settings.srcType = dalvex::kSourceMatrixZ;
    // Cancel leaves every slot as it was, whatever was chosen.
    EXPECT_EQ(Open({DialogAction::ChooseByMouse(SOURCE_TYPE, "X, Y, and Z Waves"),
                    DialogAction::Click(SOURCE_USE_MARKERS), DialogAction::Click(IDCANCEL)}),
              0);
    EXPECT_EQ(window_->settings.srcType, dalvex::kSourceMatrixZ);
    for (int i : {0, 1, 3}) EXPECT_EQ(Slot(i).wave, root_) << i;

    // A wave deleted while it is chosen empties its slot and the info text
    // beside it.
    EXPECT_EQ(Open({DialogAction::ChooseByMouse(SOURCE_X, "m73"), Look([](HWND d) {
                        ASSERT_EQ(DeleteWave(FindWave("m73")), 0);
                        SendMessageA(d, WM_COMMAND, MAKEWPARAM(SOURCE_X, CBN_SELCHANGE),
                                     LPARAM(GetDlgItem(d, SOURCE_X)));
                        EXPECT_EQ(ReadItem(d, 14).text, "");
                    }),
                    DialogAction::Click(IDOK)}),
              0);
    EXPECT_EQ(Slot(0).wave, nullptr);
    EXPECT_EQ(Slot(1).wave, nullptr);
    // The checked marker box whose list the user left alone keeps the
    // window's marker wave of another folder.
    EXPECT_EQ(Slot(3).wave, root_);
}

TEST_F(SourceDialog, TheSourceButtonPlotsTheChosenMatrix) {
    auto* button = dynamic_cast<dalvex::BevelButton*>(dalvex::PanelControl(dalvex::kControlSourceButton));
    ASSERT_NE(button, nullptr);
    // The matrix gets values to draw.
    ASSERT_EQ(Run("m44 = sin(p / 5) * q"), 0);
    win32::AnswerDialog(SOURCE_DIALOG, {DialogAction::ChooseByMouse(SOURCE_X, "m44"), DialogAction::Click(IDOK)});
    button->clickHandler(dalvex::kControlSourceButton, 0);
    EXPECT_EQ(win32::Dialogs().size(), 1u);
    ExpectScriptsDone();
    EXPECT_EQ(Slot(0).wave, FindWave("m44"));
    EXPECT_NE(window_->plotView->engine, nullptr);
}

class WaveTypeAndSize : public DalvexHost {};

TEST_F(WaveTypeAndSize, NamesTheTypeAndTheSizes) {
    Start();
    const struct {
        const char* make;
        const char* text;
    } cases[] = {
        {"Make/N=(44,44) w", "SP   (44, 44)"},
        {"Make/D/N=100 w", "DP   100"},
        {"Make/B/U/N=(640,480) w", "UI8   (640, 480)"},
        {"Make/T/N=12 w", "Text 12"},
        {"Make/C/N=5 w", "CSP   5"},
        {"Make/W/N=(2,3,4) w", "I16  (2, 3, 4)"},
        {"Make/I/U/N=9 w", "UI32  9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        ASSERT_EQ(Run(c.make), 0);
        char text[dalvex::kWaveInfoBytes] = "?";
        dalvex::FormatWaveTypeAndSize(text, FindWave("w"));
        EXPECT_STREQ(text, c.text);
        ASSERT_EQ(Run("KillWaves w"), 0);
    }
}

}  // namespace
}  // namespace dalvex_test
