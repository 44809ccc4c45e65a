// The values the panel holds for a plot window: the settings shown in the
// panel's controls and read back from them, and the handlers the keywords
// share with the panel's buttons, boxes and swatches.
#include "buttons.h"
#include "control.h"
#include "dalvex_errors.h"
#include "data_source.h"
#include "offscreen_image.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "popup_menu_control.h"
#include "shared_routines.h"

#include <orvik/color_tables.h>

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dalvex {

namespace {

// The swatches and the colour each stands for, in the order the panel is set.
struct SwatchField {
    int32_t id;
    RGB16 PlotSettings::*field;
};
constexpr SwatchField kSwatches[] = {
    {kControlTopSwatch, &PlotSettings::topRGB},
    {kControlAxesSwatch, &PlotSettings::axesRGB},
    {kControlLabelsSwatch, &PlotSettings::labelsRGB},
    {kControlGridSwatch, &PlotSettings::gridRGB},
    {kControlFillFrameSwatch, &PlotSettings::fillFrameRGB},
    {kControlBottomSwatch, &PlotSettings::bottomRGB},
    {kControlSkirtLinesSwatch, &PlotSettings::skirtLinesRGB},
    {kControlBackgroundSwatch, &PlotSettings::backRGB},
    {kControlSkirtPaintSwatch, &PlotSettings::skirtPaintRGB},
};

void EnableUpdateButton(int32_t enabled) {
    if (auto* button = dynamic_cast<BevelButton*>(PanelControl(kControlUpdateButton))) {
        button->enabled = enabled;
        button->RedrawIfVisible();
    }
}

// The number field's value, or -2 when the panel has no such field.
double NumberOf(int32_t id) {
    double value = 0;
    if (!ReadPanelNumber(id, &value)) throw int32_t(kOutOfMemory);
    return value;
}

void ShowLabelsBoxClicked(int32_t value, int32_t) { OnShowLabels(value); }

bool SameTextIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

}  // namespace

// Both are switches; any other number counts as on above 0, as the keywords
// take it, so that no stored number can reach past the popup's four items.
int32_t FrameItem(const PlotSettings& settings) {
    return (settings.drawFrame > 0 ? 1 : 0) + 2 * (settings.drawBox > 0 ? 1 : 0) + 1;
}

void SetFrameFromItem(PlotSettings& settings, int32_t item) {
    if (item < 1 || item > 4) return;
    settings.drawBox = (item - 1) / 2;
    settings.drawFrame = int16_t((item - 1) % 2);
}

int32_t PlotWindow::SyncPanel() {
    try {
        if (rootControl == nullptr) throw int32_t(kOutOfMemory);
        // The Controls popup's handler shows the stored view.
        if (!ShowPanelPopupItem(kControlViewPopup, settings.controlView, 1)) throw int32_t(kOutOfMemory);
        auto* plot = dynamic_cast<PopupMenuControl*>(PanelControl(kControlPlotTypePopup));
        if (plot == nullptr) throw int32_t(kOutOfMemory);
        plot->SetCurrentItem(BitLength(settings.plotType), 0);
        plot->Command(kCommandSourceSelected, nullptr);
        if (dynamic_cast<CheckBox*>(PanelControl(kControlAlwaysUpdate)) != nullptr) {
            liveUpdate = settings.liveUpdate;
            ShowPanelCheckBox(kControlAlwaysUpdate, liveUpdate, 1);
        }
        EnableUpdateButton(settings.liveUpdate == 0);
        ShowPanelCheckBox(kControlExpandToggle, settings.expandWindow == 0, 1);
        ShowPanelPopupItem(kControlFramePopup, FrameItem(settings), 0);
        ShowPanelCheckBox(kControlLinedSkirt, settings.drawSkirtLines, 1);
        // Every swatch, the skirt paint's too: the settings take their colours
        // back from the swatches whenever one colour changes, so a swatch
        // left as the panel made it would replace its colour.
        for (const SwatchField& s : kSwatches) ShowPanelColor(s.id, settings.*s.field);
        if (ShowPanelPopupItem(kControlColorTablePopup, settings.colorTableItem, 0))
            SetPaletteByIndex(settings.colorTableItem, nullptr);
        ShowPanelNumber(kControlTheta, settings.theta);
        ShowPanelNumber(kControlPhi, settings.phi);
        ShowPanelNumber(kControlZScale, settings.zScale);
        ShowPanelNumber(kControlXStep, settings.xStep);
        ShowPanelNumber(kControlYStep, settings.yStep);
        for (int32_t id : {kControlXLabels, kControlYLabels, kControlZLabels})
            if (Control* field = PanelControl(id)) field->SetHandler(int32_t(kCommandLabelCounts));
        ShowPanelNumber(kControlXLabels, settings.numXTicks);
        ShowPanelNumber(kControlYLabels, settings.numYTicks);
        ShowPanelNumber(kControlZLabels, settings.numZTicks);
        ShowPanelCheckBox(kControlShowGrids, settings.grids, 1);
        // The boxes that show settings must be there; each is set only when
        // it is a check box.
        for (int32_t id : {kControlTickLabels, kControlShowFillFrame, kControlReverseColorTable})
            if (!PanelShows(id)) throw int32_t(kOutOfMemory);
        if (auto* labels = dynamic_cast<CheckBox*>(PanelControl(kControlTickLabels))) {
            labels->SetHandler(&ShowLabelsBoxClicked);
            labels->SetValue(settings.drawTicks, 1);
        }
        if (dynamic_cast<CheckBox*>(PanelControl(kControlShowFillFrame)) != nullptr)
            ShowPanelCheckBox(kControlShowFillFrame, settings.fillFrame, 1);
        if (dynamic_cast<CheckBox*>(PanelControl(kControlReverseColorTable)) != nullptr)
            ShowPanelCheckBox(kControlReverseColorTable, settings.reverseColorMap, 1);
        ShowView(settings.controlView);
        UpdateEngineButtons();
        SetRotateButtonTitle(settings.idleEventRotation);
        UpdateFillControls();
        if (Control* bar = PanelControl(kControlColorBar)) {
            CommandParam parameter{kCommandColorBarShow, nullptr};
            bar->HandleEvent(EventCommand, &parameter);
        }
        return 0;
    } catch (int32_t code) {
        return code;
    }
}

int32_t PlotWindow::ReadPanel() {
    try {
        int32_t item = 0;
        char text[256];
        if (ReadPanelPopup(kControlFramePopup, &item, text)) SetFrameFromItem(settings, item);
        int32_t value = 0;
        if (!ReadPanelCheckBox(kControlLinedSkirt, &value)) throw int32_t(kOutOfMemory);
        settings.drawSkirtLines = value;
        if (!ReadPanelCheckBox(kControlPaintedSkirt, &value)) throw int32_t(kOutOfMemory);
        settings.drawSolidSkirt = value;
        if (ReadPanelCheckBox(kControlExpandToggle, &value)) settings.expandWindow = value == 0;
        if (!PanelShows(kControlPlotTypePopup)) throw int32_t(kOutOfMemory);
        for (const SwatchField& s : kSwatches) ReadPanelColor(s.id, &(settings.*s.field));
        if (!ReadPanelPopup(kControlColorTablePopup, &item, text)) throw int32_t(kOutOfMemory);
        settings.colorTableItem = item;
        settings.theta = NumberOf(kControlTheta);
        settings.phi = NumberOf(kControlPhi);
        settings.zScale = NumberOf(kControlZScale);
        settings.xStep = StepFromField(NumberOf(kControlXStep));
        settings.yStep = StepFromField(NumberOf(kControlYStep));
        settings.controlView = currentView;
        settings.liveUpdate = liveUpdate;
        return 0;
    } catch (int32_t code) {
        return code;
    }
}

void SetRotateButtonTitle(int32_t running) {
    if (Control* button = PanelControl(kControlRotateButton)) {
        const char* title = running ? "Stop" : "Rotate";
        // A disabled button draws over what its face shows: retitled, it
        // is drawn anew from the panel's background at the next repaint,
        // so that the old title does not stay under the new one.
        auto* bevel = dynamic_cast<BevelButton*>(button);
        if (bevel != nullptr && !bevel->enabled && button->visible && std::strcmp(button->title, title) != 0)
            button->InvalidateBounds();
        button->SetTitle(title);
        button->RedrawIfVisible();
    }
}

void ReadColorSwatches() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    for (const SwatchField& s : kSwatches) ReadPanelColor(s.id, &(window->settings.*s.field));
    window->paletteChanged = 1;
}

void OnColorChanged() {
    ReadColorSwatches();
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    // The plot's colour table holds the swatches' colours (the background,
    // the grid, the labels...): the next drawing fills it again, an export
    // made before the update included, not only the update.
    window->paletteChanged = 1;
    if (window->liveUpdate) SendPanelCommand(kCommandRedrawColors, nullptr);
}

void OnReverseColorMap(int32_t flag) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    window->settings.reverseColorMap = int16_t(flag);
    window->paletteChanged = 1;
    SendPanelCommand(kCommandReverseColors, nullptr);
    if (Control* bar = PanelControl(kControlColorBar)) bar->RedrawIfVisible();
    RequestPlotUpdate();
}

void ShowUpdateState(int32_t on) {
    ShowPanelCheckBox(kControlAlwaysUpdate, on, 1);
    EnableUpdateButton(on == 0);
}

void OnUpdateButton() { SendPanelCommand(kCommandUpdateNow, nullptr); }

void OnAlwaysUpdate(int32_t value) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    window->liveUpdate = value;
    EnableUpdateButton(value == 0);
    // Switched on, the plot is drawn as the Update button draws it, with
    // every change made while it was off (a colour among them, which the
    // picture's colours must take). A handler's failure is not the user's
    // to see.
    try {
        if (value == 1 && window->plotView != nullptr) SendPanelCommand(kCommandUpdateNow, nullptr);
    } catch (int32_t) {
    }
}

void OnExpandWindow(int32_t flag) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    window->SetExpanded(flag);
    window->ShowView(window->settings.expandWindow ? -2 : -1);
}

int32_t SetPaletteByIndex(int32_t item, const char* name) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || item < 1) return 0;
    window->settings.colorTableItem = item;
    // The Ctab popup reads the table's name whoever chose it (the popup,
    // the palette keyword, a stored setting).
    if (Control* popup = PanelControl(kControlColorTablePopup)) popup->RedrawIfVisible();
    const int32_t result = window->RealizePalette(window->plotView != nullptr ? window->plotView->colorTable : nullptr);
    if (result != 0) return result;
    char copy[256] = "";
    if (name != nullptr) std::snprintf(copy, sizeof copy, "%s", name);
    SendPanelCommand(kCommandColorBarDepth, name != nullptr ? copy : nullptr);
    // With fewer than 16 bits a pixel every control's colours follow the
    // palette: the whole panel is drawn again.
    if (ScreenBitsPerPixel() < 16) {
        GrafPtr saved;
        GetPort(&saved);
        window->UpdateControls(nullptr);
        SetPort(saved);
    }
    return 0;
}

int32_t SelectSourceHandler() {
    if (PlotWindow* window = CurrentWindow()) {
        window->SyncSourceControls();
        window->ShowInfoText();
    }
    SendPanelCommand(kCommandSourceSelected, nullptr);
    return 1;
}

int32_t PlotWindow::SetSourceType(int32_t type) {
    const bool hasSource = plotView != nullptr && sources[kSlotSource].wave != nullptr;
    // A type the waves cannot take changes nothing: the plot stays.
    if (hasSource)
        if (int32_t code = plotView->CheckSource(type)) return code;
    settings.srcType = int16_t(type);
    if (hasSource)
        if (int32_t code = plotView->SetSource(sources[kSlotSource].wave, sources[kSlotSourceY].wave,
                                               sources[kSlotSourceZ].wave, 0))
            return code;
    SelectSourceHandler();
    return 0;
}

int32_t PlotWindow::TakeSources(const SourceSlot (&chosen)[3], int16_t type) {
    if (plotView == nullptr) return kOutOfMemory;
    const SourceSlot kept[3] = {sources[kSlotSource], sources[kSlotSourceY], sources[kSlotSourceZ]};
    const int16_t keptType = settings.srcType;
    for (int32_t k = 0; k < 3; ++k) sources[kSlotSource + k] = chosen[k];
    settings.srcType = type;
    const int32_t code = plotView->CheckSource(type);
    if (code != 0) {
        for (int32_t k = 0; k < 3; ++k) sources[kSlotSource + k] = kept[k];
        settings.srcType = keptType;
    }
    return code;
}

int32_t PlotWindow::RunSourceCommand(int32_t code) {
    const int32_t lost = lostSourceCode;
    lostSourceCode = 0;
    if (plotView != nullptr) plotView->sourceResult = 0;
    SendPanelCommand(code, nullptr);
    const int32_t result = plotView != nullptr ? plotView->sourceResult : 0;
    return result != 0 ? result : lost;
}

int32_t ColorTableItemNamed(const char* name) {
    char candidate[256];
    for (int32_t index = 0; ColorTableNameAt(index, candidate) == 0; ++index)
        if (SameTextIgnoringCase(candidate, name)) return index + 1;
    return 0;
}

}  // namespace dalvex
