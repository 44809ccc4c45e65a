// The host's ports: records of the three kinds (window, offscreen, picture),
// the current port, and how a port's drawing reaches its device context.
#pragma once

#include <orvik_host.h>
#include <standin/host_drawing.h>

#include <gfx/canvas.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace standin::drawing {

enum class PortKind { Window, Offscreen, Picture };

struct PortData {
    PortKind kind = PortKind::Window;
    GrafPort port{};
    // A polygon being recorded: its handle and its points so far.
    PolyHandle openPoly = nullptr;
    std::vector<gfx::Point> polyPoints;
    // Offscreen ports: the image.
    std::shared_ptr<gfx::Surface> image;
    // Picture ports: the picture and the port to go back to.
    PicHandle picture = nullptr;
    GrafPtr previous = nullptr;
    std::shared_ptr<gfx::Canvas> recorder;
};

struct DrawingState {
    GrafPtr current = nullptr;
    std::vector<std::unique_ptr<PortData>> ports;
    // Each port's data by the port, for Find: every drawing call looks up
    // the current port, and a long run makes thousands of ports.
    std::unordered_map<const GrafPort*, PortData*> portIndex;
    std::map<HWND, GrafPtr> windowPorts;
    std::map<Handle, HostPicture> pictures;
    GrafPtr recording = nullptr;  // the picture port of the open picture
    bool outlinePreferred = false;
};

DrawingState& D();
// The port's own data; null for a port the host did not make or disposed.
PortData* Find(GrafPtr port);
// The current port's, or null.
PortData* Current();
GrafPtr NewPort(PortKind kind, HWND window, HDC dc, const HostRect& rect);
// Brings the rectangle of the window's port (when it has one) up to its
// client area.
void UpdateWindowPortRect(HWND window);
void ForgetPort(GrafPtr port);
// A new port's drawing state: pen 1 x 1 at (0, 0), patCopy with a solid
// pattern, black on white, font 0 at the default size, no clip.
void InitDrawingState(GrafPort& port);

// Where the port's drawing goes: its canvas with the port's clip set, and the
// device position of the port's (0, 0).
struct Target {
    gfx::Canvas* canvas = nullptr;
    gfx::Point origin;
    gfx::Rect Device(const HostRect& r) const {
        return {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
    gfx::Point Device(Point p) const { return {p.h + origin.x, p.v + origin.y}; }
    gfx::Point Device(gfx::Point p) const { return {p.x + origin.x, p.y + origin.y}; }
};
bool TargetOf(PortData& port, Target& target);

gfx::Rgb ToRgb(const RGBColor& c);
// The pen's paint (pattern, mode, colours), and the background's.
gfx::Paint PenPaint(const GrafPort& port);
gfx::Paint BackPaint(const GrafPort& port);
gfx::TextStyle TextStyleOf(const GrafPort& port);

}  // namespace standin::drawing
