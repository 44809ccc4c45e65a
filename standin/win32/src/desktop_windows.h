// The desktop's top-level windows across processes: what FindWindowA and
// IsWindow consult beyond this process's own windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace standin::win32 {

// A top-level window of the desktop as the finding functions see it.
struct DesktopWindow {
    HWND handle = nullptr;  // this process's handle for it
    std::string className;
    std::string caption;
};

// The live top-level windows of the desktop in z-order, top first: this
// process's own and, once it has joined the desktop, those of the other
// processes that have.
std::vector<DesktopWindow> DesktopTopLevelWindows();

// Whether a handle names a window of another process that still exists.
bool IsOtherProcessWindow(HWND window);

// What the window functions tell the desktop list about this process's
// top-level windows: made (at the end of its creation), its text changed,
// destroyed. Nothing happens for other windows or before joining.
void DesktopWindowMade(HWND window);
void DesktopWindowRenamed(HWND window);
void DesktopWindowGone(HWND window);

// Leaves the desktop, taking this process's windows off its list (a fresh
// process).
void LeaveDesktop();

}  // namespace standin::win32
