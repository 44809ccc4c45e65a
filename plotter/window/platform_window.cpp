// The plot window's MDI child, its port and its window procedure.
#include "platform_window.h"

#include "control.h"
#include "text_edit_control.h"
#include "dalvex_entry.h"
#include "plot_window.h"
#include "plot_window_manager.h"
#include "shared_routines.h"

#include <orvik/history.h>
#include <orvik/module_window.h>
#include <orvik/text_utilities.h>
#include <orvik_host_drawing.h>
#include <orvik_host_events.h>

#include <algorithm>

namespace dalvex {

namespace {

// Child, visible, clip siblings, clip children, caption, system menu, thick
// frame.
constexpr DWORD kPlotWindowStyle = 0x56CC0000;
// The window starts hidden and far outside the client area.
constexpr int kStartX = 10050;
constexpr int kStartY = 50;
constexpr int kStartWidth = 300;
constexpr int kStartHeight = 500;
// The background brush: system colour 22 plus one.
constexpr uintptr_t kBackgroundBrush = 23;
// The host's window events the window procedure makes.
constexpr int32_t kResizeEvent = 516;
constexpr int32_t kMouseDownEvent = 518;
constexpr int32_t kKeyEvent = 519;
// The notification of an edit control that took the focus.
constexpr WORD kEditTookFocus = 256;
// Where a control's balloon points: this far round the mouse.
constexpr int16_t kBalloonHalfWidth = 5;
constexpr int16_t kBalloonHalfHeight = 10;
constexpr int32_t kBalloonTextBytes = 512;

// A host window event to the window, when there is one.
void Send(PlotWindow* window, int32_t code, int32_t* items) {
    if (window != nullptr) window->HandleWindowMessage(code, items);
}

// The zoom states: the user's size and the zoomed one.
constexpr int16_t kUserSize = 7;
constexpr int16_t kZoomedSize = 8;

int32_t gResizingByProgram = 0;

// The program's own size change: the window procedure takes the size
// messages it sends without telling the window, whose caller tells the panel
// of the change itself. Without this the panel would be laid out once by the
// size message and once more by the caller.
class ResizingByProgram {
public:
    ResizingByProgram() : previous_(gResizingByProgram) { gResizingByProgram = 1; }
    ~ResizingByProgram() { gResizingByProgram = previous_; }
    ResizingByProgram(const ResizingByProgram&) = delete;
    ResizingByProgram& operator=(const ResizingByProgram&) = delete;

private:
    int32_t previous_;
};

// A size message: below the minimum the window is given its minimum back
// and the size told again (true: handled); past the largest side it is held
// to that side the same way; otherwise the window hears of it.
bool HandleSizeMessage(HWND hwnd, PlotWindow* window, WPARAM wParam, LPARAM lParam) {
    const int width = LOWORD(lParam);
    const int height = HIWORD(lParam);
    if (width == 0 && height == 0) return false;
    const int minimumWidth = MinimumClientWidth();
    const int minimumHeight = MinimumClientHeight();
    const bool small = width < minimumWidth || height < minimumHeight;
    const bool large = width > kLargestClientSide || height > kLargestClientSide;
    if (small || large) {
        const int heldWidth = std::clamp(width, minimumWidth, int(kLargestClientSide));
        const int heldHeight = std::clamp(height, minimumHeight, int(kLargestClientSide));
        RECT client{};
        RECT frame{};
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &frame);
        const int clientWidth = client.right - client.left;
        const int clientHeight = client.bottom - client.top;
        const int outerWidth = frame.right - frame.left + heldWidth - clientWidth;
        const int outerHeight = frame.bottom - frame.top + heldHeight - clientHeight;
        POINT corner = {frame.left, frame.top};
        ScreenToClient(GetHostClientWindow(), &corner);
        MoveWindow(hwnd, corner.x, corner.y, outerWidth, outerHeight, TRUE);
        if (small) SendMessageA(hwnd, WM_SIZE, wParam, MAKELPARAM(minimumWidth, minimumHeight));
        else SendMessageA(hwnd, WM_SIZE, wParam, MAKELPARAM(heldWidth, heldHeight));
        return true;
    }
    if (window != nullptr) {
        // The window is told the size its content has. That is the message's
        // size, except for the size told again after a snap back: it carries
        // the minimum in both sides, while only the side dragged too small
        // was put back to it.
        RECT client{};
        GetClientRect(hwnd, &client);
        const LPARAM size = MAKELPARAM(client.right - client.left, client.bottom - client.top);
        int32_t items[2] = {int32_t(reinterpret_cast<uintptr_t>(hwnd)), int32_t(size)};
        window->HandleWindowMessage(kResizeEvent, items);
    }
    return false;
}

void RegisterPlotWindowClass() {
    HINSTANCE module = OwnModule();
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(module, kPlotWindowClass, &existing)) return;
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = &PlotWindowProc;
    c.hInstance = module;
    c.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    c.hbrBackground = reinterpret_cast<HBRUSH>(kBackgroundBrush);
    c.lpszClassName = kPlotWindowClass;
    // A failure shows when the window cannot be made.
    if (RegisterClassExA(&c) == 0) WindowsErrorToOrvikError(GetLastError());
}

}  // namespace

PlatformWindow::PlatformWindow() {
    RegisterPlotWindowClass();
    HWND created = CreateWindowExA(WS_EX_MDICHILD, kPlotWindowClass, "Velmar", kPlotWindowStyle, kStartX, kStartY,
                                   kStartWidth, kStartHeight, GetHostClientWindow(),
                                   reinterpret_cast<HMENU>(uintptr_t(GetTickCount())), OwnModule(), nullptr);
    if (created == nullptr) throw int32_t(1);
    ShowWindow(created, SW_HIDE);
    MoveWindow(created, kStartX, kStartY, kStartWidth, kStartHeight, FALSE);
    hwnd = created;
    port = GetWindowPtrFromHWND(created);
    if (port == nullptr) {
        // The destructor does not run for an object that was never made.
        SendMessageA(GetHostClientWindow(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(created), 0);
        throw int32_t(1);
    }
    SetWindowLongA(created, GWL_USERDATA, LONG(reinterpret_cast<uintptr_t>(OwnModule())));
    SetPort(port);
    ClipToPort();
    zoomState = kUserSize;
}

PlatformWindow::~PlatformWindow() {
    if (hwnd != nullptr) SendMessageA(GetHostClientWindow(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
}

void PlatformWindow::MoveTo(int32_t h, int32_t v) {
    if (port == nullptr) return;
    if (h < 0 || v < 0) {
        GrafPtr saved;
        GetPort(&saved);
        SetPort(port);
        Point origin = {0, 0};
        LocalToGlobal(&origin);
        SetPort(saved);
        if (h < 0) h = origin.h;
        if (v < 0) v = origin.v;
    }
    // Windows keeps a window's place in 16 bits: a place beyond is held to
    // the nearest one there, as SetWindowPos holds it, not wrapped round.
    QZMoveWindow(port, ClampToInt16(h), ClampToInt16(v), 0);
}

void PlatformWindow::Resize(int32_t width, int32_t height) {
    if (port == nullptr) return;
    if (width < 0) width = PortWidth();
    if (height < 0) height = PortHeight();
    {
        ResizingByProgram own;
        // A window larger than can be drawn is held to the largest that can.
        SizeWindow(port, int16_t(std::min(width, kLargestClientSide)), int16_t(std::min(height, kLargestClientSide)),
                   0);
    }
    SetPort(port);
    ClipToPort();
}

void PlatformWindow::ToggleZoom() {
    if (port == nullptr) return;
    zoomState = zoomState == kUserSize ? kZoomedSize : kUserSize;
    SetPort(port);
    const HostRect all = PortRect();
    EraseRect(&all);
    ResizingByProgram own;
    ZoomWindow(port, zoomState, 1);
}

void PlatformWindow::SetTitle(const char* text) {
    if (port == nullptr) return;
    GrafPtr saved;
    GetPort(&saved);
    setwtitle(port, text);
    SetPort(saved);
}

void PlatformWindow::ShowAndSelect() {
    if (port == nullptr) return;
    QZShowWindow(port);
    SelectWindow(port);
}

HostRect PlatformWindow::PortRect() {
    HostRect r{};
    if (port != nullptr) r = port->portRect;
    return r;
}

int32_t PlatformWindow::PortWidth() {
    const HostRect r = PortRect();
    return r.right - r.left;
}

int32_t PlatformWindow::PortHeight() {
    const HostRect r = PortRect();
    return r.bottom - r.top;
}

void PlatformWindow::ClipToPort() {
    const HostRect r = PortRect();
    ClipRect(&r);
}

void PlatformWindow::SetPortToWindow() {
    if (port != nullptr) SetPort(port);
}

int32_t PlotWindow::ShowHelpBalloon() {
    Point where{};
    GetMouse(&where);
    HitTestParam hit{0, &where};
    const int32_t id = RootEvent(EventHitTest, &hit);
    if (id <= 0) return id;
    char text[kBalloonTextBytes] = "";
    if (LoadStringA(OwnModule(), UINT(id), text, kBalloonTextBytes) > 0) {
        HostRect around = {int16_t(where.v - kBalloonHalfHeight), int16_t(where.h - kBalloonHalfWidth),
                           int16_t(where.v + kBalloonHalfHeight), int16_t(where.h + kBalloonHalfWidth)};
        LocalRectToGlobalRect(&around, &around);
        ShowSimpleBalloon(text, &around, -1);
    }
    return id;
}

void LocalRectToGlobalRect(const HostRect* rect, HostRect* out) {
    Point topLeft = {rect->top, rect->left};
    Point bottomRight = {rect->bottom, rect->right};
    LocalToGlobal(&topLeft);
    LocalToGlobal(&bottomRight);
    *out = {topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

void SetResizingByProgram(int32_t on) { gResizingByProgram = on; }

int32_t ScreenDepth() {
    GrafPtr current;
    GetPort(&current);
    if (current == nullptr || GetHWNDFromWindowPtr(current) == nullptr || current->dc == nullptr) return 0;
    return GetDeviceCaps(current->dc, BITSPIXEL);
}

LRESULT CALLBACK PlotWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PassWindowMessageToHost(hwnd, message, wParam, lParam, 0) != 0) return 0;
    PlotWindowManager* manager = TheWindowManager();
    PlotWindow* previous = CurrentWindow();
    PlotWindow* window = manager != nullptr ? manager->FindByHwnd(hwnd) : nullptr;
    SetCurrentWindow(window);
    bool handled = false;
    LRESULT result = 0;
    try {
        switch (message) {
        case WM_DESTROY: handled = true; break;
        case WM_SIZE:
            handled = gResizingByProgram != 0 || HandleSizeMessage(hwnd, window, wParam, lParam);
            break;
        case WM_PAINT:
            handled = true;
            result = 1;
            if (window != nullptr) {
                int32_t items[3] = {int32_t(reinterpret_cast<uintptr_t>(window->Port())), 0, 0};
                window->Refresh(items);
            }
            break;
        case WM_CLOSE:
            // The window closes at the manager's next idle, which may first
            // ask whether to keep a recreation macro.
            if (manager != nullptr) {
                manager->RequestClose(hwnd);
                handled = true;
            }
            break;
        case WM_HELP:
            handled = true;
            result = 1;
            if (reinterpret_cast<const HELPINFO*>(lParam)->iContextType == HELPINFO_MENUITEM)
                HistoryPrint("No help for this menu item\r");
            else if (window != nullptr)
                window->ShowHelpBalloon();
            break;
        case WM_COMMAND:
            // An edit control of the panel took the focus from a click: a
            // mouse down. A field giving itself the focus (Tab, the program)
            // is no click, and would lose the focus again at once.
            if (HIWORD(wParam) == kEditTookFocus && !FieldTakingFocus()) Send(window, kMouseDownEvent, nullptr);
            break;
        case WM_KEYDOWN: {
            handled = true;
            int32_t items[2] = {int32_t(wParam), 0};
            Send(window, kKeyEvent, items);
            break;
        }
        case WM_CHAR: {
            if (window == nullptr) {
                handled = true;
                break;
            }
            EventRecord event{};
            if (SetupMacKeyEvent(window->Port(), &event, message, wParam, lParam) == 0) break;
            handled = true;
            int32_t items[2] = {int32_t(wParam), int32_t(reinterpret_cast<uintptr_t>(&event))};
            Send(window, kKeyEvent, items);
            break;
        }
        case WM_MOUSEMOVE:
            handled = true;
            result = 1;
            SetNormalCursor();
            break;
        case WM_LBUTTONDOWN:
            handled = true;
            Send(window, kMouseDownEvent, nullptr);
            break;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            handled = true;
            result = 1;
            RealizeWindowPalette(hwnd, reinterpret_cast<HWND>(wParam), message == WM_PALETTECHANGED);
            break;
        default: break;
        }
    } catch (int32_t) {
        // Codes of window messages are dropped: the window tells the user
        // itself where it must.
    } catch (...) {
        // Nothing thrown may leave a window procedure: Windows calls it from
        // the host's message loop, which knows nothing of the plug-in's
        // exceptions. A message whose work ran out of memory is dropped.
    }
    if (message != WM_DESTROY) SetCurrentWindow(previous);
    PassWindowMessageToHost(hwnd, message, wParam, lParam, 1);
    return handled ? result : DefMDIChildProcA(hwnd, message, wParam, lParam);
}

}  // namespace dalvex
