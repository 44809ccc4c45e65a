// The foreground spin, its stop and the drag in the plot view.
#include "rotation_animation.h"

#include "control.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <cstring>

namespace dalvex {

int32_t StartForegroundSpin() {
    if (CurrentWindow() == nullptr) return 0;
    if (Control* button = PanelControl(kControlRotateButton))
        if (button->visible) button->Draw();
    SendPanelCommand(kCommandApplyAngles, nullptr);
    return 0;
}

void SpinPlotView(PlotView& view) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || view.engine == nullptr) return;
    view.engine->Spin(window->settings.phiIncrement, window->settings.thetaIncrement);
    // The panel's angle fields show where the spin ended, as after a drag:
    // whatever reads them next (an edited field, Update, any control that
    // recomputes the plot) keeps the angles spun to.
    view.engine->ShowAngles();
    view.Draw();
}

void StopRotation() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    PlotSettings& settings = window->settings;
    settings.idleEventRotation = 0;
    settings.rotationType = 0;
    if (settings.plotXLines && settings.plotYLines) settings.pointCloudMode = 0;
    SetRotateButtonTitle(0);
    SendPanelCommand(kCommandColorBarDepth, nullptr);
    window->Refresh(nullptr);
}

void StartQuickSpin() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    // Scattered points spin as what they are; a point cloud of X, Y, Z
    // rows is a cloud only through the flag, which it keeps, or its plot
    // would be left empty.
    PlotSettings& s = window->settings;
    if (s.srcType != kSourceMatrixZ && s.plotType != kTypePointCloud) s.pointCloudMode = 0;
    SetRotateButtonTitle(1);
    StartForegroundSpin();
}

void OnRotateButton(int32_t, int32_t) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    Control* button = PanelControl(kControlRotateButton);
    if (button != nullptr && std::strcmp(button->title, "Stop") == 0) {
        StopRotation();
        return;
    }
    if (IsAltKeyDown()) {
        StartQuickSpin();
        return;
    }
    const PlotSettings& settings = window->settings;
    if (OpenRotationDialog() != 0) {
        SetRotateButtonTitle(settings.idleEventRotation != 0 || settings.rotationType != 0 ? 1 : 0);
        return;
    }
    SetRotateButtonTitle(1);
    // A background rotation begins at the window's next idle.
    if (settings.idleEventRotation == 0) StartForegroundSpin();
}

void TrackPlotDrag(PlotView& view) {
    if (view.engine == nullptr) return;
    view.SetPortToView();
    view.engine->TrackDragRotation(view.image);
}

}  // namespace dalvex
