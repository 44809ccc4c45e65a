// GDI's drawing objects (pens, brushes, fonts, palettes, bitmaps, regions)
// and its device contexts, by handle.
#include "gdi_state.h"
#include "user32_state.h"

#include <gfx/font.h>
#include <standin/gfx.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace standin::win32 {

namespace {

// Keeps drawing objects and device contexts in two tables, each under number handles that lookups
// check at every use. A device context stores the handles of its selected objects, not pointers,
// so an object deleted meanwhile is simply not found. AddDc fills in the stock defaults and has
// RefreshTarget choose the surface to draw into; DrawingTargetOf refreshes again before it hands
// the canvas out. The tables, the handle counters and the cache of stock objects sit in the one
// Gdi that G() returns, and ResetGdi replaces it whole.
constexpr int kSystemFontSize = 16;  // the system fonts' cell height
constexpr int kSystemColors = 25;

// The classic system colours, COLOR_SCROLLBAR (0) to COLOR_INFOBK (24).
constexpr gfx::Rgb kSystemColors_[kSystemColors] = {
    {192, 192, 192}, {0, 128, 128}, {0, 0, 128}, {128, 128, 128}, {192, 192, 192},
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
    {192, 192, 192}, {192, 192, 192}, {128, 128, 128}, {0, 0, 128}, {255, 255, 255},
    {192, 192, 192}, {128, 128, 128}, {128, 128, 128}, {0, 0, 0}, {192, 192, 192},
    {255, 255, 255}, {0, 0, 0}, {192, 192, 192}, {0, 0, 0}, {255, 255, 225},
};

// The colour stays empty until a caller sets it, and an empty colour is what marks a null pen or
// brush.
std::unique_ptr<GdiObject> Make(GdiKind kind) {
    auto o = std::make_unique<GdiObject>();
    o->kind = kind;
    return o;
}

// Adds a new object at each call; GetStockObject's cache is what keeps it to one per index. An
// unknown index adds nothing and gives null.
HGDIOBJ MakeStock(int index) {
    std::unique_ptr<GdiObject> o;
    auto brush = [&](std::optional<gfx::Rgb> c) {
        o = Make(GdiKind::Brush);
        o->color = c;
    };
    auto pen = [&](std::optional<gfx::Rgb> c) {
        o = Make(GdiKind::Pen);
        o->color = c;
    };
    auto font = [&](const char* face, LONG weight) {
        o = Make(GdiKind::Font);
        o->font.lfHeight = kSystemFontSize;
        o->font.lfWeight = weight;
        // Copies at most LF_FACESIZE - 1 characters; the last byte stays zero from the object's
        // initialisation, so the name is terminated.
        std::strncpy(o->font.lfFaceName, face, LF_FACESIZE - 1);
    };
    switch (index) {
    case WHITE_BRUSH: brush(gfx::Rgb{255, 255, 255}); break;
    case LTGRAY_BRUSH: brush(gfx::Rgb{192, 192, 192}); break;
    case GRAY_BRUSH: brush(gfx::Rgb{128, 128, 128}); break;
    case DKGRAY_BRUSH: brush(gfx::Rgb{64, 64, 64}); break;
    case BLACK_BRUSH: brush(gfx::Rgb{0, 0, 0}); break;
    case NULL_BRUSH: brush(std::nullopt); break;
    case WHITE_PEN: pen(gfx::Rgb{255, 255, 255}); break;
    case BLACK_PEN: pen(gfx::Rgb{0, 0, 0}); break;
    case NULL_PEN: pen(std::nullopt); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: font("Fixedsys", FW_NORMAL); break;
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
    case SYSTEM_FONT: font("System", FW_BOLD); break;
    case DEFAULT_PALETTE: {
        o = Make(GdiKind::Palette);
        // The colours are copied now, so later changes to the system palette do not reach this
        // object. With no reserved entries the palette stays empty, and GetNearestPaletteIndex
        // answers CLR_INVALID for it.
        const gfx::Palette& system = standin::graphics::SystemPalette();
        // The twenty fixed colours.
        for (size_t i = 0; i < system.size(); ++i)
            if (system.IsReserved(i)) o->entries.push_back({system.colors[i].r, system.colors[i].g, system.colors[i].b, 0});
        break;
    }
    default: return nullptr;
    }
    // DeleteObject keeps objects with this mark, and RealizePalette places no colours for a
    // palette that has it.
    o->stock = true;
    return AddObject(std::move(o));
}

}  // namespace

Gdi& G() {
    static Gdi gdi;
    return gdi;
}

// The counters restart too, so the first new object is 0x00A10000 again. Handles and pointers from
// before the reset must not be used after it.
void ResetGdi() { G() = Gdi{}; }

// A handle of another kind is treated like an unknown one: a pen asked for as a brush gives null.
// The table keeps ownership, so the pointer holds only until the object is deleted or the state
// reset.
GdiObject* Object(HGDIOBJ handle, GdiKind kind) {
    auto& objects = G().objects;
    auto it = objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects.end() || it->second->kind != kind) return nullptr;
    return it->second.get();
}

// The counter only moves forward (0x00A10000, then 0x00A10004), so a deleted object's handle does
// not come to name a new object before a reset.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
    Gdi& g = G();
    uintptr_t handle = g.nextObject;
    g.nextObject += 4;
    g.objects[handle] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(handle);
}

DeviceContext* Dc(HDC dc) {
    auto& dcs = G().dcs;
    auto it = dcs.find(reinterpret_cast<uintptr_t>(dc));
    if (it == dcs.end()) return nullptr;
    DeviceContext* d = it->second.get();
    // A window's DC dies with its window.
    if (d->kind == DcKind::Window && Live(d->window) == nullptr) return nullptr;
    return d;
}

// The caller sets the kind, and the window or canvas that goes with it, beforehand, because
// RefreshTarget reads them here. Pen, brush, font and palette are overwritten with the defaults,
// whose stock handles DeleteObject cannot remove.
HDC AddDc(std::unique_ptr<DeviceContext> dc) {
    Gdi& g = G();
    uintptr_t handle = g.nextDc;
    g.nextDc += 4;
    dc->pen = GetStockObject(BLACK_PEN);
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->font = GetStockObject(SYSTEM_FONT);
    dc->palette = GetStockObject(DEFAULT_PALETTE);
    RefreshTarget(*dc);
    g.dcs[handle] = std::move(dc);
    return reinterpret_cast<HDC>(handle);
}

void RefreshTarget(DeviceContext& dc) {
    std::shared_ptr<gfx::Surface> surface;
    switch (dc.kind) {
    case DcKind::Window: surface = WindowSurface(dc.window); break;
    case DcKind::Screen: surface = ScreenSurface(); break;
    case DcKind::Memory:
        // A bitmap deleted while selected leaves its pixels with the DC.
        if (GdiObject* b = Object(dc.bitmap, GdiKind::Bitmap)) surface = b->surface;
        else surface = dc.surface;
        break;
    // A canvas DC draws into the canvas it was given and has no surface to follow.
    case DcKind::Canvas: return;
    }
    // A memory DC without a bitmap gets this once: the next call finds it in dc.surface and keeps
    // it.
    if (surface == nullptr) surface = std::make_shared<gfx::Surface>(1, 1, 1);  // a new memory DC's 1 x 1 bitmap
    // An unchanged surface keeps its canvas, so repeated refreshes do not replace the object that
    // earlier callers point to. The DC shares ownership of the surface, which keeps the pixels
    // alive under the canvas.
    if (surface != dc.surface || dc.canvas == nullptr) {
        dc.surface = surface;
        dc.canvas = std::make_shared<gfx::SurfaceCanvas>(*surface);
    }
}

// An index outside 0 to 24 gives black.
gfx::Rgb SystemColor(int index) {
    return index >= 0 && index < kSystemColors ? kSystemColors_[index] : gfx::Rgb{0, 0, 0};
}

gfx::Rgb ToRgb(COLORREF color) { return {GetRValue(color), GetGValue(color), GetBValue(color)}; }

// The small values are tested first and cannot clash with objects, whose handles start at
// 0x00A10000. Handle 6 becomes index 5, which is white {255, 255, 255}.
std::optional<gfx::Rgb> BrushColor(HBRUSH brush) {
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= kSystemColors) return SystemColor(int(value) - 1);
    if (GdiObject* o = Object(reinterpret_cast<HGDIOBJ>(brush), GdiKind::Brush)) return o->color;
    return std::nullopt;
}

// The face is a set of bits: 1 bold, 2 italic, 4 underlined. Height -12 with weight 700 and italic
// gives size 12 and face 3. A missing font, or a height of 0, keeps the size at 16.
gfx::TextStyle StyleOf(const GdiObject* font) {
    gfx::TextStyle style{kSystemFontSize, 0};
    if (font == nullptr) return style;
    // GDI uses the sign to tell character height from cell height; here both give the same size.
    LONG h = font->font.lfHeight < 0 ? -font->font.lfHeight : font->font.lfHeight;
    if (h > 0) style.size = int(h);
    if (font->font.lfWeight >= FW_BOLD) style.face |= 1;
    if (font->font.lfItalic) style.face |= 2;
    if (font->font.lfUnderline) style.face |= 4;
    return style;
}

// Points into the object itself, so a change made through it is seen by every user of the handle,
// and deleting the object ends it.
gfx::Region* RegionOf(HRGN region) {
    GdiObject* o = Object(reinterpret_cast<HGDIOBJ>(region), GdiKind::Region);
    return o ? &o->region : nullptr;
}

// The caller shares ownership, so the pixels stay valid even if the bitmap is deleted afterwards.
std::shared_ptr<gfx::Surface> BitmapSurface(HBITMAP bitmap) {
    GdiObject* o = Object(reinterpret_cast<HGDIOBJ>(bitmap), GdiKind::Bitmap);
    return o ? o->surface : nullptr;
}

// The result is one shared static that the next successful call overwrites; copy it before asking
// for a second palette. Clearing the reserved flags leaves no entry marked as a fixed colour.
const gfx::Palette* PaletteOf(HPALETTE palette) {
    static gfx::Palette converted;
    GdiObject* o = Object(reinterpret_cast<HGDIOBJ>(palette), GdiKind::Palette);
    if (o == nullptr) return nullptr;
    converted.colors.clear();
    converted.reserved.clear();
    for (const PALETTEENTRY& e : o->entries) converted.colors.push_back({e.peRed, e.peGreen, e.peBlue});
    return &converted;
}

// Refreshes first, so that a window's or bitmap's current surface is the one used. The DC still
// owns the canvas, and on failure the target is left untouched.
bool DrawingTargetOf(HDC handle, DrawingTarget* target) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr || target == nullptr) return false;
    RefreshTarget(*dc);
    target->canvas = dc->canvas.get();
    target->surface = dc->kind == DcKind::Canvas ? nullptr : dc->surface;
    target->origin = dc->viewportOrigin;
    target->clip.reset();
    return true;
}

HDC CreateCanvasDC(std::shared_ptr<gfx::Canvas> canvas) {
    if (canvas == nullptr) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    // Must be set before AddDc: as the default Memory kind, the DC would get a 1 x 1 surface and
    // RefreshTarget would replace the given canvas.
    dc->kind = DcKind::Canvas;
    dc->canvas = std::move(canvas);
    return AddDc(std::move(dc));
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// Repeated calls give the same handle. A failed index is not cached, so it is looked up and
// refused again each time.
HGDIOBJ WINAPI GetStockObject(int index) {
    auto& stock = G().stock;
    auto it = stock.find(index);
    if (it != stock.end()) return it->second;
    HGDIOBJ made = MakeStock(index);
    if (made != nullptr) stock[index] = made;
    return made;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto o = Make(GdiKind::Brush);
    o->color = ToRgb(color);
    return reinterpret_cast<HBRUSH>(AddObject(std::move(o)));
}

// PS_NULL leaves the colour empty, as in the stock null pen. Of the other styles nothing is kept,
// and a width of 0 or less becomes 1.
HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    auto o = Make(GdiKind::Pen);
    if (style != PS_NULL) o->color = ToRgb(color);
    o->penWidth = std::max(width, 1);
    return reinterpret_cast<HPEN>(AddObject(std::move(o)));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
    if (font == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = Make(GdiKind::Font);
    o->font = *font;
    return reinterpret_cast<HFONT>(AddObject(std::move(o)));
}

// Corners may come in either order: (10, 20, 4, 8) is stored as (4, 8, 10, 20).
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    auto o = Make(GdiKind::Region);
    o->region.Add({std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return reinterpret_cast<HRGN>(AddObject(std::move(o)));
}

// An empty region still fills in the box and answers NULLREGION; ERROR means that the handle or
// the box was missing.
int WINAPI GetRgnBox(HRGN region, LPRECT box) {
    gfx::Region* r = RegionOf(region);
    if (r == nullptr || box == nullptr) return ERROR;
    gfx::Rect b = r->Bounds();
    *box = {b.left, b.top, b.right, b.bottom};
    return r->Empty() ? NULLREGION : r->Complexity() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The object's own kind decides which slot it goes into. The old handle is returned so that the
// caller can select it back; null means nothing was selected.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = Dc(handle);
    auto it = G().objects.find(reinterpret_cast<uintptr_t>(object));
    if (dc == nullptr || it == G().objects.end()) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (it->second->kind) {
    case GdiKind::Pen: previous = std::exchange(dc->pen, object); break;
    case GdiKind::Brush: previous = std::exchange(dc->brush, object); break;
    case GdiKind::Font: previous = std::exchange(dc->font, object); break;
    case GdiKind::Bitmap:
        // Only a memory DC takes a bitmap.
        if (dc->kind != DcKind::Memory) return nullptr;
        previous = dc->bitmap;
        dc->bitmap = object;
        // Without this the canvas would still draw into the former bitmap's surface until the next
        // refresh.
        RefreshTarget(*dc);
        if (previous == nullptr) previous = object;  // the 1 x 1 bitmap it came with has no handle
        break;
    case GdiKind::Region:
        // A clip region: the layer's DCs do not clip; the answer is its kind.
        return reinterpret_cast<HGDIOBJ>(uintptr_t(it->second->region.Empty() ? NULLREGION : SIMPLEREGION));
    case GdiKind::Palette: return nullptr;  // palettes go through SelectPalette
    }
    return previous;
}

// Deleting a stock object reports success but leaves it in place. For other objects the DCs are
// not searched: they keep the old handle, and their next lookup finds nothing.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
    auto& objects = G().objects;
    auto it = objects.find(reinterpret_cast<uintptr_t>(object));
    if (it == objects.end()) return FALSE;
    if (it->second->stock) return TRUE;
    // A DC that still holds the object falls back to its default; a memory
    // DC keeps the bitmap's pixels until it gets another.
    objects.erase(it);
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr || metrics == nullptr) return FALSE;
    GdiObject* font = Object(dc->font, GdiKind::Font);
    // The selected font may have been deleted. The stock font cannot be, so the pointer is valid
    // from here on.
    if (font == nullptr) font = Object(GetStockObject(SYSTEM_FONT), GdiKind::Font);
    gfx::TextStyle style = StyleOf(font);
    gfx::FontMetrics m = gfx::MetricsFor(style);
    *metrics = {};
    metrics->tmHeight = m.ascent + m.descent;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmExternalLeading = m.leading;
    // Average and maximum width are the same number, since the font metrics give a single advance.
    metrics->tmAveCharWidth = m.advance;
    metrics->tmMaxCharWidth = m.advance;
    // A weight of 0 means "don't care" in a LOGFONT and is reported as FW_NORMAL.
    metrics->tmWeight = font->font.lfWeight ? font->font.lfWeight : FW_NORMAL;
    metrics->tmDigitizedAspectX = standin::graphics::kScreenDpi;
    metrics->tmDigitizedAspectY = standin::graphics::kScreenDpi;
    metrics->tmFirstChar = 32;
    metrics->tmLastChar = 126;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmItalic = font->font.lfItalic;
    metrics->tmUnderlined = font->font.lfUnderline;
    metrics->tmStruckOut = font->font.lfStrikeOut;
    metrics->tmCharSet = font->font.lfCharSet;
    return TRUE;
}

}  // extern "C"
