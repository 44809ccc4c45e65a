// Logical palettes, their realisation into an 8-bit display's system
// palette, and nearest-index colour matching.
#include "gdi_state.h"

#include <standin/gfx.h>

#include <algorithm>

namespace standin::win32 {

namespace {

// The entries of a 256-entry logical palette that sit where the display's
// fixed colours sit and hold those colours: copies of the fixed colours,
// which a colour of the palette's own is never matched to.
gfx::Palette MatchingPalette(const GdiObject& p) {
    gfx::Palette m;
    for (const PALETTEENTRY& e : p.entries) m.colors.push_back({e.peRed, e.peGreen, e.peBlue});
    int reserved = standin::graphics::ReservedColors();
    if (reserved > 0 && m.colors.size() == 256) {
        const gfx::Palette& system = standin::graphics::SystemPalette();
        m.reserved.assign(256, false);
        for (size_t i = 0; i < 256; ++i) {
            bool fixedPlace = i < size_t(reserved / 2) || i >= size_t(256 - reserved / 2);
            m.reserved[i] = fixedPlace && m.colors[i] == system.colors[i];
        }
    }
    return m;
}

}  // namespace

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiKind::Palette;
    o->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return reinterpret_cast<HPALETTE>(AddObject(std::move(o)));
}

HPALETTE WINAPI SelectPalette(HDC handle, HPALETTE palette, BOOL forceBackground) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr || Object(reinterpret_cast<HGDIOBJ>(palette), GdiKind::Palette) == nullptr) return nullptr;
    HGDIOBJ previous = dc->palette;
    dc->palette = reinterpret_cast<HGDIOBJ>(palette);
    dc->paletteBackground = forceBackground != FALSE;
    return reinterpret_cast<HPALETTE>(previous);
}

UINT WINAPI RealizePalette(HDC handle) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr) return GDI_ERROR;
    GdiObject* palette = Object(dc->palette, GdiKind::Palette);
    // Only an 8-bit display has a system palette, and only a foreground
    // palette of a window or the screen takes its free entries.
    if (palette == nullptr || palette->stock || standin::graphics::ScreenDepth() != 8 ||
        dc->paletteBackground || (dc->kind != DcKind::Window && dc->kind != DcKind::Screen))
        return 0;
    gfx::Palette& system = standin::graphics::SystemPalette();
    size_t free = size_t(standin::graphics::ReservedColors() / 2);
    size_t lastFree = 256 - free;
    UINT placed = 0;
    for (const PALETTEENTRY& e : palette->entries) {
        gfx::Rgb c{e.peRed, e.peGreen, e.peBlue};
        // A fixed colour, or one placed already, takes no entry.
        bool present = false;
        for (size_t i = 0; i < 256 && !present; ++i)
            present = system.colors[i] == c && (system.IsReserved(i) || i < free + placed);
        if (present || free + placed >= lastFree) continue;
        system.colors[free + placed] = c;
        ++placed;
    }
    RefreshSystemPalettes();
    return placed;
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    GdiObject* p = Object(reinterpret_cast<HGDIOBJ>(palette), GdiKind::Palette);
    if (p == nullptr) return 0;
    if (entries == nullptr) return UINT(p->entries.size());
    if (start >= p->entries.size()) return 0;
    UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

UINT WINAPI GetSystemPaletteEntries(HDC, UINT start, UINT count, LPPALETTEENTRY entries) {
    // A display without a palette has no system palette entries.
    if (standin::graphics::ScreenDepth() != 8) return 0;
    const gfx::Palette& system = standin::graphics::SystemPalette();
    if (entries == nullptr) return UINT(system.size());
    if (start >= system.size()) return 0;
    UINT n = std::min<UINT>(count, UINT(system.size()) - start);
    for (UINT i = 0; i < n; ++i) {
        gfx::Rgb c = system.colors[start + i];
        entries[i] = {c.r, c.g, c.b, 0};
    }
    return n;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    GdiObject* p = Object(reinterpret_cast<HGDIOBJ>(palette), GdiKind::Palette);
    if (p == nullptr || p->entries.empty()) return CLR_INVALID;
    return UINT(MatchingPalette(*p).Nearest(ToRgb(color)));
}

}  // extern "C"
