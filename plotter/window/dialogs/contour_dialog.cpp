// "Contour Settings": the contours on the top and the bottom plane, each
// shown or not and coloured by the colour table or by its own colour, and
// their levels, a number of automatic ones or the values of a 1-D wave.
#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "modal_dialog.h"
#include "plot_window.h"


namespace dalvex {

namespace {

// CONTOUR's bits.
constexpr int32_t kShowBottom = 1;
constexpr int32_t kShowTop = 2;
constexpr int32_t kTopTable = 0x400;
constexpr int32_t kBottomTable = 0x800;
// Every numeric type, complex ones included.
constexpr int32_t kNumericTypes = 0xFFFF;
// NUMCONTOURLEVELS is a 16-bit setting.
constexpr long kMostLevels = 32767;

class ContourDialog : public ModalDialog {
public:
    ContourDialog() : ModalDialog(CONTOUR_DIALOG) { RunModal(); }

    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    int32_t Validate() override;
    void UpdateItems() override;
    int32_t DrawItem(int32_t item, LPARAM data) override;

    RGB16 topColor{};
    RGB16 bottomColor{};
    int32_t showTop = 0;
    int32_t showBottom = 0;
    int32_t autoLevels = 0;
    int32_t openedAutoLevels = 0;
    int32_t topUsesColorTable = 0;
    int32_t bottomUsesColorTable = 0;

private:
    // One plane's items: its swatch and "Color:" text shown only when it is
    // shown and coloured by its swatch, its "Use Color Table" box enabled
    // only when it is shown.
    void UpdatePlane(int32_t show, int32_t usesTable, int32_t swatch, int32_t text, int32_t tableBox,
                     const RGB16& colour);
};

int32_t ContourDialog::Init(HWND window) {
    hwnd = window;
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 1;
    const PlotSettings& s = plot->settings;
    topColor = s.topContourRGB;
    bottomColor = s.bottomContourRGB;
    showTop = (s.contour & kShowTop) != 0;
    showBottom = (s.contour & kShowBottom) != 0;
    SetCheck(CONTOUR_SHOW_TOP, showTop);
    SetCheck(CONTOUR_SHOW_BOTTOM, showBottom);
    SetLongItem(CONTOUR_LEVEL_COUNT, s.numContourLevels);
    FillWaveCombo(CONTOUR_LEVEL_WAVE, nullptr, kNumericTypes, 1, nullptr);
    SelectSlotWave(CONTOUR_LEVEL_WAVE, plot->sources[kSlotContourLevels]);
    autoLevels = s.useContourLevelWave == 0;
    openedAutoLevels = autoLevels;
    SetCheck(CONTOUR_AUTO_LEVELS, autoLevels);
    SetCheck(CONTOUR_USE_LEVEL_WAVE, !autoLevels);
    FocusItem(CONTOUR_LEVEL_COUNT);
    topUsesColorTable = (s.contour & kTopTable) != 0;
    bottomUsesColorTable = (s.contour & kBottomTable) != 0;
    SetCheck(CONTOUR_TOP_TABLE, topUsesColorTable);
    SetCheck(CONTOUR_BOTTOM_TABLE, bottomUsesColorTable);
    UpdateItems();
    return 1;
}

void ContourDialog::UpdatePlane(int32_t show, int32_t usesTable, int32_t swatch, int32_t text, int32_t tableBox,
                                const RGB16& colour) {
    if (show && !usesTable) {
        ShowItem(text);
        ShowItem(swatch);
        PaintSwatch(swatch, colour);
    } else {
        HideItem(text);
        HideItem(swatch);
    }
    if (show) EnableItem(tableBox);
    else DisableItem(tableBox);
}

void ContourDialog::UpdateItems() {
    UpdatePlane(showTop, topUsesColorTable, CONTOUR_TOP_SWATCH, CONTOUR_TOP_COLOR_TEXT, CONTOUR_TOP_TABLE, topColor);
    UpdatePlane(showBottom, bottomUsesColorTable, CONTOUR_BOTTOM_SWATCH, CONTOUR_BOTTOM_COLOR_TEXT,
                CONTOUR_BOTTOM_TABLE, bottomColor);
    if (autoLevels) {
        ShowItem(CONTOUR_LEVEL_COUNT);
        ShowItem(CONTOUR_LEVEL_COUNT_TEXT);
        HideItem(CONTOUR_LEVEL_WAVE);
    } else {
        HideItem(CONTOUR_LEVEL_COUNT);
        HideItem(CONTOUR_LEVEL_COUNT_TEXT);
        ShowItem(CONTOUR_LEVEL_WAVE);
    }
}

int32_t ContourDialog::DrawItem(int32_t item, LPARAM) {
    if (item == CONTOUR_TOP_SWATCH) PaintSwatch(item, topColor);
    if (item == CONTOUR_BOTTOM_SWATCH) PaintSwatch(item, bottomColor);
    return 0;
}

int32_t ContourDialog::Command(HWND window, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case CONTOUR_SHOW_TOP: GetCheck(CONTOUR_SHOW_TOP, &showTop); break;
    case CONTOUR_SHOW_BOTTOM: GetCheck(CONTOUR_SHOW_BOTTOM, &showBottom); break;
    case CONTOUR_TOP_TABLE: GetCheck(CONTOUR_TOP_TABLE, &topUsesColorTable); break;
    case CONTOUR_BOTTOM_TABLE: GetCheck(CONTOUR_BOTTOM_TABLE, &bottomUsesColorTable); break;
    case CONTOUR_AUTO_LEVELS:
    case CONTOUR_USE_LEVEL_WAVE:
        GetCheck(CONTOUR_AUTO_LEVELS, &autoLevels);
        if (autoLevels) {
            ShowItem(CONTOUR_LEVEL_COUNT);
            FocusItem(CONTOUR_LEVEL_COUNT);
        }
        break;
    case CONTOUR_TOP_SWATCH:
        if (!topUsesColorTable) PickSwatchColor(CONTOUR_TOP_SWATCH, &topColor);
        break;
    case CONTOUR_BOTTOM_SWATCH:
        if (!bottomUsesColorTable) PickSwatchColor(CONTOUR_BOTTOM_SWATCH, &bottomColor);
        break;
    default: break;
    }
    UpdateItems();
    return HandleButton(window, wParam);
}

int32_t ContourDialog::Validate() {
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 0;
    PlotSettings& s = plot->settings;
    SourceSlot& levelWave = plot->sources[kSlotContourLevels];
    if (autoLevels) {
        // An empty field, one that is no number, 0 or less keep the number;
        // one the 16-bit setting cannot hold is refused before anything
        // changes.
        int32_t count = 0;
        GetIntItem(CONTOUR_LEVEL_COUNT, &count);
        if (count > kMostLevels) return CONTOUR_LEVEL_COUNT;
        if (count > 0) s.numContourLevels = int16_t(count);
        s.useContourLevelWave = 0;
        // Choosing automatic levels forgets the level wave; a window that
        // had them keeps the wave it holds.
        if (!openedAutoLevels) levelWave = SourceSlot{};
    } else {
        s.useContourLevelWave = 1;
        int32_t selected = -1;
        GetComboSelection(CONTOUR_LEVEL_WAVE, &selected);
        if (selected >= 0 || KeepsSlotWave(CONTOUR_LEVEL_WAVE)) {
            TakeSelectedWave(CONTOUR_LEVEL_WAVE, &levelWave);
        } else {
            levelWave = SourceSlot{};
            s.useContourLevelWave = 0;
        }
    }
    // The bits of the four boxes; the others (no control has them) stay.
    constexpr int32_t kBoxBits = kShowTop | kShowBottom | kTopTable | kBottomTable;
    s.contour = int16_t((s.contour & ~kBoxBits) | (showTop ? kShowTop : 0) | (showBottom ? kShowBottom : 0) |
                        (topUsesColorTable ? kTopTable : 0) | (bottomUsesColorTable ? kBottomTable : 0));
    s.bottomContourRGB = bottomColor;
    s.topContourRGB = topColor;
    plot->contoursChanged = 1;
    return 0;
}

}  // namespace

int32_t OpenContourDialog() { return RunDialog<ContourDialog>(0); }

}  // namespace dalvex
