// Pictures of windows and of the screen for people to look at: a window's
// client pixels with its visible children over them, and the screen with
// every visible window drawn plainly (frame, caption with its title, client
// area).
#include "gdi_state.h"
#include "user32_state.h"

#include <gfx/font.h>
#include <strings.h>

namespace standin::win32 {

namespace {

constexpr gfx::Rgb kBlack{0, 0, 0};
constexpr gfx::Rgb kWhite{255, 255, 255};
constexpr int kTextSize = 12;

std::string ClassName(const Window& w) { return w.windowClass ? w.windowClass->name : std::string(); }

bool ClassIs(const Window& w, const char* name) { return strcasecmp(ClassName(w).c_str(), name) == 0; }

// The client area of a window without pixels of its own, as the standard
// controls would look.
void DrawPlainClient(gfx::Canvas& c, const Window& w, const gfx::Rect& area) {
    gfx::Rgb face = kWhite;
    if (w.windowClass && w.windowClass->background) {
        if (auto color = BrushColor(w.windowClass->background)) face = *color;
    }
    bool button = ClassIs(w, "Button");
    if (button) face = SystemColor(COLOR_BTNFACE);
    c.FillRect(area, gfx::Paint(face));
    if (button || ClassIs(w, "Edit") || ClassIs(w, "ListBox") || ClassIs(w, "ComboBox"))
        c.FrameRect(area, {1, 1}, gfx::Paint(kBlack));
    if (!w.text.empty() && w.kind() != ControlKind::MdiClient) {
        gfx::FontMetrics m = gfx::MetricsFor({kTextSize, 0});
        int baseline = area.top + (area.Height() + m.ascent - m.descent) / 2;
        c.DrawText({area.left + 3, baseline}, w.text, {kTextSize, 0}, gfx::Paint(kBlack));
    }
}

// Draws the window's client area at `origin` (its client (0, 0) in the
// destination), then its visible children, bottom first.
void DrawClient(gfx::Canvas& c, HWND window, gfx::Point origin, const gfx::Region& clip) {
    Window* w = Live(window);
    if (w == nullptr) return;
    gfx::Rect area{origin.x, origin.y, origin.x + ClientWidth(*w), origin.y + ClientHeight(*w)};
    gfx::Region here = clip;
    here.IntersectWith(area);
    if (here.Empty()) return;
    c.SetClip(here);
    // An edit field is the layer's own control: it shows its text, whatever
    // was painted into its client.
    auto found = G().windowSurfaces.find(window);
    if (found != G().windowSurfaces.end() && found->second && !ClassIs(*w, "Edit")) {
        std::shared_ptr<gfx::Surface> pixels = WindowSurface(window);
        c.DrawImage(pixels, pixels->Bounds(), {area.left, area.top, area.left + pixels->width(), area.top + pixels->height()});
    } else {
        DrawPlainClient(c, *w, area);
    }
    std::vector<HWND> children = w->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Window* child = Live(*it);
        if (child == nullptr || !(child->style & WS_VISIBLE)) continue;
        gfx::Rect r{origin.x + int(child->rect.left), origin.y + int(child->rect.top), origin.x + int(child->rect.right),
                    origin.y + int(child->rect.bottom)};
        RECT m = NonClientMargins(child->style, child->exStyle);
        if (m.left || m.top || m.right || m.bottom) {
            c.SetClip(here);
            c.FillRect(r, gfx::Paint(SystemColor(COLOR_BTNFACE)));
            c.FrameRect(r, {1, 1}, gfx::Paint(kBlack));
        }
        DrawClient(c, *it, {r.left + int(m.left), r.top + int(m.top)}, here);
    }
}

void DrawTopLevel(gfx::Canvas& c, HWND window, const gfx::Region& screen) {
    Window* w = Live(window);
    if (w == nullptr || !(w->style & WS_VISIBLE)) return;
    gfx::Rect r{int(w->rect.left), int(w->rect.top), int(w->rect.right), int(w->rect.bottom)};
    RECT m = NonClientMargins(w->style, w->exStyle);
    c.SetClip(screen);
    c.FillRect(r, gfx::Paint(SystemColor(COLOR_BTNFACE)));
    c.FrameRect(r, {1, 1}, gfx::Paint(kBlack));
    if (w->style & WS_CAPTION) {
        int captionBottom = r.top + int(m.top);
        int frame = int(m.left);
        gfx::Rect caption{r.left + frame, captionBottom - GetSystemMetrics(SM_CYCAPTION), r.right - frame, captionBottom - 1};
        c.FillRect(caption, gfx::Paint(SystemColor(COLOR_ACTIVECAPTION)));
        gfx::FontMetrics fm = gfx::MetricsFor({kTextSize, 1});
        c.DrawText({caption.left + 4, caption.top + (caption.Height() + fm.ascent - fm.descent) / 2}, w->text,
                   {kTextSize, 1}, gfx::Paint(kWhite));
    }
    POINT origin = ClientOriginOnScreen(*w);
    DrawClient(c, window, {int(origin.x), int(origin.y)}, screen);
}

}  // namespace

gfx::Surface SnapshotWindow(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) return gfx::Surface(0, 0, 32);
    std::shared_ptr<gfx::Surface> own = WindowSurface(window);
    gfx::Surface shot(ClientWidth(*w), ClientHeight(*w), own->depth(), own->palette());
    gfx::SurfaceCanvas canvas(shot, "snapshot");
    DrawClient(canvas, window, {0, 0}, gfx::Region(shot.Bounds()));
    return shot;
}

gfx::Surface SnapshotScreen() {
    std::shared_ptr<gfx::Surface> screen = ScreenSurface();
    gfx::Surface shot = screen->Clone();
    gfx::SurfaceCanvas canvas(shot, "snapshot");
    gfx::Region all(shot.Bounds());
    std::vector<HWND> tops = U().topLevel;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) DrawTopLevel(canvas, *it, all);
    return shot;
}

}  // namespace standin::win32
