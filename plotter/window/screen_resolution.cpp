// The screen's physical and logical resolutions.
#include "screen_resolution.h"

#include "device_numbers.h"

#include <windows.h>

namespace dalvex {

int32_t PhysicalScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int pixels = GetDeviceCaps(screen, HORZRES);
    const int millimetres = GetDeviceCaps(screen, HORZSIZE);
    const int logical = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // Keeps a zero width out of the division; the screen DC is already released, so returning here
    // leaks nothing.
    if (millimetres <= 0) return logical;
    // 1920 pixels across 508 mm give 96.
    return Held32(pixels * 25.4 / millimetres);
}

int32_t LogicalScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int logical = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // The fallback keeps the result above zero, so callers can divide by it.
    return logical > 0 ? logical : 72;
}

}  // namespace dalvex
