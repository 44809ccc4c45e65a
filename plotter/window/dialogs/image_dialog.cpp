// The bottom image's dialog: the image on the plot's bottom plane shown or
// not, made from the main source wave or from a second 2-D wave, and drawn
// with or without bilinear interpolation.
#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "modal_dialog.h"
#include "panel_link.h"
#include "plot_window.h"

namespace dalvex {

namespace {

// SECONDARYMODE's bit for the second wave.
constexpr int32_t kSecondWave = 2;
constexpr int32_t kNumericTypes = 0xFFFF;

class ImageSettingsDialog : public ModalDialog {
public:
    ImageSettingsDialog() : ModalDialog(IMAGE_DIALOG) { RunModal(); }

    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    int32_t Validate() override;
    void UpdateItems() override;

    int32_t showImage = 0;
    int32_t interpolate = 0;
    int32_t useMainWave = 0;
    int32_t openedShow = 0;
    int32_t openedInterpolate = 0;
    int32_t openedMainWave = 0;
};

int32_t ImageSettingsDialog::Init(HWND window) {
    hwnd = window;
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 1;
    const PlotSettings& s = plot->settings;
    // The controls show what the plot draws: the image for any odd type,
    // the second wave in the modes 2 and 4, interpolated for any value but
    // 0; "Do It" keeps a value they show as it is.
    showImage = (s.imageType & 1) != 0 ? 1 : 0;
    interpolate = s.imageInterpolation != 0 ? 1 : 0;
    useMainWave = s.secondaryMode == 2 || s.secondaryMode == 4 ? 0 : 1;
    openedShow = showImage;
    openedInterpolate = interpolate;
    openedMainWave = useMainWave;
    SetCheck(IMAGE_SHOW, showImage);
    SetCheck(IMAGE_MAIN_WAVE, useMainWave);
    SetCheck(IMAGE_SECOND_WAVE, !useMainWave);
    SetCheck(IMAGE_INTERPOLATE, interpolate != 0);
    UpdateItems();
    // The list opens on the window's second wave, and stands for it when it
    // cannot show it.
    FillWaveCombo(IMAGE_WAVE, nullptr, kNumericTypes, 2, nullptr);
    SelectSlotWave(IMAGE_WAVE, plot->sources[kSlotSecond]);
    return 1;
}

void ImageSettingsDialog::UpdateItems() {
    if (useMainWave) {
        HideItem(IMAGE_WAVE);
        HideItem(IMAGE_WAVE_TEXT);
    } else {
        ShowItem(IMAGE_WAVE);
        ShowItem(IMAGE_WAVE_TEXT);
    }
}

int32_t ImageSettingsDialog::Command(HWND window, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IMAGE_SHOW: GetCheck(IMAGE_SHOW, &showImage); break;
    case IMAGE_MAIN_WAVE:
    case IMAGE_SECOND_WAVE: GetCheck(IMAGE_MAIN_WAVE, &useMainWave); break;
    case IMAGE_INTERPOLATE: GetCheck(IMAGE_INTERPOLATE, &interpolate); break;
    default: break;
    }
    UpdateItems();
    return HandleButton(window, wParam);
}

int32_t ImageSettingsDialog::Validate() {
    result = 1;
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 0;
    PlotSettings& s = plot->settings;
    s.imageType = Kept(s.imageType, openedShow, showImage != 0 ? 1 : 0);
    s.imageInterpolation = Kept(s.imageInterpolation, openedInterpolate, interpolate != 0 ? 1 : 0);
    if (useMainWave != openedMainWave) s.secondaryMode = int16_t(useMainWave != 0 ? 0 : kSecondWave);
    if (!useMainWave) TakeSelectedWave(IMAGE_WAVE, &plot->sources[kSlotSecond]);
    return 0;
}

}  // namespace

int32_t OpenImageSettingsDialog() {
    const int32_t answer = RunDialog<ImageSettingsDialog>(0);
    if (answer == 1) {
        SendPanelCommand(kCommandPrepareAuxiliary, nullptr);
        RequestPlotUpdate();
    }
    return answer;
}

}  // namespace dalvex
