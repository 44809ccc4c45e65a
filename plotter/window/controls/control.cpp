// The control root: set-up, the child list, the event router, focus, clip
// saving and the drawing helpers the control classes share.
#include "control.h"

#include "buttons.h"
#include "display_controls.h"
#include "drawing_helpers.h"
#include "plot_window.h"
#include "shared_routines.h"
#include "text_edit_control.h"

#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};
// The font every configured control draws with.
constexpr char kControlFontName[] = "MS Sans Serif";
constexpr int32_t kDefaultFontSize = 9;
// The outline of a dragged control: an XOR pen of 50 % grey.
constexpr Pattern kGreyPattern = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

bool Inside(Point p, const HostRect& r) { return QZPtInRect(p, &r) != 0; }

// ClearFocusExcept compares the answer with `this`, so the null of a missing window exempts no
// control.
Control* CurrentRoot() {
    PlotWindow* window = CurrentWindow();
    return window != nullptr ? window->rootControl : nullptr;
}

// The press going through the panel, or null between presses.
const Point* gPressPoint = nullptr;

}  // namespace

// While a PressInProgress object exists, every caller gets the same stored point, so the hit tests
// of several controls agree even if the mouse moves between them. Otherwise each call asks for the
// mouse anew.
Point PressPoint() {
    if (gPressPoint != nullptr) return *gPressPoint;
    Point p{};
    GetMouse(&p);
    return p;
}

// A press may open a dialog or a menu that hands a press of its own on: the
// outer press is held again when the inner one is done.
PressInProgress::PressInProgress(Point where) : point_(where), previous_(gPressPoint) { gPressPoint = &point_; }
// gPressPoint points into this object's own point_, so holders must end in the reverse order of
// their construction, as nested local variables do. Otherwise the pointer could outlive its point.
PressInProgress::~PressInProgress() { gPressPoint = previous_; }

// The fields run top, left, bottom, right: {10, 20, 30, 60} inset by 1 gives {11, 21, 29, 59}.
// Nothing is clamped, so sides less than 2 * d apart cross over.
HostRect InsetHostRect(const HostRect& r, int32_t d) {
    return {int16_t(r.top + d), int16_t(r.left + d), int16_t(r.bottom - d), int16_t(r.right - d)};
}

RGB16 SystemColor(int32_t index) {
    RGBColor color;
    MacRGBfromWin(GetSysColor(index), &color);
    return {color.red, color.green, color.blue};
}

// ---- the pointer stack ---------------------------------------------------------------

PointerStack::~PointerStack() {
    while (top_ != nullptr) {
        Node* node = top_;
        // The link is read before the node that holds it is deleted.
        top_ = node->next;
        delete node;
    }
}

bool PointerStack::Push(void* value) {
    Node* node = new Node{top_, value};
    if (node == nullptr) return false;
    top_ = node;
    return true;
}

// A stored null would look the same as an empty stack; PushClip avoids this by pushing only
// regions it really got.
void* PointerStack::Pop() {
    if (top_ == nullptr) return nullptr;
    Node* node = top_;
    top_ = node->next;
    void* value = node->value;
    delete node;
    return value;
}

// ---- construction and set-up ----------------------------------------------------------

Control::Control() : fontNumber(gGenevaFontNumber), fontSize(kDefaultFontSize) {}

Control::~Control() {
    // The children go from the last node to the first.
    while (children != nullptr) {
        // `last` addresses links, not nodes. It stops at the link that holds the final node, which
        // is `children` itself when one child is left, so clearing that link shortens the list
        // without a special case.
        ChildNode** last = &children;
        while ((*last)->next != nullptr) last = &(*last)->next;
        // The destructor is virtual and does the same for the child's own children, so the whole
        // subtree goes with it.
        delete (*last)->control;
        delete *last;
        *last = nullptr;
    }
    if (extraText != nullptr) DisposePtr(extraText);
    delete clipStack;
}

// The rectangle must not be null, while a null text leaves the title as it was. Bounds, title and
// font metrics are all set before AfterConfigure runs, because a class may place its parts there:
// CheckBox computes its square from the bounds.
int32_t Control::Configure(int32_t clickableFlag, int32_t visibleFlag, int32_t flagDValue, int32_t flagdValue,
                           int32_t acceptsKeysFlag, int32_t numberValue, int32_t wantsIdleFlag, double number1,
                           double number2, double number3, const HostRect* rect, const char* text) {
    clickable = clickableFlag;
    visible = visibleFlag;
    flagD = flagDValue;
    flagd = flagdValue;
    acceptsKeys = acceptsKeysFlag;
    number = numberValue;
    wantsIdle = wantsIdleFlag;
    captionNumbers[0] = number1;
    captionNumbers[1] = number2;
    captionNumbers[2] = number3;
    SetBounds(*rect);
    // The title rectangle starts empty at the top left corner of the bounds; Hide passes it by
    // until it has a width and a height.
    titleRect = {bounds.top, bounds.left, bounds.top, bounds.left};
    if (text != nullptr) SetTitle(text);
    // Whatever font the caption named, the control draws in this one; what
    // the caption leaves behind is the lock.
    fontNumber = getfnum(kControlFontName);
    // GetFontInfo measures the font selected in the current port, so the three settings must come
    // before it. They stay selected in that port afterwards.
    TextFont(int16_t(fontNumber));
    TextSize(int16_t(fontSize));
    TextFace(0);
    FontInfo info;
    GetFontInfo(&info);
    ascent = info.ascent;
    descent = info.descent;
    return AfterConfigure();
}

// Appending keeps the order of adding, which is the order HandleEvent follows: a child added later
// draws over earlier ones and is offered a press after them. Add a control once and to one parent
// only, since the destructor deletes the control of every node. On -2 the caller still owns the
// child.
int32_t Control::AddChild(Control* child) {
    if (child == nullptr) return -2;
    ChildNode* node = new ChildNode{child, nullptr};
    if (node == nullptr) return -2;
    ChildNode** end = &children;
    while (*end != nullptr) end = &(*end)->next;
    *end = node;
    return 0;
}

// If ids repeat, the first match wins, with a parent before its children. Ids start at 0, so a
// search for 0 finds the first control that was given none.
Control* Control::FindById(int32_t wanted) {
    if (id == wanted) return this;
    for (ChildNode* n = children; n != nullptr; n = n->next)
        if (Control* found = FindById(n->control, wanted)) return found;
    return nullptr;
}

Control* Control::FindById(Control* control, int32_t wanted) {
    return control != nullptr ? control->FindById(wanted) : nullptr;
}

void Control::SetTitle(const char* text) {
    if (text == nullptr) text = "";
    // A text of 62 characters is kept and one of 63 is replaced as a whole, not cut. The longest
    // kept title takes 63 bytes with its terminator and so fits the 64-byte field.
    if (std::strlen(text) > size_t(kTitleMaxLength)) text = kTitleTooLong;
    // The zero-filled copy lets `text` point into the title itself, and writing all 64 bytes back
    // leaves nothing of a longer earlier title.
    char copy[sizeof title] = {};
    std::strcpy(copy, text);
    std::memcpy(title, copy, sizeof title);
}

void Control::GetTitle(char* buffer) const { std::memcpy(buffer, title, sizeof title); }

// The new block is filled before the old one is disposed. A failure therefore leaves the earlier
// text in place, and `bytes` may point into that text. No terminator is added, so readers need
// extraTextLength.
int32_t Control::SetExtraText(const char* bytes, int32_t length) {
    if (length < 0 || (bytes == nullptr && length > 0)) return -1;
    Ptr copy = NewPtr(length);
    if (copy == nullptr) return -1;
    if (length > 0) std::memcpy(copy, bytes, size_t(length));
    if (extraText != nullptr) DisposePtr(extraText);
    extraText = copy;
    extraTextLength = length;
    return 0;
}

// SetFont and SetSize store their value whatever the lock says and set the lock anew; it is
// SetFontAndSize that respects the locks.
void Control::SetFont(int32_t font, int32_t locked) {
    fontNumber = font;
    fontLocked = locked;
}

void Control::SetSize(int32_t size, int32_t locked) {
    fontSize = size;
    sizeLocked = locked;
}

// The two locks work separately: with only the font locked, font 3 and size 12 change the size to
// 12 and leave the font alone.
void Control::SetFontAndSize(int32_t font, int32_t size) {
    if (!fontLocked) fontNumber = font;
    if (!sizeLocked) fontSize = size;
}

// The pointer leads into the control itself, so callers read and write the value through it. For a
// class that derives from neither type it is null, and both SetValue and EventReleaseGroup then
// leave the control unchanged.
int32_t* Control::OnOffValue() {
    if (auto* push = dynamic_cast<PushButton*>(this)) return &push->value;
    if (auto* toggle = dynamic_cast<IconToggleButton*>(this)) return &toggle->value;
    return nullptr;
}

void Control::SetValue(int32_t value, int32_t redraw) {
    int32_t* slot = OnOffValue();
    if (slot == nullptr) return;
    *slot = value;
    if (redraw && visible) RedrawIfVisible();
}

void Control::SetNumber(double value) {
    // A number field keeps its last finite value (as when its text reads as
    // no number).
    if (!std::isfinite(value)) return;
    if (auto* field = dynamic_cast<NumberEditControl*>(this)) field->numberValue = value;
}

double Control::GetNumber() {
    auto* field = dynamic_cast<NumberEditControl*>(this);
    return field != nullptr ? field->numberValue : 0;
}

void Control::SetColorValue(const RGB16* rgb) {
    if (auto* swatch = dynamic_cast<ColorSwatch*>(this)) swatch->colour = *rgb;
}

void Control::SetHandler(ClickHandler handler) {
    if (auto* button = dynamic_cast<BevelButton*>(this)) button->clickHandler = handler;
    else if (auto* icon = dynamic_cast<IconButton*>(this)) icon->clickHandler = handler;
}

// The argument's type picks the overload: a literal 0 comes here as a command code, while nullptr
// goes to the click handler version.
void Control::SetHandler(int32_t commandCode) {
    if (auto* field = dynamic_cast<TextEditControl*>(this)) field->commandCode = commandCode;
}

// Only the two rectangles are stored. Marking for repainting and placing the parts are left to the
// caller.
void Control::SetBounds(const HostRect& rect) {
    bounds = rect;
    innerRect = InsetHostRect(rect, 1);
}

void Control::EraseExtended() {
    HostRect wide = bounds;
    wide.right = int16_t(wide.right + 5);
    EraseRect(&wide);
}

int32_t Control::RegionAt(Point) { return 0; }

void Control::InvalidateBounds() { InvalidatePortRect(&bounds); }

// ---- the root class's operations ------------------------------------------------------

void Control::RedrawIfVisible() {
    if (visible) Draw();
}

// This changes the current port's text settings, so a Draw calls it before writing its title and
// takes the baseline from the fresh descent. The ascent is left as it was.
void Control::UpdateFontMetrics() {
    TextFont(int16_t(fontNumber));
    TextSize(int16_t(fontSize));
    TextFace(0);
    FontInfo info;
    GetFontInfo(&info);
    descent = info.descent;
}

void Control::Activate() {}
void Control::Deactivate() {}

void Control::ClearFocusExcept(Control* keep) {
    if (clickable && focused && visible) {
        // This return also skips the children, but it is reached only when the control already has
        // the focus. A `keep` that is not focused is walked through like any other control.
        if (this == keep || this == CurrentRoot()) return;
        // The same 2-pixel pen and inner rectangle as in DrawFocusFrame, now in the background
        // colour, paint over the focus frame. The black 1-pixel border is then drawn again.
        gSetForegroundColor(&backColour);
        PenSize(2, 2);
        QZFrameRect(&innerRect);
        PenNormal();
        gSetForegroundColor(&kBlack);
        QZFrameRect(&bounds);
        // FocusLost runs before the flag is cleared, so an override still sees the control as
        // focused.
        FocusLost();
        focused = 0;
    }
    for (ChildNode* n = children; n != nullptr && n->control != nullptr; n = n->next)
        n->control->ClearFocusExcept(keep);
}

// The frame takes whatever foreground colour is set, so the caller chooses it first; afterwards
// the colour is black.
void Control::DrawFocusFrame() {
    PenSize(2, 2);
    QZFrameRect(&innerRect);
    PenNormal();
    gSetForegroundColor(&kBlack);
}

void Control::PushClip() {
    if (clipStack == nullptr) {
        clipStack = new PointerStack;
        if (clipStack == nullptr) return;
    }
    // GetClip copies the port's clip into a region made for this purpose, so later clipping does
    // not alter the saved one. If the push fails, the region has no owner and is disposed at once.
    RgnHandle region = NewRgn();
    if (region == nullptr) return;
    GetClip(region);
    if (!clipStack->Push(region)) {
        DisposeRgn(region);
        return;
    }
    savedClip = region;
}

void Control::PopClip() {
    if (clipStack == nullptr) return;
    auto region = static_cast<RgnHandle>(clipStack->Pop());
    if (region == nullptr) return;
    // SetClip copies the region's shape into the port, which is why the handle can be disposed
    // right after.
    SetClip(region);
    DisposeRgn(region);
    // The restored region lives on only as the port's clip.
    savedClip = nullptr;
}

void Control::Show() {
    visible = 1;
    InvalidateBounds();
}

// Only this control is hidden. HandleEvent still reaches its children, which go by their own
// visible flags.
void Control::Hide() {
    visible = 0;
    InvalidateBounds();
    // The title may lie outside the bounds, as DrawTitleAligned can place it, so it has to be
    // marked separately.
    if (titleRect.right > titleRect.left && titleRect.bottom > titleRect.top) InvalidatePortRect(&titleRect);
}

void Control::ReservedHook() {}

void Control::CenterOn(int32_t x, int32_t y) {
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;
    // With left 10, right 50 and x = 100, dh is 100 - 10 - 20 = 70, which gives 80 to 120. Since 0
    // means "leave this axis", a centre at coordinate 0 cannot be asked for.
    const int32_t dh = x != 0 ? x - bounds.left - width / 2 : 0;
    const int32_t dv = y != 0 ? y - bounds.top - height / 2 : 0;
    QZOffsetRect(&bounds, int16_t(dh), int16_t(dv));
    innerRect = InsetHostRect(bounds, 1);
}

int32_t Control::TrackDragOutline() {
    if (!IsShiftKeyDown()) return -1;
    Point start;
    GetMouse(&start);
    Point last = start;
    HostRect outline = bounds;
    // In XOR mode a second drawing of the same frame restores the pixels beneath, so every frame
    // drawn must be drawn once more at the same place before the pen is reset.
    PenMode(patXor);
    PenPat(&kGreyPattern);
    QZFrameRect(&outline);
    while (StillDown()) {
        Point p;
        GetMouse(&p);
        if (EqualPoints(p, last)) continue;
        QZFrameRect(&outline);  // XOR: takes the old outline away
        // Each outline is offset from the unchanged bounds by the whole distance from the start,
        // so steps do not add up: from h = 40 to h = 55 it lies 15 pixels to the right.
        outline = bounds;
        QZOffsetRect(&outline, int16_t(p.h - start.h), int16_t(p.v - start.v));
        QZFrameRect(&outline);
        last = p;
    }
    QZFrameRect(&outline);
    PenNormal();
    // The old place is marked before SetBounds and the new one after it, so both are repainted.
    InvalidatePortRect(&bounds);
    SetBounds(outline);
    InvalidatePortRect(&bounds);
    return 0;
}

void Control::PlaceParts() {}
void Control::Command(int32_t, void*) {}

void Control::NotifyWindow(int32_t code, void* data) {
    if (PlotWindow* window = CurrentWindow()) window->OnControlNotify(code, data);
}

// A control whose id is 0 answers 0 even when hit, which reads as a miss.
int32_t Control::HitTest(Point point) { return Inside(point, bounds) ? id : 0; }

// ---- the event router ------------------------------------------------------------------

int32_t Control::OwnAnswer(int32_t code, void* parameter) {
    // A non-zero answer ends HandleEvent's walk. Cases that must reach the whole tree, such as
    // drawing, resizing or releasing a group, therefore return 0 even when they acted.
    switch (code) {
    case EventDraw:
        if (visible) Draw();
        return 0;
    case EventMouseDown: {
        if (!clickable || !visible) return 0;
        const int32_t r = Click();
        auto* block = static_cast<ClickParam*>(parameter);
        // The clearing starts at the root because the old focus may be anywhere in the tree. It
        // comes after Click, when the pressed control has taken the focus, and an answer of 1
        // leaves the focus where it was.
        if (r > 1 && block != nullptr && block->root != nullptr) block->root->ClearFocusExcept(this);
        return r;
    }
    case EventKey:
        return acceptsKeys && focused && visible ? Key(static_cast<KeyParam*>(parameter)) : 0;
    case EventIdle:
        // The answer is dropped on purpose of the walk: children come after their parent, so a
        // child's cursor replaces the one its parent just set.
        if (wantsIdle && visible) AdjustCursor();
        return 0;
    case EventCut:
    case EventCopy:
    case EventPaste:
    case EventClear:
        return acceptsEditCommands && focused && visible ? EditCommand(code) : 0;
    case EventSelectAll:
        return focused && visible ? SelectAll() : 0;
    case EventSetFont: {
        auto* block = static_cast<FontParam*>(parameter);
        if (block != nullptr) SetFontAndSize(block->font, block->size);
        return 0;
    }
    case EventResize: {
        auto* block = static_cast<ResizeParam*>(parameter);
        // A control with neither flag stays where it is. One with followsResize and move mode 0
        // grows, and one with a non-zero move mode moves.
        if ((followsResize || moveMode != 0) && block != nullptr) Layout(block->dx, block->dy);
        return 0;
    }
    case EventActivate:
        if (visible) Activate();
        return 0;
    case EventDeactivate: {
        if (!visible || !focused) return 0;
        auto* point = static_cast<Point*>(parameter);
        // A point inside the bounds leaves the control active; a point elsewhere, or none at all,
        // deactivates it.
        if (point == nullptr || !Inside(*point, bounds)) Deactivate();
        return 0;
    }
    case 15:
        ReservedHook();
        return 0;
    case EventReleaseGroup: {
        auto* block = static_cast<ReleaseGroupParam*>(parameter);
        // If control 12 of group 3 sends this, controls 11 and 13 of that group are switched off,
        // while 12 is skipped by its id and other groups by their number.
        if (block == nullptr || group != block->group || id == block->id) return 0;
        // Only controls that carry an on/off value take part in a group.
        if (int32_t* value = OnOffValue(); value != nullptr && *value != 0) {
            *value = 0;
            Draw();
        }
        return 0;
    }
    case EventCommand: {
        auto* block = static_cast<CommandParam*>(parameter);
        if (acceptsCommands && block != nullptr) Command(block->code, block->data);
        return 0;
    }
    case EventRedraw:
        if (visible) RedrawIfVisible();
        return 0;
    case EventFocusQuery:
        // Sent to the root, this answers 1 when some control of the tree has the focus.
        return focused ? 1 : 0;
    case EventHitTest: {
        auto* block = static_cast<HitTestParam*>(parameter);
        // A parent is asked before its children, so a visible parent with a non-zero id hides the
        // children under the point, while one with id 0 lets the test go on to them.
        return visible && block != nullptr && block->point != nullptr ? HitTest(*block->point) : 0;
    }
    default:
        return 0;
    }
}

// A parent acts before its children, so its ground is painted beneath them. A child's node is read
// again after an answer of 0, so a control must not be deleted while handling such an event.
int32_t Control::HandleEvent(int32_t code, void* parameter) {
    if (int32_t answer = OwnAnswer(code, parameter)) return answer;
    // A control's own flags never stop an event from reaching its children.
    for (ChildNode* n = children; n != nullptr; n = n->next)
        if (int32_t answer = n->control->HandleEvent(code, parameter)) return answer;
    return 0;
}

// ---- BasicControl ------------------------------------------------------------------------

BasicControl::BasicControl() { backColour = SystemColor(COLOR_3DLIGHT); }

void BasicControl::Draw() {
    gSetForegroundColor(&backColour);
    PaintRect(&bounds);
    // The controls drawn after this one frame and write in black.
    gSetForegroundColor(&kBlack);
}

// With 0 as the answer, a press or key on a plain control goes on to its children, so it can serve
// as their container.
int32_t BasicControl::Click() { return 0; }
int32_t BasicControl::Key(KeyParam*) { return 0; }
int32_t BasicControl::AfterConfigure() { return 0; }
int32_t BasicControl::ReservedOperation(int32_t, int32_t) { return 0; }

int32_t BasicControl::AdjustCursor() {
    Point p;
    GetMouse(&p);
    if (!Inside(p, bounds)) return 0;
    SetNormalCursor();
    return 1;
}

void BasicControl::FocusLost() {}
int32_t BasicControl::EditCommand(int32_t) { return 0; }
int32_t BasicControl::SelectAll() { return 0; }
void BasicControl::TakeFocus() {}

void BasicControl::Layout(int32_t dx, int32_t dy) { LayoutBounds(dx, dy); }

void Control::LayoutBounds(int32_t dx, int32_t dy) {
    // The old rectangle is marked before it changes. When the control shrinks this is enough,
    // since the new rectangle lies within the old one.
    InvalidatePortRect(&bounds);
    if (moveMode == 0) {
        if (dx > 0) {
            const HostRect strip = {bounds.top, bounds.right, bounds.bottom, int16_t(bounds.right + dx)};
            InvalidatePortRect(&strip);
        }
        if (dy > 0) {
            const HostRect strip = {bounds.bottom, bounds.left, int16_t(bounds.bottom + dy), bounds.right};
            InvalidatePortRect(&strip);
        }
        bounds.right = int16_t(bounds.right + dx);
        bounds.bottom = int16_t(bounds.bottom + dy);
    } else {
        // Bit 1 lets the control follow the width and bit 2 the height: with move mode 2, dx = 30
        // and dy = 20 it moves down by 20 and not sideways.
        QZOffsetRect(&bounds, int16_t((moveMode & 1) ? dx : 0), int16_t((moveMode & 2) ? dy : 0));
        InvalidatePortRect(&bounds);
    }
    innerRect = InsetHostRect(bounds, 1);
    // PlaceParts comes last because it works from the new bounds, as CheckBox::PlaceBox does for
    // its square.
    PlaceParts();
}

// ---- drawing helpers -----------------------------------------------------------------------

void DrawTitleAligned(const char* text, int32_t code, const HostRect* rect, int32_t ascent, int32_t descent,
                      HostRect* outRect) {
    // The width is measured in the port's current font, so the caller selects the font first and
    // passes the ascent and descent that belong to it.
    const int32_t w = stringwidth(text);
    int32_t h;
    // Code 34 centres both ways: in {10, 20, 30, 120} a text 40 wide with ascent 9 gets h = (20 +
    // 120 - 40) / 2 = 50 and v = (10 + 30 + 9) / 2 - 1 = 23. Digits above the tens are ignored.
    switch ((code / 10) % 10) {
    case 1: h = rect->left - w - 2; break;                 // left of the rectangle
    case 3: h = (rect->left + rect->right - w) / 2; break;  // centred
    case 4: h = rect->right - w - 2; break;                 // inside, right-aligned
    case 5: h = rect->right; break;                         // right of the rectangle
    default: h = rect->left; break;
    }
    int32_t v;
    switch (code % 10) {
    case 1: v = rect->top - descent - 2; break;  // above
    case 2: v = rect->top - descent; break;
    case 3: v = rect->top + ascent; break;  // inside, at the top
    case 4: v = (rect->top + rect->bottom + ascent) / 2 - 1; break;  // centred
    case 5: v = rect->bottom; break;
    case 6: v = rect->bottom + ascent; break;  // below
    case 7: v = rect->bottom + ascent + 5; break;
    default: v = 0; break;
    }
    MoveTo(int16_t(h), int16_t(v));
    drawstring(text);
    if (outRect != nullptr)
        *outRect = {int16_t(v - ascent - 1), int16_t(h - 1), int16_t(v + descent + 1), int16_t(h + w + 1)};
}

void DrawCentredTitle(const char* text, const HostRect* rect) {
    const int32_t width = stringwidth(text);
    // The baseline itself lies on the bottom edge, so the tails of letters such as g reach below
    // the rectangle.
    MoveTo(int16_t((rect->left + rect->right - width) / 2), rect->bottom);
    drawstring(text);
}

}  // namespace dalvex
