// GetSysColor answers the same classic colours that the system-colour
// brushes paint with (0x00BBGGRR, as COLORREF holds them); an index outside
// the table answers 0.
#include "gdi_state.h"
#include "user32_state.h"

extern "C" DWORD WINAPI GetSysColor(int index) {
    if (index < COLOR_SCROLLBAR || index > COLOR_INFOBK) return 0;
    gfx::Rgb c = standin::win32::SystemColor(index);
    return COLORREF(c.r) | COLORREF(c.g) << 8 | COLORREF(c.b) << 16;
}
