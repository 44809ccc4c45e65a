// The plot view: drawing, repainting and offscreen rendering of the plot.
#include "plot_view.h"

#include "dalvex_errors.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <windows.h>

namespace dalvex {

namespace {

constexpr int32_t kImageDepth = 8;

HostRect Inset(const HostRect& r, int16_t d) {
    return {int16_t(r.top + d), int16_t(r.left + d), int16_t(r.bottom - d), int16_t(r.right - d)};
}

}  // namespace

PlotView::PlotView() {
    visible = 1;
    colorTable = NewColorTable256();
    if (colorTable == nullptr) MessageBeep(MB_ICONEXCLAMATION);
}

PlotView::~PlotView() {
    delete image;
    if (colorTable != nullptr) DisposeCTable(colorTable);
}

int32_t PlotView::AfterConfigure() {
    ComputeRects();
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kOutOfMemory;
    windowPort = window->Port();
    return 0;
}

void PlotView::ComputeRects() {
    plotRect = Inset(bounds, 1);
    innerRect = Inset(bounds, -2);
}

void PlotView::SetPortToView() { SetPort(windowPort); }

void PlotView::ReleaseImage() {
    if (PlotWindow* window = CurrentWindow()) window->sourceChanged = 0;
    delete image;
    image = nullptr;
}

void PlotView::Draw() {
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && window->loading) return;
    if (window != nullptr && window->sourceChanged) ReleaseImage();
    SetPortToView();
    EraseRect(&plotRect);
    QZFrameRect(&bounds);
}

void PlotView::RedrawIfVisible() {
    if (!visible) return;
    SetPortToView();
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && window->sourceChanged) ReleaseImage();
    if (image == nullptr) {
        Draw();
        return;
    }
    image->CopyToPort(windowPort, &plotRect);
    QZFrameRect(&bounds);
}

void PlotView::RenderOffscreen(OffscreenImage** out, HostRect* rect) {
    SetPortToView();
    OffscreenImage* rendered = new OffscreenImage;
    if (rendered == nullptr) throw int32_t(kOutOfMemory);
    if (int32_t result = rendered->Allocate(windowPort, &plotRect, colorTable, kImageDepth)) {
        delete rendered;
        throw result;
    }
    // Drawn as the window shows it: the erased plot area.
    rendered->BeginDrawing(&plotRect, 0, nullptr);
    rendered->RestorePort();
    *out = rendered;
    *rect = plotRect;
}

}  // namespace dalvex
