// Rectangle and point arithmetic, coordinates between a port and the screen,
// the clip, and updates of a port's window.
#include "ports.h"

#include <standin/win32_gdi.h>

using namespace standin::drawing;

extern "C" {

// Does 16-bit rectangle arithmetic, converts points between the current port's window and the
// screen, and looks after the port's clip and its window's repainting. The rectangle routines work
// on the caller's rectangle alone and need no port. The coordinate, clip and InvalRect routines
// start from Current() and change nothing without a suitable port, while BeginUpdate looks up the
// window it is given.
void QZSetRect(HostRect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (r) *r = {top, left, bottom, right};
}

void QZOffsetRect(HostRect* r, int16_t dh, int16_t dv) {
    if (r == nullptr) return;
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right + dh);
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom + dv);
}

void WMOffsetRect(HostRect* r, int16_t dh, int16_t dv) { QZOffsetRect(r, dh, dv); }

void InsetRect(HostRect* r, int16_t dh, int16_t dv) {
    // Positive amounts shrink and negative ones grow: left 0 and right 10 inset by 3 give 3 and 7.
    // Edges may cross, as an inset by 6 gives 6 and 4, which QZPtInRect then finds empty.
    if (r == nullptr) return;
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right - dh);
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom - dv);
}

int16_t QZPtInRect(Point point, const HostRect* r) {
    // The rectangle holds the pixels [left, right) x [top, bottom).
    return r != nullptr && point.h >= r->left && point.h < r->right && point.v >= r->top && point.v < r->bottom;
}

int16_t QZEqualRect(const HostRect* a, const HostRect* b) {
    // A null equals nothing, not even another null.
    return a != nullptr && b != nullptr && a->top == b->top && a->left == b->left && a->bottom == b->bottom &&
           a->right == b->right;
}

void LocalToGlobal(Point* point) {
    PortData* p = Current();
    if (point == nullptr || p == nullptr || p->kind != PortKind::Window) return;
    // POINT holds x first but Point holds v first, so the values swap places here and again on the
    // way back.
    POINT pt{point->h, point->v};
    ClientToScreen(p->port.window, &pt);
    *point = {int16_t(pt.y), int16_t(pt.x)};
}

void GlobalToLocal(Point* point) {
    PortData* p = Current();
    if (point == nullptr || p == nullptr || p->kind != PortKind::Window) return;
    POINT pt{point->h, point->v};
    ScreenToClient(p->port.window, &pt);
    *point = {int16_t(pt.y), int16_t(pt.x)};
}

// Starts empty; the caller owns the region and gives it back through DisposeRgn.
RgnHandle NewRgn(void) { return CreateRectRgn(0, 0, 0, 0); }

void DisposeRgn(RgnHandle region) {
    if (region != nullptr) DeleteObject(region);
}

void ClipRect(const HostRect* r) {
    PortData* p = Current();
    if (p == nullptr || r == nullptr) return;
    if (gfx::Region* clip = standin::win32::RegionOf(p->port.clipRgn))
        *clip = gfx::Region(gfx::Rect{r->left, r->top, r->right, r->bottom});
}

void GetClip(RgnHandle region) {
    PortData* p = Current();
    gfx::Region* out = standin::win32::RegionOf(region);
    gfx::Region* clip = p ? standin::win32::RegionOf(p->port.clipRgn) : nullptr;
    // Only the contents are assigned, so the caller's region and the port's clip remain separate
    // regions.
    if (out != nullptr && clip != nullptr) *out = *clip;
}

void SetClip(RgnHandle region) {
    PortData* p = Current();
    gfx::Region* in = standin::win32::RegionOf(region);
    gfx::Region* clip = p ? standin::win32::RegionOf(p->port.clipRgn) : nullptr;
    if (in != nullptr && clip != nullptr) *clip = *in;
}

void InvalRect(const HostRect* r) {
    PortData* p = Current();
    if (r == nullptr || p == nullptr || p->kind != PortKind::Window) return;
    RECT area{r->left, r->top, r->right, r->bottom};
    // FALSE asks for no background erase with this area.
    InvalidateRect(p->port.window, &area, FALSE);
}

void BeginUpdate(WindowPtr window) {
    // What waited to be painted is taken as painted now, its background
    // erased first where the invalidation asked for it, as at a WM_PAINT.
    PortData* p = Find(window);
    if (p == nullptr || p->kind != PortKind::Window) return;
    PAINTSTRUCT paint;
    if (BeginPaint(p->port.window, &paint) != nullptr) EndPaint(p->port.window, &paint);
}

// BeginUpdate has already closed the paint it opened, so nothing is left to end.
void EndUpdate(WindowPtr) {}

}  // extern "C"
