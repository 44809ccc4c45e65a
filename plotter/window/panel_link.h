// Where the engine and the window meet the control panel: the commands that
// carry field texts (angles, scales, steps, ranges), the controls read into
// the engine, the colour swatches and the progress display.
//
// The controls are found by id in the current window's panel. A window that
// has no panel shows no controls: every read answers that the control is not
// there and the engine keeps its own value. What is sent to
// the panel, commands and progress calls alike, is kept in the window's
// panel record, the last kPanelRecordSize of them, so that what the panel
// would show can be looked at.
#pragma once

#include "plot_settings.h"

#include <cstdint>
#include <vector>

namespace dalvex {

class Control;

// The commands with field texts, each to the number fields named.
enum PanelTextCommand : int32_t {
    kCommandShowAngles = 8199,  // 12 theta, 13 phi
    kCommandShowScales = 8204,  // 23 X scale, 21 Y scale, 22 Z scale
    kCommandShowSteps = 8205,   // 33 x step, 34 y step
    kCommandShowZRange = 8208,  // 11 Z-Min, 10 Z-Max
    kCommandShowXRange = 8217,  // 17, 18
    kCommandShowYRange = 8218,  // 19, 20
};

// Panel controls by id.
enum PanelControlId : int32_t {
    kControlSourceButton = 1,
    kControlExportButton = 3,
    kControlTickLabels = 4,
    kControlHelpButton = 5,
    kControlFactoryButton = 6,
    kControlViewPopup = 7,
    kControlHomeButton = 8,
    kControlSetDefaultButton = 9,
    kControlZMax = 10,
    kControlZMin = 11,
    kControlTheta = 12,
    kControlPhi = 13,
    kControlPlotTypePopup = 14,
    kControlRotateButton = 16,
    kControlZScale = 22,
    kControlFramePopup = 24,
    kControlLinedSkirt = 25,
    kControlPaintedSkirt = 26,
    kControlSelectAxesButton = 27,
    kControlPlus180Button = 28,
    kControlClearButton = 29,
    kControlUpdateButton = 30,
    kControlAlwaysUpdate = 31,
    kControlAxesSwatch = 32,
    kControlXStep = 33,
    kControlYStep = 34,
    kControlPlus90Button = 35,
    kControlAnnotationButton = 36,
    kControlTopSwatch = 37,
    kControlBottomSwatch = 38,
    kControlSkirtLinesSwatch = 39,
    kControlSkirtPaintSwatch = 40,
    kControlColorBar = 41,
    kControlColorTablePopup = 42,
    kControlBackgroundSwatch = 43,
    kControlLabelsSwatch = 45,
    kControlFontButton = 46,
    kControlLabelSizePopup = 47,
    kControlLabelStylePopup = 48,
    kControlXLabels = 49,
    kControlYLabels = 50,
    kControlZLabels = 51,
    kControlProgress = 52,
    kControlLabelScalingButton = 53,
    kControlGridSwatch = 54,
    kControlShowGrids = 55,
    kControlFillFrameSwatch = 56,
    kControlShowFillFrame = 57,
    kControlReverseColorTable = 58,
    kControlExpandToggle = 59,
    kControlAutoscaleButton = 60,
    kControlInfoText = 61,
    kControlScatterButton = 62,
    kControlContourButton = 63,
    kControlTriangleButton = 64,
    kControlAxesLabelsButton = 67,
    kControlImageSettingsButton = 68,
};

// The data of a command with field texts: consecutive 32-byte slots, each a
// zero-terminated text of at most 31 characters.
constexpr int32_t kFieldTextSize = 32;
constexpr int32_t kFieldTextSlots = 3;
struct FieldTexts {
    char text[kFieldTextSlots][kFieldTextSize];
};
static_assert(sizeof(FieldTexts) == 96);

struct PanelRecordEntry {
    enum Kind : int32_t { Command, ProgressStart, ProgressStep, ProgressFinish };
    Kind kind;
    int32_t code;      // the command, or the amount of the progress call
    FieldTexts texts;  // a command's texts; empty otherwise
};

constexpr size_t kPanelRecordSize = 64;

class PanelRecord {
public:
    void Add(const PanelRecordEntry& entry);
    const std::vector<PanelRecordEntry>& Entries() const { return entries_; }
    // The last command of that code, or null.
    const PanelRecordEntry* LastCommand(int32_t code) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<PanelRecordEntry> entries_;
};

// Panel commands without field texts.
enum PanelCommand : int32_t {
    kCommandUpdatePlot = 8201,   // recompute and redraw when updating automatically
    kCommandDropPlot = 8202,     // drop the engine and the image
    kCommandApplyAngles = 8203,  // the view spins the plot until the mouse is pressed
    kCommandSourceSelected = 8194,  // the source changed: the plot types that fit it
    kCommandUpdateNow = 8196,    // recompute and redraw now
    kCommandRedrawColors = 8219,  // the colours changed: redraw
    kCommandColorBarShow = 8220,  // the colour bar shows the window's table
    kCommandReverseColors = 8223,  // the colour table was reversed
    kCommandColorBarDepth = 8213,  // the palette changed: the colour bar and the view follow
    kCommandPrintPlot = 8221,      // the plot view prints; the data is the direct flag
    kCommandFullUpdate = 8222,   // full recompute and redraw
    kCommandHome = 8212,         // both view angles back to 33 degrees
    kCommandLabelCounts = 8215,  // the label-count fields were edited
    kCommandZLimit = 8224,       // a Z limit field was edited: {value, id}
    kCommandPrepareAuxiliary = 8226,  // the data source takes the marker wave again
};

// Sends a command to the current window's controls; it is kept in the
// panel record too.
void SendPanelCommand(int32_t code, void* data);

// Sends a command with field texts to the current window's panel.
void SendFieldTexts(int32_t code, const FieldTexts& texts);

// The value of a number field, check box or colour swatch of the current
// window's panel; false, with the value untouched, when the panel does not
// show that control.
bool ReadPanelNumber(int32_t id, double* value);
// The integer settings of the number fields: a field holds any number, cut
// toward zero and held to the setting's range, so that a number past 32 bits
// is the range's end and never the small one its low bits make. A step is at
// least 1 (X-Step, Y-Step), a count at least 0 (the label counts).
int32_t StepFromField(double value);
int32_t CountFromField(double value);
bool ReadPanelCheckBox(int32_t id, int32_t* value);
bool ReadPanelColor(int32_t id, RGB16* value);
// The current item of a popup and its text (at least 256 bytes); false
// when the panel does not show it.
bool ReadPanelPopup(int32_t id, int32_t* item, char* text);
// Puts a value into a number field (its text too, shown or not) or a colour
// swatch; false when the panel does not show it. A number field keeps its
// last finite value for NaN or an infinity.
bool ShowPanelNumber(int32_t id, double value);
bool ShowPanelColor(int32_t id, const RGB16& value);
// Check boxes and toggles take an on/off value (redrawn when asked), popups
// an item (with `notify` their change handler runs); false when the panel
// does not show such a control.
bool ShowPanelCheckBox(int32_t id, int32_t value, int32_t redraw);
bool ShowPanelPopupItem(int32_t id, int32_t item, int32_t notify);
// True when the panel shows the control.
bool PanelShows(int32_t id);
// The control of the current window's panel with the id, or null.
Control* PanelControl(int32_t id);
// True when the current window has panel controls at all.
bool WindowHasPanel();

// The window's progress display for long drawings.
void ProgressStart(int32_t total);
void ProgressStep(int32_t done);
void ProgressFinish();

}  // namespace dalvex
