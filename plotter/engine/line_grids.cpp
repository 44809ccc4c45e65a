// The wire-frame: the walkers that hand the grid's segments over nearest
// first, and the two hidden-line passes that draw what shows above (top) or
// below (bottom) everything drawn before, in the top and bottom colours.
#include "plot_engine.h"

#include "data_source.h"
#include "engine_context.h"
#include "grid_walk.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace dalvex {

namespace {

constexpr double kUntouchedUpper = -1000.0;
// Two positions are the same when they agree to 1/500 of a plot unit.
constexpr double kNearness = 500.0;
constexpr double kNearlyZero = 1.0 / 500.0;

// Compared as doubles: positions far past 32 bits of 1/500 units (a huge
// Z scale) are told apart as well.
double NearKey(double x) { return std::isnan(x) ? 0.0 : std::trunc(x * kNearness); }
bool NearlyEqual(double a, double b) { return NearKey(a) == NearKey(b); }

enum : int32_t { kFamilyX = 0, kFamilyY = 1, kFamilyMesh = 2 };
// MODE: 0 walks a segment visible at both ends column by column, 3 draws
// each visible run of columns on its own.
enum : int32_t { kModeColumns = 0, kModeRuns = 3 };

}  // namespace

// ---- the walkers --------------------------------------------------------------------------------

double PlotEngine::GridZ(int32_t column, int32_t row) const {
    const int64_t index = int64_t(column) * xStep + int64_t(row) * yStep * nx;
    const int64_t count = source != nullptr ? source->valueCount : int64_t(nx) * ny;
    if (values == nullptr || index < 0 || index >= count) return 0.0;
    return values[index];
}

void PlotEngine::ProjectGridPoint(int32_t column, int32_t row, int32_t quadrant, double* h, double* v) const {
    // The half extents of the layout are negative: the grid starts at them.
    const double x = xHalfExtent + column * dx;
    const double y = yHalfExtent + row * dy;
    const double z = GridZ(column, row) * zHalf;
    switch (quadrant & 3) {
        case 0: Project(x, y, z, h, v); break;
        case 1: Project(-y, x, z, h, v); break;
        case 2: Project(-x, -y, z, h, v); break;
        default: Project(y, -x, z, h, v); break;
    }
}

void PlotEngine::WalkLines(int32_t family, SegmentCallback callback) {
    ResetHorizons();
    const PlotSettings& settings = EngineSettings();
    const int32_t quadrant = WalkQuadrant(phi);
    const bool mesh = family == kFamilyMesh;
    const int32_t turn = mesh ? WalkOctant(phi) : quadrant;
    const WalkFamily which = mesh ? WalkFamily::Mesh : family == kFamilyX ? WalkFamily::XLines : WalkFamily::YLines;
    const bool inside = WalkInside(theta);
    // A polyline projects each of its points once: the previous second end
    // is the next first end.
    GridPoint last{-1, -1};
    double lastH = 0, lastV = 0;
    auto segment = [&](GridPoint a, GridPoint b) {
        double h1, v1, h2, v2;
        if (a == last) {
            h1 = lastH;
            v1 = lastV;
        } else {
            ProjectGridPoint(a.column, a.row, quadrant, &h1, &v1);
        }
        ProjectGridPoint(b.column, b.row, quadrant, &h2, &v2);
        last = b;
        lastH = h2;
        lastV = v2;
        if (mesh) {
            const bool alongX = a.row == b.row;
            hideSegments = (alongX && waterfallMode == 2) || (!alongX && waterfallMode == 1) ? 1 : 0;
        } else {
            hideSegments = 0;
        }
        segmentStartZ = GridZ(a.column, a.row);
        segmentEndZ = GridZ(b.column, b.row);
        (this->*callback)(h1, v1, h2, v2);
    };
    auto outerLine = [&](int32_t index) {
        if (meshTarget != nullptr) meshTarget->NoteRow(index);
    };
    if (mesh && meshTarget != nullptr) {
        const bool columnsOuter = ((turn + 1) / 2) % 2 == 1;  // octants 1, 2, 5 and 6
        PlotWindow* window = CurrentWindow();
        meshTarget->BeginRowPass(columnsOuter ? lineCountX : lineCountY, settings.timeInterval,
                                 window != nullptr ? int32_t(reinterpret_cast<uintptr_t>(window->progressControl))
                                                   : 0);
    }
    WalkGridOrder(which, turn, inside, lineCountX, lineCountY, segment, outerLine);
    hideSegments = 0;
}

void PlotEngine::WalkXLines(SegmentCallback callback) { WalkLines(kFamilyX, callback); }
void PlotEngine::WalkYLines(SegmentCallback callback) { WalkLines(kFamilyY, callback); }
void PlotEngine::WalkMesh(SegmentCallback callback) { WalkLines(kFamilyMesh, callback); }

// ---- the passes -----------------------------------------------------------------------------------

namespace {

// Seen from the inside the top and bottom lines trade colours for the call.
struct SwappedColours {
    SwappedColours(PlotEngine& e) : engine(e), swapped(WalkInside(e.theta)) {
        if (swapped) std::swap(engine.topColour, engine.bottomColour);
    }
    ~SwappedColours() {
        if (swapped) std::swap(engine.topColour, engine.bottomColour);
    }
    PlotEngine& engine;
    bool swapped;
};

}  // namespace

void PlotEngine::DrawLineGrid(int32_t side) {
    SwappedColours colours(*this);
    currentLineColour = side > 0 ? topColour : bottomColour;
    gSetForegroundColor(&currentLineColour);
    WalkXLines(side > 0 ? &PlotEngine::FilterTopSegment : &PlotEngine::FilterBottomSegment);
}

void PlotEngine::DrawLineGridAlt(int32_t side) {
    SwappedColours colours(*this);
    currentLineColour = side > 0 ? topColour : bottomColour;
    gSetForegroundColor(&currentLineColour);
    WalkYLines(side > 0 ? &PlotEngine::FilterTopSegment : &PlotEngine::FilterBottomSegment);
}

void PlotEngine::DrawMeshGrid(int32_t top, int32_t bottom, OffscreenImage* target) {
    PlotWindow* window = CurrentWindow();
    if (target != nullptr && window != nullptr) window->ready = 0;
    meshTarget = target;
    {
        SwappedColours colours(*this);
        if (top) {
            currentLineColour = topColour;
            gSetForegroundColor(&currentLineColour);
            WalkMesh(&PlotEngine::FilterTopSegment);
            SaveUpperHorizon();
        }
        if (bottom) {
            currentLineColour = bottomColour;
            gSetForegroundColor(&currentLineColour);
            WalkMesh(&PlotEngine::FilterBottomSegment);
        }
    }
    if (target != nullptr) target->EndRowPass();
    meshTarget = nullptr;
    if (window != nullptr) window->ready = 1;
}

// ---- the filters ----------------------------------------------------------------------------------

int32_t PlotEngine::ClassifyPoint(double h, double v, int32_t side) const {
    const int32_t c = ColumnOf(h);
    const double upper = UpperAt(c), lower = LowerAt(c);
    auto byUpper = [&]() -> int32_t { return NearlyEqual(v, upper) ? 1 : v > upper ? 2 : 0; };
    auto byLower = [&]() -> int32_t { return NearlyEqual(v, lower) ? -1 : v < lower ? -2 : 0; };
    if (side > 0) {
        const int32_t code = byUpper();
        return code != 0 ? code : byLower();
    }
    const int32_t code = byLower();
    return code != 0 ? code : byUpper();
}

void PlotEngine::FilterTopSegment(double h1, double v1, double h2, double v2) { FilterSegment(h1, v1, h2, v2, 1); }
void PlotEngine::FilterBottomSegment(double h1, double v1, double h2, double v2) {
    FilterSegment(h1, v1, h2, v2, -1);
}

void PlotEngine::FilterSegment(double h1, double v1, double h2, double v2, int32_t s) {
    const PlotSettings& settings = EngineSettings();
    if (source != nullptr && source->anyNaN &&
        (std::isnan(h1) || std::isnan(v1) || std::isnan(h2) || std::isnan(v2))) {
        // The segment is left out; its columns are a hole in the horizon
        // the lines behind are drawn against.
        NoteHorizonHole(h1, h2);
        return;
    }
    if (settings.mode == kModeRuns) {
        DrawColumnRuns(h2, v2, h1, v1, s);
        return;
    }
    int32_t c1 = ClassifyPoint(h1, v1, s);
    int32_t c2 = ClassifyPoint(h2, v2, s);
    // A vertical segment at the side edge of what was drawn so far.
    const int32_t i = ColumnOf(h1);
    if (i == ColumnOf(h2) && c1 == c2 && (c2 == 2 || c2 == -2)) {
        if (s > 0) {
            const double u = UpperAt(i);
            if (v1 < u && v2 < u && (UpperAt(i - 1) == kUntouchedUpper || UpperAt(i + 1) == kUntouchedUpper)) c2 = 3;
        } else {
            const double l = LowerAt(i);
            if (v1 > l && v2 > l && (LowerAt(i - 1) == lowerHorizonStart || LowerAt(i + 1) == lowerHorizonStart))
                c2 = 3;
        }
    }
    const bool bothOnSide = s > 0 ? (c1 > 0 && c2 > 0) : (c1 < 0 && c2 < 0);
    if (settings.mode == kModeColumns && bothOnSide) {
        if (DrawVisibleRun(h1, v1, h2, v2, s) != 0) DrawVisibleRun(h2, v2, h1, v1, s);
        return;
    }
    if (s > 0) {
        if (c2 == 3) {
            FillHorizon(h1, v1, h2, v2, lowerHorizon);
            if (!hideSegments) DrawPiece(h1, v1, h2, v2);
        } else if (c1 == 1 && c2 == 1) {
            DrawVisibleFromStart(h2, v2, h1, v1, s);
            DrawVisibleFromStart(h1, v1, h2, v2, s);
        } else if (bothOnSide) {
            FillHorizon(h1, v1, h2, v2, upperHorizon);
            if (!hideSegments) DrawPiece(h1, v1, h2, v2);
        } else {
            if (c2 > 0) DrawVisibleFromStart(h2, v2, h1, v1, s);
            if (c1 > 0) DrawVisibleFromStart(h1, v1, h2, v2, s);
        }
        return;
    }
    if (c2 == 3 || bothOnSide) {
        FillHorizon(h1, v1, h2, v2, lowerHorizon);
        if (!hideSegments) DrawPiece(h1, v1, h2, v2);
    } else {
        if (c2 < 0) DrawVisibleFromStart(h2, v2, h1, v1, s);
        if (c1 < 0) DrawVisibleFromStart(h1, v1, h2, v2, s);
    }
}

void PlotEngine::FillHorizon(double hP, double vP, double hQ, double vQ, double* horizon) {
    const int32_t entries = HorizonEntries();
    if (horizon == nullptr || entries == 0) return;
    const int32_t i = ColumnOf(hP), j = ColumnOf(hQ);
    if (i == j) {
        if (i >= 0 && i < entries) horizon[i] = vP;
        return;
    }
    const int32_t step = j > i ? 1 : -1;
    const int32_t n = j > i ? j - i : i - j;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t c = i + k * step;
        if (c >= 0 && c < entries) horizon[c] = vP + k * (vQ - vP) / n;
    }
}

namespace {

// The horizon of a pass, read and written only inside the arrays.
struct PassHorizon {
    double* values;
    int32_t entries;
    double outside;
    double Get(int32_t c) const { return c >= 0 && c < entries ? values[c] : outside; }
    void Set(int32_t c, double v) {
        if (c >= 0 && c < entries) values[c] = v;
    }
};

bool VisibleAgainst(int32_t s, double v, double horizon) {
    const double r = s * (v - horizon);
    return r > 0 || std::fabs(r) < kNearlyZero;
}

// The height at which a piece of a segment that goes behind the horizon
// ends: the horizon's, so that the piece meets the line that hides it. At
// the edge of a hole a NaN point left in the horizon there is no such line
// (the horizon beyond the hole is another line's, which may lie anywhere):
// the piece ends on the segment, between its heights a and b at the ends of
// that column step, and adds no stroke the surface does not have.
double PieceEnd(double horizon, double a, double b, bool atHole) {
    if (!atHole || std::isnan(horizon)) return horizon;
    return std::clamp(horizon, std::min(a, b), std::max(a, b));
}

}  // namespace

bool PlotEngine::AtHole(int32_t column, int32_t step) const {
    return InHorizonHole(column) || InHorizonHole(column - step) || InHorizonHole(column + step);
}

void PlotEngine::DrawVisibleFromStart(double hP, double vP, double hQ, double vQ, int32_t s) {
    gSetForegroundColor(s > 0 ? &topColour : &bottomColour);
    PassHorizon H{s > 0 ? upperHorizon : lowerHorizon, HorizonEntries(), s > 0 ? kUntouchedUpper : lowerHorizonStart};
    const int32_t i = ColumnOf(hP), j = ColumnOf(hQ);
    if (i == j) {
        if (!hideSegments) DrawPiece(hP, vP, i, PieceEnd(H.Get(i), vP, vQ, AtHole(i, 1)));
        gSetForegroundColor(&currentLineColour);
        return;
    }
    const int32_t step = j > i ? 1 : -1;
    const int32_t n = j > i ? j - i : i - j;
    const double slope = (vQ - vP) / n;
    double v = vP, old = 0, written = vP;
    int32_t c = i;
    for (int32_t k = 0; k < n; ++k, c += step) {
        if (!VisibleAgainst(s, v, H.Get(c))) {
            if (!hideSegments) DrawPiece(hP, vP, c, PieceEnd(H.Get(c), k == 0 ? vP : v - slope, v, AtHole(c, step)));
            gSetForegroundColor(&currentLineColour);
            return;
        }
        old = H.Get(c);
        H.Set(c, v);
        written = v;
        v += slope;
    }
    if (old == kUntouchedUpper || old >= lowerHorizonStart) old = written;
    if (!hideSegments) {
        DrawPiece(hP, vP, j, written);
        DrawPiece(j, written, hQ, old);
    }
    gSetForegroundColor(&currentLineColour);
}

int32_t PlotEngine::DrawVisibleRun(double hP, double vP, double hQ, double vQ, int32_t s) {
    gSetForegroundColor(s > 0 ? &topColour : &bottomColour);
    PassHorizon H{s > 0 ? upperHorizon : lowerHorizon, HorizonEntries(), s > 0 ? kUntouchedUpper : lowerHorizonStart};
    const int32_t i = ColumnOf(hP), j = ColumnOf(hQ);
    if (i == j) {
        const double h = H.Get(i);
        const bool whole = s > 0 ? (vP >= h && vQ >= h) : (!(vP > h) && !(vQ > h));
        if (!hideSegments) {
            if (whole) DrawPiece(hP, vP, i, vQ);
            else DrawPiece(hP, vP, i, PieceEnd(h, vP, vQ, AtHole(i, 1)));
        }
        gSetForegroundColor(&currentLineColour);
        return 0;
    }
    const int32_t step = j > i ? 1 : -1;
    const int32_t n = j > i ? j - i : i - j;
    const double slope = (vQ - vP) / n;
    double v = vP;
    int32_t c = i;
    for (int32_t k = 0; k < n; ++k, c += step) {
        if (!VisibleAgainst(s, v, H.Get(c))) {
            if (!hideSegments) DrawPiece(hP, vP, c, PieceEnd(H.Get(c), k == 0 ? vP : v - slope, v, AtHole(c, step)));
            gSetForegroundColor(&currentLineColour);
            return 1;
        }
        H.Set(c, v);
        v += slope;
        if (k == n - 1 && VisibleAgainst(s, v, H.Get(j))) {
            if (!hideSegments) DrawPiece(hP, vP, j, v);
            gSetForegroundColor(&currentLineColour);
            return 0;
        }
    }
    // The end column itself is hidden: the run ends at the last column
    // reached.
    if (!hideSegments) DrawPiece(hP, vP, c - step, v - slope);
    gSetForegroundColor(&currentLineColour);
    return 1;
}

void PlotEngine::DrawColumnRuns(double hP, double vP, double hQ, double vQ, int32_t s) {
    PassHorizon H{s > 0 ? upperHorizon : lowerHorizon, HorizonEntries(), s > 0 ? kUntouchedUpper : lowerHorizonStart};
    const int32_t i = ColumnOf(hP), j = ColumnOf(hQ);
    if (i == j) {
        const double h = H.Get(i);
        const bool top = s > 0;
        const bool whole = top ? (vP >= h && vQ >= h) : (vP <= h && vQ <= h);
        const bool pFurther = top ? vP >= vQ : vP <= vQ;
        const double hEnd = pFurther ? hP : hQ, vEnd = pFurther ? vP : vQ;
        if (!hideSegments) {
            if (whole) DrawPiece(hP, vP, i, vQ);
            else if (VisibleAgainst(s, vEnd, h)) DrawPiece(hEnd, vEnd, i, h);
        }
        // The horizon only ever moves outwards.
        if (VisibleAgainst(s, vEnd, h)) H.Set(i, vEnd);
        gSetForegroundColor(&currentLineColour);
        return;
    }
    const int32_t step = j > i ? 1 : -1;
    const int32_t n = j > i ? j - i : i - j;
    const double slope = (vQ - vP) / n;
    double v = vP, runH = 0, runV = 0;
    bool open = false;
    int32_t c = i;
    for (int32_t k = 0; k < n; ++k, c += step, v += slope) {
        if (VisibleAgainst(s, v, H.Get(c))) {
            if (!open) {
                open = true;
                runH = c;
                runV = v;
            }
            H.Set(c, v);
        } else if (open) {
            if (!hideSegments) DrawPiece(runH, runV, c, v);
            gSetForegroundColor(&currentLineColour);
            open = false;
        }
    }
    if (open && !hideSegments) DrawPiece(runH, runV, j, v);
    gSetForegroundColor(&currentLineColour);
}

}  // namespace dalvex
