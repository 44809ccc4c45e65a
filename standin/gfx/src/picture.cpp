// Pictures: recording into a list of calls and replaying it scaled.
#include <gfx/picture.h>

#include <algorithm>

namespace gfx {

namespace {

// floor(a * b / c) for c > 0.
int ScaleFloor(int64_t a, int64_t b, int64_t c) {
    int64_t n = a * b;
    int64_t q = n / c;
    // Division truncates toward zero, so an inexact negative result moves down by one: -1 * 1 / 2
    // gives 0 and becomes -1. Otherwise values on both sides of zero would crowd onto 0.
    if ((n % c != 0) && ((n < 0) != (c < 0))) --q;
    return int(q);
}

// Rectangles are mapped by their edges, not by position and size, so that neighbours still meet
// after scaling: from 10 wide to 15 wide, 0..3 and 3..5 become 0..4 and 4..7. The rectangle mapped
// from must not be empty, since its width and height are divisors.
struct Mapping {
    Rect from;
    Rect to;
    int X(int x) const { return to.left + ScaleFloor(x - from.left, to.Width(), from.Width()); }
    int Y(int y) const { return to.top + ScaleFloor(y - from.top, to.Height(), from.Height()); }
    Point Map(Point p) const { return {X(p.x), Y(p.y)}; }
    Rect Map(const Rect& r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
    // A positive size stays at least 1: a pen 1 wide going from 100 to 30 would otherwise scale to
    // 0. Zero and negative sizes pass through unscaled.
    int Width(int w) const { return w <= 0 ? w : std::max(1, ScaleFloor(w, to.Width(), from.Width())); }
    int Height(int h) const { return h <= 0 ? h : std::max(1, ScaleFloor(h, to.Height(), from.Height())); }
};

}  // namespace

PictureCanvas::PictureCanvas(Picture& picture, std::string name) : Canvas(std::move(name)), picture_(picture) {}

void PictureCanvas::Draw(const Op& op) {
    Op kept = op;
    if (op.kind == Op::Kind::Image) {
        // An image with nothing to show leaves nothing to keep.
        if (!op.image || op.source.Empty() || op.rect.Empty() || op.source.Intersect(op.image->Bounds()).Empty())
            return;
        // The picture keeps its own copy of the part it shows: the source
        // may change or go away afterwards.
        Rect part = op.source.Intersect(op.image->Bounds());
        auto copy = std::make_shared<Surface>(part.Width(), part.Height(), op.image->depth(), op.image->palette());
        const int depth = copy->depth();
        // The loops follow the copy's size, not the part's: a surface whose memory could not be
        // had is 0 by 0 and has no rows to fill.
        for (int y = 0; y < copy->height(); ++y) {
            const uint8_t* from = op.image->Row(part.top + y);
            uint8_t* into = copy->Row(y);
            for (int x = 0; x < copy->width(); ++x) SetRowPixel(into, depth, x, RowPixel(from, depth, part.left + x));
        }
        // The destination shrinks with the part when the source was cut.
        Mapping m{op.source, op.rect};
        // With a source 0..20 over an image 10 wide, drawn to 100..140, the part 0..10 lands on
        // 100..120.
        kept.rect = m.Map(part);
        kept.source = copy->Bounds();
        kept.image = copy;
    }
    picture_.ops.push_back(std::move(kept));
}

void Replay(const Picture& picture, Canvas& canvas, const Rect& destination) {
    if (picture.frame.Empty() || destination.Empty()) return;
    Mapping m{picture.frame, destination};
    std::optional<Region> outer = canvas.Clip();
    for (const Op& recorded : picture.ops) {
        Op op = recorded;
        op.rect = m.Map(op.rect);
        for (Point& p : op.points) p = m.Map(p);
        op.pen = {m.Width(op.pen.width), m.Height(op.pen.height)};
        op.ovalWidth = m.Width(op.ovalWidth);
        op.ovalHeight = m.Height(op.ovalHeight);
        // The default is put in before scaling because Height leaves sizes below 1 alone: at
        // double scale it becomes 24.
        op.style.size = m.Height(op.style.size < 1 ? 12 : op.style.size);
        if (op.kind == Op::Kind::SetClip) {
            std::optional<Region> clip;
            if (op.clip) {
                Region scaled;
                for (const Rect& r : op.clip->Rects()) scaled.Add(m.Map(r));
                clip = scaled;
            }
            // A recorded clip only narrows the one the canvas came with, and a recorded removal of
            // the clip brings that one back.
            if (outer) {
                if (clip) clip->IntersectWith(*outer);
                else clip = outer;
            }
            op.clip = clip;
        }
        canvas.Apply(op);
    }
    if (canvas.Clip() != outer) canvas.SetClip(outer);
}

Surface Render(const Picture& picture, int depth, Palette palette) {
    Surface s(picture.frame.Width(), picture.frame.Height(), depth, std::move(palette));
    SurfaceCanvas canvas(s, "render");
    // A new surface is zeroed, which at 32 bits is black, so the ground is made white first.
    canvas.FillRect(s.Bounds(), Paint{{255, 255, 255}});
    Replay(picture, canvas, s.Bounds());
    return s;
}

}  // namespace gfx
