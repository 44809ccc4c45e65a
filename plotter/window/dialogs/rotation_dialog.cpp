// The "Rotation" dialog: the angles a spin adds to theta and phi at each
// drawing step, whether the surface turns as a point cloud and whether it
// turns in the background at idle time.
#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "dialog_run.h"
#include "modal_dialog.h"
#include "plot_window.h"

namespace dalvex {

namespace {

class RotationDialog : public ModalDialog {
public:
    explicit RotationDialog(PlotSettings& plotSettings) : ModalDialog(ROTATION_DIALOG), settings(plotSettings) {
        RunModalDialog(this);
    }

    int32_t Init(HWND dialog) override {
        ModalDialog::Init(dialog);
        SetDoubleItem(ROTATION_THETA, settings.thetaIncrement);
        SetDoubleItem(ROTATION_PHI, settings.phiIncrement);
        // Only a matrix of Z values drawn as something else than a point
        // cloud can turn as one; otherwise the choice is made here and now.
        if (settings.srcType != kSourceMatrixZ || settings.plotType == kTypePointCloud) {
            HideItem(ROTATION_POINT_CLOUD);
            const int32_t cloud = settings.plotType == kTypePointCloud ? 1 : 0;
            settings.pointCloudMode = cloud;
            settings.rotationType = cloud;
        }
        // The boxes show how this window turns: as a point cloud (for each
        // turn, or drawn as one while it turns in the background), and in
        // the background or not.
        background = settings.idleEventRotation != 0 ? 1 : 0;
        pointCloud = settings.rotationType == 1 || (background != 0 && settings.pointCloudMode != 0) ? 1 : 0;
        openedPointCloud = pointCloud;
        openedBackground = background;
        SetCheck(ROTATION_POINT_CLOUD, pointCloud);
        SetCheck(ROTATION_BACKGROUND, background);
        FocusItem(ROTATION_THETA);
        return 1;
    }

    int32_t Command(HWND dialog, WPARAM wParam, LPARAM) override { return HandleButton(dialog, wParam); }

    int32_t Validate() override {
        GetFiniteItem(ROTATION_THETA, &settings.thetaIncrement);
        GetFiniteItem(ROTATION_PHI, &settings.phiIncrement);
        GetCheck(ROTATION_POINT_CLOUD, &pointCloud);
        GetCheck(ROTATION_BACKGROUND, &background);
        // Boxes left as they opened leave the window's way of turning as it
        // is (a background step of more than 1 among it).
        if (pointCloud == openedPointCloud && background == openedBackground) return 0;
        settings.rotationType = pointCloud;
        settings.idleEventRotation = background;
        // A background rotation draws the cloud itself rather than switching
        // to it for each turn.
        if (settings.rotationType == 1 && settings.idleEventRotation != 0) {
            settings.pointCloudMode = 1;
            settings.rotationType = 0;
        } else if (settings.rotationType == 0) {
            settings.pointCloudMode = 0;
        }
        return 0;
    }

    void UpdateItems() override {}

private:
    PlotSettings& settings;
    int32_t pointCloud = 0;
    int32_t background = 0;
    int32_t openedPointCloud = 0;
    int32_t openedBackground = 0;
};

}  // namespace

int32_t OpenRotationDialog() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return 1;
    RotationDialog* dialog = new RotationDialog(window->settings);
    if (dialog == nullptr) return 1;
    const int32_t answer = dialog->result;
    delete dialog;
    if (answer != 0) return answer;
    window->Refresh(nullptr);
    return 0;
}

}  // namespace dalvex
