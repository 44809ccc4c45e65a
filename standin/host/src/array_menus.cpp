// The host's menus of cells: the colour menu and the marker menu. Each is a
// host menu whose items are the cells (so the popup and its answers are
// those of every popup) with the record plug-ins see in front of it.
#include "popup_menus.h"

#include <orvik_host.h>

#include <standin/host.h>

#include <cstdio>

namespace standin {

namespace {

constexpr int kLevels = 4;  // of each colour component
constexpr uint16_t kLevelValue[kLevels] = {0x0000, 0x5555, 0xAAAA, 0xFFFF};
constexpr int16_t kSwatchCell = 16;
constexpr int16_t kSwatchColumns = 8;
constexpr int32_t kMarkers = 45;
constexpr int16_t kMarkerColumns = 9;

// The host's memory for one menu: without it there is no menu.
constexpr Size kMenuBlock = 32;

// The handle serves only as a key and is not dereferenced, so a null, foreign or already disposed
// one gives null.
HostArrayMenu* Find(ArrayMenuHandle menu) {
    auto& menus = TheHost().Toolbox().arrayMenus;
    auto it = menus.find(menu);
    return it == menus.end() ? nullptr : it->second.get();
}

// The record's menu pointer is put to IsMenu before it is used; null tells the caller that there
// is no host menu to fill, show or release.
HostMenu* MenuOf(const HostArrayMenu& m) {
    auto* menu = reinterpret_cast<HostMenu*>(m.record.menu);
    return TheHost().Menus().IsMenu(menu) ? menu : nullptr;
}

// A new array menu with an empty host menu; null without memory.
HostArrayMenu* Make(int16_t menuID, int16_t kind) {
    Host& host = TheHost();
    // The block is asked for first, so that running out of memory leaves no menu behind to undo.
    Handle block = host.Memory().NewHandle(kMenuBlock);
    if (block == nullptr) return nullptr;
    auto made = std::make_unique<HostArrayMenu>();
    made->block = block;
    made->record.menu = reinterpret_cast<MenuHandle>(&host.Menus().NewLoose(menuID, ""));
    made->record.menuID = menuID;
    made->record.kind = kind;
    HostArrayMenu* kept = made.get();
    // The key is the address of the record inside the object. Moving the unique_ptr leaves the
    // object where it is, so the key and the pointer given to the plug-in hold until
    // DisposeArrayMenu erases the entry.
    host.Toolbox().arrayMenus[&kept->record] = std::move(made);
    return kept;
}

void Append(HostArrayMenu& m, const std::string& text) {
    if (HostMenu* menu = MenuOf(m)) {
        HostMenuItem item;
        item.text = text;
        menu->items.push_back(item);
    }
}

// 64 bits are needed: black to white is 3 * 65535 * 65535 = 12884508675.
int64_t Distance(const RGBColor& a, const RGBColor& b) {
    int64_t r = int64_t(a.red) - b.red, g = int64_t(a.green) - b.green, bl = int64_t(a.blue) - b.blue;
    return r * r + g * g + bl * bl;
}

}  // namespace

}  // namespace standin

using standin::HostArrayMenu;
using standin::TheHost;

extern "C" {

// Kind 1 makes swatches in 8 columns, kind 0 one column of text with a cell size of 0. The answer
// is the number of colours, 4 * 4 * 4 = 64, or 0 on failure, when *menu (if given) is left null.
int32_t NewOrvikColorOrTextMenu(int32_t kind, const RGBColor* current, int16_t menuID, ArrayMenuHandle* menu) {
    if (menu != nullptr) *menu = nullptr;
    if (menu == nullptr || (kind != 0 && kind != 1)) return 0;
    HostArrayMenu* m = standin::Make(menuID, int16_t(kind));
    if (m == nullptr) return 0;
    // Blue changes fastest, so the item code is 16 * r + 4 * g + b + 1: levels 1, 2, 3 give item
    // 28, "#55AAFF". Colour and item are added together, which keeps OrvikColorMenu's index in
    // step with the popup.
    for (int r = 0; r < standin::kLevels; ++r)
        for (int g = 0; g < standin::kLevels; ++g)
            for (int b = 0; b < standin::kLevels; ++b) {
                RGBColor c{standin::kLevelValue[r], standin::kLevelValue[g], standin::kLevelValue[b]};
                m->colours.push_back(c);
                char text[8];
                std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
                standin::Append(*m, text);
            }
    m->record.cellWidth = m->record.cellHeight = kind == 1 ? standin::kSwatchCell : 0;
    m->record.columns = kind == 1 ? standin::kSwatchColumns : 1;
    if (current != nullptr) {
        // The strict comparison lets the first of equally near cells win. A grey of 0x8000 is
        // 10923 from 0x5555 but 10922 from 0xAAAA, so index 42 is chosen and item 43 marked.
        size_t nearest = 0;
        for (size_t i = 1; i < m->colours.size(); ++i)
            if (standin::Distance(m->colours[i], *current) < standin::Distance(m->colours[nearest], *current))
                nearest = i;
        m->record.markedItem = int16_t(nearest + 1);
    }
    *menu = &m->record;
    return int32_t(m->colours.size());
}

ArrayMenuHandle GetArrayMenu(int16_t menuID) {
    HostArrayMenu* m = standin::Make(menuID, 2);
    return m ? &m->record : nullptr;
}

// Fills the menu from nothing on each call, so it may be called again for another cell size or
// marker. Clearing the colours also makes OrvikColorMenu answer -1 for this menu.
int32_t BuildMarkersArrayMenu(ArrayMenuHandle menu, int16_t cellSize, int16_t currentMarker, int16_t) {
    HostArrayMenu* m = standin::Find(menu);
    standin::HostMenu* items = m ? standin::MenuOf(*m) : nullptr;
    if (items == nullptr || cellSize < 1) return paramErr;
    items->items.clear();
    m->colours.clear();
    for (int32_t marker = 0; marker < standin::kMarkers; ++marker)
        standin::Append(*m, "Marker " + std::to_string(marker));
    m->record.kind = 2;
    m->record.cellWidth = m->record.cellHeight = cellSize;
    m->record.columns = standin::kMarkerColumns;
    m->record.markedItem = currentMarker >= 0 && currentMarker < standin::kMarkers ? int16_t(currentMarker + 1) : 0;
    return 0;
}

HPALETTE GetArrayMenuPalette(ArrayMenuHandle menu) {
    HostArrayMenu* m = standin::Find(menu);
    if (m == nullptr || m->colours.empty()) return nullptr;
    HDC screen = GetDC(nullptr);
    int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // A screen of true colours shows every cell as it is.
    if (depth > 8) return nullptr;
    // Made once and kept: later calls give the same palette, which the menu owns until
    // DisposeArrayMenu deletes it.
    if (m->ownPalette == nullptr) {
        std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + m->colours.size() * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = WORD(m->colours.size());
        for (size_t i = 0; i < m->colours.size(); ++i)
            logical->palPalEntry[i] = {BYTE(m->colours[i].red >> 8), BYTE(m->colours[i].green >> 8),
                                       BYTE(m->colours[i].blue >> 8), 0};
        m->ownPalette = CreatePalette(logical);
    }
    m->record.palette = m->ownPalette;
    return m->ownPalette;
}

// The menu id goes in the high 16 bits, the item in the low: menu 200, item 28 gives 13107228. 0
// means no choice or no such menu. A markedItem of 0 falls back on the record's own mark.
int32_t MyPopUpSelect(ArrayMenuHandle menu, Point where, int16_t markedItem, int16_t) {
    HostArrayMenu* m = standin::Find(menu);
    standin::HostMenu* items = m ? standin::MenuOf(*m) : nullptr;
    if (items == nullptr) return 0;
    int32_t item = standin::OfferPopup(*items, "MyPopUpSelect", where.v, where.h,
                                       markedItem != 0 ? markedItem : m->record.markedItem);
    return item == 0 ? 0 : int32_t(uint32_t(uint16_t(m->record.menuID)) << 16 | uint32_t(item));
}

// Takes the bare item, counted from 1; an answer of MyPopUpSelect must lose its menu id first.
int32_t OrvikColorMenu(ArrayMenuHandle menu, int32_t itemCode, RGBColor* colour) {
    HostArrayMenu* m = standin::Find(menu);
    if (m == nullptr || colour == nullptr || itemCode < 1 || size_t(itemCode) > m->colours.size()) return -1;
    *colour = m->colours[size_t(itemCode - 1)];
    return itemCode;
}

// Undoes the shift by one of BuildMarkersArrayMenu: item 1 is marker 0, item 45 is marker 44.
int32_t ItemToMarker(int32_t itemCode) {
    return itemCode >= 1 && itemCode <= standin::kMarkers ? itemCode - 1 : -1;
}

void DisposeArrayMenu(ArrayMenuHandle menu) {
    auto& menus = TheHost().Toolbox().arrayMenus;
    auto it = menus.find(menu);
    if (it == menus.end()) return;
    HostArrayMenu& m = *it->second;
    if (standin::HostMenu* items = standin::MenuOf(m)) TheHost().Menus().Release(items);
    if (m.ownPalette != nullptr) DeleteObject(m.ownPalette);
    if (TheHost().Memory().IsHandle(m.block)) TheHost().Memory().DisposeHandle(m.block);
    // Erased last, because m refers into this entry.
    menus.erase(it);
}

}  // extern "C"
