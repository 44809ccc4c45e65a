// Bevelled and push buttons: their two faces and their tracked clicks.
#include "buttons.h"

#include "drawing_helpers.h"
#include "platform_window.h"
#include "shared_routines.h"

namespace dalvex {

namespace {

// Paints buttons raised or pressed with the port's pen, and follows a click in a loop that holds
// control until the mouse is up. Both click loops start from the press point, keep the last
// position they looked at and let it decide the outcome at release. A bevelled button then calls
// its handler, while a push button leaves the outcome in its value, which also picks the face it
// draws.
constexpr RGB16 kBlack = {0, 0, 0};
constexpr RGB16 kFaceGrey = {0xBBBB, 0xBBBB, 0xBBBB};
constexpr RGB16 kPressedLight = {0xDDDD, 0xDDDD, 0xDDDD};
constexpr RGB16 kPressedDark = {0x6666, 0x6666, 0x6666};

bool Inside(Point p, const HostRect& r) { return QZPtInRect(p, &r) != 0; }

// The shadow along the right and bottom edges, or the light of a pressed face:
// a 2-pixel line from the top right down and along the bottom.
void RightAndBottomEdge(const HostRect& b) {
    // Expects a 2 by 2 pen, which hangs right and down from its point: with right = 100 it starts
    // at 98 and covers columns 98 and 99.
    MoveTo(int16_t(b.right - 2), int16_t(b.top + 1));
    QZLineTo(int16_t(b.right - 2), int16_t(b.bottom - 2));
    QZLineTo(int16_t(b.left + 1), int16_t(b.bottom - 2));
}

}  // namespace

void DrawBevelFace(BevelButton* button) { DrawBevelFace(button, ScreenDepth()); }

void DrawBevelFace(BevelButton* button, int32_t depth) {
    const HostRect& b = button->bounds;
    // A 4-bit display keeps whatever the inside shows.
    if (depth > 4 && button->enabled) {
        // At depth 8 a disabled button takes neither branch, so its inside is not cleared before
        // the title is drawn.
        gSetForegroundColor(&kFaceGrey);
        PaintRect(&b);
    } else if (depth < 4) {
        EraseRect(&b);
    }
    const RGB16 text = SystemColor(button->enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const RGB16 shadow = SystemColor(COLOR_BTNSHADOW);
    gSetForegroundColor(&kBlack);
    QZFrameRect(&b);
    gSetForegroundColor(&shadow);
    PenSize(2, 2);
    RightAndBottomEdge(b);
    PenSize(1, 1);
    gSetForegroundColor(&text);
    if (button->title[0] != '\0') {
        button->UpdateFontMetrics();
        HostRect raised = b;
        // With a descent of 4 the title's rectangle ends 6 pixels above the button's bottom.
        raised.bottom = int16_t(raised.bottom - button->descent - 2);
        DrawCentredTitle(button->title, &raised);
    }
    gSetForegroundColor(&kBlack);
    // The wide shadow ran over the right and bottom sides of the first frame, so the frame is
    // drawn again.
    QZFrameRect(&b);
    PenNormal();
    gSetForegroundColor(&kBlack);
}

void DrawPressedFace(BevelButton* button) {
    const HostRect& b = button->bounds;
    PenSize(2, 2);
    gSetForegroundColor(&kPressedLight);
    RightAndBottomEdge(b);
    // Dark goes on after light and so wins the two corners where the lines meet; the inside and
    // title are left as they were.
    gSetForegroundColor(&kPressedDark);
    MoveTo(int16_t(b.right - 2), int16_t(b.top + 1));
    QZLineTo(int16_t(b.left + 1), int16_t(b.top + 1));
    QZLineTo(int16_t(b.left + 1), int16_t(b.bottom - 2));
    PenSize(1, 1);
    gSetForegroundColor(&kBlack);
    QZFrameRect(&b);
}

// ---- BevelButton -------------------------------------------------------------------------

void BevelButton::Draw() { DrawBevelFace(this); }

// Returns 0 for a press it does not take, and 1 for a tracked one even when released outside.
int32_t BevelButton::Click() {
    Point last = PressPoint();
    if (!enabled || !Inside(last, bounds)) return 0;
    DrawPressedFace(this);
    while (StillDown()) {
        Point p;
        GetMouse(&p);
        if (EqualPoints(p, last)) continue;
        if (!Inside(p, bounds)) Draw();
        last = p;
    }
    // A click released before the first look counts at the press position.
    if (Inside(last, bounds) && clickHandler != nullptr) clickHandler(id, 0);
    Draw();
    return 1;
}

// ---- PushButton --------------------------------------------------------------------------

void PushButton::Draw() {
    if (!enabled) {
        EraseRect(&bounds);
        return;
    }
    UpdateFontMetrics();
    if (value) DrawPressedFace(this);
    else DrawBevelFace(this);
}

int32_t PushButton::Click() {
    Point last = PressPoint();
    if (!Inside(last, bounds)) return 0;
    const int32_t old = value;
    value = !old;
    Draw();
    while (StillDown()) {
        Point p;
        GetMouse(&p);
        if (EqualPoints(p, last)) continue;
        // Shows what a release here would give: with old = 1, inside gives 0 and outside 1 again.
        value = Inside(p, bounds) ? !old : old;
        Draw();
        last = p;
    }
    if (!Inside(last, bounds)) value = old;
    Draw();
    return 1;
}

}  // namespace dalvex
