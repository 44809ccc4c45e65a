// The frame and axes dialogs and their openers.
#include "axes_dialogs.h"

#include "device_numbers.h"
#include "dialog_openers.h"
#include "offscreen_image.h"
#include "panel_link.h"
#include "plot_window.h"

#include <orvik/module_window.h>

#include <cmath>

namespace dalvex {

namespace {

constexpr int32_t kPreviewMargin = 20;
constexpr int16_t kFramePen = 2;
constexpr int16_t kTickStroke = 6;
// The line whose horizontal tick strokes point left.
constexpr int32_t kLeftStrokeLine = 6;
constexpr RGBColor kShownColour = {65535, 0, 0};
constexpr RGBColor kHiddenColour = {30000, 30000, 30000};
constexpr RGBColor kWhite = {65535, 65535, 65535};
constexpr RGBColor kBlack = {0, 0, 0};

constexpr const char* kFrameStyles[] = {"_none_", "Edges", "Painted", "Paint & Edges"};
constexpr int32_t kLowestNoTicks = 0;
constexpr int32_t kHighestNoTicks = kMostNoTicksPercent;
// The frame bases `frameBase=` takes: a base the keyword would refuse could
// be kept, but the window's recreation macro could not bring it back.
constexpr double kLowestFrameBase = -1;
constexpr double kHighestFrameBase = 1;

// The label bits of "Axes Labels" in the order of its check states, each
// with the check boxes of its label and of its units.
struct LabelBit {
    int16_t bit;
    int32_t labelItem;
    int32_t unitsItem;
};
constexpr LabelBit kLabelBits[] = {{0x40, 3, 7}, {0x20, 4, 8}, {0x10, 5, 9}, {0x08, 6, 10}};

// Runs the dialog over its template, owned by the host's client window. A
// template that cannot be made into a dialog leaves the result as it was.
void RunModal(ModalDialog& dialog) {
    DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(dialog.templateId), GetHostClientWindow(),
                    ModalDialogProc, reinterpret_cast<LPARAM>(&dialog));
}

int16_t Pixel(double position) { return HeldPixel(position); }

bool Clicked(WPARAM wParam) { return HIWORD(wParam) == BN_CLICKED; }

}  // namespace

// ---- Selecting Axes -------------------------------------------------------------

SelectAxesDialog::SelectAxesDialog(PlotWindow* plotWindow) : ModalDialog(kSelectAxesDialog), window(plotWindow) {}

SelectAxesDialog::~SelectAxesDialog() {
    if (previewDC != nullptr) ReleaseDC(previewWindow, previewDC);
}

int32_t SelectAxesDialog::Init(HWND dialogWindow) {
    ModalDialog::Init(dialogWindow);
    const PlotSettings& settings = window->settings;
    for (const char* style : kFrameStyles) AddComboString(kSelectAxesFrameList, style);
    SetComboSelection(kSelectAxesFrameList, settings.drawFrame + 2 * settings.drawBox);
    if (GetItemRect(kSelectAxesPreview, nullptr, &previewRect) == 0)
        QZOffsetRect(&previewRect, int16_t(-previewRect.left), int16_t(-previewRect.top));
    FetchFrameLines();
    edgeMode = 1;
    tickMode = 0;
    SetCheck(kSelectAxesEdgeMode, 1);
    SetCheck(kSelectAxesTickMode, 0);
    for (int32_t i = 0; i < kFrameLineCount; ++i) {
        edgeShown[i] = (settings.frame >> i) & 1;
        tickShown[i] = (settings.ticks >> i) & 1;
    }
    savedFrameBase = settings.frameBase;
    SetDoubleItem(kSelectAxesFrameBase, savedFrameBase);
    UpdateItems();
    return 1;
}

void SelectAxesDialog::FetchFrameLines() {
    double h[kFrameLineCount][2];
    double v[kFrameLineCount][2];
    // Without a plot the engine has no box: the preview stays empty rather
    // than drawing points nobody set.
    linesKnown = window->GetFrameLines(h, v) == 0;
    for (int32_t i = 0; i < kFrameLineCount; ++i)
        for (int32_t end = 0; end < 2; ++end) {
            pointH[2 * i + end] = linesKnown ? h[i][end] : 0;
            pointV[2 * i + end] = linesKnown ? v[i][end] : 0;
        }
    if (linesKnown) ScaleFramePoints();
}

void SelectAxesDialog::ScaleFramePoints() {
    constexpr int32_t kPoints = 2 * kFrameLineCount;
    double minH = 100000, maxH = -100000, minV = 100000, maxV = -100000;
    for (int32_t p = 0; p < kPoints; ++p) {
        minH = std::fmin(minH, pointH[p]);
        maxH = std::fmax(maxH, pointH[p]);
        minV = std::fmin(minV, pointV[p]);
        maxV = std::fmax(maxV, pointV[p]);
    }
    const double width = previewRect.right - previewRect.left;
    const double height = previewRect.bottom - previewRect.top;
    // A frame with no extent in one direction stays on the margin there.
    const double scaleH = maxH > minH ? (width - 2 * kPreviewMargin) / (maxH - minH) : 0;
    const double scaleV = maxV > minV ? (height - 2 * kPreviewMargin) / (maxV - minV) : 0;
    for (int32_t p = 0; p < kPoints; ++p) {
        pointH[p] = (pointH[p] - minH) * scaleH + kPreviewMargin;
        pointV[p] = (height - kPreviewMargin) - (pointV[p] - minV) * scaleV;
    }
}

void SelectAxesDialog::DrawFrameLine(int32_t line) {
    const int32_t first = 2 * line;
    const int32_t second = first + 1;
    PenSize(kFramePen, kFramePen);
    RGBForeColor(edgeShown[line] ? &kShownColour : &kHiddenColour);
    MoveTo(Pixel(pointH[first]), Pixel(pointV[first]));
    QZLineTo(Pixel(pointH[second]), Pixel(pointV[second]));
    // The edges the axes' ticks never sit on get no strokes.
    const bool ticked = line != 0 && line != 1 && line != 2 && line != 7;
    if (tickMode && ticked) {
        RGBForeColor(tickShown[line] ? &kShownColour : &kHiddenColour);
        const bool upright = Pixel(pointH[first]) == Pixel(pointH[second]);
        for (int32_t third = 1; third <= 2; ++third) {
            const double h = pointH[second] + (pointH[first] - pointH[second]) * third / 3;
            const double v = pointV[second] + (pointV[first] - pointV[second]) * third / 3;
            MoveTo(Pixel(h), Pixel(v));
            if (upright) Line(line == kLeftStrokeLine ? -kTickStroke : kTickStroke, 0);
            else Line(0, kTickStroke);
        }
    }
    RGBForeColor(&kBlack);
    PenNormal();
}

void SelectAxesDialog::UpdateItems() {
    HWND item = Item(kSelectAxesPreview);
    if (item == nullptr) return;
    if (previewDC == nullptr) {
        previewWindow = item;
        previewDC = GetDC(item);
    }
    RECT client{};
    GetClientRect(item, &client);
    if (window->palette != nullptr) {
        SelectPalette(previewDC, window->palette, FALSE);
        RealizePalette(previewDC);
    }
    if (previewPort == nullptr) previewPort = InitGrafPortForHWND(item);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(previewPort);
    HostRect inside = previewRect;
    InsetRect(&inside, 1, 1);
    RGBForeColor(&kWhite);
    PaintRect(&inside);
    if (linesKnown)
        for (int32_t i = 0; i < kFrameLineCount; ++i) DrawFrameLine(i);
    RGBForeColor(&kBlack);
    FrameRect(previewDC, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetPort(saved);
}

int32_t SelectAxesDialog::EdgeAt() {
    if (!linesKnown) return -1;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    if (previewPort != nullptr) SetPort(previewPort);
    Point mouse{};
    GetMouse(&mouse);
    int32_t edge = -1;
    {
        // Each line is drawn into a 4 x 4 image around the mouse; the first
        // that leaves a pixel there is the one clicked.
        OffscreenImage pick;
        if (pick.AllocatePickBuffer(mouse) == 0) {
            for (int32_t i = 0; i < kFrameLineCount && edge < 0; ++i) {
                DrawFrameLine(i);
                if (pick.AnyPixelSet()) edge = i;
            }
        }
    }
    SetPort(saved);
    return edge;
}

int32_t SelectAxesDialog::Command(HWND dialogWindow, WPARAM wParam, LPARAM) {
    const int32_t item = LOWORD(wParam);
    switch (item) {
        case kSelectAxesPreview:
            // An owner-drawn button reports the second click of a quick pair
            // as a double click: both toggle.
            if (Clicked(wParam) || HIWORD(wParam) == BN_DOUBLECLICKED) {
                const int32_t edge = EdgeAt();
                if (edge >= 0) {
                    int32_t* flags = edgeMode ? edgeShown : tickShown;
                    flags[edge] = !flags[edge];
                }
            }
            break;
        case kSelectAxesEdgeMode:
        case kSelectAxesTickMode:
            GetCheck(kSelectAxesEdgeMode, &edgeMode);
            GetCheck(kSelectAxesTickMode, &tickMode);
            break;
        case kSelectAxesShowAll:
        case kSelectAxesHideAll:
            if (Clicked(wParam)) {
                int32_t* flags = edgeMode ? edgeShown : tickShown;
                for (int32_t i = 0; i < kFrameLineCount; ++i) flags[i] = item == kSelectAxesShowAll;
            }
            break;
        case kSelectAxesFrameBase:
            if (HIWORD(wParam) == EN_CHANGE) {
                // The preview follows the field while the user types.
                window->settings.frameBase = TypedFrameBase();
                FetchFrameLines();
            }
            break;
        default:
            break;
    }
    UpdateItems();
    return HandleButton(dialogWindow, wParam);
}

// The preview has taken what the field held a keystroke ago; a field that
// holds no number, or one out of range, stands for the base the dialog
// opened with, not for that.
double SelectAxesDialog::TypedFrameBase() {
    double base = savedFrameBase;
    GetFiniteItem(kSelectAxesFrameBase, &base);
    return base >= kLowestFrameBase && base <= kHighestFrameBase ? base : savedFrameBase;
}

int32_t SelectAxesDialog::DrawItem(int32_t item, LPARAM) {
    if (item != kSelectAxesPreview) return 0;
    UpdateItems();
    return 1;
}

void SelectAxesDialog::Cancel() { window->settings.frameBase = savedFrameBase; }

int32_t SelectAxesDialog::Validate() {
    PlotSettings& settings = window->settings;
    // Bits past the dialog's lines are no line of its picture: they stay.
    constexpr int32_t kLineBits = (1 << kFrameLineCount) - 1;
    int32_t frame = settings.frame & ~kLineBits, ticks = settings.ticks & ~kLineBits;
    for (int32_t i = 0; i < kFrameLineCount; ++i) {
        if (edgeShown[i]) frame |= 1 << i;
        if (tickShown[i]) ticks |= 1 << i;
    }
    settings.frame = frame;
    settings.ticks = ticks;
    int32_t style = -1;
    GetComboSelection(kSelectAxesFrameList, &style);
    if (style >= 0) {
        // The Frame popup's handler sets the style; a window without the
        // popup takes it directly.
        if (!ShowPanelPopupItem(kControlFramePopup, style + 1, 1)) SetFrameFromItem(settings, style + 1);
    }
    settings.frameBase = TypedFrameBase();
    OnUpdateButton();
    return 0;
}

// ---- label scaling --------------------------------------------------------------

LabelScalingDialog::LabelScalingDialog(PlotWindow* plotWindow)
    : ModalDialog(kLabelScalingDialog), window(plotWindow) {}

namespace {

// The trip values of an axis (0 X, 1 Y, 2 Z), read and written by value:
// the settings record is packed.
void GetTrips(const PlotSettings& s, int32_t axis, double* high, double* low) {
    switch (axis) {
        case 0: *high = s.highTripX, *low = s.lowTripX; break;
        case 1: *high = s.highTripY, *low = s.lowTripY; break;
        default: *high = s.highTripZ, *low = s.lowTripZ; break;
    }
}

void SetTrips(PlotSettings& s, int32_t axis, double high, double low) {
    switch (axis) {
        case 0: s.highTripX = high, s.lowTripX = low; break;
        case 1: s.highTripY = high, s.lowTripY = low; break;
        default: s.highTripZ = high, s.lowTripZ = low; break;
    }
}

}  // namespace

void LabelScalingDialog::ShowAxis(int32_t item) {
    axis = item - kLabelScalingX;
    for (int32_t i = 0; i < 3; ++i) SetCheck(kLabelScalingX + i, i == axis);
    double high = 0, low = 0;
    GetTrips(window->settings, axis, &high, &low);
    SetDoubleItem(kLabelScalingHighTrip, high);
    SetDoubleItem(kLabelScalingLowTrip, low);
}

void LabelScalingDialog::StoreAxis() {
    double high = 0, low = 0;
    GetTrips(window->settings, axis, &high, &low);
    GetFiniteItem(kLabelScalingHighTrip, &high);
    GetFiniteItem(kLabelScalingLowTrip, &low);
    SetTrips(window->settings, axis, high, low);
}

int32_t LabelScalingDialog::Init(HWND dialogWindow) {
    ModalDialog::Init(dialogWindow);
    for (int32_t a = 0; a < 3; ++a) GetTrips(window->settings, a, &savedTrips[a][0], &savedTrips[a][1]);
    ShowAxis(kLabelScalingX);
    FocusItem(kLabelScalingHighTrip);
    return 1;
}

int32_t LabelScalingDialog::Command(HWND dialogWindow, WPARAM wParam, LPARAM) {
    const int32_t item = LOWORD(wParam);
    if (item >= kLabelScalingX && item <= kLabelScalingX + 2 && Clicked(wParam)) {
        StoreAxis();
        ShowAxis(item);
    }
    return HandleButton(dialogWindow, wParam);
}

// Switching axes already stored the values of the axis left.
void LabelScalingDialog::Cancel() {
    for (int32_t a = 0; a < 3; ++a) SetTrips(window->settings, a, savedTrips[a][0], savedTrips[a][1]);
}

int32_t LabelScalingDialog::Validate() {
    StoreAxis();
    window->Refresh(nullptr);
    return 0;
}

// ---- Axes Labels ------------------------------------------------------------------

AxesLabelsDialog::AxesLabelsDialog(PlotWindow* plotWindow) : ModalDialog(kAxesLabelsDialog), window(plotWindow) {}

namespace {

// The radio button of a label position: first for -1, first + 1 for 0,
// first + 2 for anything else.
int32_t PositionItem(int32_t first, int32_t position) {
    return position == -1 ? first : position == 0 ? first + 1 : first + 2;
}

}  // namespace

int32_t AxesLabelsDialog::Init(HWND dialogWindow) {
    ModalDialog::Init(dialogWindow);
    const PlotSettings& s = window->settings;
    for (int32_t b = 0; b < 4; ++b) {
        checks[2 * b] = (s.axisLabels & kLabelBits[b].bit) != 0;
        checks[2 * b + 1] = (s.axisLabelUnits & kLabelBits[b].bit) != 0;
        SetCheck(kLabelBits[b].labelItem, checks[2 * b]);
        SetCheck(kLabelBits[b].unitsItem, checks[2 * b + 1]);
    }
    const int32_t xItem = PositionItem(kAxesLabelsXBelow, s.xLabelsPosition);
    const int32_t yItem = PositionItem(kAxesLabelsYBelow, s.yLabelsPosition);
    xPosition = xItem - kAxesLabelsXBelow - 1;
    yPosition = yItem - kAxesLabelsYBelow - 1;
    openedX = xPosition;
    openedY = yPosition;
    SetCheck(xItem, 1);
    SetCheck(yItem, 1);
    noTicks[0] = s.noTicksX;
    noTicks[1] = s.noTicksY;
    noTicks[2] = s.noTicksZ;
    for (int32_t axis = 0; axis < 3; ++axis) SetLongItem(kAxesLabelsNoTicksX + axis, noTicks[axis]);
    return 1;
}

int32_t AxesLabelsDialog::Command(HWND dialogWindow, WPARAM wParam, LPARAM) {
    const int32_t item = LOWORD(wParam);
    if (item >= kAxesLabelsFirstCheck && item <= kAxesLabelsLastCheck) {
        for (int32_t b = 0; b < 4; ++b) {
            if (item == kLabelBits[b].labelItem) GetCheck(item, &checks[2 * b]);
            if (item == kLabelBits[b].unitsItem) GetCheck(item, &checks[2 * b + 1]);
        }
    } else if (item >= kAxesLabelsXBelow && item < kAxesLabelsXBelow + 3) {
        xPosition = item - kAxesLabelsXBelow - 1;
    } else if (item >= kAxesLabelsYBelow && item < kAxesLabelsYBelow + 3) {
        yPosition = item - kAxesLabelsYBelow - 1;
    }
    return HandleButton(dialogWindow, wParam);
}

int32_t AxesLabelsDialog::Validate() {
    result = 1;
    PlotSettings& s = window->settings;
    // A position the buttons cannot show (2, -3 ...) stays unless the user
    // chose another.
    s.xLabelsPosition = Kept(s.xLabelsPosition, openedX, xPosition);
    s.yLabelsPosition = Kept(s.yLabelsPosition, openedY, yPosition);
    for (int32_t axis = 0; axis < 3; ++axis) {
        int32_t value = kLowestNoTicks - 1;  // an entry that is no number changes nothing
        GetIntItem(kAxesLabelsNoTicksX + axis, &value);
        if (value >= kLowestNoTicks && value <= kHighestNoTicks) noTicks[axis] = value;
    }
    s.noTicksX = int16_t(noTicks[0]);
    s.noTicksY = int16_t(noTicks[1]);
    s.noTicksZ = int16_t(noTicks[2]);
    // The bits of the eight boxes; the others (no control has them) stay.
    int32_t boxBits = 0, labels = 0, units = 0;
    for (int32_t b = 0; b < 4; ++b) {
        boxBits |= kLabelBits[b].bit;
        if (checks[2 * b]) labels |= kLabelBits[b].bit;
        if (checks[2 * b + 1]) units |= kLabelBits[b].bit;
    }
    s.axisLabels = int16_t((s.axisLabels & ~boxBits) | labels);
    s.axisLabelUnits = int16_t((s.axisLabelUnits & ~boxBits) | units);
    return 0;
}

// ---- openers ----------------------------------------------------------------------

namespace {

// Runs a dialog of the kind over the current window and puts its result in
// *answer: false, with nothing shown, without a current window or when the
// dialog cannot be had.
template <class Dialog>
bool RunOnCurrentWindow(int32_t* answer) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return false;
    auto* dialog = new Dialog(window);
    if (dialog == nullptr) return false;
    RunModal(*dialog);
    *answer = dialog->result;
    delete dialog;
    return true;
}

}  // namespace

int32_t OpenSelectAxesDialog() {
    int32_t answer = 1;
    RunOnCurrentWindow<SelectAxesDialog>(&answer);
    return answer;
}

int32_t OpenLabelScalingDialog() {
    int32_t answer = 1;
    RunOnCurrentWindow<LabelScalingDialog>(&answer);
    return answer;
}

int32_t OpenAxesLabelsDialog() {
    int32_t answer = 0;
    if (RunOnCurrentWindow<AxesLabelsDialog>(&answer) && answer == 1) {
        SendPanelCommand(kCommandPrepareAuxiliary, nullptr);
        RequestPlotUpdate();
    }
    return answer;
}

}  // namespace dalvex
