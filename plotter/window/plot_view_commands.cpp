// The plot view's answers to the panel's commands: each code it knows acts on
// the engine, the image, the data source or the window's settings; every
// other code is left to the controls that show values.
#include "plot_view.h"
#include "rotation_animation.h"

#include "data_source.h"
#include "panel_link.h"
#include "plot_window.h"
#include "text_edit_control.h"
#include "text_items.h"

#include <cstdint>

namespace dalvex {

namespace {

constexpr double kHomeAngle = 33.0;

bool InPointCloudMode() {
    PlotWindow* window = CurrentWindow();
    return window != nullptr && window->settings.pointCloudMode != 0;
}

}  // namespace

void StopBackgroundRotation(PlotWindow& window) { window.settings.idleEventRotation = 0; }

void PlotView::ResetViewAngles() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    PlotSettings& s = window->settings;
    s.theta = kHomeAngle;
    s.phi = kHomeAngle;
    StopBackgroundRotation(*window);
    if (s.plotXLines && s.plotYLines) s.pointCloudMode = 0;
}

int32_t PlotView::ReadLabelCountFields() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return -1;
    PlotSettings& s = window->settings;
    // Each count as the plot takes it, shown in its field when that is not
    // the number typed (a fraction, a negative or a huge number).
    auto read = [](int32_t id, int32_t kept) {
        double value = 0;
        if (!ReadPanelNumber(id, &value)) return kept;
        const int32_t count = CountFromField(value);
        if (count != value) ShowPanelNumber(id, count);
        return count;
    };
    s.numXTicks = read(kControlXLabels, s.numXTicks);
    s.numYTicks = read(kControlYLabels, s.numYTicks);
    double z = 0;
    if (!ReadPanelNumber(kControlZLabels, &z)) return -1;
    s.numZTicks = read(kControlZLabels, s.numZTicks);
    return 0;
}

void PlotView::Command(int32_t code, void* data) {
    PlotWindow* window = CurrentWindow();
    switch (code) {
    case kCommandSourceSelected: {
        // Without its first wave there is no source to build a plot from:
        // a type given before the source changes nothing of the plot, and
        // its annotations stay.
        if (window == nullptr || window->sources[kSlotSource].wave == nullptr) return;
        const int32_t result = SetSource(window->sources[kSlotSource].wave, window->sources[kSlotSourceY].wave,
                                         window->sources[kSlotSourceZ].wave, 0);
        if (result == 0 && window->liveUpdate) Draw();
        else if (engine != nullptr) engine->redrawPending = 1;
        return;
    }
    case kCommandUpdateNow:
        // The Update button renders whatever automatic update says, from
        // waves read again when they changed.
        if (window != nullptr) window->CheckSourceWaves();
        ApplyPanelSettings();
        Draw();
        return;
    case kCommandUpdatePlot:
    case kCommandRedrawColors:
        // A field's own value came with 8201; the engine reads the panel.
        if (engine == nullptr) return;
        if (ApplyPanelSettings() != 0) return;
        engine->DeleteOffscreenImage();
        if (InPointCloudMode()) engine->ApplyPalette();
        RedrawOrMark();
        return;
    case kCommandDropPlot:
        DropEngine();
        if (window != nullptr) StopBackgroundRotation(*window);
        // The annotations go first: the drawing of a view without a plot
        // still draws them, and nothing else would paint over them.
        if (textItems != nullptr) textItems->DeleteAll();
        Draw();
        return;
    case kCommandApplyAngles:
        SpinPlotView(*this);
        return;
    case kCommandHome:
        ResetViewAngles();
        if (window != nullptr) SetViewAngles(window->settings.theta, window->settings.phi, 3);
        return;
    case kCommandColorBarDepth:
        ReleaseImage();
        if (engine == nullptr) return;
        engine->DeleteOffscreenImage();
        engine->FillColorArray();
        RedrawOrMark();
        return;
    case kCommandLabelCounts:
        if (engine == nullptr || ReadLabelCountFields() != 0) return;
        if (InPointCloudMode()) engine->ApplyPalette();
        RedrawOrMark();
        return;
    case kCommandColorBarShow:
        if (window != nullptr) window->RealizePalette(colorTable);
        if (image != nullptr) image->SetColorTable(colorTable);
        if (engine != nullptr && InPointCloudMode()) engine->ApplyPalette();
        return;
    case kCommandFullUpdate:
        // As for a selected source: nothing to build without one.
        if (window == nullptr || window->sources[kSlotSource].wave == nullptr) return;
        // A failure has left the plot empty already; its code goes no
        // further.
        if (ReadSourceAgain(true) != 0) return;
        ApplyPanelSettings();
        Draw();
        return;
    case kCommandZLimit: {
        if (window == nullptr || data == nullptr) return;
        const auto* field = static_cast<const NumberCommitData*>(data);
        PlotSettings& s = window->settings;
        if (field->id == kControlZMin) {
            s.limitMask |= 2;
            s.zMin = *field->value;
            window->ApplyDataLimits();
        } else if (field->id == kControlZMax) {
            s.limitMask |= 1;
            s.zMax = *field->value;
            window->ApplyDataLimits();
        }
        window->SyncLimitsFromPanel();
        // The data is prepared with the new limits already: without
        // automatic update the picture is out of date until it is drawn.
        RedrawOrMark();
        return;
    }
    case kCommandPrepareAuxiliary:
        EnsureDataSource();
        return;
    case kCommandPrintPlot:
        // A drawing failure after printing goes no further than a failed
        // print.
        Print(int32_t(reinterpret_cast<intptr_t>(data)));
        return;
    default:
        return;
    }
}

}  // namespace dalvex
