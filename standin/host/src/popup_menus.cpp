// Popup menus. Nobody is there to choose: each popup takes the next of the
// answers a test or a script queued (Toolbox().popups.answers), and records
// what it offered and what was chosen. Without an answer the user chooses
// nothing.
#include "popup_menus.h"

#include <orvik_host_menus.h>

#include <algorithm>

namespace standin {

namespace {

HostMenu* MenuOf(MenuHandle handle) {
    auto* menu = reinterpret_cast<HostMenu*>(handle);
    return TheHost().Menus().IsMenu(menu) ? menu : nullptr;
}

// The item the answer names, or 0 with the reason in the record's note.
int32_t ChosenItem(HostMenu& menu, const PopupAnswer& answer, PopupRecord& record) {
    int32_t item = answer.item;
    if (!answer.text.empty()) {
        auto it = std::find_if(menu.items.begin(), menu.items.end(),
                               [&](const HostMenuItem& i) { return i.text == answer.text; });
        if (it == menu.items.end()) {
            record.note = "no item \"" + answer.text + "\"";
            return 0;
        }
        item = int32_t(it - menu.items.begin()) + 1;
    }
    if (item == 0) return 0;
    HostMenuItem* chosen = menu.Item(item);
    if (chosen == nullptr) {
        record.note = "no item " + std::to_string(item);
        return 0;
    }
    if (!menu.enabled || !chosen->enabled || chosen->separator) {
        record.note = "item " + std::to_string(item) + " is disabled";
        return 0;
    }
    return item;
}

}  // namespace

// Offers the menu and takes the next answer; the chosen item (0 for none).
int32_t OfferPopup(HostMenu& menu, const char* routine, int16_t top, int16_t left, int32_t markedItem) {
    PopupMenus& popups = TheHost().Toolbox().popups;
    PopupRecord record;
    record.routine = routine;
    record.menuID = menu.id;
    for (const HostMenuItem& item : menu.items)
        record.items.push_back({item.separator ? "-" : item.text, item.enabled && !item.separator});
    record.markedItem = markedItem;
    record.top = top;
    record.left = left;
    if (popups.answers.empty()) {
        record.note = "no answer queued";
    } else {
        PopupAnswer answer = std::move(popups.answers.front());
        popups.answers.pop_front();
        record.scripted = true;
        record.chosen = ChosenItem(menu, answer, record);
    }
    int32_t chosen = record.chosen;
    popups.shown.push_back(std::move(record));
    return chosen;
}

}  // namespace standin

using standin::MenuOf;

extern "C" {

void DisposeMenu(MenuHandle menu) {
    if (standin::HostMenu* m = MenuOf(menu)) {
        std::erase(standin::TheHost().Toolbox().popups.inserted, m->id);
        standin::TheHost().Menus().Release(m);
    }
}

void QZInsertMenu(MenuHandle menu, int16_t) {
    standin::HostMenu* m = MenuOf(menu);
    if (m == nullptr) return;
    auto& inserted = standin::TheHost().Toolbox().popups.inserted;
    if (std::find(inserted.begin(), inserted.end(), m->id) == inserted.end()) inserted.push_back(m->id);
}

void QZDeleteMenu(int16_t menuID) { std::erase(standin::TheHost().Toolbox().popups.inserted, menuID); }

int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem) {
    standin::HostMenu* m = MenuOf(menu);
    if (m == nullptr) return 0;
    int32_t item = standin::OfferPopup(*m, "PopUpMenuSelect", top, left, popUpItem);
    return item == 0 ? 0 : int32_t(uint32_t(uint16_t(m->id)) << 16 | uint32_t(item));
}

}  // extern "C"
