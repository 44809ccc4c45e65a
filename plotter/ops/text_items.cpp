#include "text_items.h"

#include "dalvex_errors.h"
#include "plot_window.h"

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace dalvex {

namespace {

// Names compared as the host compares them: ASCII letters upper-cased.
bool SameName(const char* a, const char* b) {
    char x[kTextItemNameSize + 1]{}, y[kTextItemNameSize + 1]{};
    std::strncpy(x, a, kTextItemNameSize);
    std::strncpy(y, b, kTextItemNameSize);
    MakeUpperCase(x);
    MakeUpperCase(y);
    return std::strcmp(x, y) == 0;
}

void OffsetHostRect(HostRect* r, int32_t dh, int32_t dv) {
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right + dh);
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom + dv);
}

}  // namespace

void TextItem::FollowFrame() {
    frameRect = {int16_t(rect.top - 2), int16_t(rect.left - 2), int16_t(rect.bottom + 2), int16_t(rect.right + 2)};
}

int32_t TextItem::SetName(const char* text) {
    if (text == nullptr) text = "";
    if (std::strlen(text) >= size_t(kTextItemNameSize)) return kErrorNameTooLong;
    std::memset(name, 0, sizeof name);
    std::strcpy(name, text);
    return 0;
}

void TextItem::GetName(char out[kTextItemNameSize]) const { std::memcpy(out, name, kTextItemNameSize); }

void TextItem::SetPosition(double x, double y, const HostRect* plot) {
    posX = x;
    posY = y;
    OffsetHostRect(&rect, TruncateToInt32(x) - rect.left, TruncateToInt32(y) - rect.top);
    FollowFrame();
    if (plot != nullptr) {
        plotRect = *plot;
        relX = (x - plot->left) / double(plot->right - plot->left);
        relY = (y - plot->top) / double(plot->bottom - plot->top);
    }
}

void TextItem::MoveBy(double dx, double dy) {
    posX += dx;
    posY += dy;
    OffsetHostRect(&rect, TruncateToInt32(dx), TruncateToInt32(dy));
    OffsetHostRect(&frameRect, TruncateToInt32(dx), TruncateToInt32(dy));
    relX = (posX - plotRect.left) / double(plotRect.right - plotRect.left);
    relY = (posY - plotRect.top) / double(plotRect.bottom - plotRect.top);
}

void TextItem::Replace(const HostRect& plot) {
    plotRect = plot;
    const double x = plot.left + relX * (plot.right - plot.left);
    const double y = plot.top + relY * (plot.bottom - plot.top);
    posX = x;
    posY = y;
    OffsetHostRect(&rect, TruncateToInt32(x) - rect.left, TruncateToInt32(y) - rect.top);
    FollowFrame();
}

void TextItem::Deselect() {
    selected = 0;
    Invalidate();
}

int32_t TextItem::ContainsPoint(int16_t v, int16_t h) const {
    return v >= rect.top && v < rect.bottom && h >= rect.left && h < rect.right ? 1 : 0;
}

void TextItem::Invalidate() const { InvalidatePortRect(&frameRect); }

HostRect TextItem::GetTopLeft() const { return {rect.top, rect.left, rect.top, rect.left}; }

int32_t LabelBase::GetBounds(HostRect* out) {
    *out = rect;
    return 0;
}

TextItemList::TextItemList() = default;

TextItemList::~TextItemList() { DeleteAll(); }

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

int32_t TextItemList::Append(TextItem* item) {
    TextItemNode* node = new (std::nothrow) TextItemNode;
    if (node == nullptr) return -1;
    node->item = item;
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
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        p->item->Invalidate();
        p->item->Replace(r);
    }
    plotRect = r;
}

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
        if (SameName(p->item->name, wanted)) {
            p->item->Select();
            return p->item;
        }
        p->item->Deselect();
    }
    return nullptr;
}

int32_t TextItemList::NameInUse(const char* wanted) {
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        if (SameName(p->item->name, wanted)) return 0;
        p->item->Deselect();
    }
    return 1;
}

void TextItemList::MakeUniqueName(char out[kTextItemNameSize]) {
    for (int32_t n = Count();; ++n) {
        std::snprintf(out, kTextItemNameSize, "Lable%d", int(n));
        if (NameInUse(out) == 1) return;
    }
}

int32_t TextItemList::ReportNames() {
    TextList names;
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        if (int32_t err = names.Append(p->item->name, 1)) return err;
    }
    if (int32_t err = SetOrMakeNumericVariable("V_NumLabels", Count(), 0)) return err;
    return SetOrMakeStringVariable("S_LabelNames", names.Text().c_str(), 0);
}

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
