// The floating horizons of the grid plot types (per column of plot units the
// highest and the lowest position drawn so far), the clipping of the lines
// drawn after the surface against them, and the two segment drawers: plain,
// and coloured by height.
#include "plot_engine.h"

#include "device_numbers.h"
#include "held_lines.h"
#include "engine_context.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dalvex {

namespace {

constexpr double kUntouchedUpper = -1000.0;
constexpr int32_t kFirstPointType = 5;

}  // namespace

// ---- the arrays ---------------------------------------------------------------------------

int32_t PlotEngine::EnsureHorizons() {
    const int64_t entries = int64_t(maskFactor) * (paneRect.right - paneRect.left);
    const int64_t wanted = entries > 0 ? entries * int64_t(sizeof(double)) : 0;
    // A size past what a block's 32-bit size holds is memory there is not.
    const int32_t bytes = wanted <= INT32_MAX ? int32_t(wanted) : -1;
    if (bytes != horizonBytes) {
        if (upperHorizon != nullptr) DisposePtr(reinterpret_cast<Ptr>(upperHorizon));
        if (lowerHorizon != nullptr) DisposePtr(reinterpret_cast<Ptr>(lowerHorizon));
        upperHorizon = lowerHorizon = nullptr;
        horizonBytes = bytes;
    }
    if (bytes > 0) {
        if (upperHorizon == nullptr) upperHorizon = reinterpret_cast<double*>(NewPtr(Size(bytes)));
        if (lowerHorizon == nullptr) lowerHorizon = reinterpret_cast<double*>(NewPtr(Size(bytes)));
    }
    if (upperHorizon == nullptr || lowerHorizon == nullptr) {
        // Half a pair is no horizon: nothing reads or writes either.
        if (upperHorizon != nullptr) DisposePtr(reinterpret_cast<Ptr>(upperHorizon));
        if (lowerHorizon != nullptr) DisposePtr(reinterpret_cast<Ptr>(lowerHorizon));
        upperHorizon = lowerHorizon = nullptr;
        horizonBytes = 0;
        return -1;
    }
    return 0;
}

void PlotEngine::ResetHorizons() {
    lowerHorizonStart = 2.0 * scaledHeight;
    // Every entry, also those past the scaled width: a column there is read
    // as untouched, never as what the block held before.
    const int32_t entries = HorizonEntries();
    for (int32_t c = 0; c < entries; ++c) {
        upperHorizon[c] = kUntouchedUpper;
        lowerHorizon[c] = lowerHorizonStart;
    }
    horizonHoles.clear();
}

void PlotEngine::NoteHorizonHole(double h1, double h2) {
    if (!std::isfinite(h1) || !std::isfinite(h2)) return;
    const int32_t entries = HorizonEntries();
    if (entries <= 0) return;
    if (horizonHoles.size() != size_t(entries)) horizonHoles.assign(size_t(entries), 0);
    const int32_t from = std::max(std::min(ColumnOf(h1), ColumnOf(h2)), 0);
    const int32_t to = std::min(std::max(ColumnOf(h1), ColumnOf(h2)), entries - 1);
    for (int32_t c = from; c <= to; ++c) horizonHoles[size_t(c)] = 1;
}

bool PlotEngine::InHorizonHole(int32_t column) const {
    return column >= 0 && size_t(column) < horizonHoles.size() && horizonHoles[size_t(column)] != 0;
}

int32_t PlotEngine::SaveUpperHorizon() {
    if (upperHorizon == nullptr) return 1;
    if (savedUpperHorizon != nullptr && savedHorizonBytes != horizonBytes) {
        DisposePtr(reinterpret_cast<Ptr>(savedUpperHorizon));
        savedUpperHorizon = nullptr;
        savedHorizonBytes = 0;
    }
    if (savedUpperHorizon == nullptr) {
        savedUpperHorizon = reinterpret_cast<double*>(NewPtr(Size(horizonBytes)));
        if (savedUpperHorizon == nullptr) return 1;
        savedHorizonBytes = horizonBytes;
    }
    std::memcpy(savedUpperHorizon, upperHorizon, size_t(horizonBytes));
    upperHorizonSaved = true;
    return 0;
}

void PlotEngine::RestoreUpperHorizon() {
    if (upperHorizonSaved && savedUpperHorizon != nullptr && upperHorizon != nullptr &&
        savedHorizonBytes == horizonBytes)
        std::memcpy(upperHorizon, savedUpperHorizon, size_t(horizonBytes));
}

void PlotEngine::RestoreHorizonRange() {
    RestoreUpperHorizon();
    const int32_t entries = HorizonEntries();
    horizonFirst = horizonLast = entries;
    int32_t c = 1;
    while (c < entries && upperHorizon[c] == kUntouchedUpper) ++c;
    if (c >= entries) return;
    horizonFirst = c;
    while (c + 1 < entries && upperHorizon[c + 1] != kUntouchedUpper) ++c;
    horizonLast = c;
}

// A column outside the arrays reads as untouched and is never written.
double PlotEngine::UpperAt(int32_t c) const {
    return c >= 0 && c < HorizonEntries() ? upperHorizon[c] : kUntouchedUpper;
}
double PlotEngine::LowerAt(int32_t c) const {
    return c >= 0 && c < HorizonEntries() ? lowerHorizon[c] : lowerHorizonStart;
}

int32_t PlotEngine::ColumnOf(double h) const { return HeldInt(h, -2, HorizonEntries() + 2, 0); }

// ---- clipping ----------------------------------------------------------------------------

void PlotEngine::DrawPiece(double hA, double vA, double hB, double vB) {
    if (segmentDrawer != nullptr) (this->*segmentDrawer)(hA, vA, hB, vB);
    else DrawPlainSegment(hA, vA, hB, vB);
}

int32_t PlotEngine::ClipToHorizon(double* hA, double* vA, double* hB, double* vB) {
    const PlotSettings& settings = EngineSettings();
    if (settings.plotTypeItem >= kFirstPointType || settings.pointCloudMode) {
        DrawPiece(*hA, *vA, *hB, *vB);
        return 0;
    }
    // Columns are walked only over the horizon and a column either side; a
    // column beyond them is untouched, where every point is seen, so the
    // parts of a segment reaching past them (a huge scale) are drawn whole
    // and only the part over the horizon is walked.
    const double firstColumn = -1, lastColumn = double(HorizonEntries()) + 1;
    if (!std::isfinite(*hA) || !std::isfinite(*hB) || !std::isfinite(*vA) || !std::isfinite(*vB)) {
        DrawPiece(*hA, *vA, *hB, *vB);
        return 0;
    }
    if (std::min(*hA, *hB) < firstColumn || std::max(*hA, *hB) > lastColumn) {
        // Where the segment crosses the two ends of the column range.
        auto at = [&](double column) { return (column - *hA) / (*hB - *hA); };
        double t0 = 0, t1 = 1;
        if (*hB != *hA) {
            const double a = at(firstColumn), b = at(lastColumn);
            t0 = std::clamp(std::min(a, b), 0.0, 1.0);
            t1 = std::clamp(std::max(a, b), 0.0, 1.0);
        }
        const double dh = *hB - *hA, dv = *vB - *vA;
        double h0 = *hA + dh * t0, v0 = *vA + dv * t0, h1 = *hA + dh * t1, v1 = *vA + dv * t1;
        if (t0 > 0) DrawPiece(*hA, *vA, h0, v0);
        if (t1 < 1) DrawPiece(h1, v1, *hB, *vB);
        if (t1 > t0 && std::max(h0, h1) >= firstColumn && std::min(h0, h1) <= lastColumn) {
            // Held to the range so that rounding cannot send it round again.
            h0 = std::clamp(h0, firstColumn, lastColumn);
            h1 = std::clamp(h1, firstColumn, lastColumn);
            ClipToHorizon(&h0, &v0, &h1, &v1);
        }
        return 0;
    }
    int32_t c = ColumnOf(*hA);
    const int32_t span = ColumnOf(*hB) - c;
    if (span == 0) {
        if (c < horizonFirst || c > horizonLast) {
            DrawPiece(*hA, *vA, *hB, *vB);
            return 0;
        }
        const double values[4] = {UpperAt(c), LowerAt(c), UpperAt(c + 1), LowerAt(c + 1)};
        const double hi = *std::max_element(values, values + 4);
        const double lo = *std::min_element(values, values + 4);
        if (*vA > *vB) {
            if (*vA >= hi) DrawPiece(*hA, *vA, c, hi);
            if (*vB <= lo) DrawPiece(*hB, *vB, c, lo);
        } else {
            if (*vA <= lo) DrawPiece(*hA, *vA, c, lo);
            if (*vB >= hi) DrawPiece(*hB, *vB, c, hi);
        }
        return 0;
    }
    const int32_t step = span > 0 ? 1 : -1;
    const int32_t n = span > 0 ? span : -span;
    const double slope = (*vB - *vA) / n;
    double v = *vA;
    bool open = false;
    int32_t lastVisible = 0;
    for (int32_t k = 0; k < n; ++k) {
        const bool visible = v >= UpperAt(c) || v <= LowerAt(c);
        if (visible) {
            if (!open) {
                open = true;
                *hA = c;
                *vA = v;
            }
            lastVisible = k;
        } else if (open && k - lastVisible >= 2) {
            // One hidden column alone does not break the line.
            DrawPiece(*hA, *vA, c - step, v - slope);
            open = false;
        }
        c += step;
        v += slope;
    }
    if (open) DrawPiece(*hA, *vA, c, v);
    return 0;
}

// ---- segment drawers ------------------------------------------------------------------------

namespace {

constexpr double kWidestHeightColourScale = 1e300;

}  // namespace

void PlotEngine::UseHeightColouredSegments() {
    // The colour range of the settings, as the filled surfaces take it.
    double span = 2.0;
    ColourScaleRange(&heightColourLow, &span);
    heightColourHigh = heightColourLow + span;
    // A range narrower than the doubles hold beside the data's (limits 1e8
    // apart beside data of 1e300) takes a finite scale, so that the
    // colour index of every height, and its steps, stay numbers.
    heightColourScale = std::min(colourCount / span, kWidestHeightColourScale);
    segmentDrawer = &PlotEngine::DrawHeightColouredSegment;
}

void PlotEngine::UsePlainSegments() { segmentDrawer = &PlotEngine::DrawPlainSegment; }

void PlotEngine::DrawPlainSegment(double hA, double vA, double hB, double vB) {
    HeldLine(hA * inverseMask + originH, originV - vA * inverseMask, hB * inverseMask + originH,
             originV - vB * inverseMask);
}

void PlotEngine::DrawHeightColouredSegment(double hA, double vA, double hB, double vB) {
    if (colorArray == nullptr || colourCount < 1) {
        DrawPlainSegment(hA, vA, hB, vB);
        return;
    }
    const int32_t colours = std::min(colourCount, kColorArraySize);
    // One piece per colour step of the data's range the segment passes
    // through, at most one per colour of the table (pieces past the colour
    // range's ends take the end colours).
    const int32_t n = HeldCount(std::fabs(segmentEndZ - segmentStartZ) * colourCount / 2.0, colours + 1);
    // The colour index stays a double until it is held to the table.
    double i = (segmentStartZ - heightColourLow) * heightColourScale;
    auto setColour = [&] { gSetForegroundColor(&colorArray->colors[HeldIndex(i, colours)]); };
    const double h = hA * inverseMask + originH, v = originV - vA * inverseMask;
    const double hEnd = hB * inverseMask + originH, vEnd = originV - vB * inverseMask;
    if (n < 2) {
        setColour();
        HeldLine(h, v, hEnd, vEnd);
        return;
    }
    // Each piece spans 2 / colourCount of the data's range: the colour
    // advances by the colours of the range that span covers (one with the
    // data's range; far less beside a wide range, so that a segment off the
    // range keeps the end colour, and more beside a narrow one).
    const double d = (segmentEndZ < segmentStartZ ? -2.0 : 2.0) * heightColourScale / colourCount;
    const double stepH = (hEnd - h) / n, stepV = (vEnd - v) / n;
    double hNow = h, vNow = v;
    // A segment inside the guard band is one path of n pieces; one reaching
    // past it is drawn piece by piece, each clipped to the band.
    const bool inside = InLineBand(h) && InLineBand(v) && InLineBand(hEnd) && InLineBand(vEnd);
    if (inside) MoveTo(HeldLinePixel(h), HeldLinePixel(v));
    for (int32_t piece = 0; piece < n; ++piece) {
        setColour();
        const double hNext = hNow + stepH, vNext = vNow + stepV;
        if (inside) QZLineTo(HeldLinePixel(hNext), HeldLinePixel(vNext));
        else HeldLine(hNow, vNow, hNext, vNext);
        hNow = hNext;
        vNow = vNext;
        i += d;
    }
}

}  // namespace dalvex
