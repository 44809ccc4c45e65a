// The foreground spin, its stop and the drag in the plot view.
#include "rotation_animation.h"

#include "control.h"
#include "data_source.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"

namespace dalvex {

namespace {

constexpr int32_t kRotateButton = 16;

}  // namespace

int32_t StartForegroundSpin() {
    if (CurrentWindow() == nullptr) return 0;
    if (Control* button = PanelControl(kRotateButton))
        if (button->visible) button->Draw();
    SendPanelCommand(kCommandApplyAngles, nullptr);
    return 0;
}

void SpinPlotView(PlotView& view) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || view.engine == nullptr) return;
    view.engine->Spin(window->settings.phiIncrement, window->settings.thetaIncrement);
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
    if (window->settings.srcType != kSourceMatrixZ) window->settings.pointCloudMode = 0;
    SetRotateButtonTitle(1);
    StartForegroundSpin();
}

void TrackPlotDrag(PlotView& view) {
    if (view.engine == nullptr) return;
    view.SetPortToView();
    view.engine->TrackDragRotation(view.image);
}

}  // namespace dalvex
