/*
 * Keeps the text items laid over a plot: where they sit, how they are picked, dragged, nudged,
 * edited and deleted, and how they get and report names. An item holds its place as exact doubles,
 * as a 16-bit rectangle that can stop short at the coordinate limits, and as a fraction of the
 * plot's size, from which it is placed again when the plot changes. The list owns its items. A
 * click settles the selection first; dragging, editing, nudging and deleting then act on every
 * selected item. Drawing goes through the current port's clip, pen and colours, which the callers
 * here share.
 */
#include "text_items.h"

#include "dalvex_errors.h"
#include "plot_object_names.h"
#include "plot_view.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik_host.h>
#include <orvik_host_drawing.h>
#include <win32/user32.h>

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>

namespace dalvex {

namespace {

// A position or distance in whole pixels, truncated. Beyond a million
// pixels every distance already reaches past the host's 16-bit coordinates,
// so larger values count as a million; NaN counts as 0.
int64_t WholePixels(double v) {
    // NaN is tested before the clamp because std::clamp would hand it through: every comparison
    // with NaN is false.
    constexpr double kFar = 1e6;
    return std::isnan(v) ? 0 : TruncateToInt64(std::clamp(v, -kFar, kFar));
}

// The host's coordinates are 16-bit and an item's frame lies up to 2 pixels
// round its rectangle: a rectangle stays between these edges.
constexpr int64_t kLowestEdge = INT16_MIN + 2;
constexpr int64_t kHighestEdge = INT16_MAX - 2;

// Moves one side of a rectangle (its low and high edge) by the pixels
// given, but not past the edges: there it stops with its size kept, rather
// than wrapping round to the other side. Answers the distance moved.
int64_t ShiftWithin(int16_t& low, int16_t& high, int64_t by) {
    // The limits take in 0, so a rectangle already past an edge is not pushed back by a move of 0.
    // Example: a side from 32700 to 32760 asked to move by 100 has only 5 pixels left before
    // 32765, so it becomes 32705 to 32765 and the answer is 5.
    const int64_t from = std::min(low, high), to = std::max(low, high);
    by = std::clamp<int64_t>(by, std::min<int64_t>(0, kLowestEdge - from), std::max<int64_t>(0, kHighestEdge - to));
    low = int16_t(low + by);
    high = int16_t(high + by);
    return by;
}

// Puts the rectangle's top-left corner at the position, held as above.
void PutRectAt(HostRect& rect, double x, double y) {
    ShiftWithin(rect.left, rect.right, WholePixels(x) - rect.left);
    ShiftWithin(rect.top, rect.bottom, WholePixels(y) - rect.top);
}

// Whether one side of a rectangle is held at an edge, where its position
// may lie beyond.
bool RectHeld(int16_t low, int16_t high) {
    return std::min(low, high) == kLowestEdge || std::max(low, high) == kHighestEdge;
}

// The pixels a rectangle moves when its position moves from `from` by
// `by`: the move's own, except that a rectangle held at an edge goes to
// where the position now is, which it could not follow out there.
int64_t RectStep(int16_t low, int16_t high, double from, double by) {
    // Example: a side held at 32705 to 32765 has its position at 40000. A move by -8000 puts the
    // position at 32000, so the step is 32000 - 32705 = -705 and the rectangle meets its position
    // again.
    return RectHeld(low, high) ? WholePixels(from + by) - low : WholePixels(by);
}

// Keeps the clip region and gives it back when the scope ends.
class SavedClip {
public:
    SavedClip() : region_(NewRgn()) {
        if (region_ != nullptr) GetClip(region_);
    }
    // When no region could be made, nothing was saved, so the clip is left as it is.
    ~SavedClip() {
        if (region_ == nullptr) return;
        SetClip(region_);
        DisposeRgn(region_);
    }
    // A copy would dispose of the same region twice.
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;

private:
    RgnHandle region_;
};

void ForeBlack() {
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

// The current plot view's bounds inset by 1, when there is a view.
bool PlotViewClip(HostRect* out) {
    PlotWindow* window = CurrentWindow();
    // On false, the caller's rectangle is left untouched.
    if (window == nullptr || window->plotView == nullptr) return false;
    *out = window->plotView->GetImageRect();
    InsetRect(out, 1, 1);
    return true;
}

}  // namespace

// Has to run after rect is placed anew. MoveBy shifts the frame itself instead.
void TextItem::FollowFrame() {
    frameRect = {ClampToInt16(rect.top - 2), ClampToInt16(rect.left - 2), ClampToInt16(rect.bottom + 2),
                 ClampToInt16(rect.right + 2)};
}

int32_t TextItem::SetName(const char* text) {
    if (text == nullptr) text = "";
    // The terminating zero needs a place too, hence >=. A name that is too long leaves the old one
    // standing.
    if (std::strlen(text) >= size_t(kTextItemNameSize)) return kErrorNameTooLong;
    // Clears the whole array because GetName copies all of it, including what follows the
    // terminator.
    std::memset(name, 0, sizeof name);
    std::strcpy(name, text);
    return 0;
}

// Works from the exact position rather than from the rectangle, which MoveBy shifts by truncated
// steps: two moves of 0.5 add 1 to posX but leave rect.left where it was. A side held at an edge
// answers with the rectangle's own corner.
Point TextItem::PenCorner() const {
    auto along = [](int16_t low, int16_t high, double position) {
        if (RectHeld(low, high)) return low;
        return int16_t(std::clamp(WholePixels(position), kLowestEdge, kHighestEdge));
    };
    return {along(rect.top, rect.bottom, posY), along(rect.left, rect.right, posX)};
}

void TextItem::GetName(char out[kTextItemNameSize]) const { std::memcpy(out, name, kTextItemNameSize); }

// With a plot, also stores the position as a fraction of it: x = 150 in a plot from 100 to 300
// gives relX = 0.25. Without one, the earlier plotRect and fractions stay.
void TextItem::SetPosition(double x, double y, const HostRect* plot) {
    posX = x;
    posY = y;
    PutRectAt(rect, x, y);
    FollowFrame();
    if (plot != nullptr) {
        plotRect = *plot;
        relX = (x - plot->left) / double(plot->right - plot->left);
        relY = (y - plot->top) / double(plot->bottom - plot->top);
    }
}

// The steps are worked out before posX and posY change, since RectStep adds the move to the old
// position itself.
void TextItem::MoveBy(double dx, double dy) {
    const int64_t h = ShiftWithin(rect.left, rect.right, RectStep(rect.left, rect.right, posX, dx));
    const int64_t v = ShiftWithin(rect.top, rect.bottom, RectStep(rect.top, rect.bottom, posY, dy));
    posX += dx;
    posY += dy;
    // The frame moves by what the rectangle really moved, not by dx and dy, so the two stay
    // together at an edge.
    frameRect = {ClampToInt16(frameRect.top + v), ClampToInt16(frameRect.left + h), ClampToInt16(frameRect.bottom + v),
                 ClampToInt16(frameRect.right + h)};
    // Refreshes the fractions so that the next Replace keeps the item where it was moved to.
    relX = (posX - plotRect.left) / double(plotRect.right - plotRect.left);
    relY = (posY - plotRect.top) / double(plotRect.bottom - plotRect.top);
}

// Turns the stored fractions back into a position: relX = 0.25 in a plot from 100 to 500 gives x =
// 200.
void TextItem::Replace(const HostRect& plot) {
    plotRect = plot;
    const double x = plot.left + relX * (plot.right - plot.left);
    const double y = plot.top + relY * (plot.bottom - plot.top);
    posX = x;
    posY = y;
    PutRectAt(rect, x, y);
    FollowFrame();
}

namespace {

// How many outputs are being drawn (one may be made inside another).
int32_t gOutputsDrawing = 0;

}  // namespace

// A count rather than a flag, so that the end of an inner output does not bring selection frames
// back into the outer one.
DrawingForOutput::DrawingForOutput() { ++gOutputsDrawing; }

DrawingForOutput::~DrawingForOutput() { --gOutputsDrawing; }

void TextItem::Select() {
    selected = 1;
    DrawSelectionFrame();
}

// Draws nothing while an output is being made or when there is no port. Pen size and colour are
// not saved: they end as 1 by 1 and black, whatever they were before. The clip does return to its
// former state.
void TextItem::DrawSelectionFrame() const {
    if (gOutputsDrawing > 0) return;
    GrafPtr port = nullptr;
    GetPort(&port);
    if (port == nullptr) return;
    SavedClip clip;
    HostRect r;
    if (PlotViewClip(&r)) ClipRect(&r);
    RGBColor highlight;
    MacRGBfromWin(COLORREF(GetSysColor(COLOR_HIGHLIGHT)), &highlight);
    RGBForeColor(&highlight);
    PenSize(2, 2);
    QZFrameRect(&frameRect);
    PenSize(1, 1);
    ForeBlack();
}

void TextItem::FrameRectangle() const { QZFrameRect(&rect); }

void TextItem::EraseFrame() const { EraseRect(&frameRect); }

// Only invalidates the frame's area; the frame itself is not erased here.
void TextItem::Deselect() {
    selected = 0;
    Invalidate();
}

// The right and bottom edges do not belong to the item, so an empty rectangle contains no point.
// The vertical coordinate comes first.
int32_t TextItem::ContainsPoint(int16_t v, int16_t h) const {
    return v >= rect.top && v < rect.bottom && h >= rect.left && h < rect.right ? 1 : 0;
}

void TextItem::Invalidate() const { InvalidatePortRect(&frameRect); }

// An empty rectangle whose four sides all lie on the corner.
HostRect TextItem::GetTopLeft() const { return {rect.top, rect.left, rect.top, rect.left}; }

int32_t LabelBase::GetBounds(HostRect* out) {
    *out = rect;
    return 0;
}

TextItemList::TextItemList() = default;

TextItemList::~TextItemList() { DeleteAll(); }

// Reads the link before freeing its node. The head is part of the list itself and is only
// unlinked, so the list can be filled again.
void TextItemList::DeleteAll() {
    TextItemNode* n = head.next;
    while (n != nullptr) {
        TextItemNode* next = n->next;
        delete n->item;
        delete n;
        n = next;
    }
    head.next = nullptr;
}

// Takes ownership of the item on success. On -1 the list is unchanged and the item is still the
// caller's.
int32_t TextItemList::Append(TextItem* item) {
    TextItemNode* node = new (std::nothrow) TextItemNode;
    if (node == nullptr) return -1;
    // An annotation pasted without a name gets one, so that keywords and
    // the recreation macro can name it; the selection stays as it is.
    if (item != nullptr && item->kind == kTextItemAnnotation && item->name[0] == '\0') {
        char name[kTextItemNameSize];
        // Starts at the item count, so with three items the first number tried is 3. The names are
        // compared here rather than through NameInUse, which would deselect items.
        for (int32_t n = Count();; ++n) {
            std::snprintf(name, sizeof name, "%s%d", kNewItemNameStem, int(n));
            bool taken = false;
            for (TextItemNode* p = head.next; p != nullptr && !taken; p = p->next) taken = SameObjectName(p->item->name, name);
            if (!taken) break;
        }
        item->SetName(name);
    }
    node->item = item;
    // Starting at the head makes the first node no special case: its prev is the head, which
    // DeleteSelected relies on.
    TextItemNode* last = &head;
    while (last->next != nullptr) last = last->next;
    last->next = node;
    node->prev = last;
    return 0;
}

int32_t TextItemList::Count() const {
    int32_t n = 0;
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) ++n;
    return n;
}

void TextItemList::SetPlotRect(const HostRect& r) {
    // Invalidates before Replace, while frameRect still tells the old place.
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        p->item->Invalidate();
        p->item->Replace(r);
    }
    plotRect = r;
}

void TextItemList::DrawAll() {
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    ForeBlack();
    RGBBackColor(&white);
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) p->item->RedrawIfVisible();
}

// The first hit in list order wins where items overlap. Clicking an item that is already selected
// keeps the others selected, so that a group can be dragged; Shift adds to the selection. A miss
// deselects everything, even with Shift.
TextItem* TextItemList::SelectAt(int16_t v, int16_t h) {
    TextItem* hit = nullptr;
    for (TextItemNode* p = head.next; p != nullptr && hit == nullptr; p = p->next)
        if (p->item->ContainsPoint(v, h)) hit = p->item;
    if (hit == nullptr) {
        DeselectAll();
        return nullptr;
    }
    if (!IsShiftKeyDown() && !hit->IsSelected()) DeselectAll();
    hit->Select();
    return hit;
}

// Answers 1 when an item was hit. The given clip holds for the whole call, including the drag.
int32_t TextItemList::TrackClick(int16_t v, int16_t h, const HostRect& clip) {
    SavedClip savedClip;
    ClipRect(&clip);
    int32_t result = 0;
    Point last{v, h};
    if (SelectAt(v, h) != nullptr) {
        result = 1;
        const uint32_t now = TickCount();
        // With a double-click time of 30 and the last click at tick 1000, tick 1029 still counts
        // and 1030 does not.
        const bool soon = now < GetDblTime() + lastClickTicks;
        const bool near = std::abs(lastClickH - h) < 2 && std::abs(lastClickV - v) < 2;
        if (soon && near) {
            EditSelection();
        } else {
            // Outlines drawn twice vanish: exclusive-or in grey.
            static const Pattern grey = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
            PenMode(10);
            PenPat(&grey);
            while (StillDown()) {
                Point m{};
                GetMouse(&m);
                const bool inside = m.v >= plotRect.top && m.v < plotRect.bottom && m.h >= plotRect.left &&
                                    m.h < plotRect.right;
                // Moves outside the plot are skipped without updating last, so on return the items
                // catch up in one step and keep their distance from the pointer.
                if (!inside || (m.v == last.v && m.h == last.h)) continue;
                MoveSelectionBy(m.h - last.h, m.v - last.v);
                last = m;
            }
            PenNormal();
            DrawAll();
        }
    }
    // Taken after the drag or the dialog, with the place where the drag ended, so the next click
    // is measured from there.
    lastClickTicks = TickCount();
    lastClickV = last.v;
    lastClickH = last.h;
    return result;
}

int32_t TextItemList::HasSelection() const {
    for (TextItemNode* p = head.next; p != nullptr; p = p->next)
        if (p->item->IsSelected()) return 1;
    return 0;
}

void TextItemList::DeselectAll() {
    for (TextItemNode* p = head.next; p != nullptr; p = p->next)
        if (p->item->IsSelected()) p->item->Deselect();
}

// In TrackClick's exclusive-or mode the first outline wipes out the one left by the previous step
// and the second shows the new place. Invalidate comes before the move to catch the old frame.
void TextItemList::MoveSelectionBy(double dx, double dy) {
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        TextItem* item = p->item;
        if (!item->IsSelected()) continue;
        item->Invalidate();
        item->FrameRectangle();
        item->MoveBy(dx, dy);
        item->FrameRectangle();
    }
}

void TextItemList::EditSelection() {
    for (TextItemNode* p = head.next; p != nullptr; p = p->next)
        if (p->item->IsSelected()) p->item->EditDialog();
}

// Invalidating and erasing need the item's frame, so they come before the delete. Pointers to
// these items obtained from SelectAt or FindByName are dangling afterwards.
void TextItemList::DeleteSelected() {
    TextItemNode* p = head.next;
    while (p != nullptr) {
        TextItemNode* next = p->next;
        if (p->item->IsSelected()) {
            p->item->Invalidate();
            p->item->EraseFrame();
            delete p->item;
            p->prev->next = next;
            if (next != nullptr) next->prev = p->prev;
            delete p;
        }
        p = next;
    }
}

int32_t TextItemList::DeleteSelection() {
    if (!HasSelection()) return 0;
    DeleteSelected();
    return 1;
}

// Answers 1 when the key was used, and 0 when nothing is selected or the key has no meaning here.
int32_t TextItemList::NudgeSelection(int32_t key) {
    if (!HasSelection()) return 0;
    switch (key) {
        case 0x21: MoveSelectionBy(0, -10); return 1;
        case 0x22: MoveSelectionBy(0, 10); return 1;
        case 0x25: MoveSelectionBy(-1, 0); return 1;
        case 0x26: MoveSelectionBy(0, -1); return 1;
        case 0x27: MoveSelectionBy(1, 0); return 1;
        case 0x28: MoveSelectionBy(0, 1); return 1;
        case 0x2E: DeleteSelected(); return 1;
        default: return 0;
    }
}

// Changes the selection as it searches: items before the match are deselected, those after it keep
// their state. "*" selects every item and answers the last, or null for an empty list. Named looks
// up without touching the selection.
TextItem* TextItemList::FindByName(const char* wanted) {
    if (std::strcmp(wanted, "*") == 0) {
        TextItem* last = nullptr;
        for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
            p->item->Select();
            last = p->item;
        }
        return last;
    }
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        if (SameObjectName(p->item->name, wanted)) {
            p->item->Select();
            return p->item;
        }
        p->item->Deselect();
    }
    return nullptr;
}

// Answers 1 when the name is free and 0 when an item has it. Items passed on the way are
// deselected.
int32_t TextItemList::NameInUse(const char* wanted) {
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        if (SameObjectName(p->item->name, wanted)) return 0;
        p->item->Deselect();
    }
    return 1;
}

bool TextItemList::HasName(const char* wanted) const { return Named(wanted) != nullptr; }

TextItem* TextItemList::Named(const char* wanted) const {
    for (const TextItemNode* p = head.next; p != nullptr; p = p->next)
        if (SameObjectName(p->item->name, wanted)) return p->item;
    return nullptr;
}

// Returns only after NameInUse has gone through the whole list without a match, so no item is
// selected afterwards.
void TextItemList::MakeUniqueName(char out[kTextItemNameSize]) {
    for (int32_t n = Count();; ++n) {
        std::snprintf(out, kTextItemNameSize, "%s%d", kNewItemNameStem, int(n));
        if (NameInUse(out) == 1) return;
    }
}

// Two items named a and b give the count 2 and the text "a;b;". An item without a name is counted
// but adds nothing to the text.
int32_t TextItemList::ReportNames() {
    TextList names;
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        if (int32_t err = names.Append(p->item->name, 1)) return err;
    }
    // Checks both variables before setting either, so an error here leaves neither written.
    if (int32_t err = CheckOutputVariables({{"V_NumLabels", false}, {"S_LabelNames", true}})) return err;
    if (int32_t err = SetOrMakeNumericVariable("V_NumLabels", Count(), 0)) return err;
    return SetOrMakeStringVariable("S_LabelNames", names.Text().c_str(), 0);
}

// Empty or null text adds no separator either. Kind 1 ends the entry with a semicolon, kind 2 with
// a comma, other kinds with nothing. Running out of memory is answered as 1 instead of an
// exception.
int32_t TextList::Append(const char* text, int32_t kind) {
    if (text == nullptr || text[0] == 0) return 0;
    try {
        text_ += text;
        if (kind == 1) text_ += ';';
        if (kind == 2) text_ += ',';
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

}  // namespace dalvex
