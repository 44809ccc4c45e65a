// What the keywords ask of a plot window: updates, limits, labels, the
// reports into host variables and the panel's resize.
#include "control.h"
#include "dalvex_errors.h"
#include "data_source.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "popup_menu_control.h"
#include "shared_routines.h"
#include "text_edit_control.h"

#include <orvik/text_utilities.h>
#include <orvik/variables.h>
#include <orvik/waves.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace dalvex {

namespace {

// The four rectangle variables; the rectangle in the window's port, reported
// in screen coordinates. The port's origin is found on the screen and added
// in 32 bits: a corner of the largest window lies beyond the 16-bit points
// that LocalToGlobal converts.
// A rectangle of a port in global coordinates, reckoned in 32 bits so that a
// window far out keeps its true place.
void GlobalRectOf(GrafPtr port, HostRect rect, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    // LocalToGlobal works on the current port, so the given port is made current for the
    // conversion and the caller's port put back afterwards. Only the point (0, 0) is converted;
    // the rectangle's sides are added to it as int32_t.
    GrafPtr saved;
    GetPort(&saved);
    SetPort(port);
    Point origin = {0, 0};
    LocalToGlobal(&origin);
    SetPort(saved);
    *left = origin.h + rect.left;
    *top = origin.v + rect.top;
    *right = origin.h + rect.right;
    *bottom = origin.v + rect.bottom;
}

// Shared way of turning a port rectangle into the four variables. A nonzero code from any step
// ends the report and goes back to the caller.
int32_t ReportRect(GrafPtr port, HostRect rect) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GlobalRectOf(port, rect, &left, &top, &right, &bottom);
    const struct {
        const char* name;
        int32_t value;
    } values[] = {{"V_Left", left}, {"V_Top", top}, {"V_Right", right}, {"V_Bottom", bottom}};
    // The four names are checked together before the first is written, so a refused name leaves no
    // half-updated rectangle behind.
    if (const int32_t code = CheckOutputVariables({{"V_Left", false}, {"V_Top", false}, {"V_Right", false},
                                                   {"V_Bottom", false}}))
        return code;
    for (const auto& v : values)
        if (const int32_t code = SetOrMakeNumericVariableDouble(v.name, v.value, 0)) return code;
    return 0;
}

// The plot-type class: triangles from the mesh (1) or given (2), else 0.
int32_t TypeClass(int32_t type) { return (type == 64 || type == 128) ? 1 : type == 256 ? 2 : 0; }

// The buffer starts as an empty string, so the result is empty text if GetWaveName writes nothing
// into it.
std::string NameOf(WaveHandle wave) {
    char name[kNameBufferSize] = "";
    GetWaveName(wave, name);
    return name;
}

}  // namespace

void RequestPlotUpdate() { SendPanelCommand(kCommandUpdatePlot, nullptr); }

void PlotWindow::ApplyDataLimits() {
    if (plotView != nullptr) plotView->ApplyDataLimits(settings.limitMask);
}

void PlotWindow::ResetAxisLabels() {
    if (plotView != nullptr) plotView->ResetAxisLabels();
}

// Unlike the reports, which return 0 when there is no view, this returns an error code, because
// the label has nowhere to go without an engine.
int32_t PlotWindow::AddTickLabel(double value, int32_t edge) {
    if (plotView == nullptr || plotView->engine == nullptr) return kErrorNotInitialized;
    return plotView->engine->AddTickLabel(edge, value);
}

// Mask and values must be cleared together. NaN is what marks a limit as unset: a Z value left
// behind would get its mask bit back at the next SyncLimitsFromPanel. The empty mask is then
// handed to the view.
void PlotWindow::ClearDataLimits() {
    settings.limitMask = 0;
    equalisedLimits = 0;
    for (double* limit : {&settings.zMax, &settings.zMin, &settings.xMax, &settings.xMin, &settings.yMax,
                          &settings.yMin})
        StoreNanFloat64(limit);
    ApplyDataLimits();
}

// Removes just the limits whose bits are in equalisedLimits and leaves the other limits as they
// were. If that field holds only the two X bits, xMin and xMax become NaN and lose their mask
// bits, while a Z limit survives. The view is not told here; ApplyDataLimits does that.
void PlotWindow::DropEqualisedLimits() {
    const struct {
        int32_t bit;
        double* limit;
    } limits[] = {{kLimitZMax, &settings.zMax}, {kLimitZMin, &settings.zMin}, {kLimitXMax, &settings.xMax},
                  {kLimitXMin, &settings.xMin}, {kLimitYMax, &settings.yMax}, {kLimitYMin, &settings.yMin}};
    for (const auto& l : limits)
        if (equalisedLimits & l.bit) {
            StoreNanFloat64(l.limit);
            settings.limitMask &= ~l.bit;
        }
    equalisedLimits = 0;
}

void PlotWindow::SyncLimitsFromPanel() {
    // The settings hold the user limits: a committed Z field has stored its
    // own value already, and the other field shows the data's range, which
    // is no limit of the user's.
    if (settings.autoScale) return;
    // Bits are only added here, never taken away; a NaN value leaves its bit as it was. The X and
    // Y bits pass through unchanged.
    if (!std::isnan(settings.zMax)) settings.limitMask |= kLimitZMax;
    if (!std::isnan(settings.zMin)) settings.limitMask |= kLimitZMin;
    ApplyDataLimits();
}

// Compares each source wave's modification stamp with the one stored in its slot and reloads the
// view once, however many waves changed. Returns the reload's result, or 0 when nothing changed or
// there is no view.
int32_t PlotWindow::CheckSourceWaves() {
    int32_t changed = 0;
    for (SourceSlot& slot : sources) {
        if (slot.wave == nullptr) continue;
        const int32_t stamp = WaveModificationStamp(slot.wave);
        if (stamp == slot.stamp) continue;
        // The loop goes on after the first difference so that every changed slot takes its new
        // stamp. Stopping early would leave a second changed wave to cause another reload at the
        // next call.
        slot.stamp = stamp;
        ++changed;
    }
    if (changed == 0) return 0;
    int32_t result = 0;
    if (plotView != nullptr) {
        if (settings.forceColorWave > 0) plotView->ReleaseImage();
        result = plotView->ReloadSource();
    }
    if (settings.forceColorWave > 0)
        if (Control* bar = PanelControl(kControlColorBar)) bar->Command(kCommandColorBarDepth, nullptr);
    return result;
}

// A matrix source is named by slot 0 alone. With three waves the empty slots are skipped, so waves
// a and b without a third give "X, Y, Z Waves: a; b; ".
std::string PlotWindow::BuildInfoText() const {
    const WaveHandle first = sources[0].wave;
    if (settings.srcType == kSourceMatrixZ && first != nullptr) return "Z Matrix: " + NameOf(first);
    if (settings.srcType == kSourceMatrixXYZ && first != nullptr) return "X, Y, Z Matrix: " + NameOf(first);
    if (first == nullptr && sources[1].wave == nullptr && sources[2].wave == nullptr) return "Source not selected";
    std::string text = "X, Y, Z Waves: ";
    if (settings.srcType == kSourceThreeWaves)
        for (int slot = 0; slot < 3; ++slot)
            if (sources[slot].wave != nullptr) text += NameOf(sources[slot].wave) + "; ";
    return text;
}

void PlotWindow::ShowInfoText() {
    auto* field = dynamic_cast<TextEditControl*>(PanelControl(kControlInfoText));
    if (field == nullptr) return;
    // The field holds what a 256-byte text holds.
    std::string text = BuildInfoText();
    // 255 characters plus the terminating zero fill the 256 bytes.
    if (text.size() > 255) text.resize(255);
    field->SetText(text.c_str());
}

// Three separate waves lend the export the name of the third one, a matrix its own name in slot 0.
// An empty slot gives "Untitled".
void PlotWindow::SetDefaultExportName() {
    const int slot = settings.srcType == kSourceThreeWaves ? 2 : 0;
    const std::string name = sources[slot].wave != nullptr ? NameOf(sources[slot].wave) : "Untitled";
    // Zeroing the whole field first keeps the tail of a longer earlier name from staying behind
    // the new one.
    std::memset(exportSettings.fileName, 0, sizeof exportSettings.fileName);
    CopyTextCut(exportSettings.fileName, sizeof exportSettings.fileName, name.c_str());
}

// The angles lose their fraction toward zero: 29.9 is reported as 29 and -29.9 as -29. Without an
// engine the variables keep their old values and the result is still 0.
int32_t PlotWindow::ReportViewAngles() {
    if (plotView == nullptr || plotView->engine == nullptr) return 0;
    double theta = 0;
    double phi = 0;
    plotView->engine->GetViewAngles(&theta, &phi);
    if (const int32_t code = CheckOutputVariables({{"V_Theta", false}, {"V_Phi", false}})) return code;
    if (const int32_t code = SetOrMakeNumericVariableDouble("V_Theta", std::trunc(theta), 0)) return code;
    return SetOrMakeNumericVariableDouble("V_Phi", std::trunc(phi), 0);
}

void PlotWindow::GetGlobalRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    const HostRect rect = platformWindow != nullptr ? platformWindow->PortRect() : HostRect{};
    GlobalRectOf(Port(), rect, left, top, right, bottom);
}

int32_t PlotWindow::ReportWindowRect() {
    // GetGlobalRect would fall back to a default rectangle without a platform window; leaving here
    // keeps that out of the user's variables.
    if (platformWindow == nullptr) return 0;
    int32_t rect[4] = {};
    GetGlobalRect(&rect[0], &rect[1], &rect[2], &rect[3]);
    const char* const names[4] = {"V_Left", "V_Top", "V_Right", "V_Bottom"};
    if (const int32_t code = CheckOutputVariables({{names[0], false}, {names[1], false}, {names[2], false},
                                                   {names[3], false}}))
        return code;
    for (int32_t k = 0; k < 4; ++k)
        if (const int32_t code = SetOrMakeNumericVariableDouble(names[k], rect[k], 0)) return code;
    return 0;
}

// Returns -1 and leaves both arrays untouched when there is no engine to fill them.
int32_t PlotWindow::GetFrameLines(double h[15][2], double v[15][2]) {
    if (plotView == nullptr || plotView->engine == nullptr) return -1;
    plotView->engine->GetFrameLines(h, v);
    return 0;
}

int32_t PlotWindow::ReportPlotRect() {
    if (plotView == nullptr) return 0;
    HostRect rect = plotView->bounds;
    // The report is one pixel inside the view's bounds on each side: bounds from 10 to 110 across
    // give 11 to 109.
    rect.top += 1;
    rect.left += 1;
    rect.bottom -= 1;
    rect.right -= 1;
    return ReportRect(Port(), rect);
}

// Takes the type as a bit flag; the popup item is that bit's position, so 64 is item 7 and 256 is
// item 9.
void PlotWindow::SetPlotType(int32_t flag) {
    // Read before SyncSourceControls, which can change triangulationMode through
    // SetPlotTypeControls.
    const int32_t classBefore = settings.triangulationMode;
    settings.plotType = int16_t(flag);
    settings.plotTypeItem = int16_t(BitLength(flag));
    SyncSourceControls();
    // The class of the type in effect: a type the source turned into another
    // one brings no triangles.
    const int32_t typeClass = TypeClass(settings.plotType);
    // Going from 64 to 128 keeps class 1 and raises no flag here; going from 64 to 256 changes 1
    // to 2 and sets triangulationChanged. Leaving the triangle types stores 0 without setting it.
    settings.triangulationMode = typeClass;
    if (typeClass != classBefore && typeClass != 0) triangulationChanged = 1;
}

// Fits the plot type to the source, then brings the item number, popup and dependent settings into
// line. A matrix of Z values cannot keep scatter or a later type and falls back to wireframe;
// scattered sources turn the lower types into scatter, except the point cloud of an XYZ matrix.
void PlotWindow::SyncSourceControls() {
    const int32_t type = settings.plotType;
    const int32_t source = settings.srcType;
    int32_t fitted = type;
    if (source < kSourceMatrixXYZ && type >= kTypeScatter) {
        fitted = kTypeWireFrame;
    } else if (source > kSourceMatrixZ) {
        // Scattered points are drawn as a point cloud only as that type:
        // Path and the triangle types chosen after it draw themselves.
        const bool cloud = source == kSourceMatrixXYZ && type == kTypePointCloud;
        if (!cloud && type <= kTypeScatter) fitted = kTypeScatter;
        settings.pointCloudMode = cloud ? 1 : 0;
    }
    settings.plotType = int16_t(fitted);
    settings.plotTypeItem = int16_t(BitLength(fitted));
    if (auto* popup = dynamic_cast<PopupMenuControl*>(PanelControl(kControlPlotTypePopup))) {
        popup->SetCurrentItem(settings.plotTypeItem, 0);
        popup->RedrawIfVisible();
        SetPlotTypeControls(settings.plotTypeItem);
    }
    UpdateFillControls();
}

// Returns 0 when the current type can draw the current source and -1 otherwise, including for a
// source type not listed. It only tests; SyncSourceControls is what changes the type.
int32_t PlotWindow::SourceUnsuitable() const {
    const int32_t type = settings.plotType;
    switch (settings.srcType) {
    case kSourceMatrixZ: return type <= kTypeSmootherFill ? 0 : -1;
    case kSourceMatrixXYZ: return type >= kTypeScatter || type == kTypePointCloud ? 0 : -1;
    case kSourceThreeWaves: return type >= kTypeScatter ? 0 : -1;
    default: return -1;
    }
}

void PlotWindow::SetBitsPerPixel(int32_t bits) {
    // An unchanged depth must stop here, or the source would be marked as changed for nothing.
    if (settings.BPP == bits) return;
    settings.BPP = int16_t(bits);
    sourceChanged = 1;
    SendPanelCommand(kCommandColorBarDepth, nullptr);
}

// Expects the popup item, not the bit flag: flag 4 is item 3 and has lines, while the flag itself
// would be judged differently from 8 upward.
int32_t LinesOfPlotType(int32_t type) { return type >= 2 && type <= 4 ? 1 : 0; }

// Takes a popup item and acts on the window CurrentWindow returns, so the window meant must be the
// current one. Items 1 to 4 build on each other: item 2 has lines only, item 3 adds the fill, item
// 4 the smooth fill.
void SetPlotTypeControls(int32_t type) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    PlotSettings& s = window->settings;
    if (type >= 1 && type <= 4) {
        const int32_t lines = LinesOfPlotType(type);
        s.plotXLines = lines;
        s.plotYLines = lines;
        s.pointCloudMode = type == 1 ? 1 : 0;
        s.fillSurface = type >= 3 ? 1 : 0;
        s.smoothFill = type == 4 ? 1 : 0;
        return;
    }
    // pointCloudMode is left alone for the later items; for scattered sources SyncSourceControls
    // has set it just before.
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

int32_t PlotWindow::Print(int32_t direct) {
    // The print result comes back through this field, so it is cleared first; otherwise an earlier
    // print's code could be returned as this one's.
    if (plotView != nullptr) plotView->printResult = 0;
    // The number itself travels in the pointer argument. It is not an address and must not be
    // dereferenced.
    SendPanelCommand(kCommandPrintPlot, reinterpret_cast<void*>(intptr_t(direct)));
    return plotView != nullptr ? plotView->printResult : 0;
}

void PlotWindow::RunSpinTest() {
    if (plotView == nullptr || plotView->engine == nullptr) return;
    // 1000 steps of 0.36 add up to 360, a full turn in degrees. Each step is drawn before the
    // next, and the call returns only after the last.
    for (int32_t step = 0; step < 1000; ++step) {
        plotView->engine->RotatePhi(0.36);
        plotView->Draw();
    }
}

void PlotWindow::PortSizeChanged(int32_t dx, int32_t dy) {
    if (rootControl == nullptr) return;
    // The parameter lives on this stack frame, so a handler may use it only during the call.
    ResizeParam parameter{dx, dy};
    rootControl->HandleEvent(EventResize, &parameter);
}

}  // namespace dalvex
