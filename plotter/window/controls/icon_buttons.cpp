// Icon buttons: the auto-repeating icon button and the icon toggle.
#include "buttons.h"

#include "drawing_helpers.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik/module_window.h>

#include <windows.h>

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};

bool Inside(Point p, const HostRect& r) { return QZPtInRect(p, &r) != 0; }

// Icon n of the plug-in, drawn with its top-left corner at the point into the
// current plot window.
void DrawPanelIcon(int32_t n, int16_t left, int16_t top) {
    PlotWindow* window = CurrentWindow();
    // GetDC with a null window handle returns the whole screen's context, so without this test the
    // icon could be drawn outside the plot window.
    if (window == nullptr || window->Hwnd() == nullptr) return;
    HICON icon = LoadIconA(GetOwnModuleHandle(), MAKEINTRESOURCE(kIconResourceBase + n));
    if (icon == nullptr) return;
    HDC dc = GetDC(window->Hwnd());
    DrawIcon(dc, left, top, icon);
    ReleaseDC(window->Hwnd(), dc);
    DestroyIcon(icon);
}

}  // namespace

// ---- IconButton --------------------------------------------------------------------------

int32_t IconButton::AfterConfigure() { return number < 0 ? -1 : 0; }

void IconButton::DrawTitleBelow() {
    if (title[0] == '\0') return;
    UpdateFontMetrics();
    // The fields run top, left, bottom, right. With font size 12 and descent 3 the strip under the
    // button is 12 * 3 / 2 - 3 = 15 pixels high.
    const HostRect below = {bounds.bottom, bounds.left, int16_t(bounds.bottom + fontSize * 3 / 2 - descent),
                            bounds.right};
    DrawCentredTitle(title, &below);
}

void IconButton::Draw() {
    DrawPanelIcon(number, bounds.left, bounds.top);
    gSetForegroundColor(&kBlack);
    DrawTitleBelow();
    QZFrameRect(&bounds);
}

int32_t IconButton::Click() {
    Point p = PressPoint();
    if (!Inside(p, bounds)) return 0;
    // Inverting twice restores the pixels, so nothing may return between this call and its partner
    // after the loop. The button stays inverted even while the mouse is dragged outside; only the
    // handler calls pause.
    QZInvertRect(&innerRect);
    // No delay: every look at the mouse while it is held inside is a call.
    while (StillDown()) {
        GetMouse(&p);
        if (Inside(p, bounds) && clickHandler != nullptr) clickHandler(id, 0);
    }
    QZInvertRect(&innerRect);
    return 1;
}

// ---- IconToggleButton --------------------------------------------------------------------

int32_t IconToggleButton::AfterConfigure() {
    // With 3, 4 and 5 here, icon 3 shows for value 0, icon 4 for value 1, and icon 5 briefly
    // between the two. An entry left at 0 still names icon 0; only a negative third number turns
    // the pressed icon off.
    number = int32_t(captionNumbers[0]);
    onIcon = int16_t(captionNumbers[1]);
    pressedIcon = int16_t(captionNumbers[2]);
    // The base class check now applies to the number just stored, so a negative first icon fails
    // the configuration.
    return IconButton::AfterConfigure();
}

void IconToggleButton::DrawStateIcon(int32_t state) {
    int32_t icon = 0;
    // Any negative state selects the pressed icon; states above 1 fall back to icon 0.
    if (state < 0) icon = pressedIcon;
    else if (state == 0) icon = number;
    else if (state == 1) icon = onIcon;
    DrawPanelIcon(icon, bounds.left, bounds.top);
}

void IconToggleButton::Draw() {
    DrawStateIcon(value);
    DrawTitleBelow();
}

int32_t IconToggleButton::Click() {
    Point last = PressPoint();
    if (!Inside(last, bounds)) return 0;
    // `shown` tracks what is on screen while `value` stays unchanged until the release. From value
    // 0 the press shows 1, dragging out shows 0 and dragging back in shows 1 again.
    int32_t shown = !value;
    DrawStateIcon(shown);
    while (StillDown()) {
        Point q;
        GetMouse(&q);
        // The picture can only change when the mouse has moved, so an unmoved mouse needs no work.
        if (EqualPoints(q, last)) continue;
        last = q;
        const bool inside = Inside(q, bounds);
        int32_t next = shown;
        if (!inside && shown != value) next = value;
        else if (inside && shown == value) next = !value;
        if (next == shown) continue;
        shown = next;
        if (pressedIcon > -1) DrawStateIcon(-1);
        DrawStateIcon(shown);
    }
    Point p;
    // The position is read again because the mouse may have moved since the loop last looked; only
    // a release inside switches the value.
    GetMouse(&p);
    if (Inside(p, bounds)) {
        value = !value;
        DrawStateIcon(value);
        // The new value is stored and drawn before the call. The arguments are (value, id),
        // whereas IconButton passes (id, 0), so a handler cannot serve both kinds unchanged.
        if (clickHandler != nullptr) clickHandler(value, id);
    }
    return 1;
}

}  // namespace dalvex
