#include <gfx/surface.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVIK_HIDE_PIXELS(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORVIK_SHOW_PIXELS(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORVIK_HIDE_PIXELS(p, n) ((void)(p), (void)(n))
#define ORVIK_SHOW_PIXELS(p, n) ((void)(p), (void)(n))
#endif

namespace gfx {

namespace {

std::atomic<uint32_t> nextSurfaceId{1};

// Sizes in 64 bits: a row of 32767 pixels at 32 bits times 32767 rows is
// more than a 32-bit size_t holds.
uint64_t StrideFor(int width, int depth) { return (uint64_t(width) * uint64_t(depth) + 31) / 32 * 4; }

// Pixel memory given back, kept for the next surface of the same size.
// Windows, their panels and offscreen images come and go at a few sizes,
// each block large enough that the allocator maps it afresh from the system
// and unmaps it when it goes. That costs a system call and a sweep of the
// whole block each way, and where a 32-bit process's mappings are placed
// by a cursor that does not come back to freed space (a user-mode
// emulator), a new mapping per window walks through the address space
// until none is left. A kept block is hidden from the sanitizer until it
// is handed out again, so that pixels read through a stale pointer are
// still caught.
class KeptBlocks {
public:
    // Blocks smaller than this are the allocator's everyday work; larger
    // ones than the most kept are rare and would crowd out the rest.
    static constexpr size_t kSmallest = 64 * 1024;
    static constexpr size_t kMostKept = 64u * 1024 * 1024;

    uint8_t* Take(size_t bytes) {
        if (bytes < kSmallest) return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        // The most recently given back first: its pages are still in use.
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            if (it->bytes != bytes) continue;
            uint8_t* block = it->block;
            blocks_.erase(std::next(it).base());
            kept_ -= bytes;
            ORVIK_SHOW_PIXELS(block, bytes);
            return block;
        }
        return nullptr;
    }

    void GiveBack(uint8_t* block, size_t bytes) {
        if (bytes < kSmallest || bytes > kMostKept) {
            delete[] block;
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ORVIK_HIDE_PIXELS(block, bytes);
        blocks_.push_back({block, bytes});
        kept_ += bytes;
        // The oldest go first.
        while (kept_ > kMostKept) {
            ORVIK_SHOW_PIXELS(blocks_.front().block, blocks_.front().bytes);
            delete[] blocks_.front().block;
            kept_ -= blocks_.front().bytes;
            blocks_.pop_front();
        }
    }

private:
    struct Block {
        uint8_t* block;
        size_t bytes;
    };
    std::mutex mutex_;
    std::deque<Block> blocks_;
    size_t kept_ = 0;
};

// Never destroyed: surfaces that outlive the program's statics still give
// their pixels back.
KeptBlocks& TheKeptBlocks() {
    static KeptBlocks* blocks = new KeptBlocks;
    return *blocks;
}

// A block of zeros of that many bytes (at least one), or none.
PixelMemory ZeroedBytes(uint64_t bytes) {
    const size_t size = size_t(std::max<uint64_t>(bytes, 1));
    if (uint8_t* kept = TheKeptBlocks().Take(size)) {
        std::memset(kept, 0, size);
        return PixelMemory(kept, PixelMemoryRelease{size});
    }
    return PixelMemory(new (std::nothrow) uint8_t[size](), PixelMemoryRelease{size});
}

}  // namespace

void PixelMemoryRelease::operator()(uint8_t* block) const {
    if (block != nullptr) TheKeptBlocks().GiveBack(block, bytes);
}

Rect Rect::Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.Empty()) return {};
    return r;
}

int Palette::Nearest(Rgb color) const {
    int best = 0;
    long bestDistance = -1;
    bool bestReserved = true;
    const Rgb* entry = colors.data();
    for (size_t i = 0; i < colors.size(); ++i) {
        long dr = long(entry[i].r) - color.r;
        long dg = long(entry[i].g) - color.g;
        long db = long(entry[i].b) - color.b;
        long d = dr * dr + dg * dg + db * db;
        // Farther than the best so far: neither nearer nor a tie.
        if (bestDistance >= 0 && d > bestDistance) continue;
        bool reservedEntry = IsReserved(i);
        if (bestDistance < 0 || d < bestDistance || (bestReserved && !reservedEntry)) {
            best = int(i);
            bestDistance = d;
            bestReserved = reservedEntry;
            // The colour itself, not reserved: no later entry is nearer, and
            // a tie keeps the lower index.
            if (d == 0 && !reservedEntry) break;
        }
    }
    return best;
}

Palette GreyPalette() {
    Palette p;
    for (int i = 0; i < 256; ++i) p.colors.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    return p;
}

Palette MonochromePalette() { return Palette{{{0, 0, 0}, {255, 255, 255}}, {}}; }

bool Surface::Fits(int width, int height, int depth) {
    const uint64_t stride = StrideFor(std::max(width, 0), depth == 1 || depth == 32 ? depth : 8);
    return stride <= kMaxBytes && stride * uint64_t(std::max(height, 0)) <= kMaxBytes;
}

Surface::Surface(int width, int height, int depth, Palette palette, bool topDown)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      depth_(depth == 1 || depth == 32 ? depth : 8),
      topDown_(topDown),
      palette_(std::move(palette)),
      id_(nextSurfaceId++) {
    const uint64_t stride = StrideFor(width_, depth_);
    const uint64_t bytes = stride * uint64_t(height_);
    if (stride <= kMaxBytes && bytes <= kMaxBytes) bits_ = ZeroedBytes(bytes);
    if (bits_ != nullptr) {
        stride_ = int(stride);
    } else {
        // Not made: an empty surface, which drawing leaves alone.
        made_ = false;
        width_ = 0;
        height_ = 0;
        bits_ = ZeroedBytes(1);
    }
    if (depth_ == 8 && palette_.colors.empty()) palette_ = GreyPalette();
    if (depth_ == 1 && palette_.colors.empty()) palette_ = MonochromePalette();
    if (depth_ == 32) palette_ = {};
}

uint8_t* Surface::Row(int y) {
    int memoryRow = topDown_ ? y : height_ - 1 - y;
    return bits_.get() + size_t(memoryRow) * size_t(stride_);
}

const uint8_t* Surface::Row(int y) const { return const_cast<Surface*>(this)->Row(y); }

uint32_t Surface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return RowPixel(Row(y), depth_, x);
}

void Surface::SetPixel(int x, int y, uint32_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    SetRowPixel(Row(y), depth_, x, value);
}

void Surface::Fill(uint32_t value) {
    if (height_ == 0 || width_ == 0) return;
    // The first row pixel by pixel, the others copied from it: only the
    // pixels' own bytes, so that a row's padding stays as it was.
    for (int x = 0; x < width_; ++x) SetPixel(x, 0, value);
    if (depth_ == 1) {
        for (int y = 1; y < height_; ++y)
            for (int x = 0; x < width_; ++x) SetPixel(x, y, value);
        return;
    }
    const size_t bytes = size_t(width_) * (depth_ == 8 ? 1 : 4);
    const uint8_t* first = Row(0);
    for (int y = 1; y < height_; ++y) std::memcpy(Row(y), first, bytes);
}

Rgb Surface::ColorOf(uint32_t value) const {
    if (depth_ == 32) return {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    // An index beyond the palette shows black, as a short colour table does.
    if (value < palette_.colors.size()) return palette_.colors[value];
    return {};
}

Rgb Surface::ColorAt(int x, int y) const { return ColorOf(Pixel(x, y)); }

uint32_t Surface::ValueFor(Rgb color) const {
    if (depth_ == 32) return uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b;
    return uint32_t(palette_.Nearest(color));
}

uint32_t Surface::Inverse(uint32_t value) const {
    switch (depth_) {
    case 1: return value ^ 1u;
    case 8: return value ^ 0xFFu;
    default: return value ^ 0xFFFFFFu;
    }
}

Surface Surface::Clone() const {
    Surface copy(width_, height_, depth_, palette_, topDown_);
    copy.made_ = copy.made_ && made_;
    if (copy.made_) std::memcpy(copy.bits_.get(), bits_.get(), byteSize());
    copy.name = name;
    return copy;
}

void Surface::Resize(int width, int height, uint32_t fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    Surface resized(width, height, depth_, palette_, topDown_);
    const int keepWidth = std::min(width_, resized.width_);
    for (int y = 0; y < resized.height_; ++y) {
        const bool kept = y < height_;
        if (depth_ == 1) {
            for (int x = 0; x < resized.width_; ++x)
                resized.SetPixel(x, y, kept && x < width_ ? Pixel(x, y) : fill);
            continue;
        }
        // Whole rows at a time for the byte-sized depths; a kept 32-bit
        // pixel loses its unused byte, as SetPixel writes it.
        uint8_t* to = resized.Row(y);
        const int from = kept ? keepWidth : 0;
        if (depth_ == 8) {
            if (kept) std::memcpy(to, Row(y), size_t(keepWidth));
            std::memset(to + from, int(uint8_t(fill)), size_t(resized.width_ - from));
        } else {
            if (kept) {
                std::memcpy(to, Row(y), size_t(keepWidth) * 4);
                for (int x = 0; x < keepWidth; ++x) to[size_t(x) * 4 + 3] = 0;
            }
            for (int x = from; x < resized.width_; ++x) {
                uint8_t* p = to + size_t(x) * 4;
                p[0] = uint8_t(fill);
                p[1] = uint8_t(fill >> 8);
                p[2] = uint8_t(fill >> 16);
                p[3] = 0;
            }
        }
    }
    width_ = resized.width_;
    height_ = resized.height_;
    stride_ = resized.stride_;
    made_ = resized.made_;
    bits_ = std::move(resized.bits_);
}

}  // namespace gfx
