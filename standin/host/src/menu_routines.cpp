// The menu routines the host exports to the plug-ins.
#include <orvik_host_menus.h>

#include <standin/host.h>

#include "request_families.h"

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// Menu item texts are delivered into 256-byte buffers.
constexpr size_t kMenuTextBuffer = 256;

// A handle is the HostMenu's address in another type. It is looked up among the host's menus
// before it is used, so the routines below do nothing, or answer 0 or empty text, for one that is
// not found.
HostMenu* MenuOf(MenuHandle handle) {
    auto* menu = reinterpret_cast<HostMenu*>(handle);
    return TheHost().Menus().IsMenu(menu) ? menu : nullptr;
}

// A null menu gives a null handle, which is how a failed lookup reaches the plug-in.
MenuHandle HandleOf(HostMenu* menu) { return reinterpret_cast<MenuHandle>(menu); }

// Item 0 is the menu itself, whose flag is separate from those of its items: ChooseMenuItem needs
// both set.
void SetEnabled(MenuHandle handle, int32_t item, bool enabled) {
    HostMenu* menu = MenuOf(handle);
    if (menu == nullptr) return;
    if (item == 0) {
        menu->enabled = enabled;
    } else if (HostMenuItem* it = menu->Item(item)) {
        // A separator line cannot be chosen, whatever it is told.
        it->enabled = enabled && !it->separator;
    }
}

// One text can yield several items, which keep their order. The position is clamped: in a menu of
// 3, afterItem 1 makes the first new item number 2, -5 puts it at the front and 99 at the end.
void Insert(HostMenu& menu, const char* text, int32_t afterItem) {
    std::vector<HostMenuItem> items = ParseMenuItemText(text ? text : "");
    size_t at = size_t(std::clamp<int32_t>(afterItem, 0, menu.Count()));
    menu.items.insert(menu.items.begin() + ptrdiff_t(at), items.begin(), items.end());
}

}  // namespace

}  // namespace standin

using standin::HandleOf;
using standin::HostMenu;
using standin::MenuOf;
using standin::TheHost;

extern "C" {

MenuHandle GetMenuHandle(int16_t menuID) { return HandleOf(TheHost().Menus().Find(menuID)); }

MenuHandle newmenu(int16_t menuID, const char* title) {
    return HandleOf(&TheHost().Menus().NewLoose(menuID, title ? title : ""));
}

// A null module is turned away first, because FindResourceA would search the program's own
// executable for it.
MenuHandle QZGetMenuFromModule(HMODULE module, int16_t resourceID) {
    if (module == nullptr) return nullptr;
    HRSRC r = FindResourceA(module, MAKEINTRESOURCE(resourceID), RT_MENU);
    if (r == nullptr) return nullptr;
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
    standin::Plugin* owner = nullptr;
    // The owner stays null when no plug-in has this module. ChooseMenuItem sends a choice to the
    // menu's plug-in when the item names none.
    for (standin::Plugin* p : TheHost().Plugins())
        if (p->module == module) owner = p;
    return HandleOf(TheHost().Menus().LoadLoose({data, SizeofResource(module, r)}, resourceID, owner));
}

void ReleaseMenu(MenuHandle menu) {
    if (HostMenu* m = MenuOf(menu)) TheHost().Menus().Release(m);
}

int32_t CountMItems(MenuHandle menu) {
    HostMenu* m = MenuOf(menu);
    return m ? m->Count() : 0;
}

void EnableItem(MenuHandle menu, int32_t item) { standin::SetEnabled(menu, item, true); }
void DisableItem(MenuHandle menu, int32_t item) { standin::SetEnabled(menu, item, false); }

void insertmenuitem(MenuHandle menu, const char* text, int32_t afterItem) {
    if (HostMenu* m = MenuOf(menu)) standin::Insert(*m, text, afterItem);
}

void appendmenu(MenuHandle menu, const char* text) {
    if (HostMenu* m = MenuOf(menu)) standin::Insert(*m, text, m->Count());
}

void setmenuitemtext(MenuHandle menu, int32_t item, const char* text) {
    HostMenu* m = MenuOf(menu);
    if (standin::HostMenuItem* it = m ? m->Item(item) : nullptr) it->text = text ? text : "";
}

// The caller's buffer must hold 256 bytes, the limit given to CopyText. A missing menu or item
// gives empty text.
void getmenuitemtext(MenuHandle menu, int32_t item, char* text) {
    if (text == nullptr) return;
    HostMenu* m = MenuOf(menu);
    standin::HostMenuItem* it = m ? m->Item(item) : nullptr;
    standin::CopyText(text, it ? it->text : std::string(), standin::kMenuTextBuffer);
}

// Items count from 1 but are stored from 0, so item 3 erases index 2. Later items move down by
// one, which changes their numbers.
void DeleteMenuItem(MenuHandle menu, int32_t item) {
    HostMenu* m = MenuOf(menu);
    if (m != nullptr && m->Item(item) != nullptr) m->items.erase(m->items.begin() + (item - 1));
}

void CheckItem(MenuHandle menu, int32_t item, int32_t checked) {
    HostMenu* m = MenuOf(menu);
    // A separator line carries no mark.
    if (standin::HostMenuItem* it = m ? m->Item(item) : nullptr) it->checked = checked != 0 && !it->separator;
}

}  // extern "C"
