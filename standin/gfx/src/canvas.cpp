// Canvas calls, their record, and the surface canvas that paints them.
#include "record.h"

#include <gfx/canvas.h>
#include <gfx/font.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace gfx {

namespace {

// A tiny allowance so that a pixel centre lying on a curve counts as inside
// whatever the rounding of the square root.
constexpr double kOnTheEdge = 1e-9;

std::string Hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

const char* ModeName(Mode m) {
    switch (m) {
    case Mode::Copy: return "copy";
    case Mode::Or: return "or";
    case Mode::Xor: return "xor";
    case Mode::Bic: return "bic";
    }
    return "?";
}

std::string RectText(const Rect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string PointsText(const std::vector<Point>& points) {
    std::string s;
    for (const Point& p : points) s += (s.empty() ? "" : " ") + ("(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")");
    return s;
}

std::string PaintText(const Paint& p) {
    std::string s = Hex(p.fore) + " " + ModeName(p.mode);
    if (!p.pattern.Solid()) {
        char text[40];
        std::snprintf(text, sizeof text, " pattern %02X%02X%02X%02X%02X%02X%02X%02X", p.pattern.rows[0],
                      p.pattern.rows[1], p.pattern.rows[2], p.pattern.rows[3], p.pattern.rows[4], p.pattern.rows[5],
                      p.pattern.rows[6], p.pattern.rows[7]);
        s += text;
        s += " back " + Hex(p.back);
    }
    return s;
}

std::string PenText(Pen pen) { return "pen " + std::to_string(pen.width) + "x" + std::to_string(pen.height); }

// A run of pixels [x0, x1) of row y.
struct Run {
    int y, x0, x1;
    bool operator<(const Run& o) const {
        return y != o.y ? y < o.y : x0 != o.x0 ? x0 < o.x0 : x1 < o.x1;
    }
};

// Collects runs, then merges them row by row. With a visible rectangle only
// what lies in it is kept, and the shapes walk only its rows: a shape far
// larger than the surface costs what its visible part costs. The runs of
// all rows are kept in one list, so that a shape of many rows costs a few
// allocations, not a few per row.
class SpanBuilder {
public:
    SpanBuilder() = default;
    explicit SpanBuilder(const Rect* visible) {
        if (visible != nullptr) visible_ = *visible;
    }
    const Rect& Visible() const { return visible_; }
    // The first row from `top` on, and the end of the rows before `bottom`,
    // that can be seen.
    int FirstRow(int top) const { return std::max(top, visible_.top); }
    int EndRow(int bottom) const { return std::min(bottom, visible_.bottom); }

    void Add(int y, int x0, int x1) {
        if (y < visible_.top || y >= visible_.bottom) return;
        x0 = std::max(x0, visible_.left);
        x1 = std::min(x1, visible_.right);
        if (x1 > x0) runs_.push_back({y, x0, x1});
    }
    void AddRect(const Rect& r) {
        for (int y = FirstRow(r.top); y < EndRow(r.bottom); ++y) Add(y, r.left, r.right);
    }
    // Pixels x whose centres x + 0.5 lie in [from, to].
    void AddCentres(int y, double from, double to) {
        int x0 = int(std::ceil(from - 0.5 - kOnTheEdge));
        int x1 = int(std::floor(to - 0.5 + kOnTheEdge)) + 1;
        Add(y, x0, x1);
    }
    // The runs by row and then from the left, those that overlap or touch
    // made one.
    std::vector<Run> Merged() {
        if (!std::is_sorted(runs_.begin(), runs_.end())) std::sort(runs_.begin(), runs_.end());
        std::vector<Run> merged;
        merged.reserve(runs_.size());
        for (const Run& r : runs_) {
            if (!merged.empty() && merged.back().y == r.y && r.x0 <= merged.back().x1)
                merged.back().x1 = std::max(merged.back().x1, r.x1);
            else
                merged.push_back(r);
        }
        return merged;
    }

private:
    Rect visible_{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                  std::numeric_limits<int>::max()};
    std::vector<Run> runs_;
};

// Merged runs as rows of runs.
Spans AsSpans(const std::vector<Run>& runs) {
    Spans s;
    for (const Run& r : runs) {
        if (s.rows.empty() || s.rows.back().first != r.y) s.rows.push_back({r.y, {}});
        s.rows.back().second.push_back({r.x0, r.x1});
    }
    return s;
}

std::vector<Run> AsRuns(const Spans& spans) {
    std::vector<Run> runs;
    for (const auto& [y, row] : spans.rows)
        for (auto [x0, x1] : row) runs.push_back({y, x0, x1});
    return runs;
}

// a less b, row by row (both merged).
std::vector<Run> Minus(const std::vector<Run>& a, const std::vector<Run>& b) {
    SpanBuilder out;
    size_t j = 0;
    for (const Run& run : a) {
        while (j < b.size() && b[j].y < run.y) ++j;
        int x = run.x0;
        for (size_t k = j; k < b.size() && b[k].y == run.y; ++k) {
            if (b[k].x1 <= x || b[k].x0 >= run.x1) continue;
            out.Add(run.y, x, b[k].x0);
            x = std::max(x, b[k].x1);
        }
        out.Add(run.y, x, run.x1);
    }
    return out.Merged();
}

void OvalRows(SpanBuilder& out, const Rect& r) {
    if (r.Empty()) return;
    double xc = (r.left + r.right) / 2.0, yc = (r.top + r.bottom) / 2.0;
    double a = r.Width() / 2.0, b = r.Height() / 2.0;
    for (int y = out.FirstRow(r.top); y < out.EndRow(r.bottom); ++y) {
        double t = (y + 0.5 - yc) / b;
        if (std::fabs(t) > 1) continue;
        double h = a * std::sqrt(std::max(0.0, 1 - t * t));
        out.AddCentres(y, xc - h, xc + h);
    }
}

void RoundRectRows(SpanBuilder& out, const Rect& r, int ovalWidth, int ovalHeight) {
    if (r.Empty()) return;
    double a = std::clamp(ovalWidth, 0, r.Width()) / 2.0;
    double b = std::clamp(ovalHeight, 0, r.Height()) / 2.0;
    if (a <= 0 || b <= 0) {
        out.AddRect(r);
        return;
    }
    for (int y = out.FirstRow(r.top); y < out.EndRow(r.bottom); ++y) {
        double cy = y + 0.5;
        double dy = 0;
        if (cy < r.top + b) dy = (r.top + b - cy) / b;
        else if (cy > r.bottom - b) dy = (cy - (r.bottom - b)) / b;
        double inset = a - a * std::sqrt(std::max(0.0, 1 - dy * dy));
        out.AddCentres(y, r.left + inset, r.right - inset);
    }
}

void PolygonRows(SpanBuilder& out, const std::vector<Point>& points) {
    if (points.size() < 3) return;
    int top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = out.FirstRow(top); y < out.EndRow(bottom); ++y) {
        double cy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            Point p = points[i], q = points[(i + 1) % points.size()];
            if (p.y == q.y) continue;
            double lo = std::min(p.y, q.y), hi = std::max(p.y, q.y);
            if (cy < lo || cy >= hi) continue;
            crossings.push_back(p.x + (cy - p.y) * double(q.x - p.x) / double(q.y - p.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Even-odd: the centres from one crossing up to (not onto) the next.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            int x0 = int(std::ceil(crossings[i] - 0.5));
            int x1 = int(std::ceil(crossings[i + 1] - 0.5));
            out.Add(y, x0, x1);
        }
    }
}

// A line is the pen's rectangle at every point of it (Bresenham's). A step
// moves at most one pixel across, so the pens that cover a row are those of
// the points in the pen's height of line rows above it, and they join into
// one run from the leftmost of those points to the rightmost plus the pen's
// width. The rows are made one run each, and only those that can be seen:
// a pen of any size costs what the visible rows cost.
void LineRows(SpanBuilder& out, Point from, Point to, Pen pen) {
    if (pen.width <= 0 || pen.height <= 0) return;
    const Rect& visible = out.Visible();
    const int top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
    // The line rows whose pen can reach a visible row.
    const int64_t first = std::max<int64_t>(top, int64_t(visible.top) - pen.height + 1);
    const int64_t last = std::min<int64_t>(bottom, int64_t(visible.bottom) - 1);
    if (first > last) return;
    // The leftmost and rightmost point of the line in each of those rows.
    std::vector<std::pair<int, int>> across(size_t(last - first + 1),
                                            {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    int x = from.x, y = from.y;
    for (;;) {
        if (y >= first && y <= last) {
            std::pair<int, int>& row = across[size_t(y - first)];
            row = {std::min(row.first, x), std::max(row.second, x)};
        }
        if (x == to.x && y == to.y) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    const int64_t end = std::min<int64_t>(int64_t(bottom) + pen.height, visible.bottom);
    for (int64_t row = std::max(top, visible.top); row < end; ++row) {
        // x runs one way along the line, so the extremes of a stretch of
        // rows lie in its end rows.
        const std::pair<int, int>& a = across[size_t(std::max<int64_t>(top, row - pen.height + 1) - first)];
        const std::pair<int, int>& b = across[size_t(std::min<int64_t>(bottom, row) - first)];
        out.Add(int(row), std::min(a.first, b.first), std::max(a.second, b.second) + pen.width);
    }
}

Rect Inset(const Rect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

}  // namespace

bool Pattern::Solid() const {
    return std::all_of(std::begin(rows), std::end(rows), [](uint8_t r) { return r == 0xFF; });
}

size_t Spans::PixelCount() const {
    size_t n = 0;
    for (const auto& [y, runs] : rows)
        for (auto [x0, x1] : runs) n += size_t(x1 - x0);
    return n;
}

bool Spans::Contains(int x, int y) const {
    for (const auto& [row, runs] : rows)
        if (row == y)
            for (auto [x0, x1] : runs)
                if (x >= x0 && x < x1) return true;
    return false;
}

namespace {

// The merged runs of the pixels a shape covers (see ShapeSpans).
std::vector<Run> ShapeRuns(const Op& op, const Rect* visible) {
    SpanBuilder b(visible);
    using K = Op::Kind;
    switch (op.kind) {
    case K::FillRect: b.AddRect(op.rect); break;
    case K::FrameRect: {
        Rect inner = Inset(op.rect, op.pen.width, op.pen.height);
        SpanBuilder hole(visible);
        hole.AddRect(inner);
        b.AddRect(op.rect);
        return Minus(b.Merged(), hole.Merged());
    }
    case K::Line:
        if (op.points.size() == 2) LineRows(b, op.points[0], op.points[1], op.pen);
        break;
    case K::FillOval: OvalRows(b, op.rect); break;
    case K::FrameOval: {
        SpanBuilder hole(visible);
        OvalRows(hole, Inset(op.rect, op.pen.width, op.pen.height));
        OvalRows(b, op.rect);
        return Minus(b.Merged(), hole.Merged());
    }
    case K::FillRoundRect: RoundRectRows(b, op.rect, op.ovalWidth, op.ovalHeight); break;
    case K::FrameRoundRect: {
        SpanBuilder hole(visible);
        RoundRectRows(hole, Inset(op.rect, op.pen.width, op.pen.height), op.ovalWidth - 2 * op.pen.width,
                      op.ovalHeight - 2 * op.pen.height);
        RoundRectRows(b, op.rect, op.ovalWidth, op.ovalHeight);
        return Minus(b.Merged(), hole.Merged());
    }
    case K::FillPolygon: PolygonRows(b, op.points); break;
    case K::FramePolygon:
        for (size_t i = 0; i + 1 < op.points.size(); ++i) LineRows(b, op.points[i], op.points[i + 1], op.pen);
        if (op.points.size() == 1) LineRows(b, op.points[0], op.points[0], op.pen);
        break;
    case K::Text: {
        const Point baseline = op.points.empty() ? Point{} : op.points[0];
        return AsRuns(visible != nullptr ? TextSpans(baseline, op.text, op.style, *visible)
                                         : TextSpans(baseline, op.text, op.style));
    }
    case K::SetClip:
    case K::Image: break;
    }
    return b.Merged();
}

}  // namespace

Spans ShapeSpans(const Op& op, const Rect* visible) {
    if (op.kind == Op::Kind::Text) {
        const Point baseline = op.points.empty() ? Point{} : op.points[0];
        return visible != nullptr ? TextSpans(baseline, op.text, op.style, *visible)
                                  : TextSpans(baseline, op.text, op.style);
    }
    return AsSpans(ShapeRuns(op, visible));
}

std::string Op::Describe() const {
    using K = Kind;
    switch (kind) {
    case K::SetClip: {
        if (!clip) return "SetClip none";
        std::string s = "SetClip";
        for (const Rect& r : clip->Rects()) s += " " + RectText(r);
        if (clip->Empty()) s += " empty";
        return s;
    }
    case K::FillRect: return "FillRect " + RectText(rect) + " " + PaintText(paint);
    case K::FrameRect: return "FrameRect " + RectText(rect) + " " + PenText(pen) + " " + PaintText(paint);
    case K::Line: return "Line " + PointsText(points) + " " + PenText(pen) + " " + PaintText(paint);
    case K::FillOval: return "FillOval " + RectText(rect) + " " + PaintText(paint);
    case K::FrameOval: return "FrameOval " + RectText(rect) + " " + PenText(pen) + " " + PaintText(paint);
    case K::FillRoundRect:
        return "FillRoundRect " + RectText(rect) + " oval " + std::to_string(ovalWidth) + "x" +
               std::to_string(ovalHeight) + " " + PaintText(paint);
    case K::FrameRoundRect:
        return "FrameRoundRect " + RectText(rect) + " oval " + std::to_string(ovalWidth) + "x" +
               std::to_string(ovalHeight) + " " + PenText(pen) + " " + PaintText(paint);
    case K::FillPolygon: return "FillPolygon " + PointsText(points) + " " + PaintText(paint);
    case K::FramePolygon: return "FramePolygon " + PointsText(points) + " " + PenText(pen) + " " + PaintText(paint);
    case K::Text:
        return "Text " + PointsText(points) + " \"" + text + "\" size " + std::to_string(style.size) + " face " +
               std::to_string(style.face) + " " + PaintText(paint);
    case K::Image:
        return "Image " + std::to_string(image ? image->width() : 0) + "x" + std::to_string(image ? image->height() : 0) +
               "x" + std::to_string(image ? image->depth() : 0) + " part " + RectText(source) + " to " + RectText(rect);
    }
    return "?";
}

void Canvas::Apply(const Op& op) {
    if (detail::Recording()) detail::Record(name_ + ": " + op.Describe());
    if (op.kind == Op::Kind::SetClip) clip_ = op.clip;
    Draw(op);
}

void Canvas::SetClip(std::optional<Region> clip) {
    Op op;
    op.kind = Op::Kind::SetClip;
    op.clip = std::move(clip);
    Apply(op);
}

namespace {

Op Shape(Op::Kind kind, const Rect& r, Pen pen, const Paint& paint) {
    Op op;
    op.kind = kind;
    op.rect = r;
    op.pen = pen;
    op.paint = paint;
    return op;
}

}  // namespace

void Canvas::FillRect(const Rect& r, const Paint& paint) { Apply(Shape(Op::Kind::FillRect, r, {}, paint)); }
void Canvas::FrameRect(const Rect& r, Pen pen, const Paint& paint) { Apply(Shape(Op::Kind::FrameRect, r, pen, paint)); }
void Canvas::FillOval(const Rect& r, const Paint& paint) { Apply(Shape(Op::Kind::FillOval, r, {}, paint)); }
void Canvas::FrameOval(const Rect& r, Pen pen, const Paint& paint) { Apply(Shape(Op::Kind::FrameOval, r, pen, paint)); }

void Canvas::Line(Point from, Point to, Pen pen, const Paint& paint) {
    Op op = Shape(Op::Kind::Line, {}, pen, paint);
    op.points = {from, to};
    Apply(op);
}

void Canvas::FillRoundRect(const Rect& r, int ovalWidth, int ovalHeight, const Paint& paint) {
    Op op = Shape(Op::Kind::FillRoundRect, r, {}, paint);
    op.ovalWidth = ovalWidth;
    op.ovalHeight = ovalHeight;
    Apply(op);
}

void Canvas::FrameRoundRect(const Rect& r, int ovalWidth, int ovalHeight, Pen pen, const Paint& paint) {
    Op op = Shape(Op::Kind::FrameRoundRect, r, pen, paint);
    op.ovalWidth = ovalWidth;
    op.ovalHeight = ovalHeight;
    Apply(op);
}

void Canvas::FillPolygon(std::vector<Point> points, const Paint& paint) {
    Op op = Shape(Op::Kind::FillPolygon, {}, {}, paint);
    op.points = std::move(points);
    Apply(op);
}

void Canvas::FramePolygon(std::vector<Point> points, Pen pen, const Paint& paint) {
    Op op = Shape(Op::Kind::FramePolygon, {}, pen, paint);
    op.points = std::move(points);
    Apply(op);
}

void Canvas::DrawText(Point baseline, std::string text, TextStyle style, const Paint& paint) {
    Op op = Shape(Op::Kind::Text, {}, {}, paint);
    op.points = {baseline};
    op.text = std::move(text);
    op.style = style;
    Apply(op);
}

void Canvas::DrawImage(std::shared_ptr<const Surface> source, const Rect& sourcePart, const Rect& destination) {
    Op op;
    op.kind = Op::Kind::Image;
    op.image = std::move(source);
    op.source = sourcePart;
    op.rect = destination;
    Apply(op);
}

SurfaceCanvas::SurfaceCanvas(Surface& surface, std::string name)
    : Canvas(name.empty() ? "surface " + std::to_string(surface.id()) : std::move(name)), surface_(surface) {}

namespace {

// Pixels [from, to) of row y, all set to one value.
void FillRun(Surface& s, int y, int from, int to, uint32_t value) {
    if (from >= to) return;
    uint8_t* row = s.Row(y);
    switch (s.depth()) {
    case 8: std::memset(row + from, int(uint8_t(value)), size_t(to - from)); break;
    case 32:
        for (uint8_t* p = row + size_t(from) * 4; p < row + size_t(to) * 4; p += 4) {
            p[0] = uint8_t(value);
            p[1] = uint8_t(value >> 8);
            p[2] = uint8_t(value >> 16);
            p[3] = 0;
        }
        break;
    default:
        for (int x = from; x < to; ++x) s.SetPixel(x, y, value);
        break;
    }
}

// The runs of row y a clip lets through (the whole row without one), into
// a vector that is used again from row to row.
void AllowedRuns(const std::optional<Region>& clip, int y, int left, int right, std::vector<std::pair<int, int>>& out) {
    out.clear();
    if (!clip) {
        out.push_back({left, right});
        return;
    }
    for (const Rect& r : clip->Rects())
        if (y >= r.top && y < r.bottom) out.push_back({r.left, r.right});
    std::sort(out.begin(), out.end());
}


// The destination's value for each value of an indexed source. A window
// pastes its offscreen picture with the same two palettes again and again,
// so the table of the last pair met is kept.
const std::vector<uint32_t>& TranslationFor(const Surface& source, const Surface& dest) {
    thread_local struct {
        int sourceDepth = 0, destDepth = 0;
        std::vector<Rgb> sourceColors;
        Palette destPalette;
        std::vector<uint32_t> values;
    } last;
    if (last.values.empty() || last.sourceDepth != source.depth() || last.destDepth != dest.depth() ||
        last.sourceColors != source.palette().colors || last.destPalette.colors != dest.palette().colors ||
        last.destPalette.reserved != dest.palette().reserved) {
        const size_t n = source.depth() == 1 ? 2 : 256;
        last.values.resize(n);
        for (size_t v = 0; v < n; ++v) last.values[v] = dest.ValueFor(source.ColorOf(uint32_t(v)));
        last.sourceDepth = source.depth();
        last.destDepth = dest.depth();
        last.sourceColors = source.palette().colors;
        last.destPalette = dest.palette();
    }
    return last.values;
}

void Paste(Surface& dest, const std::optional<Region>& clip, const Surface& source, const Rect& part, const Rect& to) {
    if (part.Empty() || to.Empty()) return;
    // The source's values translate once per value when it is indexed.
    static const std::vector<uint32_t> kNone;
    const std::vector<uint32_t>& translation = source.depth() != 32 ? TranslationFor(source, dest) : kNone;
    Rect area = to.Intersect(dest.Bounds());
    if (area.Empty()) return;
    // The source column of each destination column, worked out once; -1
    // where it falls outside the source.
    std::vector<int> sourceColumn(size_t(area.Width()));
    for (int x = area.left; x < area.right; ++x) {
        int sx = part.left + int((int64_t(x - to.left) * part.Width()) / to.Width());
        sourceColumn[size_t(x - area.left)] = sx < 0 || sx >= source.width() ? -1 : sx;
    }
    bool haveLast = false;
    uint32_t lastValue = 0, lastFound = 0;
    const int sourceDepth = source.depth(), destDepth = dest.depth();
    std::vector<std::pair<int, int>> runs;
    for (int y = area.top; y < area.bottom; ++y) {
        int sy = part.top + int((int64_t(y - to.top) * part.Height()) / to.Height());
        if (sy < 0 || sy >= source.height()) continue;
        const uint8_t* from = source.Row(sy);
        uint8_t* into = dest.Row(y);
        AllowedRuns(clip, y, area.left, area.right, runs);
        if (sourceDepth == 8 && destDepth == 8) {
            // Byte to byte, the common case of an offscreen picture shown.
            for (auto [c0, c1] : runs)
                for (int x = std::max(c0, area.left); x < std::min(c1, area.right); ++x) {
                    const int sx = sourceColumn[size_t(x - area.left)];
                    if (sx >= 0) into[x] = uint8_t(translation[from[sx]]);
                }
            continue;
        }
        for (auto [c0, c1] : runs)
            for (int x = std::max(c0, area.left); x < std::min(c1, area.right); ++x) {
                int sx = sourceColumn[size_t(x - area.left)];
                if (sx < 0) continue;
                uint32_t v = RowPixel(from, sourceDepth, sx);
                if (translation.empty()) {
                    // Runs of one colour are common: the last value found is kept.
                    if (!haveLast || v != lastValue) {
                        lastValue = v;
                        lastFound = dest.ValueFor(source.ColorOf(v));
                        haveLast = true;
                    }
                    SetRowPixel(into, destDepth, x, lastFound);
                } else {
                    SetRowPixel(into, destDepth, x, translation[v]);
                }
            }
    }
}

}  // namespace

void SurfaceCanvas::Draw(const Op& op) {
    Surface& s = surface_;
    if (op.kind == Op::Kind::SetClip) return;
    if (op.kind == Op::Kind::Image) {
        if (op.image) Paste(s, clip_, *op.image, op.source, op.rect);
        return;
    }
    Rect visible = s.Bounds();
    if (clip_) visible = visible.Intersect(clip_->Bounds());
    const std::vector<Run> runs = ShapeRuns(op, &visible);
    uint32_t fore = s.ValueFor(op.paint.fore);
    uint32_t back = s.ValueFor(op.paint.back);
    const Pattern& pattern = op.paint.pattern;
    // A solid pattern in any mode but xor writes one value over the whole
    // run, which is filled at once.
    const bool solid = pattern.Solid() && op.paint.mode != Mode::Xor;
    const uint32_t solidValue = op.paint.mode == Mode::Bic ? back : fore;
    std::vector<std::pair<int, int>> allowed;
    int allowedRow = 0;
    bool haveAllowed = false;
    for (const Run& run : runs) {
        const int y = run.y;
        if (y < 0 || y >= s.height()) continue;
        if (!haveAllowed || allowedRow != y) {
            AllowedRuns(clip_, y, 0, s.width(), allowed);
            allowedRow = y;
            haveAllowed = true;
        }
        for (auto [c0, c1] : allowed) {
            int from = std::max({run.x0, c0, 0}), to = std::min({run.x1, c1, s.width()});
            if (solid) {
                FillRun(s, y, from, to, solidValue);
                continue;
            }
            uint8_t* row = s.Row(y);
            const int depth = s.depth();
            for (int x = from; x < to; ++x) {
                bool bit = pattern.Bit(x, y);
                switch (op.paint.mode) {
                case Mode::Copy: SetRowPixel(row, depth, x, bit ? fore : back); break;
                case Mode::Or:
                    if (bit) SetRowPixel(row, depth, x, fore);
                    break;
                case Mode::Xor:
                    if (bit) SetRowPixel(row, depth, x, s.Inverse(RowPixel(row, depth, x)));
                    break;
                case Mode::Bic:
                    if (bit) SetRowPixel(row, depth, x, back);
                    break;
                }
            }
        }
    }
}

}  // namespace gfx
