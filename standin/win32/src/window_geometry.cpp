// Window geometry on the fixed screen: frames and client areas, moving and
// sizing (WM_MOVE and WM_SIZE sent at once), showing, minimizing and
// maximizing, placements, coordinate conversion and the system metrics.
#include "gdi_state.h"
#include "user32_state.h"

#include <algorithm>

namespace standin::win32 {

namespace {

// The system metrics of the stand-in's screen; any other index answers 0.
struct Metric {
    int index;
    int value;
};
// GetSystemMetrics and the frame arithmetic below read the same table, so a size changed here
// changes both what a program is told and how its windows are laid out.
const Metric kMetrics[] = {
    {SM_CXSCREEN, kScreenWidth},
    {SM_CYSCREEN, kScreenHeight},
    {SM_CXVSCROLL, 16},
    {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    // The client area of a full-screen window: the screen less one caption.
    {SM_CXFULLSCREEN, kScreenWidth},
    {SM_CYFULLSCREEN, kScreenHeight - 19},
    {SM_MOUSEPRESENT, 1},
    {SM_SWAPBUTTON, 0},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CMOUSEBUTTONS, 3},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},
    {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 24},
    {SM_CXMAXIMIZED, kScreenWidth + 8},
    {SM_CYMAXIMIZED, kScreenHeight + 8},
};

// From here on the plain name Metric means this function and hides the struct, which is why the
// loop declares its variable with auto.
int Metric(int index) {
    for (const auto& m : kMetrics)
        if (m.index == index) return m.value;
    return 0;
}

// Top-level windows are minimized out of sight, as Windows parks them.
constexpr int kMinimizedPosition = -32000;

// Windows keeps a window's position and size in 16 bits: a position asked
// for is held to -32768..32767 and a size to 0..32767.
constexpr int kLowestCoordinate = -32768;
constexpr int kHighestCoordinate = 32767;

int Width(const RECT& r) { return int(r.right - r.left); }
int Height(const RECT& r) { return int(r.bottom - r.top); }

// The client origin of a window in its parent's client coordinates (screen
// coordinates for a top-level window).
POINT ClientOriginInParent(const Window& w) {
    // The window's rect is already in the parent's client coordinates, so adding the left and top
    // margins is enough. A sizable window with a caption at (100, 50) has margins 4 and 23, which
    // puts its client origin at (104, 73).
    RECT m = NonClientMargins(w.style, w.exStyle);
    return {w.rect.left + m.left, w.rect.top + m.top};
}

// The area a maximized window fills: its parent's client area, or the screen.
RECT MaximizedRect(const Window& w) {
    // The screen also serves when the parent is no longer live.
    RECT area{0, 0, kScreenWidth, kScreenHeight};
    if (w.parent)
        if (Window* p = Live(w.parent)) area = {0, 0, ClientWidth(*p), ClientHeight(*p)};
    // The frame lies outside the area; the caption stays in it.
    LONG frame = NonClientMargins(w.style, w.exStyle).left;
    // With a sizing frame of 4 the result runs from -4 to the area's width plus 4, eight more than
    // the area, which agrees with SM_CXMAXIMIZED. The left margin is used as the frame because it
    // holds neither caption nor scroll bar.
    return {area.left - frame, area.top - frame, area.right + frame, area.bottom + frame};
}

// A child is put in the bottom left corner of its parent's client area: in one 480 high it takes
// the rows from 456 to 480.
RECT MinimizedRect(const Window& w) {
    int width = Metric(SM_CXMINIMIZED), height = Metric(SM_CYMINIMIZED);
    if (w.parent)
        if (Window* p = Live(w.parent)) {
            int bottom = ClientHeight(*p);
            return {0, bottom - height, width, bottom};
        }
    return {kMinimizedPosition, kMinimizedPosition, kMinimizedPosition + width,
            kMinimizedPosition + height};
}

// Does nothing if the window already has the wanted visibility, so WM_SHOWWINDOW marks a real
// change. The style bit is changed before the message, so a handler that asks sees the new state.
void SetVisible(HWND window, bool visible) {
    Window* w = Live(window);
    if (w == nullptr || bool(w->style & WS_VISIBLE) == visible) return;
    if (visible)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    Send(window, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    if (visible) InvalidateWhole(window);
}

void ChangeSizeState(HWND window, int state) {
    Window* w = Live(window);
    if (w == nullptr || w->sizeState == state) return;
    // The place to come back to is saved on leaving the restored state alone. Going from minimized
    // to maximized must not save, or the parking place would replace the real one.
    if (w->sizeState == SIZE_RESTORED) w->normalRect = w->rect;
    RECT target = state == SIZE_MAXIMIZED   ? MaximizedRect(*w)
                  : state == SIZE_MINIMIZED ? MinimizedRect(*w)
                                            : w->normalRect;
    // The new state and rect must be in place before SendSizeAndMove, because WM_SIZE carries the
    // state and ClientWidth answers 0 for a minimized window.
    w->sizeState = state;
    if (state == SIZE_MINIMIZED)
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    else if (state == SIZE_MAXIMIZED)
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    else
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    w->rect = target;
    SendSizeAndMove(window);
}

// The front of the sibling list is the top of the z-order. With A, B, C in the list, placing C
// after A gives A, C, B. The topmost values are treated like HWND_TOP, and so is a handle that is
// not among the siblings.
void ZOrder(Window& w, HWND insertAfter) {
    std::vector<HWND>& siblings = Siblings(w);
    // Taken out before the search, so the handle can't be listed twice and the iterator found
    // below stays valid. A window told to go after itself is then not found and goes to the top.
    std::erase(siblings, w.handle);
    if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(w.handle);
        return;
    }
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
        after == siblings.end())
        siblings.insert(siblings.begin(), w.handle);
    else
        siblings.insert(after + 1, w.handle);
}

}  // namespace

RECT NonClientMargins(DWORD style, DWORD exStyle) {
    int frame = 0;
    // One style decides the frame, the thickest first, while the edge styles below add to it.
    if (style & WS_THICKFRAME)
        frame = Metric(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = Metric(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = Metric(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE) frame += 2;
    if (exStyle & WS_EX_STATICEDGE) frame += 1;
    int caption = 0;
    // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME, so both bits must be set; testing for a
    // nonzero result would give a caption to a window with a plain border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        caption = (exStyle & WS_EX_TOOLWINDOW) ? Metric(SM_CYSMCAPTION) : Metric(SM_CYCAPTION);
    // The scroll bars take room at the right and bottom: a sizing frame with WS_VSCROLL has a
    // right margin of 4 + 16 = 20. A menu bar is not counted here.
    return {frame, frame + caption, frame + ((style & WS_VSCROLL) ? Metric(SM_CXVSCROLL) : 0),
            frame + ((style & WS_HSCROLL) ? Metric(SM_CYHSCROLL) : 0)};
}

// Climbs the parent chain, adding up client origins. A child whose client origin is (10, 20) in a
// parent whose own is (104, 73) on the screen gets (114, 93). The climb ends at a window without a
// live parent.
POINT ClientOriginOnScreen(const Window& w) {
    POINT origin = ClientOriginInParent(w);
    if (w.parent)
        if (Window* p = Live(w.parent)) {
            POINT parentOrigin = ClientOriginOnScreen(*p);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    return origin;
}

int ClientWidth(const Window& w) {
    if (w.sizeState == SIZE_MINIMIZED) return 0;
    RECT m = NonClientMargins(w.style, w.exStyle);
    // Held at 0, since the margins can be wider than the window. A window 100 wide with a sizing
    // frame and a vertical scroll bar leaves 100 - 4 - 20 = 76.
    return std::max(0, Width(w.rect) - int(m.left + m.right));
}

int ClientHeight(const Window& w) {
    if (w.sizeState == SIZE_MINIMIZED) return 0;
    RECT m = NonClientMargins(w.style, w.exStyle);
    return std::max(0, Height(w.rect) - int(m.top + m.bottom));
}

void SendSizeAndMove(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) return;
    Send(window, WM_SIZE, WPARAM(w->sizeState), MAKELPARAM(ClientWidth(*w), ClientHeight(*w)));
    // The WM_SIZE handler may destroy the window, so the pointer is looked up again before it is
    // used.
    if ((w = Live(window)) == nullptr) return;
    POINT origin = ClientOriginInParent(*w);
    // Positions can be negative and are packed as signed 16-bit halves, so the receiver has to
    // read them back as signed.
    Send(window, WM_MOVE, 0, MAKELPARAM(short(origin.x), short(origin.y)));
}

// Stores the rect first and then reports just what changed: a move from (0, 0, 100, 50) to (10, 0,
// 110, 50) sends WM_MOVE and no WM_SIZE. An unchanged rect sends neither. In the restored state
// normalRect follows, so that a later minimize and restore comes back here.
void PlaceWindow(HWND window, const RECT& rect) {
    Window* w = Live(window);
    if (w == nullptr) return;
    RECT old = w->rect;
    w->rect = rect;
    if (w->sizeState == SIZE_RESTORED) w->normalRect = rect;
    bool moved = old.left != rect.left || old.top != rect.top;
    bool sized = Width(old) != Width(rect) || Height(old) != Height(rect);
    if (moved) {
        POINT origin = ClientOriginInParent(*w);
        Send(window, WM_MOVE, 0, MAKELPARAM(short(origin.x), short(origin.y)));
    }
    // Looked up again because the WM_MOVE handler may have destroyed the window.
    if (sized && (w = Live(window)) != nullptr) {
        if (w->style & WS_VISIBLE) InvalidateWhole(window);
        Send(window, WM_SIZE, WPARAM(w->sizeState), MAKELPARAM(ClientWidth(*w), ClientHeight(*w)));
    }
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

int WINAPI GetSystemMetrics(int index) { return Metric(index); }

// Grows a client rect to the window rect that holds it, the reverse of ClientWidth and
// ClientHeight. For (0, 0, 200, 100) with sizing frame, caption and menu the result is (-4, -42,
// 204, 104), the top being 4 + 19 + 19.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return FALSE;
    RECT m = NonClientMargins(style, exStyle);
    rect->left -= m.left;
    rect->top -= m.top + (menu ? Metric(SM_CYMENU) : 0);
    rect->right += m.right;
    rect->bottom += m.bottom;
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    // Read before the change, because the result tells the earlier visibility and not whether the
    // call worked.
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        SetVisible(window, false);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        SetVisible(window, true);
        ChangeSizeState(window, SIZE_RESTORED);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SetVisible(window, true);
        ChangeSizeState(window, SIZE_MINIMIZED);
        break;
    case SW_SHOWMAXIMIZED:
        SetVisible(window, true);
        ChangeSizeState(window, SIZE_MAXIMIZED);
        break;
    // These commands leave the size state alone, so a minimized window stays minimized.
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWDEFAULT
        SetVisible(window, true);
        break;
    }
    // The second argument is false for the commands that show a window without activating it.
    if (command == SW_HIDE)
        MdiChildHidden(window);
    else
        MdiChildShown(window, command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                                  command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE);
    return wasVisible;
}

BOOL WINAPI IsIconic(HWND window) {
    Window* w = Live(window);
    return (w && w->sizeState == SIZE_MINIMIZED) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND window) {
    Window* w = Live(window);
    return (w && w->sizeState == SIZE_MAXIMIZED) ? TRUE : FALSE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    // Done first, while w is surely valid; the calls that follow send messages whose handlers may
    // destroy the window.
    if (!(flags & SWP_NOZORDER)) ZOrder(*w, insertAfter);
    if (flags & SWP_SHOWWINDOW) SetVisible(window, true);
    // Hiding is handled after showing, so with both flags set the window ends up hidden.
    if (flags & SWP_HIDEWINDOW) {
        SetVisible(window, false);
        MdiChildHidden(window);
    } else if (!(flags & SWP_NOACTIVATE)) {
        MdiChildShown(window, true);
    }
    // A window destroyed by its own handlers still counts as success.
    if ((w = Live(window)) == nullptr) return TRUE;
    RECT rect = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        x = std::clamp(x, kLowestCoordinate, kHighestCoordinate);
        y = std::clamp(y, kLowestCoordinate, kHighestCoordinate);
        // The right and bottom edges shift by the distance moved before left and top are
        // overwritten, which keeps the size.
        rect.right += x - rect.left;
        rect.bottom += y - rect.top;
        rect.left = x;
        rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        // Measured from the left edge as it stands after the move, so the order of these two
        // blocks matters. A negative size becomes 0.
        rect.right = rect.left + std::clamp(cx, 0, kHighestCoordinate);
        rect.bottom = rect.top + std::clamp(cy, 0, kHighestCoordinate);
    }
    PlaceWindow(window, rect);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    // The repaint argument is ignored; PlaceWindow invalidates a visible window whose size
    // changes.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL WINAPI BringWindowToTop(HWND window) {
    // The zeros are ignored because of the two flags. SWP_NOACTIVATE is left out, so MdiChildShown
    // is told to activate the window.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    Window* w = LiveOrError(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    // A child's rect is kept relative to its parent's client area, so the parent's client origin
    // is added to reach the screen; a top-level rect is there already.
    POINT offset{0, 0};
    if (w->parent)
        if (Window* p = Live(w->parent)) offset = ClientOriginOnScreen(*p);
    *rect = {w->rect.left + offset.x, w->rect.top + offset.y, w->rect.right + offset.x,
             w->rect.bottom + offset.y};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window* w = LiveOrError(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = {0, 0, ClientWidth(*w), ClientHeight(*w)};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    Window* w = LiveOrError(window);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT origin = ClientOriginOnScreen(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    Window* w = LiveOrError(window);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT origin = ClientOriginOnScreen(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

HWND WINAPI WindowFromPoint(POINT point) {
    // The topmost visible, enabled window under the point, then down through
    // its children to the deepest one that holds it.
    auto holds = [](const Window& w, POINT screen) {
        // A hidden or disabled window is looked through, so the point can land on what lies
        // beneath it.
        if (!(w.style & WS_VISIBLE) || (w.style & WS_DISABLED)) return false;
        POINT origin{0, 0};
        if (w.parent != nullptr) {
            const Window* parent = Live(w.parent);
            if (parent == nullptr) return false;
            origin = ClientOriginOnScreen(*parent);
        }
        const LONG x = screen.x - origin.x, y = screen.y - origin.y;
        // The right and bottom edges are outside, so two windows that touch never both claim a
        // point.
        return x >= w.rect.left && x < w.rect.right && y >= w.rect.top && y < w.rect.bottom;
    };
    HWND found = nullptr;
    for (HWND top : U().topLevel) {
        if (const Window* w = Live(top); w != nullptr && holds(*w, point)) {
            found = top;
            break;
        }
    }
    // Goes down one level per round and stops when no child of the last hit holds the point.
    // Nothing here sends a message, so the found window stays live throughout.
    for (bool deeper = found != nullptr; deeper;) {
        deeper = false;
        for (HWND child : Live(found)->children) {
            if (const Window* w = Live(child); w != nullptr && holds(*w, point)) {
                found = child;
                deeper = true;
                break;
            }
        }
    }
    return found;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    // A null window stands for the screen.
    POINT fromOrigin{0, 0}, toOrigin{0, 0};
    if (from) {
        Window* w = LiveOrError(from);
        if (w == nullptr) return 0;
        fromOrigin = ClientOriginOnScreen(*w);
    }
    if (to) {
        Window* w = LiveOrError(to);
        if (w == nullptr) return 0;
        toOrigin = ClientOriginOnScreen(*w);
    }
    // Going through the screen adds the source origin and takes off the target's: from (100, 50)
    // to (30, 20) shifts points by (70, 30). The return value packs that shift, x in the low half,
    // so 0 can mean either no shift or a bad window.
    LONG dx = fromOrigin.x - toOrigin.x, dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(WORD(short(dx)), WORD(short(dy)));
}

BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Window* w = LiveOrError(window);
    if (w == nullptr || placement == nullptr) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = w->sizeState == SIZE_MINIMIZED   ? SW_SHOWMINIMIZED
                         : w->sizeState == SIZE_MAXIMIZED ? SW_SHOWMAXIMIZED
                                                          : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = w->sizeState == SIZE_RESTORED ? w->rect : w->normalRect;
    return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    Window* w = LiveOrError(window);
    if (w == nullptr || placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)) {
        if (w) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT normal = placement->rcNormalPosition;
    // A minimized or maximized window stays where it is; the new rect is only remembered, and the
    // ShowWindow call below uses it if showCmd restores the window.
    if (w->sizeState == SIZE_RESTORED)
        PlaceWindow(window, normal);
    else
        w->normalRect = normal;
    if (Live(window)) ShowWindow(window, int(placement->showCmd));
    return TRUE;
}

}  // extern "C"
