// What the keywords ask of a plot window: updates, limits, labels, the
// reports into host variables and the panel's resize.
#include "control.h"
#include "dalvex_errors.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik/variables.h>

#include <cmath>
#include <cstdint>

namespace dalvex {

namespace {

// The four rectangle variables; the rectangle in the window's port, reported
// in screen coordinates.
int32_t ReportRect(GrafPtr port, HostRect rect) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(port);
    Point topLeft = {rect.top, rect.left};
    Point bottomRight = {rect.bottom, rect.right};
    LocalToGlobal(&topLeft);
    LocalToGlobal(&bottomRight);
    SetPort(saved);
    const struct {
        const char* name;
        int32_t value;
    } values[] = {{"V_Left", topLeft.h}, {"V_Top", topLeft.v}, {"V_Right", bottomRight.h},
                  {"V_Bottom", bottomRight.v}};
    for (const auto& v : values)
        if (const int32_t code = SetOrMakeNumericVariableDouble(v.name, v.value, 0)) return code;
    return 0;
}

}  // namespace

void RequestPlotUpdate() { SendPanelCommand(kCommandUpdatePlot, nullptr); }

void PlotWindow::ApplyDataLimits() {
    if (plotView != nullptr) plotView->ApplyDataLimits(settings.limitMask);
}

void PlotWindow::ResetAxisLabels() {
    if (plotView == nullptr || plotView->engine == nullptr) return;
    plotView->engine->ClearAxisLabels();
    plotView->engine->DeleteContourLevels();
}

int32_t PlotWindow::AddTickLabel(double value, int32_t edge) {
    if (plotView == nullptr || plotView->engine == nullptr) return kErrorNotInitialized;
    return plotView->engine->AddTickLabel(edge, value);
}

int32_t PlotWindow::ReportViewAngles() {
    double theta = settings.theta;
    double phi = settings.phi;
    if (plotView != nullptr && plotView->engine != nullptr) plotView->engine->GetViewAngles(&theta, &phi);
    if (const int32_t code = SetOrMakeNumericVariableDouble("V_Theta", std::trunc(theta), 0)) return code;
    return SetOrMakeNumericVariableDouble("V_Phi", std::trunc(phi), 0);
}

int32_t PlotWindow::ReportWindowRect() {
    if (platformWindow == nullptr) return 0;
    return ReportRect(Port(), platformWindow->PortRect());
}

int32_t PlotWindow::ReportPlotRect() {
    if (plotView == nullptr) return 0;
    HostRect rect = plotView->bounds;
    rect.top += 1;
    rect.left += 1;
    rect.bottom -= 1;
    rect.right -= 1;
    return ReportRect(Port(), rect);
}

void PlotWindow::SetPlotType(int32_t flag) {
    settings.plotType = int16_t(flag);
    settings.plotTypeItem = int16_t(BitLength(flag));
    const int32_t mode = (flag == 64 || flag == 128) ? 1 : flag == 256 ? 2 : 0;
    if (mode != settings.triangulationMode && mode != 0) triangulationChanged = 1;
    settings.triangulationMode = mode;
}

void PlotWindow::SetBitsPerPixel(int32_t bits) {
    if (settings.BPP == bits) return;
    settings.BPP = int16_t(bits);
    sourceChanged = 1;
    SendPanelCommand(kCommandColorBarDepth, nullptr);
}

void SetPlotTypeControls(int32_t type) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    PlotSettings& s = window->settings;
    if (type >= 1 && type <= 4) {
        const int32_t lines = type == 1 ? 0 : 1;
        s.plotXLines = lines;
        s.plotYLines = lines;
        s.pointCloudMode = type == 1 ? 1 : 0;
        s.fillSurface = type >= 3 ? 1 : 0;
        s.smoothFill = type == 4 ? 1 : 0;
        return;
    }
    s.plotXLines = 0;
    s.plotYLines = 0;
    s.fillSurface = 0;
    s.smoothFill = 0;
    // The triangle types draw the wireframe or surface from the mesh (mode
    // 1) and the object from its own triangles (mode 2).
    if ((type == 7 || type == 8) && s.triangulationMode == 2) {
        s.triangulationMode = 1;
        window->triangulationChanged = 1;
    }
    if (type == 9 && s.triangulationMode == 1) {
        s.triangulationMode = 2;
        window->triangulationChanged = 1;
    }
}

void PlotWindow::Print(int32_t direct) {
    SendPanelCommand(kCommandPrintPlot, reinterpret_cast<void*>(intptr_t(direct)));
}

void PlotWindow::PortSizeChanged(int32_t dx, int32_t dy) {
    if (rootControl == nullptr) return;
    ResizeParam parameter{dx, dy};
    rootControl->HandleEvent(EventResize, &parameter);
}

}  // namespace dalvex
