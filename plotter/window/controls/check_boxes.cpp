// Check boxes and small check boxes: the box, its placing and the tracked
// toggle.
#include "buttons.h"

#include "drawing_helpers.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <windows.h>

#include <algorithm>

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};

// The colour a box and its title are drawn in: greyed when disabled.
RGB16 Ink(bool enabled) { return SystemColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT); }

// A small check box's square is at most this many pixels high.
constexpr int32_t kSmallBoxLimit = 12;

bool Inside(Point p, const HostRect& r) { return QZPtInRect(p, &r) != 0; }

// The character height of the system's fixed font in the DC of the current
// port's window.
int32_t SystemFixedFontHeight() {
    GrafPtr port;
    GetPort(&port);
    HWND window = port != nullptr ? GetHWNDFromWindowPtr(port) : nullptr;
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return metrics.tmHeight;
}

// The box of `size` pixels at the left end of the bounds, vertically centred.
HostRect LeftSquare(const HostRect& bounds, int32_t size) {
    HostRect box = bounds;
    box.right = int16_t(box.left + size + 1);
    const int32_t inset = (bounds.bottom - bounds.top - size) / 2;
    box.top = int16_t(box.top + inset);
    box.bottom = int16_t(box.bottom - inset);
    return box;
}

void DrawBoxIn(const HostRect& box, int32_t checked) {
    QZFrameRect(&box);
    const HostRect r = InsetHostRect(box, 1);
    EraseRect(&r);
    if (!checked) return;
    MoveTo(r.left, r.top);
    QZLineTo(r.right, r.bottom);
    MoveTo(int16_t(r.left - 1), r.bottom);
    QZLineTo(int16_t(r.right - 1), r.top);
}

}  // namespace

// ---- CheckBox ----------------------------------------------------------------------------

int32_t CheckBox::AfterConfigure() {
    PlaceParts();
    return 0;
}

void CheckBox::PlaceParts() { PlaceBox(); }

void CheckBox::PlaceBox() {
    const int32_t height = bounds.bottom - bounds.top;
    const int32_t size = std::min(3 * SystemFixedFontHeight() / 4, height);
    box = LeftSquare(bounds, size);
}

void CheckBox::Draw() {
    // The control's own ground first: a box drawn greyed where it was drawn
    // in normal text (or the other way round) keeps nothing of that.
    gSetForegroundColor(&backColour);
    PaintRect(&bounds);
    UpdateFontMetrics();
    // A disabled box is greyed, title, square and mark alike, as a disabled
    // bevelled button's title is: it shows that a click does nothing.
    const RGB16 ink = Ink(enabled);
    gSetForegroundColor(&ink);
    MoveTo(int16_t(box.right + 4), int16_t(bounds.bottom - descent - 2));
    drawstring(title);
    DrawBox(value);
    gSetForegroundColor(&kBlack);
}

void CheckBox::DrawBox(int32_t checked) {
    const RGB16 ink = Ink(enabled);
    gSetForegroundColor(&ink);
    DrawBoxIn(box, checked);
    gSetForegroundColor(&kBlack);
}

bool CheckBox::TrackToggle(Point press) {
    int32_t shown = !value;
    DrawBox(shown);
    Point last = press;
    while (StillDown()) {
        Point q;
        GetMouse(&q);
        if (EqualPoints(q, last)) continue;
        last = q;
        const bool inside = Inside(q, bounds);
        if (!inside && shown != value) {
            shown = value;
            DrawBox(shown);
        } else if (inside && shown == value) {
            shown = !value;
            DrawBox(shown);
        }
    }
    Point p;
    GetMouse(&p);
    if (!Inside(p, bounds)) return false;
    value = !value;
    DrawBox(value);
    return true;
}

int32_t CheckBox::Click() {
    const Point p = PressPoint();
    if (!Inside(p, bounds) || !enabled) return 0;
    if (TrackToggle(p) && clickHandler != nullptr) clickHandler(value, id);
    return 1;
}

// ---- SmallCheckBox -----------------------------------------------------------------------

int32_t SmallCheckBox::AfterConfigure() {
    PlaceParts();
    clickHandler = &ReleaseGroupHandler;
    return 0;
}

// The small square moves with the control, as a check box's square does.
void SmallCheckBox::PlaceParts() {
    const int32_t height = bounds.bottom - bounds.top;
    smallBox = LeftSquare(bounds, height > kSmallBoxLimit - 1 ? kSmallBoxLimit : height);
}

void SmallCheckBox::Draw() {
    UpdateFontMetrics();
    MoveTo(int16_t(smallBox.right + 4), int16_t(bounds.bottom - descent - 2));
    drawstring(title);
    DrawBox(value);
}

void SmallCheckBox::DrawBox(int32_t checked) { DrawBoxIn(smallBox, checked); }

int32_t SmallCheckBox::Click() {
    const Point p = PressPoint();
    if (!Inside(p, bounds)) return 0;
    if (TrackToggle(p) && clickHandler != nullptr) clickHandler(group, id);
    return 1;
}

void ReleaseGroupHandler(int32_t groupNumber, int32_t id) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->rootControl == nullptr) return;
    ReleaseGroupParam block = {id, groupNumber};
    window->rootControl->HandleEvent(EventReleaseGroup, &block);
}

}  // namespace dalvex
