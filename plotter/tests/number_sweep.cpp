// The digest of a plot as drawn, which every case of the number sweep takes
// of its window (and of the window rebuilt from its macro): a hash of every
// pixel of the plot area. It runs over the whole picture once per case, so
// it is built optimised, as a unit of its own (see CMakeLists.txt).
#include "number_sweep.h"

namespace dalvex_test {

std::string PlotPictureDigest(dalvex::PlotWindow* w) {
    auto surface = standin::PortSurface(w->Port());
    if (surface == nullptr || w->plotView == nullptr) return "none";
    const HostRect r = w->plotView->bounds;
    const int bytes = std::max(1, surface->depth() / 8);
    const int left = std::clamp(int(r.left), 0, surface->width()), right = std::clamp(int(r.right), 0, surface->width());
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](uint8_t b) { hash = (hash ^ b) * 1099511628211ull; };
    // Eight bytes at a time, folded so that each reaches every bit.
    auto mixWord = [&](uint64_t w) {
        hash = (hash ^ w) * 1099511628211ull;
        hash ^= hash >> 29;
    };
    for (int y = std::max(0, int(r.top)); y < std::min(int(r.bottom), surface->height()); ++y) {
        const uint8_t* row = surface->Row(y);
        int x = left * bytes;
        for (; x + 8 <= right * bytes; x += 8) {
            uint64_t w = 0;
            std::memcpy(&w, row + x, 8);
            mixWord(w);
        }
        for (; x < right * bytes; ++x) mix(row[x]);
    }
    // The colours the indices stand for.
    for (const gfx::Rgb& c : surface->palette().colors)
        for (uint8_t b : {c.r, c.g, c.b}) mix(b);
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace dalvex_test
