// The control that shows the plot inside a plot window: the plot area, the
// window's colour table and the offscreen image the plot is drawn into.
#pragma once

#include "color_table.h"
#include "control.h"
#include "offscreen_image.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

class PlotView : public BasicControl {
public:
    // A view with a new, empty 256-entry colour table. Without memory for the
    // table it sounds the warning beep and stays without one.
    PlotView();
    ~PlotView() override;

    // Full drawing: the erased plot area in its frame.
    void Draw() override;
    // A repaint: the kept image when there is one, else a full drawing.
    void RedrawIfVisible() override;

    // Completes the view once it has its rectangle in the current window:
    // the plot rectangle and the window's port. 0, or -2 without a window.
    int32_t AfterConfigure();
    // plotRect is the bounds inset by 1; innerRect the bounds grown by 2.
    void ComputeRects();
    void SetPortToView();
    // Drops the image; the next drawing makes a new one.
    void ReleaseImage();

    // A new 8-bit image of the plot at screen size, the view's colour table
    // its palette; the caller owns it. Failures are thrown as codes (-2 when
    // memory runs out).
    void RenderOffscreen(OffscreenImage** image, HostRect* rect);
    HostRect GetImageRect() const { return bounds; }

    double printResolutionH = 0;
    double printResolutionV = 0;
    GrafPtr windowPort = nullptr;
    OffscreenImage* image = nullptr;
    HostRect plotRect{};
    ColorTable colorTable = nullptr;
};

}  // namespace dalvex
