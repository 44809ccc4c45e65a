// Group labels, colour swatches and the picture control.
#include "display_controls.h"

#include "popup_alerts.h"
#include "shared_routines.h"

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};
// The title stands this far right of the frame's left end.
constexpr int32_t kLabelIndent = 10;

bool Inside(Point p, const HostRect& r) { return QZPtInRect(p, &r) != 0; }

}  // namespace

// ---- TextLabel ---------------------------------------------------------------------------

int32_t TextLabel::AfterConfigure() {
    UpdateFontMetrics();
    const int32_t w = stringwidth(title);
    // With bounds.top 50, bounds.left 20, font size 12 and a title 40 wide, the area runs from 38
    // to 54 down and from 30 to 73 across. The text starts at 33 and so ends exactly at the right
    // edge.
    labelArea.top = int16_t(bounds.top - fontSize);
    labelArea.left = int16_t(bounds.left + kLabelIndent);
    labelArea.bottom = int16_t(bounds.top + 4);
    labelArea.right = int16_t(labelArea.left + w + 3);
    textH = labelArea.left + 3;
    textV = bounds.top + 4;
    return 0;
}

void TextLabel::Draw() {
    QZFrameRect(&bounds);
    // Erasing after the frame is drawn cuts the gap in its top edge; the title must come last or
    // it would be erased too.
    EraseRect(&labelArea);
    UpdateFontMetrics();
    MoveTo(int16_t(textH), int16_t(textV));
    drawstring(title);
}

void TextLabel::Layout(int32_t dx, int32_t dy) {
    BasicControl::Layout(dx, dy);
    // The title's area and start point are derived from bounds, so they must be computed again
    // after the base class has done its layout.
    AfterConfigure();
}

// ---- ColorSwatch -------------------------------------------------------------------------

void ColorSwatch::Draw() {
    gSetForegroundColor(&colour);
    PaintRect(&bounds);
    // Back to black, or the frame and title would take the swatch's colour.
    gSetForegroundColor(&kBlack);
    QZFrameRect(&bounds);
    UpdateFontMetrics();
    // A swatch without a placement shows no title.
    if (titlePlacement != 0) DrawTitleAligned(title, titlePlacement, &bounds, ascent, descent, &titleRect);
    // Two lines along the bottom and right edges, each starting one pixel in, give the swatch a
    // shadow.
    MoveTo(int16_t(bounds.left + 1), bounds.bottom);
    QZLineTo(bounds.right, bounds.bottom);
    QZLineTo(bounds.right, int16_t(bounds.top + 1));
}

int32_t ColorSwatch::Click() {
    Point p = PressPoint();
    if (!Inside(p, bounds)) return 0;
    // An answer of -1 means no colour was chosen: the handler is not called, though the click
    // still counts as handled.
    if (PopUpColorMenu(p, &colour) != -1 && clickHandler != nullptr) clickHandler(id, 0);
    RedrawIfVisible();
    return 1;
}

// ---- PictureControl ----------------------------------------------------------------------

void PictureControl::Draw() { QZFrameRect(&bounds); }

int32_t PictureControl::Click() {
    const Point p = PressPoint();
    return Inside(p, bounds) ? 1 : 0;
}

}  // namespace dalvex
