// "Scatter Settings": the markers' shape, size and colour, depth cueing,
// drop lines, the marker, path colour and text-marker waves and the text
// markers' offsets; and its "DropLine Tweaks": where drop lines go and their
// colour.
#include "scatter_dialogs.h"

#include "dialog_openers.h"
#include "marker_shapes.h"
#include "modal_dialog.h"
#include "panel_link.h"
#include "platform_window.h"
#include "plot_window.h"
#include "shared_routines.h"
#include "source_dialog.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <algorithm>
#include <climits>

namespace dalvex {

namespace {

// Item numbers in template 1120. Command switches on them and the base finds controls by them, so
// each must equal the number the template gives its control.
enum ScatterItem : int32_t {
    kScatterMarker = 3,
    kScatterSize = 4,
    kScatterColorSwatch = 5,
    kScatterUseMarkerWave = 10,
    kScatterMarkerWave = 11,
    kScatterMarkerWaveInfo = 12,
    kScatterUsePathColors = 16,
    kScatterPathColors = 17,
    kScatterPathColorsInfo = 18,
    kScatterConstant = 19,
    kScatterColorTable = 20,
    kScatterTableList = 21,
    kScatterDepthCue = 22,
    kScatterDropLines = 23,
    kScatterTweaks = 24,
    kScatterFromMarkerWave = 27,
    kScatterTextMarkers = 28,
    kScatterTextWave = 29,
    kScatterHOffset = 30,
    kScatterVOffset = 31,
};
constexpr int32_t kScatterTemplate = 1120;

enum DropLineItem : int32_t {
    kDropSameAsMarkers = 11,
    kDropConstant = 12,
    kDropSwatch = 13,
};
constexpr int32_t kDropLineTemplate = 1121;

// The check boxes of the drop-line dialog and the DROPLINES bits they set.
struct DropLineBox {
    int32_t item;
    int32_t bit;
};
// Init ticks the boxes from this table and Validate rebuilds the mask from it alone, so a bit
// without an entry here is lost on OK. Items 5 and 9 ticked give 0x04 | 0x01 = 0x05.
constexpr DropLineBox kDropLineBoxes[] = {
    {5, 0x04},  {6, 0x08},  {7, 0x10},  {8, 0x20},   {9, 0x01},
    {10, 0x02}, {16, 0x40}, {17, 0x80}, {18, 0x100}, {19, 0x200},
};

// MARKERCOLORTYPE's bits.
enum : int32_t { kConstantColor = 1, kTableColors = 2, kMarkerWaveColors = 4, kTextMarkers = 0x10 };

// The source slots the dialog sets.
constexpr int32_t kMarkerWaveSlot = 3;
constexpr int32_t kPathColorSlot = 4;
constexpr int32_t kTextMarkerSlot = 6;

// The wave lists: numeric matrices, the path colours with exactly three
// columns; text waves for the text markers.
constexpr int32_t kNumericTypes = 0xFFFF;
constexpr int32_t kTextTypes = 0;
constexpr int32_t kMatrices = 2;
// One entry per dimension: 0 takes any row count, 3 fixes the columns, -1 ends the list.
constexpr int32_t kThreeColumns[] = {0, 3, -1};

// The marker size the dialog takes; below none the markers would vanish.
constexpr int32_t kSmallestMarkerSize = 0;
constexpr int32_t kLargestMarkerSize = 100;
// The preview draws the marker at half size 6.
constexpr int32_t kPreviewHalfSize = 6;

// The host's marker menu: cells of 20 pixels, item codes counting the cells
// of the menus after 1301 in rows of 32.
constexpr int16_t kMarkerMenuID = 1301;
constexpr int16_t kMarkerCellSize = 20;
constexpr int32_t kCellsPerMenu = 32;

constexpr RGB16 kBlack = {0, 0, 0};

// Works on copies of the colour, its kind and the mask. Only Validate writes them to the plot, so
// Cancel changes nothing. The object outlives its window, which lets OpenDropLineDialog read
// `bits` afterwards.
class DropLineDialog : public ModalDialog {
public:
    DropLineDialog(int32_t dropLineBits, HWND owner) : ModalDialog(kDropLineTemplate), bits(dropLineBits) {
        // Called directly rather than through RunModal so that the given owner, the scatter
        // dialog's window, is blocked meanwhile. The call returns once the dialog has ended;
        // `this` reaches ModalDialogProc as creation data.
        DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(kDropLineTemplate), owner, ModalDialogProc,
                        reinterpret_cast<LPARAM>(this));
    }

    int32_t Init(HWND window) override {
        // Item looks controls up through hwnd, so it has to be set before the first SetCheck.
        hwnd = window;
        PlotWindow* plot = CurrentWindow();
        if (plot == nullptr) return 1;
        // Only the lowest bit counts: a stored 3 opens as a constant colour, and OK writes back 1.
        constantColor = plot->settings.dropLinesType & 1;
        SetCheck(kDropConstant, constantColor);
        SetCheck(kDropSameAsMarkers, constantColor == 0);
        color = plot->settings.dropLinesRGB;
        for (const DropLineBox& box : kDropLineBoxes) SetCheck(box.item, (bits & box.bit) != 0);
        UpdateItems();
        return 1;
    }

    void UpdateItems() override {
        ShowSwatch(kDropSwatch, constantColor, color);
    }

    int32_t DrawItem(int32_t item, LPARAM) override {
        if (item == kDropSwatch) PaintSwatch(kDropSwatch, color);
        return 0;
    }

    int32_t Command(HWND window, WPARAM wParam, LPARAM) override {
        switch (LOWORD(wParam)) {
            case kDropSameAsMarkers: constantColor = 0; break;
            case kDropConstant: GetCheck(kDropConstant, &constantColor); break;
            case kDropSwatch: PickSwatchColor(kDropSwatch, &color); break;
            default: break;
        }
        // The members are up to date before HandleButton runs, because the default button leads to
        // Validate, which does not read the colour controls again.
        UpdateItems();
        return HandleButton(window, wParam);
    }

    // The settings change at once, whatever the scatter dialog does next.
    int32_t Validate() override {
        bits = 0;
        for (const DropLineBox& box : kDropLineBoxes) {
            int32_t checked = 0;
            if (GetCheck(box.item, &checked) != 0) bits |= box.bit;
        }
        // Without a plot window the settings are skipped, yet `bits` still carries the new mask to
        // the caller.
        if (PlotWindow* plot = CurrentWindow()) {
            plot->settings.dropLines = int16_t(bits);
            plot->settings.dropLinesRGB = color;
            plot->settings.dropLinesType = constantColor != 0 ? 1 : 0;
        }
        return 0;
    }

    RGB16 color{};
    int32_t constantColor = 0;
    int32_t bits = 0;
};

// Init copies the settings into the members, Command keeps them in step with the controls,
// UpdateItems derives from them what is enabled or shown, and Validate writes them back. Number
// fields and lists are read only in Validate. Cancel thus drops the changes, except those already
// confirmed in the drop-line dialog.
class ScatterDialog : public ModalDialog {
public:
    // RunModal belongs in this body: the members have their initial values by then, and virtual
    // calls reach this class's overrides.
    ScatterDialog() : ModalDialog(kScatterTemplate) { RunModal(); }

    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    int32_t Validate() override;
    void UpdateItems() override;
    int32_t DrawItem(int32_t item, LPARAM data) override;

    int32_t markerSize = 0;
    int32_t useMarkerWave = 0;
    int32_t usePathColorWave = 0;
    int32_t depthCue = 0;
    int32_t dropLinesOn = 0;
    int32_t dropLineBits = 0;
    int32_t marker = 0;
    int32_t constantColor = 0;
    int32_t colorTable = 0;
    int32_t fromMarkerWave = 0;
    int32_t textMarkers = 0;
    // The two boxes as they stood at opening, 0 or 1, for Validate to tell an untouched box from a
    // changed one.
    int32_t openedDepthCue = 0;
    int32_t openedDropLines = 0;
    RGB16 markerColor{};

private:
    // The marker on the plot's background, in the marker colour.
    void DrawMarkerPreview();
    // The marker menu at the mouse, over the preview.
    void ChooseMarker();
    void UpdateScatterWaveInfo(int32_t list) {
        if (list == kScatterMarkerWave) ShowSelectedWaveInfo(*this, list, kScatterMarkerWaveInfo);
        if (list == kScatterPathColors) ShowSelectedWaveInfo(*this, list, kScatterPathColorsInfo);
    }
    // A 16-bit setting from a number field, kept within its range; kept as
    // it was when the field holds no number.
    void ReadShortSetting(int32_t item, int16_t* setting) {
        // Starting from the stored value makes a failed read write the same value back. A typed
        // 40000 becomes 32767 instead of wrapping in the cast.
        int32_t value = *setting;
        GetIntItem(item, &value);
        *setting = int16_t(std::clamp(value, int32_t(SHRT_MIN), int32_t(SHRT_MAX)));
    }
    void EnableTogether(int32_t enabled, std::initializer_list<int32_t> items) {
        for (int32_t item : items) enabled != 0 ? EnableItem(item) : DisableItem(item);
    }
};

int32_t ScatterDialog::Init(HWND window) {
    hwnd = window;
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 1;
    const PlotSettings& s = plot->settings;
    markerColor = s.markerRGB;
    marker = s.marker;
    markerSize = s.markerSize;
    // The field remembers its text together with the value, so an untouched one reads as no number
    // in Validate and an unusual stored size survives.
    SetLongItem(kScatterSize, markerSize);

    const SourceSlot* slots = plot->sources;
    // The box's state comes from the slot itself, which is why Validate switches a wave off by
    // emptying its slot.
    useMarkerWave = slots[kMarkerWaveSlot].wave != nullptr;
    usePathColorWave = slots[kPathColorSlot].wave != nullptr;
    SetCheck(kScatterUseMarkerWave, useMarkerWave);
    SetCheck(kScatterUsePathColors, usePathColorWave);
    depthCue = s.scatterDepthCue != 0 ? 1 : 0;
    openedDepthCue = depthCue;
    SetCheck(kScatterDepthCue, depthCue);
    dropLinesOn = s.dropLinesOn != 0 ? 1 : 0;
    openedDropLines = dropLinesOn;
    SetCheck(kScatterDropLines, dropLinesOn);
    dropLineBits = s.dropLines;

    // Each bit gets a member of its own, 0 or 1: a stored 0x12 ticks the colour table (2) and the
    // text markers (0x10).
    constantColor = (s.markerColorType & kConstantColor) != 0;
    colorTable = (s.markerColorType & kTableColors) != 0;
    fromMarkerWave = (s.markerColorType & kMarkerWaveColors) != 0;
    textMarkers = (s.markerColorType & kTextMarkers) != 0;
    SetCheck(kScatterConstant, constantColor);
    SetCheck(kScatterColorTable, colorTable);
    SetCheck(kScatterFromMarkerWave, fromMarkerWave);
    SetCheck(kScatterTextMarkers, textMarkers);

    // Each list opens at the wave the window uses, found by its whole name.
    FillWaveCombo(kScatterMarkerWave, nullptr, kNumericTypes, kMatrices, nullptr);
    // Selecting has to follow the filling, which supplies the entries it searches; the info text
    // is refreshed once the selection stands.
    SelectSlotWave(kScatterMarkerWave, slots[kMarkerWaveSlot]);
    UpdateScatterWaveInfo(kScatterMarkerWave);
    FillWaveCombo(kScatterPathColors, nullptr, kNumericTypes, kMatrices, kThreeColumns);
    SelectSlotWave(kScatterPathColors, slots[kPathColorSlot]);
    UpdateScatterWaveInfo(kScatterPathColors);
    // Mask 0 admits text waves only, and a dimension count of 0 admits any shape.
    FillWaveCombo(kScatterTextWave, nullptr, kTextTypes, 0, nullptr);
    SelectSlotWave(kScatterTextWave, slots[kTextMarkerSlot]);

    // The host's colour tables in the Ctab popup's order, at its table.
    FillColorTableCombo(kScatterTableList);
    // Stored items count from 1, list entries from 0: item 3 selects entry 2. Validate adds the 1
    // again.
    SetComboSelection(kScatterTableList, s.colorTableItem - 1);

    SetLongItem(kScatterHOffset, s.textMarkerHOffset);
    SetLongItem(kScatterVOffset, s.textMarkerVOffset);
    UpdateItems();
    return 1;
}

// Runs at opening and after each command, deriving everything from the members. Disabling an item
// changes no member: with depth cueing off, dropLinesOn keeps its value and is still stored.
void ScatterDialog::UpdateItems() {
    EnableTogether(depthCue, {kScatterDropLines, kScatterTweaks});
    EnableTogether(useMarkerWave, {kScatterMarkerWave, kScatterMarkerWaveInfo});
    EnableTogether(usePathColorWave, {kScatterPathColors, kScatterPathColorsInfo});
    colorTable != 0 ? ShowItem(kScatterTableList) : HideItem(kScatterTableList);
    ShowSwatch(kScatterColorSwatch, constantColor, markerColor);
    EnableTogether(textMarkers, {kScatterHOffset, kScatterVOffset, kScatterTextWave});
    DrawMarkerPreview();
}

int32_t ScatterDialog::DrawItem(int32_t item, LPARAM) {
    if (item == kScatterMarker) DrawMarkerPreview();
    if (item == kScatterColorSwatch) PaintSwatch(kScatterColorSwatch, markerColor);
    return 0;
}

void ScatterDialog::DrawMarkerPreview() {
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return;
    const RGB16 background = plot->settings.backRGB;
    // The background box comes first, as it would cover the marker, and the frame last. The size
    // is fixed, so the preview does not follow the size typed.
    DrawInItem(kScatterMarker, [&](GrafPtr port, const RECT& client) {
        HostRect area{};
        QZSetRect(&area, 0, 0, int16_t(client.right - 1), int16_t(client.bottom - 1));
        DrawColorSwatchBox(&area, &background);
        gSetForegroundColor(&markerColor);
        MarkerDrawer preview;
        preview.SetMarkerSize(kPreviewHalfSize);
        MoveTo(int16_t(client.right / 2), int16_t(client.bottom / 2));
        preview.DrawMarkerShape(marker);
        // Black again, so that the marker colour does not linger in the port for later drawing.
        gSetForegroundColor(&kBlack);
        FrameRect(port->dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    });
}

void ScatterDialog::ChooseMarker() {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    HWND button = Item(kScatterMarker);
    // GetMouse answers in the current port's coordinates and PopUpMarkerMenu converts from that
    // same port, so the button's port must stay current across both. Without a button or port the
    // marker is kept.
    if (GrafPtr port = button != nullptr ? InitGrafPortForHWND(button) : nullptr) {
        SetPort(port);
        Point where{};
        GetMouse(&where);
        marker = PopUpMarkerMenu(where, marker);
    }
    SetPort(saved);
}

int32_t ScatterDialog::Command(HWND window, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case kScatterMarker: ChooseMarker(); break;
        case kScatterColorSwatch: PickSwatchColor(kScatterColorSwatch, &markerColor); break;
        case kScatterUseMarkerWave: GetCheck(kScatterUseMarkerWave, &useMarkerWave); break;
        case kScatterUsePathColors: GetCheck(kScatterUsePathColors, &usePathColorWave); break;
        case kScatterDepthCue: GetCheck(kScatterDepthCue, &depthCue); break;
        case kScatterDropLines: GetCheck(kScatterDropLines, &dropLinesOn); break;
        case kScatterTextMarkers: GetCheck(kScatterTextMarkers, &textMarkers); break;
        case kScatterMarkerWave:
        case kScatterPathColors: UpdateScatterWaveInfo(LOWORD(wParam)); break;
        case kScatterConstant:
        case kScatterColorTable:
        case kScatterFromMarkerWave:
            // All three are read whichever was clicked, so the members match the screen even when
            // one click changed several buttons.
            GetCheck(kScatterConstant, &constantColor);
            GetCheck(kScatterColorTable, &colorTable);
            GetCheck(kScatterFromMarkerWave, &fromMarkerWave);
            break;
        // The new mask comes back in dropLineBits; the drop-line colour goes straight to the
        // settings.
        case kScatterTweaks: OpenDropLineDialog(&dropLineBits, hwnd); break;
        default: break;
    }
    // Items 1 and 2 get here through the default case. HandleButton comes last because it can lead
    // to Validate, which relies on the members set above.
    UpdateItems();
    return HandleButton(window, wParam);
}

int32_t ScatterDialog::Validate() {
    PlotWindow* plot = CurrentWindow();
    if (plot == nullptr) return 0;
    PlotSettings& s = plot->settings;
    // A size typed is held to what the field takes; the stored size stays
    // as it is otherwise, a one-pixel dot's -1 or a keyword's 500 too.
    if (GetIntItem(kScatterSize, &markerSize))
        markerSize = std::clamp(markerSize, kSmallestMarkerSize, kLargestMarkerSize);
    s.markerSize = int16_t(markerSize);
    s.markerRGB = markerColor;
    s.marker = int16_t(marker);

    SourceSlot* slots = plot->sources;
    if (useMarkerWave != 0)
        TakeSelectedWave(kScatterMarkerWave, &slots[kMarkerWaveSlot]);
    else
        slots[kMarkerWaveSlot] = SourceSlot{};
    if (usePathColorWave != 0)
        TakeSelectedWave(kScatterPathColors, &slots[kPathColorSlot]);
    else
        slots[kPathColorSlot] = SourceSlot{};
    // A stored 3 opens as a ticked box: ticked at OK it stays 3, unticked it becomes 0.
    s.scatterDepthCue = Kept(s.scatterDepthCue, openedDepthCue, depthCue != 0 ? 1 : 0);

    // The bits the choices stand for; the others (no control has them) stay.
    constexpr int32_t kChosenBits = kConstantColor | kTableColors | kMarkerWaveColors | kTextMarkers;
    // The chosen bits make 0x17. A stored 0x29 keeps 0x28, and with only the colour table ticked
    // becomes 0x2A.
    s.markerColorType = (s.markerColorType & ~kChosenBits) | (constantColor != 0 ? kConstantColor : 0) |
                        (fromMarkerWave != 0 ? kMarkerWaveColors : 0) | (colorTable != 0 ? kTableColors : 0) |
                        (textMarkers != 0 ? kTextMarkers : 0);
    // Unlike the two slots above, the text wave and offsets stay stored while the box is off,
    // ready for when it is ticked again.
    if (textMarkers != 0) {
        ReadShortSetting(kScatterHOffset, &s.textMarkerHOffset);
        ReadShortSetting(kScatterVOffset, &s.textMarkerVOffset);
        TakeSelectedWave(kScatterTextWave, &slots[kTextMarkerSlot]);
    }
    // Tests the bits just written. A negative entry leaves the stored table alone, entry 2 becomes
    // item 3, and the panel's popup then follows.
    if (s.markerColorType & kTableColors) {
        int32_t entry = -1;
        GetComboSelection(kScatterTableList, &entry);
        if (entry >= 0) s.colorTableItem = entry + 1;
        ShowPanelPopupItem(kControlColorTablePopup, s.colorTableItem, 1);
    }
    s.dropLinesOn = Kept(s.dropLinesOn, openedDropLines, dropLinesOn != 0 ? 1 : 0);
    // After a confirmed drop-line dialog the settings already hold this mask; otherwise it is the
    // one read at opening.
    s.dropLines = int16_t(dropLineBits);
    return 0;
}

}  // namespace

// The dialog runs inside its constructor, so its result is final when RunDialog reads it. A failed
// allocation also answers 0.
int32_t OpenScatterDialog() { return RunDialog<ScatterDialog>(0); }

int32_t OpenDropLineDialog(int32_t* bits, HWND owner) {
    // The dialog has ended by the time `new` returns. After Cancel `bits` is still the mask handed
    // in, so copying it back changes nothing.
    if (DropLineDialog* dialog = new DropLineDialog(*bits, owner)) {
        *bits = dialog->bits;
        delete dialog;
    }
    return 0;
}

// The point is in the current port's local coordinates. `current` comes back when no menu can be
// made or nothing is chosen.
int32_t PopUpMarkerMenu(Point point, int32_t current) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    LocalToGlobal(&point);
    int32_t marker = current;
    if (ArrayMenuHandle menu = GetArrayMenu(kMarkerMenuID)) {
        // A failed build skips the popup but still reaches DisposeArrayMenu.
        if (BuildMarkersArrayMenu(menu, kMarkerCellSize, int16_t(current), 0) == 0) {
            PlotWindow* plot = CurrentWindow();
            menu->palette = plot != nullptr ? plot->palette : nullptr;
            const int32_t answer = MyPopUpSelect(menu, point, 0, 1);
            if (answer != 0) {
                // The high word is the menu's number, the low word the item: item 5 of menu 1302
                // gives 5 + 1 * 32 = 37.
                const int32_t menuNumber = int32_t(uint32_t(answer) >> 16);
                const int32_t item = answer & 0xFFFF;
                // A cell that is no marker's keeps the marker.
                const int32_t chosen = ItemToMarker(item + (menuNumber - kMarkerMenuID) * kCellsPerMenu);
                if (chosen >= 0) marker = chosen;
            }
            // The palette is the window's, not the menu's to free.
            menu->palette = nullptr;
        }
        DisposeArrayMenu(menu);
    }
    SetPort(saved);
    return marker;
}

}  // namespace dalvex
