// Pictures: the drawing calls made into a PictureCanvas, kept in order with
// the frame they were drawn in, and replayed into any canvas scaled from the
// frame to a destination rectangle.
#pragma once

#include <gfx/canvas.h>

#include <vector>

namespace gfx {

struct Picture {
    Rect frame;
    std::vector<Op> ops;
};

class PictureCanvas : public Canvas {
public:
    // Appends to the picture, which must outlive the canvas.
    explicit PictureCanvas(Picture& picture, std::string name = "picture");

protected:
    void Draw(const Op& op) override;

private:
    Picture& picture_;
};

// Coordinates map as x' = dest.left + floor((x - frame.left) * dest width /
// frame width), and the same vertically; pens and text sizes scale with the
// destination (at least 1 where they were at least 1). The picture's clips
// are met with the canvas's own clip, which is put back afterwards.
void Replay(const Picture& picture, Canvas& canvas, const Rect& destination);

// A surface of the frame's size at the depth,
// white, with the picture replayed into all of it.
Surface Render(const Picture& picture, int depth, Palette palette = {});

}  // namespace gfx
