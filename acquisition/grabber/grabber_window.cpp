// The grabber window: its class, its creation hidden off the client area,
// its placement by client size, its window procedure and its destruction
// through the host's MDI client.
#include "grabber_window.h"

#include "frame_grabber.h"
#include "grabber_state.h"

#include <orvik/module_window.h>

#include <algorithm>

namespace fotrel {

namespace {

// System colour 22 plus one: the class's background brush.
const HBRUSH kBackgroundBrush = reinterpret_cast<HBRUSH>(uintptr_t(0x17));
constexpr int kPlaceLeft = 50, kPlaceTop = 50;
constexpr LONG kLargestWindowSide = 32767;

}  // namespace

ATOM RegisterGrabberWindowClass(HMODULE module) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (ATOM atom = ATOM(GetClassInfoExA(module, kGrabberWindowClass, &wc))) return atom;
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = GrabberWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = module;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = nullptr;
    wc.hbrBackground = kBackgroundBrush;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kGrabberWindowClass;
    wc.hIconSm = nullptr;
    return RegisterClassExA(&wc);
}

HWND CreateGrabberWindow(HMODULE module) {
    RegisterGrabberWindowClass(module);
    // The child id only has to differ from other children's.
    HMENU childID = reinterpret_cast<HMENU>(uintptr_t(GetTickCount()));
    HWND window = CreateWindowExA(WS_EX_MDICHILD, kGrabberWindowClass, kGrabberWindowTitle, kGrabberWindowStyle,
                                  kCreateLeft, kCreateTop, kCreateWidth, kCreateHeight, GetHostClientWindow(),
                                  childID, module, nullptr);
    if (window == nullptr) return nullptr;
    ShowWindow(window, SW_HIDE);
    MoveWindow(window, kCreateLeft, kCreateTop, kCreateWidth, kCreateHeight, FALSE);
    return window;
}

// ---- the window object ---------------------------------------------------------------

std::unique_ptr<GrabberWindowObject> GrabberWindowObject::Create(HMODULE module) {
    ATOM atom = RegisterGrabberWindowClass(module);
    HWND window = CreateGrabberWindow(module);
    if (window == nullptr) return nullptr;
    return std::unique_ptr<GrabberWindowObject>(new GrabberWindowObject(window, atom));
}

GrabberWindowObject::~GrabberWindowObject() {
    if (window_ != nullptr) SendMessageA(GetHostClientWindow(), WM_MDIDESTROY, WPARAM(window_), 0);
}

// ---- placement ------------------------------------------------------------------------

int32_t FrameGrabber::EnsureGrabberWindow(const RECT& rect) {
    if (window_ != nullptr) {
        ResizeGrabberWindow(rect);
        return 0;
    }
    std::unique_ptr<GrabberWindowObject> object = GrabberWindowObject::Create(PluginModule());
    if (object == nullptr) return 1;
    SetWindowLongA(object->window(), GWL_USERDATA, LONG(uintptr_t(PluginModule())));
    window_ = object->window();
    windowObject_ = std::move(object);
    // Placed first, then sized: the move takes the client size for the
    // outer size, so sizing after it leaves the window at 50, 50 with the
    // client area the rectangle asks for.
    MoveGrabberWindow(kPlaceLeft, kPlaceTop);
    ResizeGrabberWindow(rect);
    ShowWindow(window_, SW_SHOW);
    return 0;
}

void FrameGrabber::ResizeGrabberWindow(const RECT& rect) {
    windowRect_ = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    // The client area where it is, in the parent's coordinates.
    RECT client{};
    GetClientRect(window_, &client);
    MapWindowPoints(window_, GetParent(window_), reinterpret_cast<POINT*>(&client), 2);
    // A window is at most 32767 pixels a side: a larger frame asks for the
    // largest window there is.
    if (windowRect_.right > 0) client.right = client.left + std::min(windowRect_.right, kLargestWindowSide);
    if (windowRect_.bottom > 0) client.bottom = client.top + std::min(windowRect_.bottom, kLargestWindowSide);
    AdjustWindowRectEx(&client, DWORD(GetWindowLongA(window_, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(window_, GWL_EXSTYLE)));
    MoveWindow(window_, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
    ForgetFrameWave();
}

void FrameGrabber::MoveGrabberWindow(int32_t x, int32_t y) {
    RECT client{};
    GetClientRect(window_, &client);
    MoveWindow(window_, x, y, client.right, client.bottom, TRUE);
}

bool FrameGrabber::OwnsWindow(HWND window) const {
    return windowObject_ != nullptr && windowObject_->window() != nullptr && windowObject_->window() == window;
}

void FrameGrabber::WindowDestroyed() {
    if (windowObject_ != nullptr) windowObject_->Forget();
    RequestQuit();
}

// ---- the window procedure ------------------------------------------------------------------

LRESULT CALLBACK GrabberWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HMODULE module = PluginModule();
    if (PassWindowMessageToHost(module, window, message, wParam, lParam, 0) != 0) return 0;
    bool handled = false;
    LRESULT answer = 0;
    FrameGrabber* grabber = CurrentGrabber();
    switch (message) {
    case WM_DESTROY:
        if (grabber != nullptr && grabber->OwnsWindow(window)) grabber->WindowDestroyed();
        break;
    case WM_PAINT:
        // Nothing thrown may leave a window procedure.
        try {
            if (grabber != nullptr) grabber->PaintGrabberWindow();
        } catch (...) {
        }
        break;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        // The grabber has no palette of its own to realize.
        handled = true;
        answer = 1;
        break;
    default:
        break;
    }
    PassWindowMessageToHost(module, window, message, wParam, lParam, 1);
    return handled ? answer : DefMDIChildProcA(window, message, wParam, lParam);
}

}  // namespace fotrel
