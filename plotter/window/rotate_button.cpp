// The Rotate button until the spin can run: a press while a rotation runs or
// was asked for stops it; any other press draws the plot at its angles.
#include "panel_link.h"
#include "plot_window.h"

namespace dalvex {

void OnRotateButton(int32_t, int32_t) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    if (window->settings.idleEventRotation != 0 || window->settings.rotationType != 0) {
        StopBackgroundRotation(*window);
        window->settings.rotationType = 0;
        SetRotateButtonTitle(0);
        return;
    }
    ApplyViewAngles();
}

}  // namespace dalvex
