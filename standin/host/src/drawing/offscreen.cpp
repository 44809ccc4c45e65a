// Offscreen images: a bottom-up DIB section in a memory DC whose logical
// coordinates are those of the rectangle the image was made for.
#include "ports.h"

#include <standin/gfx.h>
#include <standin/win32_gdi.h>

#include <cstring>
#include <vector>

namespace standin::drawing {

namespace {

constexpr int kMaxRowBytes = 32767;  // GetColorData's row count is 16-bit

}  // namespace

}  // namespace standin::drawing

using namespace standin::drawing;

extern "C" {

int32_t NewInitOSPortWin(OffscreenPortRecord* record, const HostRect* rect, HWND, int32_t, int32_t depth,
                         HPALETTE palette) {
    if (record == nullptr || rect == nullptr) return paramErr;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || (depth != 1 && depth != 8 && depth != 32) ||
        ((width * depth + 31) / 32) * 4 > kMaxRowBytes)
        return paramErr;
    // The image's colours: the palette's entries, else the display's palette.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = width;
    bmi->bmiHeader.biHeight = height;  // bottom-up, as the host's images are
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = WORD(depth);
    bmi->bmiHeader.biCompression = BI_RGB;
    if (depth <= 8) {
        size_t colors = size_t(1) << depth;
        std::vector<PALETTEENTRY> entries(colors, PALETTEENTRY{0, 0, 0, 0});
        // A one-bit image is black and white, as the host's one-bit ports
        // are, whatever palette the plot has: the first two entries of a
        // colour table would make it any two colours.
        UINT have = palette && depth > 1 ? GetPaletteEntries(palette, 0, UINT(colors), entries.data()) : 0;
        if (have == 0) {
            const gfx::Palette& system = depth == 1 ? gfx::MonochromePalette() : standin::graphics::SystemPalette();
            for (size_t i = 0; i < colors && i < system.size(); ++i)
                entries[i] = {system.colors[i].r, system.colors[i].g, system.colors[i].b, 0};
        }
        bmi->bmiHeader.biClrUsed = DWORD(colors);
        auto* quads = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
        for (size_t i = 0; i < colors; ++i) quads[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (image == nullptr) {
        DeleteDC(dc);
        return memFullErr;
    }
    SelectObject(dc, image);
    if (palette) SelectPalette(dc, palette, TRUE);
    SetViewportOrgEx(dc, -rect->left, -rect->top, nullptr);
    GrafPtr port = NewPort(PortKind::Offscreen, nullptr, dc, *rect);
    PortData* p = Find(port);
    p->image = standin::win32::BitmapSurface(image);
    // A new image is white, as a new port's background.
    {
        gfx::Surface& s = *p->image;
        s.Fill(s.ValueFor({255, 255, 255}));
    }
    GrafPtr current = nullptr;
    GetPort(&current);
    record->image = image;
    record->port = port;
    record->returnPort = current;
    record->bounds = *rect;
    record->depth = depth;
    return noErr;
}

void StampOSPImage(OffscreenPortRecord* record) {
    if (record == nullptr) return;
    PortData* source = Find(record->port);
    PortData* p = Current();
    Target t;
    if (source == nullptr || source->image == nullptr || p == nullptr || p == source || !TargetOf(*p, t)) return;
    const HostRect& b = record->bounds;
    t.canvas->DrawImage(source->image, source->image->Bounds(), t.Device(b));
}

void DisposOSPort(OffscreenPortRecord* record) {
    if (record == nullptr) return;
    if (PortData* p = Find(record->port); p != nullptr && p->kind == PortKind::Offscreen) {
        DeleteDC(p->port.dc);
        ForgetPort(record->port);
    }
    record->port = nullptr;
    if (record->returnPort != nullptr) SetPort(record->returnPort);
}

void DisposOSImage(HBITMAP image) {
    if (image != nullptr) DeleteObject(image);
}

void GetColorData(Ptr* topRow, int16_t* rowBytes) {
    PortData* p = Current();
    gfx::Surface* s = p != nullptr && p->kind == PortKind::Offscreen ? p->image.get() : nullptr;
    if (topRow) *topRow = s ? reinterpret_cast<Ptr>(s->Row(0)) : nullptr;
    if (rowBytes) *rowBytes = s ? int16_t(s->topDown() ? s->stride() : -s->stride()) : 0;
}

}  // extern "C"
