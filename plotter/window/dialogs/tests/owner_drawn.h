// What Windows does to have an owner-drawn dialog item painted, which the
// Windows layer leaves to the tests, and where to look at the result.
#pragma once

#include <standin/win32_gdi.h>

#include <windows.h>

namespace dalvex_test {

inline void DrawItem(HWND dialog, int item) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = UINT(item);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = GetDlgItem(dialog, item);
    GetClientRect(draw.hwndItem, &draw.rcItem);
    SendMessageA(dialog, WM_DRAWITEM, WPARAM(item), reinterpret_cast<LPARAM>(&draw));
}

// The colour at the middle of the item.
inline gfx::Rgb ItemCentre(HWND dialog, int item) {
    HWND w = GetDlgItem(dialog, item);
    RECT r{};
    GetClientRect(w, &r);
    return standin::win32::WindowSurface(w)->ColorAt(r.right / 2, r.bottom / 2);
}

}  // namespace dalvex_test
