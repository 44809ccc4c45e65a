// Update regions and WM_PAINT. A window's client area waits to be painted
// when ShowWindow shows it, when its size changes while it is visible and
// where it is invalidated; the WM_PAINT for it comes once, when the queue has nothing
// else (GetMessageA, PeekMessageA, PumpMessages, a dialog's loop) or at
// UpdateWindow, and BeginPaint (or ValidateRect) ends the wait.
#include "gdi_state.h"
#include "user32_state.h"

#include <functional>

namespace standin::win32 {

namespace {

gfx::Rect ClientArea(const Window& w) { return {0, 0, ClientWidth(w), ClientHeight(w)}; }

// The rectangle is cut to the client area first, so one that lies wholly outside leaves no paint
// waiting.
void Invalidate(HWND window, const gfx::Rect& r, bool erase) {
    Window* w = Live(window);
    if (w == nullptr) return;
    gfx::Rect area = r.Intersect(ClientArea(*w));
    if (area.Empty()) return;
    w->update.Add(area);
    w->paintPending = true;
    // A request to erase sticks until the next BeginPaint or full validation; a later invalidation
    // without erase does not withdraw it.
    w->erasePending = w->erasePending || erase;
}

// A window counts as visible only if it and all its ancestors have WS_VISIBLE. A chain that breaks
// at a dead parent counts as hidden.
bool Visible(HWND window) {
    for (Window* w = Live(window); w != nullptr; w = Live(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w->parent == nullptr) return true;
    }
    return false;
}

// Windows in painting order: each top-level window from the top, a parent
// before its children.
void ForEachWindow(const std::function<bool(HWND)>& visit) {
    // A visitor that returns true ends the whole walk, not just its branch. The lists are copied
    // because a visitor may change them.
    std::function<bool(HWND)> walk = [&](HWND window) {
        Window* w = Live(window);
        if (w == nullptr) return false;
        if (visit(window)) return true;
        std::vector<HWND> children = w->children;
        for (HWND child : children)
            if (walk(child)) return true;
        return false;
    };
    std::vector<HWND> tops = U().topLevel;
    for (HWND top : tops)
        if (walk(top)) return;
}

}  // namespace

// Each child is invalidated over its own client area, since a parent's update region does not
// reach into its children.
void InvalidateWhole(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) return;
    Invalidate(window, ClientArea(*w), true);
    std::vector<HWND> children = w->children;
    for (HWND child : children) InvalidateWhole(child);
}

bool TakePaint(MSG& msg, HWND filter, UINT min, UINT max, bool remove) {
    // A message range that leaves out WM_PAINT must not be given one.
    if ((min || max) && (WM_PAINT < min || WM_PAINT > max)) return false;
    HWND found = nullptr;
    DWORD thread = U().currentThread;
    ForEachWindow([&](HWND window) {
        Window* w = Live(window);
        // Only windows of the current thread qualify, and a hidden one keeps its pending paint
        // until it can be seen.
        if (!w->paintPending || w->thread != thread || !Visible(window)) return false;
        if (filter != nullptr && filter != window) return false;
        found = window;
        return true;
    });
    if (found == nullptr) return false;
    // Only the flag is cleared, so the message comes once even if the window never calls
    // BeginPaint. The update region stays for BeginPaint to read.
    if (remove) Live(found)->paintPending = false;
    msg = MSG{};
    msg.hwnd = found;
    msg.message = WM_PAINT;
    msg.time = ClockMilliseconds();
    msg.pt = U().cursor;
    return true;
}

LRESULT DefaultPaint(HWND window, UINT message, WPARAM wParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // Draws nothing of its own, but BeginPaint has the background erased and empties the
        // update region, which ends the wait.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    // WM_ERASEBKGND: the class's background brush over the client area, or
    // over the update region BeginPaint erases, whatever the DC's origin
    // and clipping (a window's own DC keeps what its owner set).
    Window* w = Live(window);
    if (w == nullptr || w->windowClass == nullptr || w->windowClass->background == nullptr) return 0;
    // The erasing region is filled only while BeginPaint sends WM_ERASEBKGND. The surface is then
    // painted directly, part by part; without a surface or a plain colour the answer 0 reports the
    // background as not erased.
    if (!w->erasing.Empty()) {
        auto surface = G().windowSurfaces.find(window);
        std::optional<gfx::Rgb> colour = BrushColor(w->windowClass->background);
        if (surface == G().windowSurfaces.end() || !surface->second || !colour) return 0;
        gfx::SurfaceCanvas canvas(*surface->second);
        for (const gfx::Rect& part : w->erasing.Rects()) canvas.FillRect(part, gfx::Paint(*colour));
        return 1;
    }
    RECT client{0, 0, ClientWidth(*w), ClientHeight(*w)};
    // Outside BeginPaint the whole client area is filled through the DC that came in wParam.
    FillRect(reinterpret_cast<HDC>(wParam), &client, w->windowClass->background);
    return 1;
}

gfx::Region UpdateRegionOf(HWND window) {
    Window* w = Live(window);
    return w ? w->update : gfx::Region{};
}

bool PaintPending(HWND window) {
    Window* w = Live(window);
    return w != nullptr && w->paintPending;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (window == nullptr) {
        // Every window of the screen.
        ForEachWindow([&](HWND each) {
            // The rectangle is ignored here: each window is invalidated over its full client area.
            if (Window* w = Live(each)) Invalidate(each, ClientArea(*w), erase != FALSE);
            return false;
        });
        return TRUE;
    }
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    gfx::Rect r = rect ? gfx::Rect{int(rect->left), int(rect->top), int(rect->right), int(rect->bottom)} : ClientArea(*w);
    Invalidate(window, r, erase != FALSE);
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    if (region == nullptr) return InvalidateRect(window, nullptr, erase);
    gfx::Region* r = RegionOf(region);
    if (r == nullptr) return FALSE;
    // The parts are added one at a time, so the gaps between them are not marked for painting.
    for (const gfx::Rect& part : r->Rects()) Invalidate(window, part, erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    if (rect == nullptr) w->update.Clear();
    else w->update.Subtract({int(rect->left), int(rect->top), int(rect->right), int(rect->bottom)});
    // The wait ends only when nothing is left to paint; validating part of the region keeps the
    // WM_PAINT coming.
    if (w->update.Empty()) {
        w->paintPending = false;
        w->erasePending = false;
    }
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    if (w->paintPending && Visible(window)) {
        // Cleared before sending, so a message loop run by the handler does not deliver the same
        // paint again. WM_PAINT goes straight to the procedure, ahead of anything queued.
        w->paintPending = false;
        Send(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// Has to be called before BeginPaint, which empties the update region. The region passed in is
// overwritten.
int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL) {
    Window* w = LiveOrError(window);
    gfx::Region* r = RegionOf(region);
    if (w == nullptr || r == nullptr) return ERROR;
    *r = w->update;
    return r->Empty() ? NULLREGION : r->Complexity() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = LiveOrError(window);
    if (w == nullptr || paint == nullptr) return nullptr;
    *paint = PAINTSTRUCT{};
    HDC dc = GetDC(window);
    paint->hdc = dc;
    bool erase = w->erasePending;
    gfx::Rect bounds = w->update.Bounds();
    // This is the box around all parts: with 0,0 to 10,10 and 50,50 to 60,60 invalid, it runs from
    // 0,0 to 60,60.
    paint->rcPaint = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    // The region is copied and the window's state cleared before WM_ERASEBKGND goes out, so
    // whatever the handler invalidates counts as a new request.
    gfx::Region updated = w->update;
    w->update.Clear();
    w->paintPending = false;
    w->erasePending = false;
    if (erase) {
        w->erasing = updated;
        // fErase is TRUE when the procedure answered 0, which leaves the erasing to the caller.
        paint->fErase = Send(window, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
        // The handler may have destroyed the window, so it is looked up again instead of using the
        // old pointer.
        if (Window* still = Live(window)) still->erasing = gfx::Region{};
    }
    return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

}  // extern "C"
