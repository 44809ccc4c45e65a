// Drawing and memory helpers.
#include "drawing_helpers.h"

#include "plot_window.h"

#include <cstring>

namespace dalvex {

namespace {

constexpr int16_t kPictureDpi = 72;
// The host's picture kind for pictures kept in memory.
constexpr int32_t kPictureKindMemory = 1;

}  // namespace

PicHandle OpenPlotPicture(const HostRect* rect) {
    PlotWindow* window = CurrentWindow();
    // Without a current window the picture is opened with a null palette.
    return QZOpenPicture(rect, kPictureKindMemory, kPictureDpi, 0, window ? window->palette : nullptr);
}

int32_t GetScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int32_t x = GetDeviceCaps(screen, LOGPIXELSX);
    const int32_t y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // 96 by 96 dots gives 0x00600060. The shift is done unsigned so that a large horizontal value
    // cannot overflow a signed integer.
    return int32_t(uint32_t(x & 0xFFFF) << 16 | uint32_t(y & 0xFFFF));
}

Ptr NewClearedPtr(int32_t size) {
    if (size < 0) return nullptr;
    Ptr block = NewPtr(size);
    // A size of 0 is allowed: the block is requested but there is nothing to clear.
    if (block != nullptr && size > 0) std::memset(block, 0, size_t(size));
    return block;
}

Handle NewClearedHandle(int32_t size) {
    if (size < 0) return nullptr;
    Handle block = NewHandle(size);
    if (block == nullptr) return nullptr;
    // The host may move an unlocked block, so it is locked while its address is in use and
    // unlocked again before it is handed out.
    HLock(block);
    if (size > 0) std::memset(*block, 0, size_t(size));
    HUnlock(block);
    return block;
}

int32_t NearestPaletteIndex(HPALETTE palette, const RGB16* color) {
    RGBColor host = {color->red, color->green, color->blue};
    return int32_t(GetNearestPaletteIndex(palette, WinRGBfromMac(&host)));
}

RECT* HostRectToRECT(RECT* out, const HostRect* rect) {
    out->left = rect->left;
    out->top = rect->top;
    out->right = rect->right;
    out->bottom = rect->bottom;
    return out;
}

void UpcaseText(char* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = char(text[i] - 32);
}

bool EqualPoints(Point a, Point b) { return a.v == b.v && a.h == b.h; }

// Call this directly after the failing step, since another Windows call may replace the last
// error. The result is still 0 when both codes are 0.
int32_t ErrorOrLastError(int32_t code) { return code != 0 ? code : int32_t(GetLastError()); }

}  // namespace dalvex
