// The host's ports and the current port; window ports by window.
#include "ports.h"

#include <standin/win32_gdi.h>

#include <algorithm>

namespace standin::drawing {

namespace {

// A clip that is one rectangle reaching at least this far on all four sides counts as no clip in
// TargetOf.
constexpr int16_t kWideOpen = 32767;
constexpr uint8_t kSolid = 0xFF;

}  // namespace

DrawingState& D() {
    // Built on the first call. ResetDrawing assigns over this same object, so references to it
    // stay valid.
    static DrawingState state;
    return state;
}

PortData* Find(GrafPtr port) {
    if (port == nullptr) return nullptr;
    const auto& index = D().portIndex;
    // The pointer is only a key and is not read, so one whose port has been forgotten can still be
    // passed in.
    const auto found = index.find(port);
    return found == index.end() ? nullptr : found->second;
}

PortData* Current() { return Find(D().current); }

void InitDrawingState(GrafPort& port) {
    port.pnLoc = {0, 0};
    port.pnSize = {1, 1};
    port.pnMode = patCopy;
    std::fill(std::begin(port.pnPat.pat), std::end(port.pnPat.pat), kSolid);
    port.rgbFgColor = {0, 0, 0};
    port.rgbBgColor = {0xFFFF, 0xFFFF, 0xFFFF};
    port.txFont = 0;
    port.txFace = 0;
    port.txSize = 0;
    // A port that already has a region keeps its handle and only the contents are reset.
    if (port.clipRgn == nullptr) port.clipRgn = CreateRectRgn(-kWideOpen, -kWideOpen, kWideOpen, kWideOpen);
    else if (gfx::Region* r = standin::win32::RegionOf(port.clipRgn))
        *r = gfx::Region({-kWideOpen, -kWideOpen, kWideOpen, kWideOpen});
}

GrafPtr NewPort(PortKind kind, HWND window, HDC dc, const HostRect& rect) {
    auto data = std::make_unique<PortData>();
    data->kind = kind;
    data->port.window = window;
    data->port.dc = dc;
    data->port.portRect = rect;
    InitDrawingState(data->port);
    data->port.host = data.get();
    GrafPtr port = &data->port;
    // The index takes the raw pointer before the move empties data. Each record has its own heap
    // block, so its address holds while the vector grows.
    D().portIndex[port] = data.get();
    D().ports.push_back(std::move(data));
    return port;
}

void UpdateWindowPortRect(HWND window) {
    auto found = D().windowPorts.find(window);
    RECT client{};
    if (found == D().windowPorts.end() || !GetClientRect(window, &client)) return;
    // The order is top, left, bottom, right: a client area 640 wide and 480 high gives {0, 0, 480,
    // 640}.
    found->second->portRect = {0, 0, int16_t(client.bottom), int16_t(client.right)};
}

// Frees the record and its clip region but not the device context, which callers delete first,
// while the record can still be read.
void ForgetPort(GrafPtr port) {
    DrawingState& d = D();
    if (d.current == port) d.current = nullptr;
    d.portIndex.erase(port);
    std::erase_if(d.ports, [&](const auto& p) {
        if (&p->port != port) return false;
        if (p->port.clipRgn) DeleteObject(p->port.clipRgn);
        return true;
    });
}

// Returns false when the window is gone or the device context has no drawing target; callers then
// draw nothing.
bool TargetOf(PortData& port, Target& target) {
    if (port.kind == PortKind::Window) {
        // A window's port follows its window's client area.
        RECT client{};
        if (!IsWindow(port.port.window) || !GetClientRect(port.port.window, &client)) return false;
        port.port.portRect = {0, 0, int16_t(client.bottom), int16_t(client.right)};
    }
    standin::win32::DrawingTarget t;
    if (!standin::win32::DrawingTargetOf(port.port.dc, &t)) return false;
    target.canvas = t.canvas;
    target.origin = {int(t.origin.x), int(t.origin.y)};
    std::optional<gfx::Region> clip;
    if (gfx::Region* r = standin::win32::RegionOf(port.port.clipRgn)) {
        gfx::Rect b = r->Bounds();
        bool open = r->Complexity() == 1 && b.left <= -kWideOpen && b.top <= -kWideOpen && b.right >= kWideOpen &&
                    b.bottom >= kWideOpen;
        if (!open) {
            clip = *r;
            // The port's clip is in port coordinates and the canvas's in device ones. With the
            // origin at (10, 20), a left edge of 5 becomes 15. The shift is made on a copy, so the
            // port's own region is unchanged.
            clip->Offset(target.origin.x, target.origin.y);
        }
    }
    // An open port passes an empty clip, which removes one left on the canvas by earlier drawing.
    if (t.canvas->Clip() != clip) t.canvas->SetClip(clip);
    return true;
}

// Keeps the high byte of each 16-bit channel: 0xFFFF becomes 255 and 0x80FF becomes 128.
gfx::Rgb ToRgb(const RGBColor& c) { return {uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)}; }

gfx::Paint PenPaint(const GrafPort& port) {
    gfx::Paint p(ToRgb(port.rgbFgColor), ToRgb(port.rgbBgColor));
    // Bits 0 and 1 pick the operation and bit 2 inverts the pattern; bit 3 changes nothing. Mode
    // 10 is Xor with the pattern as it is, mode 12 is Copy with it inverted.
    int mode = port.pnMode & 0x0F;
    bool invert = (mode & 4) != 0;
    for (int i = 0; i < 8; ++i) p.pattern.rows[i] = uint8_t(invert ? ~port.pnPat.pat[i] : port.pnPat.pat[i]);
    static constexpr gfx::Mode kModes[4] = {gfx::Mode::Copy, gfx::Mode::Or, gfx::Mode::Xor, gfx::Mode::Bic};
    p.mode = kModes[mode & 3];
    return p;
}

gfx::Paint BackPaint(const GrafPort& port) {
    // Both colours are the background, so it comes out whichever one a pattern bit selects.
    return gfx::Paint(ToRgb(port.rgbBgColor), ToRgb(port.rgbBgColor));
}

gfx::TextStyle TextStyleOf(const GrafPort& port) { return {port.txSize, port.txFace}; }

}  // namespace standin::drawing

namespace standin {

using namespace drawing;

std::shared_ptr<gfx::Surface> PortSurface(GrafPtr port) {
    PortData* p = Find(port);
    if (p == nullptr || p->kind == PortKind::Picture) return nullptr;
    if (p->kind == PortKind::Offscreen) return p->image;
    return standin::win32::WindowSurface(p->port.window);
}

void ResetDrawing() {
    // The Windows layer's objects are gone already (or going): nothing of
    // theirs is freed here.
    DrawingState& d = D();
    for (auto& p : d.ports) p->port.clipRgn = nullptr;
    // This also drops the current port, the open recording and the kept pictures. Port pointers
    // handed out earlier are no longer found.
    d = DrawingState{};
}

}  // namespace standin

using namespace standin::drawing;

extern "C" {

void GetPort(GrafPtr* port) {
    if (port != nullptr) *port = D().current;
}

// Stored unchecked: for a port Find does not know, Current gives null while GetPort still returns
// the pointer.
void SetPort(GrafPtr port) { D().current = port; }

WindowPtr GetWindowPtrFromHWND(HWND window) {
    if (window == nullptr || !IsWindow(window)) return nullptr;
    auto& ports = D().windowPorts;
    auto it = ports.find(window);
    // ForgetPort leaves the window's entry in this map, so the entry counts only while Find knows
    // its port; otherwise a new port replaces it.
    if (it != ports.end() && Find(it->second)) return it->second;
    RECT client{};
    GetClientRect(window, &client);
    GrafPtr port = NewPort(PortKind::Window, window, GetDC(window), {0, 0, int16_t(client.bottom), int16_t(client.right)});
    ports[window] = port;
    return port;
}

GrafPtr GetGrafPtrFromHWND(HWND window) { return GetWindowPtrFromHWND(window); }

GrafPtr InitGrafPortForHWND(HWND window) {
    GrafPtr port = GetWindowPtrFromHWND(window);
    // Resets a port that already existed too, keeping its pointer, rectangle and device context.
    if (port != nullptr) InitDrawingState(*port);
    return port;
}

HWND GetHWNDFromWindowPtr(WindowPtr window) {
    PortData* p = Find(window);
    // Offscreen and picture ports are made with a null window, so they give null as well.
    return p ? p->port.window : nullptr;
}

}  // extern "C"
