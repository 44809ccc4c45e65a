// The "Rotation" dialog: when it offers the point-cloud choice and what it
// forces when it does not, what OK makes of the two boxes and the two
// increments, and the boxes kept for the next use in any window.
#include "dalvex_test_host.h"
#include "dialog_script.h"

#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "buttons.h"
#include "panel_link.h"
#include "plot_settings.h"

#include <standin/win32_user.h>

#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;

class RotationDialog : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        win32::ClearRecords();
    }
    dalvex::PlotSettings& S() { return window_->settings; }
    int32_t Open(std::vector<DialogAction> actions) {
        win32::AnswerDialog(ROTATION_DIALOG, std::move(actions));
        const int32_t answer = dalvex::OpenRotationDialog();
        ExpectScriptsDone();
        return answer;
    }
};

TEST_F(RotationDialog, OnlyAMatrixNotDrawnAsACloudOffersTheCloudAndTheOthersForceIt) {
    const struct {
        int16_t source, plot;
        bool offered;
        int32_t forced;  // ROTATIONTYPE and the cloud flag after Cancel (-1: kept)
    } cases[] = {
        {dalvex::kSourceThreeWaves, dalvex::kTypeScatter, false, 0},
        {dalvex::kSourceMatrixXYZ, dalvex::kTypeScatter, false, 0},
        {dalvex::kSourceMatrixZ, dalvex::kTypePointCloud, false, 1},
        {dalvex::kSourceMatrixXYZ, dalvex::kTypePointCloud, false, 1},
        {dalvex::kSourceMatrixZ, dalvex::kTypeWireFrame, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.plot);
        S().srcType = c.source;
        S().plotType = c.plot;
        const int32_t before = 1 - (c.forced == -1 ? 0 : c.forced);
        S().rotationType = before;
        S().pointCloudMode = before;
        EXPECT_EQ(Open({Look([&](HWND d) {
                            EXPECT_EQ(ReadItem(d, ROTATION_POINT_CLOUD).visible, c.offered);
                            if (c.forced != -1) {
                                EXPECT_EQ(ReadItem(d, ROTATION_POINT_CLOUD).check, UINT(c.forced));
                            }
                        }),
                        DialogAction::Click(IDCANCEL)}),
                  0);
        const int32_t after = c.forced == -1 ? before : c.forced;
        EXPECT_EQ(S().rotationType, after);
        EXPECT_EQ(S().pointCloudMode, after);
    }
}

TEST_F(RotationDialog, OkTakesTheIncrementsAndTheBoxes) {
    const struct {
        bool cloud, background;
        int32_t rotationType, cloudFlag;  // cloud flag -1: kept
    } cases[] = {
        {true, true, 0, 1},
        {true, false, 1, -1},
        {false, true, 0, 0},
        {false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cloud << c.background);
        S().srcType = dalvex::kSourceMatrixZ;
        S().plotType = dalvex::kTypeWireFrame;
        S().thetaIncrement = 2.5;
        S().phiIncrement = -1;
        S().pointCloudMode = 7;
        // The window turns the other way than the boxes end up, so that OK
        // takes them.
        S().rotationType = c.cloud ? 0 : 1;
        S().idleEventRotation = c.background ? 0 : 1;
        EXPECT_EQ(Open({Look([](HWND d) {
                            EXPECT_EQ(ReadItem(d, ROTATION_THETA).text, "2.5");
                            EXPECT_EQ(ReadItem(d, ROTATION_PHI).text, "-1");
                            // Theta has the focus, its text selected.
                            EXPECT_EQ(GetFocus(), GetDlgItem(d, ROTATION_THETA));
                            EXPECT_EQ(ReadItem(d, ROTATION_THETA).selEnd, 3u);
                        }),
                        // An emptied field keeps its increment.
                        DialogAction::Type(ROTATION_THETA, "\b"), DialogAction::Type(ROTATION_PHI, "7.5"),
                        CheckTo(ROTATION_POINT_CLOUD, c.cloud), CheckTo(ROTATION_BACKGROUND, c.background),
                        DialogAction::Click(IDOK)}),
                  0);
        EXPECT_EQ(S().thetaIncrement, 2.5);
        EXPECT_EQ(S().phiIncrement, 7.5);
        EXPECT_EQ(S().rotationType, c.rotationType);
        EXPECT_EQ(S().idleEventRotation, c.background ? 1 : 0);
        EXPECT_EQ(S().pointCloudMode, c.cloudFlag == -1 ? 7 : c.cloudFlag);
    }
}

// The boxes show how the window turns, each window its own: as a point
// cloud (for each turn, or drawn as one in the background) and in the
// background or not; OK with the boxes as they opened keeps it as it is (a
// background step of 3 too), and Cancel keeps it whatever was checked.
TEST_F(RotationDialog, TheBoxesOpenOnTheWindowsOwnTurningAndCancelKeepsIt) {
    S().srcType = dalvex::kSourceMatrixZ;
    S().plotType = dalvex::kTypeWireFrame;
    S().rotationType = 0;
    S().idleEventRotation = 0;
    auto boxes = [](bool cloud, bool background) {
        return Look([=](HWND d) {
            EXPECT_EQ(ReadItem(d, ROTATION_POINT_CLOUD).check == BST_CHECKED, cloud);
            EXPECT_EQ(ReadItem(d, ROTATION_BACKGROUND).check == BST_CHECKED, background);
        });
    };
    Open({boxes(false, false), CheckTo(ROTATION_POINT_CLOUD, true), DialogAction::Click(IDOK)});
    EXPECT_EQ(S().rotationType, 1);
    Open({boxes(true, false), CheckTo(ROTATION_POINT_CLOUD, false), CheckTo(ROTATION_BACKGROUND, true),
          DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(S().rotationType, 1);
    EXPECT_EQ(S().idleEventRotation, 0);
    Open({boxes(true, false), CheckTo(ROTATION_BACKGROUND, true), DialogAction::Click(IDOK)});
    EXPECT_EQ(S().idleEventRotation, 1);
    EXPECT_EQ(S().pointCloudMode, 1);
    EXPECT_EQ(S().rotationType, 0);
    S().idleEventRotation = 3;
    Open({boxes(true, true), DialogAction::Click(IDOK)});
    EXPECT_EQ(S().idleEventRotation, 3);

    // Another window shows its own.
    ASSERT_EQ(Run("CreateVelmar"), 0);
    dalvex::PlotWindow* other = dalvex::CurrentWindow();
    ASSERT_NE(other, window_);
    other->settings.srcType = dalvex::kSourceMatrixZ;
    other->settings.plotType = dalvex::kTypeWireFrame;
    other->settings.rotationType = 0;
    other->settings.idleEventRotation = 0;
    other->settings.pointCloudMode = 0;
    Open({boxes(false, false), DialogAction::Click(IDCANCEL)});
}

// The Rotate button: after OK with "Background Rotation" the plot turns at
// the idle and the button reads "Stop".
TEST_F(RotationDialog, TheRotateButtonStartsTheBackgroundRotationChosen) {
    S().srcType = dalvex::kSourceMatrixZ;
    S().plotType = dalvex::kTypeWireFrame;
    S().idleEventRotation = 0;
    auto* button = dynamic_cast<dalvex::BevelButton*>(dalvex::PanelControl(dalvex::kControlRotateButton));
    ASSERT_NE(button, nullptr);
    win32::AnswerDialog(ROTATION_DIALOG, {CheckTo(ROTATION_BACKGROUND, true), DialogAction::Click(IDOK)});
    button->clickHandler(dalvex::kControlRotateButton, 0);
    EXPECT_EQ(win32::PendingAnswers(), 0u);
    EXPECT_EQ(S().idleEventRotation, 1);
    EXPECT_STREQ(button->title, "Stop");
}

}  // namespace
}  // namespace dalvex_test
