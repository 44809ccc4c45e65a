// Icons: DrawIcon paints a module's icon resource (the 32 x 32 image of its
// group when there is one) through its AND mask; the system's icons are
// tokens and draw as a framed square.
#include "gdi_state.h"
#include "res_image.h"
#include "state.h"

#include <orvik/byte_reader.h>

namespace standin::win32 {

namespace {

// Serves both as the image width preferred in a group and as the side of the square drawn for
// system icons.
constexpr int kIconSize = 32;
// Only the upper 16 bits of a handle are compared with this, so the lower 16 are free to tell the
// system icons apart.
constexpr uint32_t kSystemIconTag = 0x00C20000;

// The module whose resources hold this entry.
const Module* OwnerOf(const ResEntry* entry) {
    for (const auto& m : TheState().modules)
        for (const ResEntry& e : m->resources)
            if (&e == entry) return m.get();
    return nullptr;
}

// The icon image (an RT_ICON entry) of a group: the 32-pixel one, else the first.
const ResEntry* IconImage(const Module& module, const ResEntry& group) {
    orvik::ByteReader in(group.data);
    uint16_t reserved = 0, type = 0, count = 0;
    if (!in.U16(reserved) || !in.U16(type) || !in.U16(count) || type != 1) return nullptr;
    int chosen = -1;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t width = 0, height = 0, colors = 0, skip = 0;
        uint16_t planes = 0, bits = 0, id = 0;
        uint32_t bytes = 0;
        // Each group entry takes 14 bytes, and all fields are read in order even if unused, to
        // reach the id at the end. A group cut short yields no image.
        if (!in.U8(width) || !in.U8(height) || !in.U8(colors) || !in.U8(skip) || !in.U16(planes) ||
            !in.U16(bits) || !in.U32(bytes) || !in.U16(id))
            return nullptr;
        // For widths 16, 32 and 48 with ids 1, 2 and 3, the choice goes from 1 to 2 and stays
        // there. With several 32-pixel images the last one wins.
        if (chosen < 0 || width == kIconSize) chosen = id;
    }
    for (const ResEntry& e : module.resources)
        if (e.type == ResId{true, 3, {}} && e.name == ResId{true, uint16_t(chosen), {}}) return &e;
    return nullptr;
}

// Takes device coordinates with the viewport origin already added. Returns false before anything
// is drawn if the header is unsupported or the data too short.
bool DrawIconImage(gfx::Canvas& canvas, const ResEntry& icon, int x, int y) {
    orvik::ByteReader in(icon.data);
    uint32_t size = 0, compression = 0, skip32 = 0, colorsUsed = 0;
    int32_t width = 0, doubleHeight = 0;
    uint16_t planes = 0, bits = 0;
    if (!in.U32(size) || !in.I32(width) || !in.I32(doubleHeight) || !in.U16(planes) ||
        !in.U16(bits) || !in.U32(compression) || !in.U32(skip32) || !in.U32(skip32) ||
        !in.U32(skip32) || !in.U32(colorsUsed) || size < 40 || compression != 0 || width <= 0 ||
        width > 256 || doubleHeight <= 0 || doubleHeight > 512 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel icon
    // states 64.
    int height = doubleHeight / 2;
    size_t colors = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
    size_t colorTable = size_t(size) + colors * 4;
    // For 32 x 32 at 4 bits with a 40-byte header, the 16 colours end at 104, colour rows take 16
    // bytes each and end at 616, and mask rows take 4 bytes each and end at 744.
    size_t xorStride = size_t(((width * bits + 31) / 32) * 4), andStride = size_t(((width + 31) / 32) * 4);
    size_t xorStart = colorTable, andStart = xorStart + xorStride * size_t(height);
    // Must stay ahead of the loop, which reads the rows and the colour table through raw pointers
    // without further checks.
    if (andStart + andStride * size_t(height) > icon.data.size() || colors > 256) return false;
    const uint8_t* d = icon.data.data();
    auto image = std::make_shared<gfx::Surface>(width, height, 32);
    gfx::Region shown;
    for (int row = 0; row < height; ++row) {
        // Icon rows are bottom-up.
        const uint8_t* xorRow = d + xorStart + xorStride * size_t(height - 1 - row);
        const uint8_t* andRow = d + andStart + andStride * size_t(height - 1 - row);
        int runStart = -1;  // first column of the opaque run being read
        // Goes one column past the edge: that extra step counts as not opaque and so closes a run
        // reaching the right border.
        for (int col = 0; col <= width; ++col) {
            // A clear mask bit means the icon's pixel shows. The leftmost pixel is the highest
            // bit, so column 10 is byte 1 shifted right by 5.
            bool opaque = col < width && !((andRow[col / 8] >> (7 - col % 8)) & 1);
            if (!opaque) {
                // One rectangle per run keeps the mask region small.
                if (runStart >= 0) shown.Add({x + runStart, y + row, x + col, y + row + 1});
                runStart = -1;
                continue;
            }
            if (runStart < 0) runStart = col;
            uint32_t value = 0;
            if (bits >= 24) {
                // The step is 3 or 4 bytes. The fourth byte of a 32-bit pixel is not read, as the
                // mask alone decides what shows.
                const uint8_t* p = xorRow + size_t(col) * (bits / 8);
                value = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                // At 4 bits, column 3 starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, so the
                // low half is taken.
                uint32_t index = (xorRow[size_t(col) * bits / 8] >> (8 - bits - (col * bits) % 8)) & ((1u << bits) - 1);
                const uint8_t* q = d + size + index * 4;
                // The table may be shorter than the depth allows; an index beyond it gives black
                // instead of reading past the table.
                value = index < colors ? uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0] : 0;
            }
            image->SetPixel(col, row, value);
        }
    }
    // The mask is applied as a temporary clip, narrowed to any clip already set. The earlier clip
    // is put back after drawing, or later calls on this canvas would be cut to the icon's outline.
    std::optional<gfx::Region> outer = canvas.Clip();
    if (outer) shown.IntersectWith(*outer);
    canvas.SetClip(shown);
    canvas.DrawImage(image, image->Bounds(), {x, y, x + width, y + height});
    canvas.SetClip(outer);
    return true;
}

}  // namespace

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

BOOL WINAPI DrawIcon(HDC handle, int x, int y, HICON icon) {
    DeviceContext* dc = Dc(handle);
    if (dc == nullptr || icon == nullptr) return FALSE;
    RefreshTarget(*dc);
    gfx::Canvas& canvas = *dc->canvas;
    if (canvas.Clip()) canvas.SetClip(std::nullopt);
    int left = x + dc->viewportOrigin.x, top = y + dc->viewportOrigin.y;
    // Has to come before the handle is treated as a pointer, because a system icon is only a
    // number and no resource stands behind it.
    if ((reinterpret_cast<uintptr_t>(icon) & 0xFFFF0000u) == kSystemIconTag) {
        canvas.FillRect({left, top, left + kIconSize, top + kIconSize}, gfx::Paint({255, 255, 255}));
        canvas.FrameRect({left, top, left + kIconSize, top + kIconSize}, {1, 1}, gfx::Paint({0, 0, 0}));
        return TRUE;
    }
    auto* group = reinterpret_cast<const ResEntry*>(icon);
    const Module* module = OwnerOf(group);
    // The group is read only once OwnerOf has found it in a loaded module. Any other handle leaves
    // image null and ends in FALSE.
    const ResEntry* image = module ? IconImage(*module, *group) : nullptr;
    return image != nullptr && DrawIconImage(canvas, *image, left, top) ? TRUE : FALSE;
}

// Icons loaded from resources belong to their module; there is nothing to free.
BOOL WINAPI DestroyIcon(HICON icon) { return icon != nullptr ? TRUE : FALSE; }

}  // extern "C"
