// Device contexts of windows, the screen and memory; the device's
// capabilities; filling and framing with brushes.
#include "gdi_state.h"
#include "user32_state.h"

#include <standin/gfx.h>

#include <cmath>

namespace standin::win32 {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr gfx::Rgb kWhite{255, 255, 255};

// Only an 8-bit screen has a palette; at other depths the result is empty.
gfx::Palette DisplayPalette() {
    return standin::graphics::ScreenDepth() == 8 ? standin::graphics::SystemPalette() : gfx::Palette{};
}

// The palette is given at construction because ValueFor then has to turn the fill colour into a
// pixel value of this very surface.
std::shared_ptr<gfx::Surface> NewDisplaySurface(int width, int height, gfx::Rgb fill) {
    auto s = std::make_shared<gfx::Surface>(width, height, standin::graphics::ScreenDepth(), DisplayPalette());
    // Filling is not a drawing call of anybody's: the pixels are set directly.
    // A surface too large to be made is empty: drawing into it shows nothing.
    s->Fill(s->ValueFor(fill));
    return s;
}

// A null window stands for the screen. No surface or canvas is set here: drawing functions call
// RefreshTarget before they use the DC. The own flag is what keeps ReleaseDC and DeleteDC from
// removing it.
HDC NewWindowDc(HWND window, bool own) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = window ? DcKind::Window : DcKind::Screen;
    dc->window = window;
    dc->own = own;
    return AddDc(std::move(dc));
}

int Millimetres(int pixels) {
    // Rounds to the nearest millimetre: at 96 dots per inch, 640 pixels are 169.33 and give 169.
    return int(std::lround(pixels * kMillimetresPerInch / standin::graphics::kScreenDpi));
}

}  // namespace

std::shared_ptr<gfx::Surface> ScreenSurface() {
    Gdi& g = G();
    // The surface is made on first use and again after a change of colour depth. A new one starts
    // in the background colour, so what was drawn before is not carried over.
    if (g.screen == nullptr || g.screen->depth() != standin::graphics::ScreenDepth())
        g.screen = NewDisplaySurface(standin::graphics::kScreenWidth, standin::graphics::kScreenHeight,
                                     SystemColor(COLOR_BACKGROUND));
    return g.screen;
}

std::shared_ptr<gfx::Surface> WindowSurface(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) return nullptr;
    int width = ClientWidth(*w), height = ClientHeight(*w);
    auto& surfaces = G().windowSurfaces;
    // The lookup inserts an empty entry for a new window, and the reference lets the branches
    // below store into the map directly.
    std::shared_ptr<gfx::Surface>& s = surfaces[window];
    // A change of depth replaces the surface with a white one, while a change of size alone
    // resizes the same object, so others who share it see the new size.
    if (s == nullptr || s->depth() != standin::graphics::ScreenDepth()) {
        s = NewDisplaySurface(width, height, kWhite);
    } else if (s->width() != width || s->height() != height) {
        s->Resize(width, height, s->ValueFor(kWhite));
    }
    return s;
}

void ForgetWindowDrawing(HWND window) {
    Gdi& g = G();
    g.windowSurfaces.erase(window);
    auto own = g.ownDcs.find(window);
    if (own == g.ownDcs.end()) return;
    // The DC is removed through the handle in the entry, so this must come before the entry itself
    // is erased and the iterator becomes invalid.
    g.dcs.erase(reinterpret_cast<uintptr_t>(own->second));
    g.ownDcs.erase(own);
}

void RefreshSystemPalettes() {
    if (standin::graphics::ScreenDepth() != 8) return;
    const gfx::Palette& system = standin::graphics::SystemPalette();
    // Each surface holds its own copy of the palette, so the new colours are written to every
    // 8-bit one. The pixels keep their indices and change only in how they look. Surfaces still at
    // another depth are left for WindowSurface to replace.
    for (auto& [window, surface] : G().windowSurfaces)
        if (surface && surface->depth() == 8) surface->palette() = system;
    if (G().screen && G().screen->depth() == 8) G().screen->palette() = system;
}

}  // namespace standin::win32

using namespace standin::win32;

namespace {

// The DC's canvas without any clip left on it by the host's drawing, and its
// origin.
gfx::Canvas* Prepare(HDC handle, POINT& origin) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr) return nullptr;
    RefreshTarget(*dc);
    if (dc->canvas->Clip()) dc->canvas->SetClip(std::nullopt);
    origin = dc->viewportOrigin;
    return dc->canvas.get();
}

gfx::Rect DeviceRect(const RECT& r, POINT origin) {
    return {int(r.left + origin.x), int(r.top + origin.y), int(r.right + origin.x), int(r.bottom + origin.y)};
}

}  // namespace

extern "C" {

// Ordinary windows and the screen get a new DC on each call, which lives until ReleaseDC or
// DeleteDC. A window whose class has its own DC gets the same handle again, with its viewport
// origin kept.
HDC WINAPI GetDC(HWND window) {
    if (window == nullptr) return NewWindowDc(nullptr, false);
    Window* w = LiveOrError(window);
    if (w == nullptr) return nullptr;
    bool own = w->windowClass && (w->windowClass->style & (CS_OWNDC | CS_CLASSDC));
    if (!own) return NewWindowDc(window, false);
    HDC& dc = G().ownDcs[window];
    // Covers both the first call, when the map has just added an empty handle, and a handle whose
    // DC is gone. Writing through the reference saves the new handle for later calls.
    if (Dc(dc) == nullptr) dc = NewWindowDc(window, true);
    return dc;
}

int WINAPI ReleaseDC(HWND, HDC handle) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr || dc->kind == DcKind::Memory) return 0;
    // An own DC stays in place and the call still reports success; ForgetWindowDrawing removes it
    // with the window's drawing. Memory DCs are refused above, as they belong to DeleteDC.
    if (!dc->own) G().dcs.erase(reinterpret_cast<uintptr_t>(handle));
    return 1;
}

HDC WINAPI CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Memory;
    return AddDc(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC handle) {
    DeviceContext* dc = Dc(handle);
    // Deleting an own DC is refused because ownDcs still holds its handle for the next GetDC.
    if (dc == nullptr || dc->own) return FALSE;
    G().dcs.erase(reinterpret_cast<uintptr_t>(handle));
    return TRUE;
}

// The DC is ignored: every handle, even an unknown one, gets the values of the one simulated
// screen.
int WINAPI GetDeviceCaps(HDC, int index) {
    bool eightBits = standin::graphics::ScreenDepth() == 8;
    switch (index) {
    case HORZSIZE: return Millimetres(standin::graphics::kScreenWidth);
    case VERTSIZE: return Millimetres(standin::graphics::kScreenHeight);
    case HORZRES: return standin::graphics::kScreenWidth;
    case VERTRES: return standin::graphics::kScreenHeight;
    case BITSPIXEL: return standin::graphics::ScreenDepth();
    case PLANES: return 1;
    // Windows reports -1 here for devices with more than 8 bits per pixel.
    case NUMCOLORS: return eightBits ? standin::graphics::ReservedColors() : -1;
    case RASTERCAPS:
        // The palette flag is given only at 8 bits, in step with SIZEPALETTE, so programs do not
        // try to manage a palette the screen lacks.
        return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB | (eightBits ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return standin::graphics::kScreenDpi;
    case SIZEPALETTE: return eightBits ? 256 : 0;
    case NUMRESERVED: return standin::graphics::ReservedColors();
    case COLORRES: return eightBits ? 18 : 24;
    default: return 0;
    }
}

BOOL WINAPI GetViewportOrgEx(HDC handle, LPPOINT origin) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr || origin == nullptr) return FALSE;
    *origin = dc->viewportOrigin;
    return TRUE;
}

BOOL WINAPI SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr) return FALSE;
    // The old origin has to be saved before the next line overwrites it. A null previous means the
    // caller does not want it.
    if (previous) *previous = dc->viewportOrigin;
    dc->viewportOrigin = {x, y};
    return TRUE;
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    POINT origin{};
    gfx::Canvas* canvas = Prepare(handle, origin);
    std::optional<gfx::Rgb> color = BrushColor(brush);
    // A brush may exist and yet have no colour. Such a brush paints nothing but still counts as
    // success, while a handle that is no brush returns 0.
    bool known = color || Object(reinterpret_cast<HGDIOBJ>(brush), GdiKind::Brush) != nullptr;
    if (canvas == nullptr || rect == nullptr || !known) return 0;
    if (color) canvas->FillRect(DeviceRect(*rect, origin), gfx::Paint(*color));
    return 1;
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    POINT origin{};
    gfx::Canvas* canvas = Prepare(handle, origin);
    std::optional<gfx::Rgb> color = BrushColor(brush);
    // Unlike FillRect, a brush without a colour is a failure here.
    if (canvas == nullptr || rect == nullptr || !color) return 0;
    canvas->FrameRect(DeviceRect(*rect, origin), {1, 1}, gfx::Paint(*color));
    return 1;
}

}  // extern "C"
