// The annotation keywords applied to the items of a list.
#include "dalvex_errors.h"
#include "label_items.h"
#include "text_escape.h"
#include "text_items.h"

#include <orvik/numeric_conversion.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace dalvex {

namespace {

// The text with its escapes turned into characters and cut after them.
std::string Unescaped(const std::string& text) {
    std::string copy = text;
    if (copy.empty()) return copy;
    const int32_t removed = UnescapeText(&copy[0], int32_t(copy.size()));
    copy.resize(copy.size() - size_t(removed));
    // A NUL from an escape ends the text, as the item keeps it.
    return std::string(copy.c_str());
}

// The items' selection as it was when it was made, put back when it goes:
// a keyword that names an item finds it, but the selection is the user's
// (the window's state, which a macro rebuilding it must not change).
class SelectionKept {
public:
    explicit SelectionKept(TextItemNode& head) : head_(head) {
        for (TextItemNode* p = head_.next; p != nullptr; p = p->next)
            if (p->item->IsSelected()) selected_.push_back(p->item);
    }
    ~SelectionKept() {
        for (TextItemNode* p = head_.next; p != nullptr; p = p->next) {
            const bool was = std::find(selected_.begin(), selected_.end(), p->item) != selected_.end();
            if (was && !p->item->IsSelected()) p->item->Select();
            if (!was && p->item->IsSelected()) p->item->Deselect();
        }
    }
    SelectionKept(const SelectionKept&) = delete;
    SelectionKept& operator=(const SelectionKept&) = delete;

private:
    TextItemNode& head_;
    std::vector<const TextItem*> selected_;
};

}  // namespace

int32_t TextItemList::SetAttribute(const char* name, int32_t code, const TextItemAttribute& data,
                                   const HostRect& origin) {
    const SelectionKept selection(head);
    const bool all = std::strcmp(name, "*") == 0;
    // A picture's name is taken: the text of an annotation of that name has
    // no item to go to, and is refused (nothing selected or changed) as a
    // picture is on an annotation's name.
    if (code == 8 && !all)
        if (const TextItem* named = Named(name); named != nullptr && named->kind != kTextItemAnnotation)
            return kErrorDuplicateName;
    TextItem* found = FindByName(name);
    // "*" with no item to apply to names none, as a name no item bears
    // does: the keyword did nothing.
    if (found == nullptr && code != 8) return kErrorNoSuchObject;

    // The items the code applies to.
    std::vector<TextItem*> targets;
    if (all) {
        for (TextItemNode* p = head.next; p != nullptr; p = p->next) targets.push_back(p->item);
    } else if (found != nullptr) {
        targets.push_back(found);
    }

    if (code == 7) {
        for (TextItem* item : targets) {
            for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
                if (p->item != item) continue;
                item->Invalidate();
                item->EraseFrame();
                delete item;
                p->prev->next = p->next;
                if (p->next != nullptr) p->next->prev = p->prev;
                delete p;
                break;
            }
        }
        return 0;
    }

    if (code == 8 && targets.empty() && !all) {
        auto* a = new (std::nothrow) Annotation;
        if (a == nullptr) return 1;
        if (a->SetText(Unescaped(data.text).c_str()) != 0) {
            delete a;
            return 1;
        }
        if (a->SetName(name) != 0) a->SetName("");
        a->SetPosition(origin.left, origin.top, &origin);
        const int32_t result = Append(a);
        if (result != 0) {
            delete a;
            return result;
        }
        a->Draw(1);
        return 0;
    }

    for (TextItem* item : targets) {
        // A picture moves as an annotation does (so that the recreation
        // macro puts it back); the other codes are the annotations' own.
        if (code == 5 && item->kind == kTextItemPicture) {
            item->MoveBy(origin.left + data.values[0] - item->posX, origin.top + data.values[1] - item->posY);
            if (!all) item->Draw(0);
            continue;
        }
        // Pictures (and the engine's labels) are not annotations.
        auto* a = dynamic_cast<Annotation*>(item);
        if (a == nullptr || item->kind != kTextItemAnnotation) continue;
        switch (code) {
            case 1: a->backColor = data.colour; break;
            case 2: a->textColor = data.colour; break;
            case 3:
                a->SetFontNumber(getfnum(data.text.c_str()));
                a->Draw(1);
                break;
            case 4:
                // Past 32 bits a size stays as large (or low) as the range
                // goes, as the colour mode below: not wrapped round.
                a->SetFontSize(TruncateHeldToInt32(data.values[0]));
                a->Draw(1);
                break;
            case 5: {
                const double x = origin.left + data.values[0], y = origin.top + data.values[1];
                a->MoveBy(x - a->posX, y - a->posY);
                if (!all) a->Draw(1);
                break;
            }
            case 8:
                if (a->SetText(Unescaped(data.text).c_str()) != 0) return 1;
                a->Draw(1);
                break;
            case 9:
                a->flags = TruncateHeldToInt32(data.values[0]);
                a->Draw(1);
                break;
            case 10:
                a->SetFontStyle(TruncateHeldToInt32(data.values[0]));
                a->Draw(1);
                break;
            default: break;
        }
    }
    return 0;
}

}  // namespace dalvex
