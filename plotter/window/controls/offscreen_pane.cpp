// The colour-ramp pane.
#include "display_controls.h"

#include "dalvex_errors.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <windows.h>

namespace dalvex {

namespace {

constexpr int32_t kRampLength = 100;
// Palette entries 0 to 10 hold fixed colours on an 8-bit display, so the
// ramp starts after them there.
constexpr int32_t kFirstRampEntryAt8Bits = 11;
constexpr int32_t kImageDepth = 8;

enum : int32_t {
    kCommandColorsChanged = 8213,
    kCommandColorTableChosen = 8220,
    kCommandRebuildRamp = 8223,
};

int32_t CurrentPortDepth() {
    // Without a current port or device context the depth is reported as 0, which Rebuild treats
    // like an 8-bit display.
    GrafPtr current;
    GetPort(&current);
    return current != nullptr && current->dc != nullptr ? GetDeviceCaps(current->dc, BITSPIXEL) : 0;
}

}  // namespace

OffscreenPane::~OffscreenPane() {
    // The table and the image belong to the pane; the port was taken from the window and is left
    // alone.
    if (colourTable != nullptr) DisposeCTable(colourTable);
    delete image;
}

int32_t OffscreenPane::AfterConfigure() {
    colourTable = NewColorTable256();
    if (colourTable == nullptr) return kOutOfMemory;
    PlotWindow* window = CurrentWindow();
    port = window != nullptr ? window->Port() : nullptr;
    return Rebuild(colourTable, 0);
}

int32_t OffscreenPane::Rebuild(ColorTable table, int32_t noRedraw) {
    if (table == nullptr) return kOutOfMemory;
    // The pane keeps this table and its destructor disposes it, so a caller must not dispose it as
    // well. The calls in this class pass the table the pane already holds.
    colourTable = table;
    delete image;
    image = new OffscreenImage;
    if (image == nullptr) return kOutOfMemory;
    PlotWindow* window = CurrentWindow();
    // One pixel high and 100 wide; Draw stretches it to the inner rectangle.
    const HostRect rect = {bounds.top, bounds.left, int16_t(bounds.top + 1), int16_t(bounds.left + kRampLength)};
    if (int32_t result = image->Allocate(window != nullptr ? window->Port() : nullptr, &rect, colourTable,
                                         kImageDepth)) {
        // An image without pixels is not drawn.
        delete image;
        // The pointer must be null here, because Draw and the destructor would otherwise use the
        // deleted image. This path returns before drawing, so the old ramp stays on screen until
        // the next draw, which shows only the frame.
        image = nullptr;
        return result;
    }
    const int32_t first = CurrentPortDepth() > 8 ? 0 : kFirstRampEntryAt8Bits;
    // Rebuilding also changes the window: its colour index base is set to the ramp's first entry.
    if (window != nullptr) window->colourIndexBase = first;
    const bool reversed = window != nullptr && window->settings.reverseColorMap != 0;
    double values[kRampLength];
    // With first entry 11 the values run from 11 to 110; reversed, the first is 11 + 99 - 0 = 110
    // and the last is 11.
    for (int32_t i = 0; i < kRampLength; ++i) values[i] = first + (reversed ? kRampLength - 1 - i : i);
    // Both pairs of limits are the lowest and highest index stored above, 11 to 110 or 0 to 99.
    image->FillFromMatrix(values, first, first + kRampLength - 1, kMatrixFloat64, first,
                          first + kRampLength - 1);
    if (!noRedraw && visible) Draw();
    return 0;
}

void OffscreenPane::Draw() {
    if (!visible) return;
    if (image != nullptr) image->CopyToPort(port, &innerRect);
    QZFrameRect(&bounds);
}

void OffscreenPane::Command(int32_t code, void*) {
    switch (code) {
    case kCommandColorsChanged:
    case kCommandColorTableChosen:
        // The palette goes into the table before the ramp is built from it; in the other order the
        // ramp would show the old colours. Without a window only the rebuild is done.
        if (PlotWindow* window = CurrentWindow()) window->RealizePalette(colourTable);
        if (colourTable != nullptr) Rebuild(colourTable, 0);
        break;
    case kCommandRebuildRamp:
        if (colourTable != nullptr) Rebuild(colourTable, 0);
        break;
    default: break;
    }
}

}  // namespace dalvex
