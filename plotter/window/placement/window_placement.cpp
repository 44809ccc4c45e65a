// Window placement and the MDI routines.
#include "window_placement.h"

#include <cmath>

namespace {

constexpr double kPointsPerInch = 72.0;
// How far a window is kept inside the client when it would leave it.
constexpr LONG kReachableMargin = 10;

struct ScreenResolution {
    double x;
    double y;
};

ScreenResolution LogicalResolution() {
    HDC screen = GetDC(nullptr);
    ScreenResolution r{double(GetDeviceCaps(screen, LOGPIXELSX)), double(GetDeviceCaps(screen, LOGPIXELSY))};
    ReleaseDC(nullptr, screen);
    return r;
}

// A pixel coordinate from points: rounded to the nearest pixel by adding 0.5
// and taking the whole number at or below (a cut toward zero would move a
// place left of or above the client's corner one pixel inward, and a window
// placed there would not come back where it was). A value beyond what a
// window can take (or NaN) is held at the nearest edge of that range, so no
// conversion goes out of range.
LONG RoundedPixel(double value) {
    constexpr double kLimit = 1 << 28;
    const double v = std::floor(value + 0.5);
    if (!(v > -kLimit)) return std::isnan(v) ? 0 : LONG(-kLimit);
    if (!(v < kLimit)) return LONG(kLimit);
    return LONG(v);
}

int32_t StateOf(HWND hwnd) {
    return (IsWindowVisible(hwnd) ? kWindowStateVisible : 0) | (IsIconic(hwnd) ? kWindowStateMinimized : 0);
}

// Places the window at the outer rectangle R (the MDI client's coordinates),
// moved where needed so that it stays reachable inside the client area.
void PlaceNormal(HWND hwnd, RECT r, int32_t flags) {
    if ((flags & kPlaceShow) == 0) ShowWindow(hwnd, SW_HIDE);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd, &placement);
    placement.flags = 0;
    placement.showCmd = (flags & kPlaceMinimize) ? SW_MINIMIZE : (flags & kPlaceShow) ? SW_SHOWNORMAL : SW_HIDE;

    RECT client{};
    GetClientRect(GetHostClientWindow(), &client);
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    if (r.top < 0) r.top = 0;
    else if (r.top > client.bottom) r.top = client.bottom - kReachableMargin;
    r.bottom = r.top + height;
    if (r.right < 0) r.left = kReachableMargin - width;
    else if (r.left > client.right) r.left = client.right - kReachableMargin;
    r.right = r.left + width;

    placement.rcNormalPosition = r;
    SetWindowPlacement(hwnd, &placement);
}

}  // namespace

HWND GetActiveMdiChild() {
    return reinterpret_cast<HWND>(SendMessageA(GetHostClientWindow(), WM_MDIGETACTIVE, 0, 0));
}

bool IsActiveMdiChild(HWND hwnd) { return hwnd != nullptr && hwnd == GetActiveMdiChild(); }

void ShowWindowOnTop(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOW);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void HideWindowPassActivation(HWND hwnd) {
    HWND next = GetWindow(hwnd, GW_HWNDNEXT);
    const bool active = IsActiveMdiChild(hwnd);
    ShowWindow(hwnd, SW_HIDE);
    if (active && next != nullptr) SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void SetWindowTitleText(HWND hwnd, const char* text) { SetWindowTextA(hwnd, text); }

void GetWindowNormalRect(HWND hwnd, HostRect* rect, int32_t* state) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd, &placement);
    WinRectToHostRect(&placement.rcNormalPosition, rect);
    *state = StateOf(hwnd);
}

void SetWindowNormalRect(HWND hwnd, const HostRect* rect, int32_t flags) {
    RECT r;
    HostRectToWinRect(rect, &r);
    PlaceNormal(hwnd, r, flags);
}

void ConvertPixelsAndPoints(int32_t direction, double* rect) {
    if (direction != kPixelsToPoints && direction != kPointsToPixels) return;
    const ScreenResolution dpi = LogicalResolution();
    double& left = rect[0];
    double& top = rect[1];
    double& right = rect[2];
    double& bottom = rect[3];
    if (direction == kPixelsToPoints) {
        left = left / dpi.x * kPointsPerInch;
        right = right / dpi.x * kPointsPerInch;
        top = top / dpi.y * kPointsPerInch + kPointsTopOffset;
        bottom = bottom / dpi.y * kPointsPerInch + kPointsTopOffset;
    } else {
        left = dpi.x * (left / kPointsPerInch);
        right = dpi.x * (right / kPointsPerInch);
        top = dpi.y * ((top - kPointsTopOffset) / kPointsPerInch);
        bottom = dpi.y * ((bottom - kPointsTopOffset) / kPointsPerInch);
    }
}

void GetWindowContentPoints(HWND hwnd, double* rect, int32_t* state) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd, &placement);
    const RECT& r = placement.rcNormalPosition;
    const int frameX = GetSystemMetrics(SM_CXFRAME);
    const int frameY = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    rect[0] = double(r.left + frameX);
    rect[1] = double(r.top + frameY + caption);
    rect[2] = double(r.right - frameX);
    rect[3] = double(r.bottom - frameY);
    ConvertPixelsAndPoints(kPixelsToPoints, rect);
    *state = StateOf(hwnd);
}

void SetWindowContentPoints(HWND hwnd, const double* rect, int32_t flags) {
    double pixels[4] = {rect[0], rect[1], rect[2], rect[3]};
    ConvertPixelsAndPoints(kPointsToPixels, pixels);
    const int frameX = GetSystemMetrics(SM_CXFRAME);
    const int frameY = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    RECT r;
    r.left = RoundedPixel(pixels[0]) - frameX;
    r.top = RoundedPixel(pixels[1]) - frameY - caption;
    r.right = RoundedPixel(pixels[2]) + frameX;
    r.bottom = RoundedPixel(pixels[3]) + frameY;
    PlaceNormal(hwnd, r, flags);
}
