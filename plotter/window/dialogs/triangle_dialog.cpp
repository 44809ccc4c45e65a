// "Triangle Prefs": a surface triangulated from the scattered points or an
// object whose triangles a triangulation wave gives, and how the triangles
// are coloured: by the colour map from their average Z, by the colour map
// with a graduated fill, from a colour wave, or in one colour, shaded or not.
#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "modal_dialog.h"
#include "panel_link.h"
#include "plot_window.h"
#include "popup_menu_control.h"
#include "shared_routines.h"

namespace dalvex {

namespace {

// TRIANGLECOLORMODE's bits.
constexpr int32_t kAverageZ = 1;
constexpr int32_t kGraduated = 2;
constexpr int32_t kColorWave = 4;
constexpr int32_t kShading = 8;
constexpr int32_t kConstantColor = 16;
// The two triangulated surface types, Triangle Wireframe and Triangle Surface.
constexpr int32_t kAutoSurfaceTypes = 0xC0;
// Both lists offer numeric 2-D waves of exactly 3 columns.
constexpr int32_t kNumericTypes = 0xFFFF;
constexpr int32_t kThreeColumns[] = {0, 3, -1};
// The triangulation mode: triangles made from the points, or given.
constexpr int32_t kMadeTriangles = 1;
constexpr int32_t kGivenTriangles = 2;

class TrianglePrefsDialog : public ModalDialog {
public:
    TrianglePrefsDialog() : ModalDialog(TRIANGLE_DIALOG) { RunModal(); }

    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    int32_t Validate() override;
    void UpdateItems() override;
    int32_t DrawItem(int32_t item, LPARAM data) override;

    RGB16 triangleColor{};
    int32_t averageZ = 0;
    int32_t graduated = 0;
    int32_t colorWave = 0;
    int32_t constantColor = 0;
    int32_t shading = 0;
    int32_t surfaceType = 0;
    int32_t autoSurface = 0;

private:
    // The colour choices as one number, to tell whether the user changed them.
    int32_t ColorChoices() const {
        return averageZ << 0 | graduated << 1 | colorWave << 2 | constantColor << 3 | shading << 4;
    }
    int32_t openedColors = 0;

    void ReadColorFlags() {
        GetCheck(TRIANGLE_AVERAGE_Z, &averageZ);
        GetCheck(TRIANGLE_GRADUATED, &graduated);
        GetCheck(TRIANGLE_USE_COLOR_WAVE, &colorWave);
        GetCheck(TRIANGLE_CONSTANT, &constantColor);
    }
};

int32_t TrianglePrefsDialog::Init(HWND window) {
    hwnd = window;
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 1;
    const PlotSettings& s = plot->settings;
    triangleColor = s.triangleRGB;
    autoSurface = s.plotType & kAutoSurfaceTypes;
    surfaceType = autoSurface != 0 ? s.plotType : 0;
    SetCheck(TRIANGLE_AUTO_SURFACE, autoSurface != 0);
    SetCheck(TRIANGLE_OBJECT, autoSurface == 0);
    const int32_t mode = s.triangleColorMode;
    averageZ = (mode & kAverageZ) != 0;
    graduated = (mode & kGraduated) != 0;
    colorWave = (mode & kColorWave) != 0;
    constantColor = (mode & kConstantColor) != 0;
    shading = (mode & kShading) != 0;
    // Shading alone is shading of the constant colour.
    if (shading && !averageZ && !graduated && !colorWave && !constantColor) constantColor = 1;
    openedColors = ColorChoices();
    SetCheck(TRIANGLE_AVERAGE_Z, averageZ);
    SetCheck(TRIANGLE_GRADUATED, graduated);
    SetCheck(TRIANGLE_USE_COLOR_WAVE, colorWave);
    SetCheck(TRIANGLE_CONSTANT, constantColor);
    SetCheck(TRIANGLE_SHADING, shading);
    FillWaveCombo(TRIANGLE_WAVE, nullptr, kNumericTypes, 2, kThreeColumns);
    SelectSlotWave(TRIANGLE_WAVE, plot->sources[kSlotTriangles]);
    FillWaveCombo(TRIANGLE_COLOR_WAVE, nullptr, kNumericTypes, 2, kThreeColumns);
    SelectSlotWave(TRIANGLE_COLOR_WAVE, plot->sources[kSlotColor]);
    UpdateItems();
    return 1;
}

void TrianglePrefsDialog::UpdateItems() {
    if (autoSurface) HideItem(TRIANGLE_WAVE);
    else ShowItem(TRIANGLE_WAVE);
    if (colorWave) ShowItem(TRIANGLE_COLOR_WAVE);
    else HideItem(TRIANGLE_COLOR_WAVE);
    if (constantColor) {
        EnableItem(TRIANGLE_SHADING);
        ShowItem(TRIANGLE_SWATCH);
        PaintSwatch(TRIANGLE_SWATCH, triangleColor);
    } else {
        DisableItem(TRIANGLE_SHADING);
        HideItem(TRIANGLE_SWATCH);
    }
}

int32_t TrianglePrefsDialog::DrawItem(int32_t item, LPARAM) {
    if (item == TRIANGLE_SWATCH) PaintSwatch(item, triangleColor);
    return 0;
}

int32_t TrianglePrefsDialog::Command(HWND window, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case TRIANGLE_AUTO_SURFACE:
    case TRIANGLE_OBJECT: GetCheck(TRIANGLE_AUTO_SURFACE, &autoSurface); break;
    case TRIANGLE_AVERAGE_Z:
    case TRIANGLE_GRADUATED:
    case TRIANGLE_USE_COLOR_WAVE:
    case TRIANGLE_CONSTANT: ReadColorFlags(); break;
    case TRIANGLE_SWATCH: PickSwatchColor(TRIANGLE_SWATCH, &triangleColor); break;
    case TRIANGLE_SHADING: GetCheck(TRIANGLE_SHADING, &shading); break;
    default: break;
    }
    UpdateItems();
    return HandleButton(window, wParam);
}

int32_t TrianglePrefsDialog::Validate() {
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 0;
    PlotSettings& s = plot->settings;
    if (!autoSurface) {
        TakeSelectedWave(TRIANGLE_WAVE, &plot->sources[kSlotTriangles]);
        if (s.triangulationMode == kMadeTriangles) {
            s.triangulationMode = kGivenTriangles;
            plot->triangulationChanged = 1;
        }
    } else {
        plot->SetPlotType(surfaceType != 0 ? surfaceType : kTypeTriangleSurface);
        if (s.triangulationMode == kGivenTriangles) {
            s.triangulationMode = kMadeTriangles;
            plot->triangulationChanged = 1;
        }
    }
    // Colour choices left as they opened leave the mode and its colour wave
    // as they are, also a mode the choices cannot show (two of them at once).
    if (ColorChoices() != openedColors) {
        int32_t mode = averageZ ? kAverageZ : graduated ? kGraduated : colorWave ? kColorWave
                                                                                : constantColor ? kConstantColor : 0;
        if (constantColor && shading) mode += kShading;
        s.triangleColorMode = int16_t(mode);
    }
    if (s.triangleColorMode & kColorWave) TakeSelectedWave(TRIANGLE_COLOR_WAVE, &plot->sources[kSlotColor]);
    else if (ColorChoices() != openedColors) plot->sources[kSlotColor] = SourceSlot{};
    const int32_t mode = s.triangleColorMode;
    s.triangleRGB = triangleColor;
    // A shaded image is made again at the next drawing.
    if (mode & kShading) plot->sourceChanged = 1;
    result = 1;
    return 0;
}

}  // namespace

int32_t OpenTrianglePrefsDialog() {
    auto* dialog = new TrianglePrefsDialog;
    if (dialog == nullptr) return 0;
    const int32_t answer = dialog->result;
    const bool object = dialog->autoSurface == 0;
    delete dialog;
    PlotWindow* plot = CurrentWindow();
    if (answer != 1 || plot == nullptr) return answer;
    if (object) plot->SetPlotType(kTypeTriangleObject);
    // The Plot popup shows the type without running its handler.
    if (auto* popup = dynamic_cast<PopupMenuControl*>(PanelControl(kControlPlotTypePopup))) {
        popup->SetCurrentItem(BitLength(plot->settings.plotType), 0);
        popup->RedrawIfVisible();
    }
    return answer;
}

}  // namespace dalvex
