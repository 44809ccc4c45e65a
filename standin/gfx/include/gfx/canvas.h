// Drawing destinations. Every drawing call becomes one Op; a SurfaceCanvas
// turns it into pixels, a PictureCanvas keeps it (pictures.h). The rules:
// - Coordinates are those of the destination's pixels: the pixel (x, y) is
//   the unit square whose top-left corner is (x, y).
// - Rectangles fill columns [left, right) and rows [top, bottom); frames lie
//   inside the rectangle, one pen wide and one pen high.
// - A line is drawn by moving the pen, a rectangle hanging below and to the
//   right of the point, along the line: both end points are drawn.
// - Ovals, rounded rectangles and polygons fill the pixels whose centres lie
//   inside them (polygons by the even-odd rule); their frames are the filled
//   shape less the shape inset by the pen.
// - A shape's pixels are changed once each, so XOR drawing of a thick line
//   inverts every pixel it covers exactly once.
#pragma once

#include <gfx/region.h>
#include <gfx/surface.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {

// Where the pattern has a 1 bit: Copy and Or put the fore colour, Xor
// inverts the pixel, Bic puts the back colour. Where it has a 0 bit: Copy
// puts the back colour, the others leave the pixel.
enum class Mode { Copy, Or, Xor, Bic };

// 8 rows of 8 pixels, the high bit leftmost, repeated from the pixel (0, 0)
// of the destination.
struct Pattern {
    uint8_t rows[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bool Bit(int x, int y) const { return (rows[y & 7] >> (7 - (x & 7))) & 1; }
    bool Solid() const;
    friend bool operator==(const Pattern&, const Pattern&) = default;
};

struct Paint {
    Paint() = default;
    explicit Paint(Rgb foreColor, Rgb backColor = {255, 255, 255}) : fore(foreColor), back(backColor) {}

    Rgb fore{0, 0, 0};
    Rgb back{255, 255, 255};
    Pattern pattern;
    Mode mode = Mode::Copy;
};

struct Pen {
    int width = 1;
    int height = 1;
};

// Text of the built-in bitmap font (font.h): a size in pixels and the face
// bits 1 bold, 2 italic, 4 underline.
struct TextStyle {
    int size = 12;
    int face = 0;
};

struct Op {
    enum class Kind {
        SetClip, FillRect, FrameRect, Line, FillOval, FrameOval, FillRoundRect, FrameRoundRect,
        FillPolygon, FramePolygon, Text, Image
    };
    Kind kind = Kind::FillRect;
    Rect rect;                      // shapes; the destination of an image
    std::vector<Point> points;      // a line's two ends; a polygon's corners
    int ovalWidth = 0;              // rounded rectangles: the corner oval
    int ovalHeight = 0;
    Pen pen;
    Paint paint;
    std::string text;
    TextStyle style;
    std::shared_ptr<const Surface> image;  // an image's pixels
    Rect source;                           // the part of them drawn
    std::optional<Region> clip;            // SetClip: none means no clip

    // One line for the drawing record, such as
    // "FillRect [0,0,2,3) #000000 copy".
    std::string Describe() const;
};

class Canvas {
public:
    explicit Canvas(std::string name) : name_(std::move(name)) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const std::string& name() const { return name_; }
    // The clip in this canvas's coordinates; none for no clip.
    const std::optional<Region>& Clip() const { return clip_; }

    // Records the call (when the drawing record is on) and draws it.
    void Apply(const Op& op);

    void SetClip(std::optional<Region> clip);
    void FillRect(const Rect& r, const Paint& paint);
    void FrameRect(const Rect& r, Pen pen, const Paint& paint);
    void Line(Point from, Point to, Pen pen, const Paint& paint);
    void FillOval(const Rect& r, const Paint& paint);
    void FrameOval(const Rect& r, Pen pen, const Paint& paint);
    void FillRoundRect(const Rect& r, int ovalWidth, int ovalHeight, const Paint& paint);
    void FrameRoundRect(const Rect& r, int ovalWidth, int ovalHeight, Pen pen, const Paint& paint);
    // The polygon through the points, closed from the last to the first.
    void FillPolygon(std::vector<Point> points, const Paint& paint);
    // Lines from each point to the next (not closed: repeat the first point
    // at the end to close it).
    void FramePolygon(std::vector<Point> points, Pen pen, const Paint& paint);
    // Glyphs only (the background stays), starting at the pen position on
    // the baseline.
    void DrawText(Point baseline, std::string text, TextStyle style, const Paint& paint);
    // Nearest-neighbour copy of source's part into the destination rectangle,
    // each colour matched to the destination's palette.
    void DrawImage(std::shared_ptr<const Surface> source, const Rect& sourcePart, const Rect& destination);

protected:
    virtual void Draw(const Op& op) = 0;
    std::optional<Region> clip_;

private:
    std::string name_;
};

// Draws into a surface it does not own.
class SurfaceCanvas : public Canvas {
public:
    explicit SurfaceCanvas(Surface& surface, std::string name = {});
    Surface& surface() { return surface_; }

protected:
    void Draw(const Op& op) override;

private:
    Surface& surface_;
};

// The pixels a shape covers, as runs [x0, x1) per row; exposed for tests and
// for hit testing. When `visible` is given they are made only where they
// meet it, so that a shape or a pen of any size costs what its visible part
// costs.
struct Spans {
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> rows;  // by row, runs sorted
    size_t PixelCount() const;
    bool Contains(int x, int y) const;
};
Spans ShapeSpans(const Op& op, const Rect* visible = nullptr);

}  // namespace gfx
