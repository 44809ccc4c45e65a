// The control panel's behaviour: which routine each button, box, swatch and
// popup calls, which command each number field sends, and the handlers
// themselves. Handlers act on the current plot window; their codes are not
// shown to the user.
#include "buttons.h"
#include "control.h"
#include "dalvex_errors.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "display_controls.h"
#include "drawing_helpers.h"
#include "font_convert.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "popup_alerts.h"
#include "popup_menu_control.h"
#include "shared_routines.h"
#include "text_edit_control.h"

#include <orvik/color_tables.h>
#include <orvik/data_folders.h>
#include <orvik/history.h>
#include <orvik/numeric_conversion.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>
#include <orvik_host.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dalvex {

namespace {

// The wave kind of the host's folder listing.
constexpr int32_t kWaveObjects = 1;
// The surface Source makes with Alt held when the folder has no matrix to
// plot: its name (ddd, or the host's free name after it when ddd is held),
// then its formula.
constexpr char kDemoSurfaceName[] = "ddd";
constexpr char kDemoSurfaceCommand[] = "Make/N=(44,44) %s=x*sin(x/10)*y*cos(y/10)";
constexpr int32_t kLabelFontDialogSize = 80;  // 8 points, in tenths
// Clearing empties the source waves and the marker wave's slot after them.
constexpr int32_t kClearedSourceSlots = 5;
constexpr int32_t kWaveNameBytes = 256;

// A control the binding needs: thrown as -2 when the panel lacks it.
Control* Needed(int32_t id) {
    Control* control = PanelControl(id);
    if (control == nullptr) throw int32_t(kOutOfMemory);
    return control;
}

template <class Kind>
Kind* As(int32_t id) {
    return dynamic_cast<Kind*>(PanelControl(id));
}

void SetEnabled(int32_t id, int32_t enabled) {
    if (auto* button = As<BevelButton>(id)) {
        button->enabled = enabled;
        button->RedrawIfVisible();
    }
}

// Button handlers ignore what the buttons pass.
template <void (*Handler)()>
void Press(int32_t, int32_t) {
    Handler();
}

template <int32_t (*Handler)()>
void PressIgnoringAnswer(int32_t, int32_t) {
    Handler();
}

void DrawView(PlotWindow& window) {
    if (window.plotView == nullptr) return;
    try {
        window.plotView->Draw();
    } catch (int32_t) {
    }
}

PlotEngine* CurrentEngine() {
    PlotWindow* window = CurrentWindow();
    return window != nullptr && window->plotView != nullptr ? window->plotView->engine : nullptr;
}

// Turns the view by whole angles, draws it and shows the angles.
void TurnView(double dTheta, double dPhi) {
    PlotEngine* engine = CurrentEngine();
    if (engine == nullptr) return;
    double theta = 0, phi = 0;
    engine->GetViewAngles(&theta, &phi);
    theta = std::fmod(theta + dTheta + 360, 360);
    phi = std::fmod(phi + dPhi + 360, 360);
    engine->SetViewAngles(theta, phi, 3);
    DrawView(*CurrentWindow());
    engine->ShowAngles();
}

// The plot type's popup and the settings it stands for.
int32_t OnPlotTypeChosen(int32_t item, char* text) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return 1;
    SetPlotTypeControls(item);
    if (item >= 1 && item <= 9) window->SetPlotType(1 << (item - 1));
    SendPanelCommand(kCommandUpdatePlot, text);
    UpdateFillControls();
    return 1;
}

int32_t OnControlsViewChosen(int32_t item, char*) {
    if (PlotWindow* window = CurrentWindow()) window->ShowView(item);
    return 1;
}

int32_t OnFramePopupChosen(int32_t item, char*) {
    if (PlotWindow* window = CurrentWindow()) SetFrameFromItem(window->settings, item);
    RequestPlotUpdate();
    return 1;
}

// The popup shows its new item whatever the table's loading answered.
int32_t OnPaletteChosen(int32_t item, char* text) {
    SetPaletteByIndex(item, text);
    return 1;
}

void OnSwatchChanged(int32_t, int32_t) { OnColorChanged(); }
void OnShowLabelsBox(int32_t value, int32_t) { OnShowLabels(value); }
void OnAlwaysUpdateBox(int32_t value, int32_t) { OnAlwaysUpdate(value); }
void OnShowGridsBox(int32_t, int32_t) { OnShowGrids(); }
void OnShowFillFrameBox(int32_t value, int32_t) { OnShowFillFrame(value); }
void OnReverseColorMapBox(int32_t value, int32_t) { OnReverseColorMap(value); }
// The toggle is on while the panel is hidden.
void OnExpandToggle(int32_t value, int32_t) { OnExpandWindow(value == 0); }
void OnClearButton(int32_t id, int32_t) { ClearPlot(id); }
void OnRotatePress(int32_t id, int32_t value) { OnRotateButton(id, value); }
// The engine reads the skirt boxes itself.
void OnSkirtBox(int32_t, int32_t) { RequestPlotUpdate(); }

struct ButtonBinding {
    int32_t id;
    ClickHandler handler;
};

// The bevel buttons the binding needs, in the order they are looked for.
const ButtonBinding kButtons[] = {
    {kControlSourceButton, &Press<OnSourceButton>},
    {kControlHomeButton, &Press<OnHomeButton>},
    {kControlScatterButton, &Press<OnScatterButton>},
    {kControlContourButton, &Press<OnContourButton>},
    {kControlImageSettingsButton, &Press<OnImageSettingsButton>},
    {kControlAxesLabelsButton, &Press<OnAxesLabelsButton>},
    {kControlTriangleButton, &Press<OnTrianglePrefsButton>},
    {kControlLabelScalingButton, &Press<OnLabelScalingButton>},
    {kControlAnnotationButton, &Press<OnAnnotationButton>},
    {kControlSelectAxesButton, &PressIgnoringAnswer<OpenSelectAxesDialog>},
    {kControlPlus180Button, &Press<OnPlus180Button>},
    {kControlPlus90Button, &Press<OnPlus90Button>},
    {kControlRotateButton, &OnRotatePress},
    {kControlExportButton, &PressIgnoringAnswer<OnExportButton>},
    {kControlClearButton, &OnClearButton},
    {kControlAutoscaleButton, &Press<OnAutoscaleButton>},
    {kControlFactoryButton, &Press<OnFactorySettingsButton>},
    {kControlSetDefaultButton, &PressIgnoringAnswer<OnSetDefaultButton>},
    {kControlHelpButton, &PressIgnoringAnswer<OnHelpButton>},
};

struct PopupBinding {
    int32_t id;
    PopupChangeHandler handler;
    int32_t notifyUnchanged;
};

const PopupBinding kPopups[] = {
    {kControlViewPopup, &OnControlsViewChosen, 0},
    {kControlPlotTypePopup, &OnPlotTypeChosen, 1},
    {kControlFramePopup, &OnFramePopupChosen, 1},
    {kControlColorTablePopup, &OnPaletteChosen, 0},
    {kControlLabelSizePopup, &OnLabelSizeChosen, 1},
    {kControlLabelStylePopup, &OnLabelStyleChosen, 1},
};

// The style popup draws its text in the port's own settings.
void KeepPortText(const char*) {}

const int32_t kSwatchIds[] = {kControlTopSwatch,      kControlAxesSwatch,       kControlLabelsSwatch,
                              kControlGridSwatch,     kControlFillFrameSwatch,  kControlBottomSwatch,
                              kControlSkirtLinesSwatch, kControlSkirtPaintSwatch, kControlBackgroundSwatch};

// Check boxes bound only when they are check boxes, and the order the
// binding looks for the other needed controls in.
struct BoxBinding {
    int32_t id;
    ClickHandler handler;
};
const BoxBinding kBoxes[] = {
    {kControlAlwaysUpdate, &OnAlwaysUpdateBox},
    {kControlShowGrids, &OnShowGridsBox},
    {kControlShowFillFrame, &OnShowFillFrameBox},
    {kControlReverseColorTable, &OnReverseColorMapBox},
};

void Bind(PlotWindow& window) {
    for (const ButtonBinding& b : kButtons) Needed(b.id)->SetHandler(b.handler);
    for (const PopupBinding& p : kPopups) {
        auto* popup = dynamic_cast<PopupMenuControl*>(Needed(p.id));
        if (popup == nullptr) continue;
        popup->SetChangeHandler(p.handler);
        if (p.notifyUnchanged) popup->notifyUnchanged = 1;
    }
    if (auto* style = As<PopupMenuControl>(kControlLabelStylePopup)) style->SetTextHook(&KeepPortText);
    // The colour tables are offered by name as the host lists them; the popup
    // keeps the items of its own menu, which these calls leave as they are.
    if (auto* tables = As<PopupMenuControl>(kControlColorTablePopup)) {
        tables->ClearItems(nullptr);
        char name[256] = "";
        for (int32_t k = 0; ColorTableNameAt(k, name) == 0; ++k) tables->AppendItem(name, nullptr);
    }
    Needed(kControlLinedSkirt)->SetHandler(&OnSkirtBox);
    Needed(kControlPaintedSkirt)->SetHandler(&OnSkirtBox);
    Needed(kControlFontButton)->SetHandler(&Press<OnFontButton>);
    Needed(kControlTickLabels)->SetHandler(&OnShowLabelsBox);
    Needed(kControlShowFillFrame);
    Needed(kControlReverseColorTable);
    for (const BoxBinding& b : kBoxes)
        if (auto* box = As<CheckBox>(b.id)) box->SetHandler(b.handler);
    if (auto* update = As<BevelButton>(kControlUpdateButton);
        update != nullptr && dynamic_cast<PushButton*>(update) == nullptr)
        update->SetHandler(&Press<OnUpdateButton>);
    for (int32_t id : kSwatchIds)
        if (auto* swatch = As<ColorSwatch>(id)) swatch->SetHandler(&OnSwatchChanged);
    if (auto* toggle = As<IconToggleButton>(kControlExpandToggle)) toggle->SetToggleHandler(&OnExpandToggle);
    for (int32_t id : {kControlTheta, kControlPhi, kControlZScale, kControlXStep, kControlYStep})
        if (Control* field = PanelControl(id)) field->SetHandler(int32_t(kCommandUpdatePlot));
    for (int32_t id : {kControlZMax, kControlZMin})
        if (Control* field = PanelControl(id)) field->SetHandler(int32_t(kCommandZLimit));
    for (int32_t id : {kControlXLabels, kControlYLabels, kControlZLabels})
        if (Control* field = PanelControl(id)) field->SetHandler(int32_t(kCommandLabelCounts));
    window.progressControl = PanelControl(kControlProgress);
    const PlotSettings& s = window.settings;
    if (Control* field = PanelControl(kControlXStep)) field->SetNumber(s.xStep);
    if (Control* field = PanelControl(kControlXLabels)) field->SetNumber(s.numXTicks);
    if (Control* field = PanelControl(kControlYLabels)) field->SetNumber(s.numYTicks);
    if (Control* field = PanelControl(kControlZLabels)) field->SetNumber(s.numZTicks);
    ShowPanelCheckBox(kControlTickLabels, s.drawTicks, 0);
    ShowPanelCheckBox(kControlShowFillFrame, s.fillFrame, 0);
    ShowPanelCheckBox(kControlReverseColorTable, s.reverseColorMap, 0);
}

}  // namespace

int32_t PlotWindow::BindPanelHandlers() {
    PlotWindow* previous = CurrentWindow();
    SetCurrentWindow(this);
    int32_t result = 0;
    try {
        Bind(*this);
    } catch (int32_t code) {
        result = code;
    }
    if (result == 0) SyncPanel();
    SetCurrentWindow(previous);
    return result;
}

// ---- enabling ---------------------------------------------------------------------------

void UpdateEngineButtons() {
    PlotWindow* window = CurrentWindow();
    const int32_t hasEngine = window != nullptr && window->plotView != nullptr && window->plotView->engine != nullptr;
    for (int32_t id : {kControlExportButton, kControlRotateButton, kControlHomeButton}) SetEnabled(id, hasEngine);
}

void UpdateFillControls() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    const PlotSettings& s = window->settings;
    const int32_t cloud = s.pointCloudMode != 0;
    SetEnabled(kControlShowGrids, !cloud);
    const bool triangles = s.plotType == kTypeTriangleSurface || s.plotType == kTypeTriangleObject;
    SetEnabled(kControlShowFillFrame, !cloud && (s.fillSurface != 0 || triangles));
    const int32_t item = s.plotTypeItem;
    SetEnabled(kControlScatterButton, item >= 5);
    SetEnabled(kControlTriangleButton, item >= 7);
    SetEnabled(kControlContourButton, item < 5);
}

// ---- the source -------------------------------------------------------------------------

int32_t PickFirstMatrixWave() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->plotView == nullptr) return -1;
    DataFolderHandle folder = nullptr;
    if (QueryCurrentFolder(&folder) != 0) return -1;
    WaveHandle chosen = nullptr;
    for (int32_t index = 0;; ++index) {
        char name[kWaveNameBytes] = "";
        Handle object = nullptr;
        if (FolderObjectAtIndex(folder, kWaveObjects, index, name, &object) != 0) break;
        WaveHandle wave = reinterpret_cast<WaveHandle>(object);
        int32_t count = 0;
        WaveDimensionSizes sizes{};
        if (wave == nullptr || ReadWaveDimensions(wave, &count, &sizes) != 0) continue;
        // A text or complex matrix makes no surface: the search goes on to
        // one that does, rather than clearing the plot with it.
        const int32_t type = GetWaveNumType(wave);
        if (type == kNumTypeText || (type & kNumTypeComplexBit) != 0) continue;
        if (count == 2 && sizes.size[0] > 2 && sizes.size[1] > 2) {
            chosen = wave;
            break;
        }
    }
    if (chosen == nullptr) return -1;
    SourceSlot& slot = window->sources[kSlotSource];
    slot.wave = chosen;
    GetFolderOfWave(chosen, &slot.folder);
    // The matrix is the whole source, as the source keyword makes it.
    window->sources[kSlotSourceY] = SourceSlot{};
    window->sources[kSlotSourceZ] = SourceSlot{};
    window->settings.srcType = kSourceMatrixZ;
    if (int32_t code = window->plotView->SetSource(chosen, nullptr, nullptr, 0)) return code;
    SelectSourceHandler();
    return 0;
}

void OnSourceButton() {
    if (IsAltKeyDown()) {
        if (PickFirstMatrixWave() == -1) {
            // A variable or a wave of another shape may hold the usual name:
            // the surface takes a free one rather than failing on it.
            char name[kObjectNameBufferSize];
            int32_t suffix = 0, changed = 0, overwrite = 0;
            if (CreateValidDataObjectName(nullptr, kDemoSurfaceName, name, &suffix, kWaveObjects, 0, 0, 0, 0,
                                          &changed, &overwrite) != 0)
                return;
            char command[sizeof kDemoSurfaceCommand + kObjectNameBufferSize];
            std::snprintf(command, sizeof command, kDemoSurfaceCommand, name);
            ExecuteCommandText(command);
            PickFirstMatrixWave();
        }
        return;
    }
    if (OpenSourceDialog() == 1) {
        SelectSourceHandler();
        return;
    }
    // "Do It" without a source wave (or a wave gone meanwhile) left the
    // window without a source: the plot lets go of its waves too, and the
    // window shows what a window without a source shows.
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->sources[kSlotSource].wave != nullptr || window->plotView == nullptr) return;
    PlotView* view = window->plotView;
    if (view->dataSource == nullptr && view->engine == nullptr) return;
    view->DropSource();
    UpdateEngineButtons();
    SetRotateButtonTitle(0);
    window->ShowInfoText();
    if (auto* popup = As<PopupMenuControl>(kControlPlotTypePopup)) popup->Command(kCommandSourceSelected, nullptr);
    try {
        view->Draw();
    } catch (int32_t) {
        // A handler's failure is not the user's to see.
    }
}

// ---- buttons ----------------------------------------------------------------------------

void OnShowLabels(int32_t value) {
    if (PlotWindow* window = CurrentWindow()) window->settings.drawTicks = value;
    RequestPlotUpdate();
}

void OnFactorySettingsButton() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    const int16_t sourceType = window->settings.srcType;
    const int16_t plotType = window->settings.plotType;
    window->SetDefaults(nullptr);
    window->SyncPanel();
    window->settings.srcType = sourceType;
    window->SetPlotType(plotType);
    // The factory settings hold no user limits: the data is prepared
    // without the limits that were in force, as Autoscale prepares it.
    window->ApplyDataLimits();
    RequestPlotUpdate();
}

void OnHomeButton() {
    SendPanelCommand(kCommandHome, nullptr);
    if (PlotWindow* window = CurrentWindow()) StopBackgroundRotation(*window);
    SetRotateButtonTitle(0);
}

int32_t OnSetDefaultButton() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return 0;
    const int32_t read = window->ReadPanel();
    if (read == 0) window->SavePreferences();
    return read;
}

void OnPlus180Button() { TurnView(180.0, 0.0); }
void OnPlus90Button() { TurnView(0.0, 90.0); }

void ClearPlot(int32_t ask) {
    if (ask && ConfirmClear() == IDCANCEL) return;
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    // A window without a panel holds its view alone: it is told directly.
    if (WindowHasPanel()) SendPanelCommand(kCommandDropPlot, nullptr);
    else if (window->plotView != nullptr) window->plotView->Command(kCommandDropPlot, nullptr);
    UpdateEngineButtons();
    SetRotateButtonTitle(0);
    for (int32_t i = 0; i < kClearedSourceSlots; ++i) {
        window->sources[i].wave = nullptr;
        window->sources[i].folder = nullptr;
    }
    window->ShowInfoText();
    // The Plot popup offers the types that fit the source: with the source
    // gone, none, so that no type is chosen for a plot there is not.
    if (auto* popup = As<PopupMenuControl>(kControlPlotTypePopup)) popup->Command(kCommandSourceSelected, nullptr);
}

void OnAnnotationButton() {
    if (PlotWindow* window = CurrentWindow(); window != nullptr && window->plotView != nullptr)
        window->plotView->AddAnnotationInteractive();
}

void OnFontButton() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    LOGFONTA font = window->labelLogFont;
    CHOOSEFONTA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = window->Hwnd();
    choice.lpLogFont = &font;
    choice.iPointSize = kLabelFontDialogSize;
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    if (!ChooseFontA(&choice)) return;
    window->labelLogFont = font;
    std::memset(window->extra.tickLabelFontName, 0, sizeof window->extra.tickLabelFontName);
    std::snprintf(window->extra.tickLabelFontName, sizeof window->extra.tickLabelFontName, "%s", font.lfFaceName);
    if (HFONT made = CreateFontIndirectA(&font)) {
        if (window->labelFont != nullptr) DeleteObject(window->labelFont);
        window->labelFont = made;
    }
    int32_t number = 0, size = 0, style = 0;
    LogFontToHostFont(&font, &number, &size, &style);
    window->settings.tickLabelFont = number;
    window->settings.tickLabelSize = size;
    window->settings.tickLabelFontStyle = style;
    RequestPlotUpdate();
}

int32_t OnLabelSizeChosen(int32_t, char* text) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || text == nullptr) return 1;
    if (std::strcmp(text, "Auto") == 0) {
        window->settings.tickLabelSize = -1;
    } else if (std::strncmp(text, "Other", 5) == 0 && static_cast<unsigned char>(text[5]) == 0x8A) {
        ChooseOtherTickLabelSize();
    } else {
        const long size = std::strtol(text, nullptr, 10);
        if (size > 0) window->settings.tickLabelSize = int32_t(size);
    }
    RequestPlotUpdate();
    return 1;
}

int32_t OnLabelStyleChosen(int32_t item, char*) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return 1;
    if (item == 1) window->settings.tickLabelFontStyle = 0;
    else if (item > 1 && item - 2 < 31) window->settings.tickLabelFontStyle ^= int32_t(1u << (item - 2));
    RequestPlotUpdate();
    return 1;
}

void OnShowGrids() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    window->settings.grids = !window->settings.grids;
    ShowPanelCheckBox(kControlShowGrids, window->settings.grids, 0);
    RequestPlotUpdate();
}

void OnShowFillFrame(int32_t value) {
    if (PlotWindow* window = CurrentWindow()) window->settings.fillFrame = value;
    RequestPlotUpdate();
}

void OnAutoscaleButton() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    // The user limits go and the data is prepared again.
    window->ClearDataLimits();
    DrawView(*window);
}

void OnScatterButton() {
    if (OpenScatterDialog() != 0) return;
    SendPanelCommand(kCommandPrepareAuxiliary, nullptr);
    RequestPlotUpdate();
}

void OnContourButton() {
    if (OpenContourDialog() == 0) RequestPlotUpdate();
}

void OnTrianglePrefsButton() {
    if (OpenTrianglePrefsDialog() == 1) RequestPlotUpdate();
}

void OnImageSettingsButton() {
    if (OpenImageSettingsDialog() == 1) RequestPlotUpdate();
}

void OnAxesLabelsButton() { OpenAxesLabelsDialog(); }
void OnLabelScalingButton() { OpenLabelScalingDialog(); }

}  // namespace dalvex
