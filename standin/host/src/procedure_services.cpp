// What window procedures ask of the host: keeping a procedure, an alert the
// user answers (from the Windows layer's message-box answers), and placing
// the front plug-in window from a rectangle in points.
#include "host_environment.h"

#include "lang/lang_errors.h"

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

// The vertical offset of 20 points that the window-placement routines give
// a content rectangle.
constexpr double kPointsPerInch = 72;
constexpr double kVerticalOffsetPoints = 20;

// The screen's logical resolution (dots per inch) along x or y.
double ScreenDpi(int which) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, which);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kPointsPerInch;
}

// Windows keeps a window's place and size in 16 bits: SetWindowPos holds a
// place to -32768..32767 and a size to 0..32767. A placement asked for in
// points is held the same way while it is still a number of pixels in a
// double, so that no number of points, however large, overflows.
constexpr double kLowestCoordinate = -32768;
constexpr double kHighestCoordinate = 32767;

// To the nearest pixel on either side of zero: a content left of or above
// the client area (negative pixels) goes back to the pixel its points came
// from, as one right of or below it does.
double ToPixels(double points, double dpi) { return std::floor(dpi * (points / kPointsPerInch) + 0.5); }

// NaN, which no window place can be, is held to the low end.
double Held(double pixels, double low, double high) { return pixels >= low ? std::min(pixels, high) : low; }

// The front plug-in window: the MDI client's active child, else (when none
// is active) the topmost MDI child.
HWND FrontMdiChild(Host& host) {
    HWND client = host.ClientWindow();
    if (auto active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))) return active;
    for (HWND child = GetTopWindow(client); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_MDICHILD) return child;
    return nullptr;
}

}  // namespace

int32_t HostEnvironment::DefineProcedure(const std::string& name, const std::string&, const std::string& body) {
    // A procedure is called like a user function without parameters.
    host_.DefineUserFunction(name, UserFunction{{}, body, true});
    return 0;
}

orvik::Result<int32_t> HostEnvironment::Alert(int32_t kind, const std::string& text) {
    UINT type = kind == 1 ? MB_YESNO : kind == 2 ? MB_YESNOCANCEL : MB_OK;
    int answer = MessageBoxA(host_.FrameWindow(), text.c_str(), "Orvik", type);
    switch (answer) {
    case IDOK:
    case IDYES: return 1;
    case IDNO: return 2;
    default: return 3;
    }
}

int32_t HostEnvironment::MoveFrontWindow(double left, double top, double right, double bottom) {
    HWND window = FrontMdiChild(host_);
    if (window == nullptr) return lang::kErrNoWindow;
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        ShowWindow(window, SW_MINIMIZE);
        return 0;
    }
    // The content rectangle, widened by the frame and the caption to the
    // window's own, as the placement routines do.
    int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    double dpiX = ScreenDpi(LOGPIXELSX), dpiY = ScreenDpi(LOGPIXELSY);
    const double outerLeft = ToPixels(left, dpiX) - frameX;
    const double outerTop = ToPixels(top - kVerticalOffsetPoints, dpiY) - frameY - caption;
    const double outerRight = ToPixels(right, dpiX) + frameX;
    const double outerBottom = ToPixels(bottom - kVerticalOffsetPoints, dpiY) + frameY;
    // The content's origin on the screen, which windows keep in 16 bits
    // too, is held there as well: a window placed far right or far down
    // has its content at 32767.
    RECT margins{0, 0, 0, 0};
    AdjustWindowRectEx(&margins, DWORD(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(window, GWL_EXSTYLE)));
    POINT parent{0, 0};
    ClientToScreen(GetParent(window), &parent);
    const double x = Held(outerLeft, kLowestCoordinate, kHighestCoordinate + margins.left - parent.x);
    const double y = Held(outerTop, kLowestCoordinate, kHighestCoordinate + margins.top - parent.y);
    const double width = Held(outerRight - outerLeft, 0, kHighestCoordinate);
    const double height = Held(outerBottom - outerTop, 0, kHighestCoordinate);
    RECT r{LONG(x), LONG(y), LONG(x + width), LONG(y + height)};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    placement.flags = 0;
    placement.rcNormalPosition = r;
    // A minimised or maximised window comes back to its normal size there; a
    // hidden one stays hidden.
    placement.showCmd = IsWindowVisible(window) ? SW_SHOWNORMAL : SW_HIDE;
    SetWindowPlacement(window, &placement);
    return 0;
}

}  // namespace standin
