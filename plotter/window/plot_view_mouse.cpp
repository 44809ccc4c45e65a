// The plot view under the mouse and the keyboard: clicks pick annotations
// and pictures or turn the plot, the arrow keys turn it step by step, and
// the cursor over the plot is the plot's own.
#include "panel_link.h"
#include "plot_view.h"
#include "plot_window.h"
#include "rotation_animation.h"
#include "shared_routines.h"
#include "text_items.h"

#include <orvik_host_drawing.h>

namespace dalvex {

namespace {

// Windows virtual-key codes of the keys the view answers.
enum : int32_t { kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

// Degrees an arrow key turns the plot, and with Shift held.
constexpr double kKeyStep = 1;
constexpr double kShiftKeyStep = 10;

constexpr int32_t kPlotCursor = 1100;

// The plot is being looked at through a view of the current window.
bool InWindow(const GrafPtr port) { return port != nullptr && CurrentWindow() != nullptr; }

}  // namespace

int32_t PlotView::Click() {
    if (!InWindow(windowPort)) return 0;
    SetPortToView();
    const Point where = PressPoint();
    if (!QZPtInRect(where, &bounds)) return 0;
    PushClip();
    // A click stops a background rotation: the plot is drawn from its image
    // again, as a surface when it was one.
    if (PlotWindow* window = CurrentWindow(); window != nullptr && window->settings.idleEventRotation != 0) {
        PlotSettings& settings = window->settings;
        settings.idleEventRotation = 0;
        if (settings.plotXLines && settings.plotYLines) settings.pointCloudMode = 0;
        SetRotateButtonTitle(0);
        try {
            Command(kCommandColorBarDepth, nullptr);
        } catch (int32_t) {
        }
    }
    focused = 1;
    DrawFocusFrame();
    if (textItems != nullptr && textItems->TrackClick(where.v, where.h, plotRect) != 0) {
        PopClip();
        return 1;
    }
    // A plot out of date is drawn first, so that the turn starts from the
    // picture of its settings.
    if (engine != nullptr && (image != nullptr || engine->redrawPending)) {
        // A drawing that fails leaves the erased plot area; the click was
        // the view's all the same.
        try {
            if (engine->redrawPending) Draw();
            if (image != nullptr) TurnWithMouse();
        } catch (int32_t) {
        }
    }
    PopClip();
    return 1;
}

void PlotView::TurnWithMouse() {
    TrackPlotDrag(*this);
    const PlotSettings& settings = CurrentWindow()->settings;
    if (settings.pointCloudMode) RenderPointCloud();
    const bool greyCloud = settings.pointCloudMode && IsGreyCloud(settings.cloudColor);
    // The plot turned to is what a repaint shows until it is drawn again.
    if ((gDebugMode & 1) == 0) KeepShownPicture(greyCloud);
    else DropShownPicture();
    if (!greyCloud) DrawOverlays();
}

int32_t PlotView::Key(KeyParam* parameter) {
    if (parameter == nullptr || !InWindow(windowPort)) return 0;
    // The view's keys (Home, the arrows) are keys going down, which carry no
    // host key event; a typed character carries one, and its code is no key
    // code even where it equals one ('$' is Home's 36, '%' to '(' the
    // arrows' 37 to 40).
    if (parameter->event != nullptr) return 0;
    const int32_t key = parameter->wParam;
    PushClip();
    ClipRect(&plotRect);
    const int32_t nudged = textItems != nullptr ? textItems->NudgeSelection(key) : 0;
    PopClip();
    if (nudged != 0) return 1;
    if (engine == nullptr) return 0;
    const double step = IsShiftKeyDown() ? kShiftKeyStep : kKeyStep;
    switch (key) {
    case kKeyHome: SendPanelCommand(kCommandHome, nullptr); return 0;
    case kKeyLeft: engine->RotatePhi(-step); break;
    case kKeyUp: engine->RotateTheta(-step); break;
    case kKeyRight: engine->RotatePhi(step); break;
    case kKeyDown: engine->RotateTheta(step); break;
    default: return 0;
    }
    engine->ShowAngles();
    try {
        Draw();
    } catch (int32_t) {
        // The angles stand; the next drawing tries again.
    }
    return 0;
}

int32_t PlotView::AdjustCursor() {
    if (windowPort == nullptr) return 0;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortToView();
    Point where{};
    GetMouse(&where);
    SetPort(saved);
    if (!QZPtInRect(where, &bounds) || FrontWindow() != windowPort) return 0;
    SetPlotCursor(kPlotCursor);
    return 2;
}

}  // namespace dalvex
