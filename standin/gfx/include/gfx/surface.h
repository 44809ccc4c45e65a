// Raster surfaces: 1-, 8- and 32-bit pixels in rows of 4-byte multiples,
// bottom-up unless made top-down, with a palette for the indexed depths.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

// A pixel's raw value on a row of a surface of that depth, and its setting:
// bits from the left at 1 bit, a byte at 8, B, G, R and an unused byte at 32
// (as a DIB lays them). A 32-bit pixel is read and written as one block of
// four bytes, which the address sanitizer checks once.
inline uint32_t RowPixel(const uint8_t* row, int depth, int x) {
    switch (depth) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 8: return row[x];
    default: {
        uint8_t p[4];
        std::memcpy(p, row + size_t(x) * 4, 4);
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    }
}

inline void SetRowPixel(uint8_t* row, int depth, int x, uint32_t value) {
    switch (depth) {
    case 1: {
        uint8_t mask = uint8_t(0x80 >> (x & 7));
        if (value & 1) row[x >> 3] |= mask;
        else row[x >> 3] &= uint8_t(~mask);
        break;
    }
    case 8: row[x] = uint8_t(value); break;
    default: {
        const uint8_t p[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), 0};
        std::memcpy(row + size_t(x) * 4, p, 4);
        break;
    }
    }
}

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A rectangle of pixels: columns [left, right) and rows [top, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Intersect(const Rect& o) const;
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The colours of an indexed surface. Entries marked reserved are copies of
// the display's fixed colours: when two entries match a colour equally well,
// the one that is not reserved is chosen, so that a colour of the palette's
// own is never answered with a fixed colour that happens to equal it.
struct Palette {
    std::vector<Rgb> colors;
    std::vector<bool> reserved;  // empty, or one flag per colour

    size_t size() const { return colors.size(); }
    bool IsReserved(size_t i) const { return i < reserved.size() && reserved[i]; }
    // The index of the nearest colour (squared distance in RGB), ties to an
    // entry that is not reserved, then to the lowest index; 0 when empty.
    int Nearest(Rgb color) const;
};

// Gives a surface's pixel memory back when the surface goes: blocks of the
// sizes windows and images have are kept for the next surface of the same
// size (see surface.cpp).
struct PixelMemoryRelease {
    size_t bytes = 0;
    void operator()(uint8_t* block) const;
};
using PixelMemory = std::unique_ptr<uint8_t[], PixelMemoryRelease>;

class Surface {
public:
    // The most pixel memory one surface may hold. A 32-bit process has no
    // room for much more; a window or image that would need more is refused,
    // as the platform refuses a bitmap it cannot make, rather than tried and
    // left to fail somewhere in the middle of the address space.
    static constexpr uint64_t kMaxBytes = uint64_t(1) << 28;

    // depth 1, 8 or 32; a negative or zero size makes an empty surface. A
    // surface whose pixels would take more than kMaxBytes, or whose memory
    // cannot be had, is not made: it is empty and made() tells.
    Surface(int width, int height, int depth, Palette palette = {}, bool topDown = false);

    // Whether a surface of that size and depth stays within kMaxBytes, so
    // that a caller can refuse what could never be made before it begins.
    static bool Fits(int width, int height, int depth);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    bool topDown() const { return topDown_; }
    // False when the pixels asked for could not be made (see above).
    bool made() const { return made_; }
    // Bytes from one row to the next in memory (a multiple of 4).
    int stride() const { return stride_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // The pixel memory, as laid out in memory (the last row first unless
    // top-down). It never moves while the surface lives.
    uint8_t* bits() { return bits_.get(); }
    const uint8_t* bits() const { return bits_.get(); }
    size_t byteSize() const { return size_t(stride_) * size_t(height_); }
    // The start of row y, counted from the top.
    uint8_t* Row(int y);
    const uint8_t* Row(int y) const;

    // Raw pixel values: a palette index, or 0x00RRGGBB at 32 bits.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t value);
    // Every pixel set to one raw value, as SetPixel would set each.
    void Fill(uint32_t value);
    Rgb ColorAt(int x, int y) const;
    Rgb ColorOf(uint32_t value) const;
    // The value that shows a colour best: the nearest palette index, or the
    // colour itself at 32 bits.
    uint32_t ValueFor(Rgb color) const;
    // The value with every bit of the depth inverted.
    uint32_t Inverse(uint32_t value) const;

    Palette& palette() { return palette_; }
    const Palette& palette() const { return palette_; }

    // A number for the drawing record and a name for people.
    uint32_t id() const { return id_; }
    std::string name;

    // A surface of its own with the same size, depth, palette and pixels
    // (and a new id).
    Surface Clone() const;

    // Resizes, keeping the pixels that remain at their place counted from the
    // top-left corner; new pixels are `fill`. The memory moves. A size that
    // cannot be made leaves the surface empty and not made.
    void Resize(int width, int height, uint32_t fill);

private:
    int width_ = 0;
    int height_ = 0;
    int depth_ = 8;
    bool topDown_ = false;
    bool made_ = true;
    int stride_ = 0;
    PixelMemory bits_;
    Palette palette_;
    uint32_t id_ = 0;
};

// The 256-level grey palette and the two-colour black-and-white one.
Palette GreyPalette();
Palette MonochromePalette();

}  // namespace gfx
