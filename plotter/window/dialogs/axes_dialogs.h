// The dialogs of the box frame and the axes: "Selecting Axes" (which frame
// lines and tick marks are drawn, picked in a preview of the frame), the
// label scaling (the trip values of each axis's tick labels) and "Axes
// Labels" (labels, units, label positions and the ranges without ticks).
// Their openers are declared in dialog_openers.h.
#pragma once

#include "modal_dialog.h"

#include <orvik_host_drawing.h>

#include <cstdint>

namespace dalvex {

class PlotWindow;

// Dialog 1116, "Selecting Axes".
enum SelectAxesItem : int32_t {
    kSelectAxesDialog = 1116,
    kSelectAxesPreview = 3,
    kSelectAxesEdgeMode = 4,
    kSelectAxesTickMode = 5,
    kSelectAxesShowAll = 7,
    kSelectAxesHideAll = 8,
    kSelectAxesFrameList = 9,
    kSelectAxesFrameBase = 10,
};

// Dialog 1117, the label scaling of one axis at a time.
enum LabelScalingItem : int32_t {
    kLabelScalingDialog = 1117,
    kLabelScalingX = 3,  // radio buttons 3, 4, 5: X, Y, Z
    kLabelScalingHighTrip = 6,
    kLabelScalingLowTrip = 7,
};

// Dialog 1124, "Axes Labels".
enum AxesLabelsItem : int32_t {
    kAxesLabelsDialog = 1124,
    kAxesLabelsFirstCheck = 3,  // check boxes 3 to 10
    kAxesLabelsLastCheck = 10,
    kAxesLabelsXBelow = 11,  // radio buttons 11, 12, 13: x position -1, 0, 1
    kAxesLabelsYBelow = 14,  // 14, 15, 16: y position -1, 0, 1
    kAxesLabelsNoTicksX = 17,
    kAxesLabelsNoTicksY = 18,
    kAxesLabelsNoTicksZ = 19,
};

constexpr int32_t kFrameLineCount = 15;

// The frame lines of the window's plot in a preview, each one red when it
// is shown and grey when not; a click on a line shows or hides it, or, in
// tick mode, switches its tick marks. "Do It" applies the lines, the ticks,
// the frame style and the frame base; Cancel restores the frame base, which
// follows the field while the user types.
class SelectAxesDialog : public ModalDialog {
public:
    explicit SelectAxesDialog(PlotWindow* plotWindow);
    // Releases the preview's device context.
    ~SelectAxesDialog() override;

    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    int32_t Validate() override;
    // Paints the preview.
    void UpdateItems() override;
    int32_t DrawItem(int32_t item, LPARAM data) override;
    void Cancel() override;

    // The frame line under the mouse, the lowest-numbered one when lines
    // meet there; -1 for none, or when the window has no plot to frame.
    int32_t EdgeAt();
    // The window's frame lines again, fitted into the preview.
    void FetchFrameLines();
    // The frame base the field holds when it is a finite number within the
    // range `frameBase` takes, else the window's.
    double TypedFrameBase();
    // Fits the 30 end points into the preview, 20 pixels from its sides,
    // the vertical axis turned upwards.
    void ScaleFramePoints();
    // Line i into the current port, with its tick strokes in tick mode.
    void DrawFrameLine(int32_t line);

    PlotWindow* window = nullptr;
    HostRect previewRect{};
    int32_t edgeMode = 1;
    int32_t tickMode = 0;
    // Line i runs from point 2i to point 2i + 1, in preview pixels.
    double pointH[32]{};
    double pointV[32]{};
    double savedFrameBase = 0;
    int32_t edgeShown[kFrameLineCount]{};
    int32_t tickShown[kFrameLineCount]{};
    // False while the window has no plot: the preview shows no lines.
    bool linesKnown = false;
    GrafPtr previewPort = nullptr;
    HDC previewDC = nullptr;
    HWND previewWindow = nullptr;
};

// The high and low trip values of the tick labels, one axis shown at a
// time; switching axes keeps what was typed for the one left, and Cancel
// puts back what every axis had when the dialog opened.
class LabelScalingDialog : public ModalDialog {
public:
    explicit LabelScalingDialog(PlotWindow* plotWindow);

    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    int32_t Validate() override;
    void UpdateItems() override {}
    void Cancel() override;

    // Radio button 3, 4 or 5: that axis's values in the fields.
    void ShowAxis(int32_t item);
    // The fields into the shown axis's values; an empty field or one that
    // holds no finite number keeps its value.
    void StoreAxis();

    PlotWindow* window = nullptr;
    int32_t axis = 0;  // 0 X, 1 Y, 2 Z
    // High and low trip of X, Y and Z as the dialog found them.
    double savedTrips[3][2]{};
};

// Which labels and units the Z axis and the bottom axes carry, where the
// bottom labels sit beside their tick marks, and the ranges without ticks.
class AxesLabelsDialog : public ModalDialog {
public:
    explicit AxesLabelsDialog(PlotWindow* plotWindow);

    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    // Takes everything (result 1); a range outside 0 to 100 keeps its
    // setting.
    int32_t Validate() override;
    void UpdateItems() override {}

    PlotWindow* window = nullptr;
    // Per bit 0x40, 0x20, 0x10, 0x08: the label's and the units' check.
    int32_t checks[8]{};
    // The label positions the buttons showed when the dialog opened.
    int32_t openedX = 0, openedY = 0;
    int32_t xPosition = 0;
    int32_t yPosition = 0;
    int32_t noTicks[3]{};  // x, y, z
};

}  // namespace dalvex
