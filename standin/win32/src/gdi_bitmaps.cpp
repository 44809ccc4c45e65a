// DIB sections and the stretched copies between device contexts and from
// DIB bits.
#include "gdi_state.h"

#include <algorithm>
#include <cstring>

namespace standin::win32 {

namespace {

// The same limit applies to width and to height, which keeps the int stride sum in SurfaceFromBits
// from overflowing: 32767 * 32 + 31 is about a million.
constexpr uint32_t kMaxDibSide = 32767;

// The header reduced to what the callers need: height is positive here, and the sign of biHeight
// survives only as topDown.
struct DibShape {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    size_t colors = 0;
};

// Fills shape only when the header passes every test, so callers must not use the shape after
// false. The palette itself is read later by ColorsOf.
bool ReadShape(const BITMAPINFO* info, DibShape& shape) {
    if (info == nullptr) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB || h.biWidth <= 0 ||
        h.biHeight == 0 || uint32_t(h.biWidth) > kMaxDibSide)
        return false;
    // Negating in 64 bits keeps the most negative biHeight defined: it becomes 2147483648, which
    // the next test refuses.
    uint32_t height = h.biHeight < 0 ? uint32_t(-int64_t(h.biHeight)) : uint32_t(h.biHeight);
    if (height > kMaxDibSide) return false;
    if (h.biBitCount != 1 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) return false;
    shape.width = int(h.biWidth);
    shape.height = int(height);
    shape.topDown = h.biHeight < 0;
    shape.bits = h.biBitCount;
    // A biClrUsed of 0 means a full table: 2 colours for 1 bit, 256 for 8 bits. A larger count
    // such as 300 is cut to 256, and deeper formats get no table.
    shape.colors = h.biBitCount > 8 ? 0 : std::min<size_t>(h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount, 256);
    return true;
}

// Reads shape.colors entries behind the header, so shape must come from a ReadShape of the same
// info. The DC matters only for DIB_PAL_COLORS.
gfx::Palette ColorsOf(const BITMAPINFO* info, const DibShape& shape, UINT usage, HDC dc) {
    gfx::Palette p;
    const RGBQUAD* quads = info->bmiColors;
    for (size_t i = 0; i < shape.colors; ++i) {
        if (usage == DIB_PAL_COLORS) {
            // 16-bit indices into the DC's palette.
            WORD index = reinterpret_cast<const WORD*>(quads)[i];
            DeviceContext* d = Dc(dc);
            GdiObject* palette = d ? Object(d->palette, GdiKind::Palette) : nullptr;
            if (palette && index < palette->entries.size()) {
                const PALETTEENTRY& e = palette->entries[index];
                p.colors.push_back({e.peRed, e.peGreen, e.peBlue});
            } else {
                // An index with no palette or beyond its end still adds a default colour. Skipping
                // it would shift the later entries, and pixel values would pick the wrong colours.
                p.colors.push_back({});
            }
        } else {
            p.colors.push_back({quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue});
        }
    }
    return p;
}

// A copy of DIB bits as a surface (24-bit rows become 32-bit pixels); none
// when a surface of that size cannot be made.
std::shared_ptr<gfx::Surface> SurfaceFromBits(const void* bits, const BITMAPINFO* info, const DibShape& shape,
                                              UINT usage, HDC dc) {
    int depth = shape.bits >= 24 ? 32 : shape.bits;
    auto s = std::make_shared<gfx::Surface>(shape.width, shape.height, depth, ColorsOf(info, shape, usage, dc));
    if (!s->made()) return nullptr;
    // DIB rows are padded to a multiple of 4 bytes. A 24-bit row of 5 pixels has 120 bits, and
    // (120 + 31) / 32 * 4 gives 16 bytes.
    size_t stride = size_t(((shape.width * shape.bits + 31) / 32) * 4);
    const uint8_t* data = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < shape.height; ++y) {
        // The surface is filled from the top, so a bottom-up DIB is read backwards: with height
        // 10, y 0 takes stored row 9.
        const uint8_t* row = data + stride * size_t(shape.topDown ? y : shape.height - 1 - y);
        if (shape.bits == 24) {
            for (int x = 0; x < shape.width; ++x) {
                const uint8_t* p = row + size_t(x) * 3;
                // The bytes of a 24-bit pixel lie as blue, green, red, and are joined into
                // 0x00RRGGBB.
                s->SetPixel(x, y, uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
            }
        } else {
            // The shorter of the two strides bounds the copy, so neither the source row nor the
            // surface row is overrun if their padding differs.
            std::memcpy(s->Row(y), row, std::min(stride, size_t(s->stride())));
        }
    }
    return s;
}

// The destination canvas of a DC with no clip left on it, and its origin.
gfx::Canvas* DestinationOf(HDC handle, POINT& origin) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr) return nullptr;
    // The target is refreshed before the canvas is touched, so the pointer handed out belongs to
    // the refreshed DC.
    RefreshTarget(*dc);
    if (dc->canvas->Clip()) dc->canvas->SetClip(std::nullopt);
    origin = dc->viewportOrigin;
    return dc->canvas.get();
}

}  // namespace

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    DibShape shape;
    // The layer's surfaces hold 1, 8 or 32 bits; file mappings are not built.
    if (!ReadShape(info, shape) || shape.bits == 24 || section != nullptr) {
        if (bits) *bits = nullptr;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiKind::Bitmap;
    // The row order goes to the surface because the caller writes to its memory directly.
    // SurfaceFromBits needs no such flag, as it reorders the rows while copying.
    o->surface = std::make_shared<gfx::Surface>(shape.width, shape.height, shape.bits, ColorsOf(info, shape, usage, dc),
                                                shape.topDown);
    if (!o->surface->made()) {
        if (bits) *bits = nullptr;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Must come before the move below, which empties o. The address points into memory held by the
    // surface, so it is good only while that surface lives.
    if (bits) *bits = o->surface->bits();
    return reinterpret_cast<HBITMAP>(AddObject(std::move(o)));
}

int WINAPI StretchDIBits(HDC dc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc,
                         int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD) {
    DibShape shape;
    POINT origin{};
    // Runs before the arguments are checked, so even a refused call refreshes the DC and drops a
    // leftover clip.
    gfx::Canvas* canvas = DestinationOf(dc, origin);
    if (canvas == nullptr || bits == nullptr || !ReadShape(info, shape) || widthDest <= 0 || heightDest <= 0 ||
        widthSrc <= 0 || heightSrc <= 0)
        return 0;
    auto source = SurfaceFromBits(bits, info, shape, usage, dc);
    if (source == nullptr) return 0;
    // The source rectangle of a bottom-up DIB is counted from its last row.
    int top = shape.topDown ? ySrc : shape.height - ySrc - heightSrc;
    canvas->DrawImage(source, {xSrc, top, xSrc + widthSrc, top + heightSrc},
                      {xDest + origin.x, yDest + origin.y, xDest + origin.x + widthDest, yDest + origin.y + heightDest});
    return heightSrc;
}

BOOL WINAPI StretchBlt(HDC dest, int xDest, int yDest, int widthDest, int heightDest, HDC source, int xSrc, int ySrc,
                       int widthSrc, int heightSrc, DWORD) {
    DeviceContext* from = Dc(source);
    POINT origin{};
    gfx::Canvas* canvas = DestinationOf(dest, origin);
    // A DC of kind Canvas can be drawn to but not read from here. Zero and negative sizes are
    // refused, so no mirrored copy is made.
    if (canvas == nullptr || from == nullptr || from->kind == DcKind::Canvas || widthDest <= 0 || heightDest <= 0 ||
        widthSrc <= 0 || heightSrc <= 0)
        return FALSE;
    // The source needs its own refresh, since DestinationOf handled only the destination. It must
    // precede the read of from->surface, or an outdated surface could be copied.
    RefreshTarget(*from);
    std::shared_ptr<const gfx::Surface> pixels = from->surface;
    DeviceContext* to = Dc(dest);
    // A copy within one surface reads what was there before.
    if (to->surface == from->surface) pixels = std::make_shared<gfx::Surface>(from->surface->Clone());
    // Each side is shifted by its own DC's origin. With xSrc 10, a source origin of 5 and width
    // 20, columns 15 up to but not including 35 are read.
    gfx::Rect part{xSrc + from->viewportOrigin.x, ySrc + from->viewportOrigin.y,
                   xSrc + from->viewportOrigin.x + widthSrc, ySrc + from->viewportOrigin.y + heightSrc};
    canvas->DrawImage(pixels, part,
                      {xDest + origin.x, yDest + origin.y, xDest + origin.x + widthDest, yDest + origin.y + heightDest});
    return TRUE;
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
    // Equal sizes on both sides make the stretch a plain copy. The checks and the handling of
    // overlapping copies come from StretchBlt.
    return StretchBlt(dest, x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

}  // extern "C"
