// The host's menus and the items plug-ins add to them from their resources.
#include <standin/host_menus.h>

#include <standin/host.h>

#include "menu_template.h"

#include <orvik/resource_formats.h>

#include <algorithm>
#include <cstdlib>

namespace standin {

namespace {

// Keeps the host's menus and merges in the items and menus that plug-ins carry in their resources.
// Reset makes the host's own menus first; Install then reads a plug-in's QMI1, QSM1 and STR#
// resources, in that order, and Remove takes the plug-in's share out again. The menus, whether
// installed or loose, are owned by menus_, and items point to their submenus without owning them.
// So a menu's removal has to clear the items that point to it, as Remove and Free do. The lookups
// by id, title or resource see installed menus only.
struct OwnMenu {
    int16_t id;
    const char* title;
    const char* items;  // as the insert routine reads them
};

// The host's own menus and their own items, which come before any plug-in's.
constexpr OwnMenu kOwnMenus[] = {
    {HostMenus::kLoadMenu, "Load Waves", "Load Orvik Binary...;Load Delimited Text..."},
    {HostMenus::kSaveMenu, "Save Waves", "Save Orvik Binary...;Save Delimited Text..."},
    {HostMenus::kMiscMenu, "Misc", "Preferences...;Kill Waves..."},
};

// The number under which both the QMI1 and the QSM1 resource are looked up.
constexpr int kOwnResourceID = 1100;
constexpr int kSingleItemList = 1101;

// A null module and a missing resource both give an empty span, which Install treats as nothing to
// add. The span points into the loaded module and is valid only while the module stays loaded.
std::span<const uint8_t> FindResource(HMODULE module, LPCSTR type, int id) {
    if (module == nullptr) return {};
    HRSRC r = FindResourceA(module, MAKEINTRESOURCE(id), type);
    if (r == nullptr) return {};
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
    return {data, SizeofResource(module, r)};
}

// Separators come out disabled and unchecked whatever their flags say. The plug-in, item number
// and submenu are left for FromResource to fill in.
HostMenuItem ItemFromTemplate(const MenuTemplateItem& t) {
    HostMenuItem item;
    item.text = t.text;
    item.separator = t.IsSeparator();
    item.enabled = t.IsEnabled() && !item.separator;
    item.checked = (t.flags & kMenuItemChecked) != 0 && !item.separator;
    return item;
}

}  // namespace

// Splits on semicolons; a leading "(" disables an item and is dropped from its text.
// "(Cut;-;Paste" gives a disabled Cut, a separator and Paste. An empty text gives one empty item.
std::vector<HostMenuItem> ParseMenuItemText(std::string_view text) {
    std::vector<HostMenuItem> items;
    size_t start = 0;
    // With <= and not <, the empty part after a final semicolon still becomes an item: "A;" gives
    // two.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        HostMenuItem item;
        if (!part.empty() && part[0] == '(') {
            item.enabled = false;
            part.remove_prefix(1);
        }
        if (part == "-") {
            item.separator = true;
            item.enabled = false;
        }
        item.text = std::string(part);
        items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

void HostMenus::Reset() {
    menus_.clear();
    commands.clear();
    problems_.clear();
    nextPluginMenuID_ = kFirstPluginMenuID;
    // The menus must be cleared before this, or the host's own menus would be there twice.
    // Pointers to menus from before the reset are dead.
    for (const OwnMenu& own : kOwnMenus) Make(own.id, own.title, true).items = ParseMenuItemText(own.items);
}

// Each menu is allocated on its own, so the reference returned here stays good while menus_ grows,
// until the menu itself is erased. FromResource and Install depend on this.
HostMenu& HostMenus::Make(int16_t id, std::string title, bool installed) {
    auto menu = std::make_unique<HostMenu>();
    menu->id = id;
    menu->title = std::move(title);
    menu->installed = installed;
    menus_.push_back(std::move(menu));
    return *menus_.back();
}

// Loose menus are passed over, since their ids may repeat that of an installed menu. Among
// installed menus with one id, the first made wins.
HostMenu* HostMenus::Find(int16_t id) {
    for (auto& m : menus_)
        if (m->installed && m->id == id) return m.get();
    return nullptr;
}

HostMenu* HostMenus::FindByTitle(std::string_view title) {
    for (auto& m : menus_)
        if (m->installed && SameName(m->title, title)) return m.get();
    return nullptr;
}

HostMenu* HostMenus::ResourceMenu(const Plugin& plugin, int16_t resourceID) {
    for (auto& m : menus_)
        if (m->installed && m->plugin == &plugin && m->resourceID == resourceID) return m.get();
    return nullptr;
}

// Compares addresses without reading through the pointer, so Release can call it before it touches
// the menu.
bool HostMenus::IsMenu(const HostMenu* menu) const {
    return menu != nullptr &&
           std::any_of(menus_.begin(), menus_.end(), [&](const auto& m) { return m.get() == menu; });
}

std::vector<HostMenu*> HostMenus::Installed() const {
    std::vector<HostMenu*> list;
    for (const auto& m : menus_)
        if (m->installed) list.push_back(m.get());
    return list;
}

HostMenu& HostMenus::HostMenuWithID(int16_t id) {
    if (HostMenu* menu = Find(id)) return *menu;
    // A number the host has no menu for gets one, so that the item is there
    // to be chosen.
    return Make(id, "Menu " + std::to_string(id), true);
}

HostMenu* HostMenus::FromResource(std::span<const uint8_t> bytes, int16_t id, Plugin* plugin,
                                  int16_t resourceID, bool installed) {
    // The template is read in full before any menu is made, so an unreadable one returns null and
    // leaves menus_ unchanged.
    std::optional<std::vector<MenuTemplateItem>> items = ReadMenuTemplate(bytes);
    if (!items) return nullptr;
    // A menu resource holds its menu as one popup whose text is the title;
    // plain items at the top level make a menu without a title.
    std::string title;
    const std::vector<MenuTemplateItem>* level = &*items;
    // A template with the single popup "Data" holding three items becomes a menu titled Data with
    // those three items.
    if (items->size() == 1 && (*items)[0].IsPopup()) {
        title = (*items)[0].text;
        level = &(*items)[0].children;
    }
    HostMenu& menu = Make(id, std::move(title), installed);
    menu.plugin = plugin;
    menu.resourceID = resourceID;
    // Nested popups become submenus of their own, breadth first.
    std::vector<std::pair<HostMenu*, const std::vector<MenuTemplateItem>*>> pending{{&menu, level}};
    // The loop goes by index because push_back below can move the vector's storage, which would
    // break iterators.
    for (size_t k = 0; k < pending.size(); ++k) {
        // This copies the pair, so target and source outlast a reallocation of pending.
        auto [target, source] = pending[k];
        for (const MenuTemplateItem& t : *source) {
            HostMenuItem item = ItemFromTemplate(t);
            item.plugin = plugin;
            // Read before the item is added, so the count does not include the item itself.
            item.resourceItem = target->Count() + 1;
            if (t.IsPopup()) {
                // Installed submenus need ids of their own for Find. Loose ones share the id of
                // the menu they came with, which Find never looks at.
                int16_t subID = installed ? nextPluginMenuID_++ : id;
                HostMenu& sub = Make(subID, t.text, installed);
                sub.plugin = plugin;
                item.submenu = &sub;
                pending.push_back({&sub, &t.children});
            }
            target->items.push_back(std::move(item));
        }
    }
    return &menu;
}

// Adds everything that the plug-in's resources ask for. A bad resource or entry is noted in
// problems_ and the rest is still installed. There is no check for an earlier Install of the same
// plug-in, so a second call without Remove would add the items again.
void HostMenus::Install(Plugin& plugin) {
    auto problem = [&](const std::string& what) { problems_.push_back(plugin.name + ": " + what); };
    auto resourceMenu = [&](int16_t resourceID) -> HostMenu* {
        // A menu already loaded for this plug-in is used again, so entries of QMI1 and QSM1 that
        // name one MENU resource share one HostMenu.
        if (HostMenu* menu = ResourceMenu(plugin, resourceID)) return menu;
        std::span<const uint8_t> bytes = FindResource(plugin.module, RT_MENU, resourceID);
        HostMenu* menu = bytes.empty() ? nullptr
                                       : FromResource(bytes, nextPluginMenuID_++, &plugin, resourceID, true);
        if (menu == nullptr) problem("MENU " + std::to_string(resourceID) + " is missing or cannot be read");
        return menu;
    };
    // Each plug-in item of a host menu is numbered among the plug-in's items
    // of that menu.
    std::map<int16_t, int32_t> counts;
    auto add = [&](int16_t hostMenuID, std::string text, HostMenu* submenu) {
        HostMenu& target = HostMenuWithID(hostMenuID);
        HostMenuItem item;
        item.text = std::move(text);
        item.plugin = &plugin;
        // Counts this plug-in's items only. Misc starts with two items of the host, yet the
        // plug-in's first item there gets 1 and its second 2.
        item.resourceItem = ++counts[hostMenuID];
        item.submenu = submenu;
        target.items.push_back(std::move(item));
    };

    std::span<const uint8_t> qmi = FindResource(plugin.module, "QMI1", kOwnResourceID);
    if (!qmi.empty()) {
        std::optional<std::vector<orvik::MenuItemEntry>> entries = orvik::ReadMenuItemList(qmi);
        if (!entries) problem("QMI1 1100 cannot be read");
        for (const orvik::MenuItemEntry& e : entries.value_or(std::vector<orvik::MenuItemEntry>{})) {
            // A submenu id of 0 means none. When the MENU resource is missing, the problem is
            // recorded and the item is still added, without a submenu.
            HostMenu* submenu = e.submenuID != 0 ? resourceMenu(int16_t(e.submenuID)) : nullptr;
            add(int16_t(e.hostMenuID), e.text, submenu);
        }
    }

    std::span<const uint8_t> qsm = FindResource(plugin.module, "QSM1", kOwnResourceID);
    if (!qsm.empty()) {
        std::optional<std::vector<orvik::SubmenuEntry>> entries = orvik::ReadSubmenuList(qsm);
        if (!entries) problem("QSM1 1100 cannot be read");
        for (const orvik::SubmenuEntry& e : entries.value_or(std::vector<orvik::SubmenuEntry>{})) {
            HostMenu* parent = resourceMenu(int16_t(e.parentMenuID));
            HostMenuItem* item = parent ? parent->Item(e.parentItem) : nullptr;
            if (item == nullptr) {
                // A missing parent has been reported by resourceMenu already, so only a missing
                // item is reported here.
                if (parent) problem("QSM1: menu " + std::to_string(e.parentMenuID) + " has no item " +
                                    std::to_string(e.parentItem));
                continue;
            }
            // Loading the submenu may add to menus_ but not to the parent's items, so item is
            // still valid here. If the load fails, the item keeps the submenu it had.
            if (HostMenu* sub = resourceMenu(int16_t(e.submenuID))) item->submenu = sub;
        }
    }

    // String list 1101: the number of the host menu that gets the plug-in's
    // single item ("-1" for none) and the item's text.
    std::vector<std::string> single = orvik::ReadStringList(FindResource(plugin.module, "STR#", kSingleItemList));
    if (single.size() >= 2) {
        char* end = nullptr;
        long number = std::strtol(single[0].c_str(), &end, 10);
        // The whole string must be a number: "12" passes and "12a" does not. The test for an empty
        // string is needed because strtol would leave end at the terminator there too.
        bool isNumber = !single[0].empty() && *end == '\0';
        // Numbers outside 1 to 32767, such as -1, add nothing and are not reported. The item's
        // number follows on from any QMI1 items in the same menu.
        if (isNumber && number > 0 && number <= INT16_MAX) add(int16_t(number), single[1], nullptr);
        else if (!isNumber) problem("STR# 1101 item 1 is not a menu number");
    }
}

// Works in a fixed order: note the plug-in's menus, loose ones included, clear the items that
// belong to it or lead to them, and only then destroy the menus. Destroying them first would leave
// dangling submenu pointers.
void HostMenus::Remove(const Plugin& plugin) {
    std::vector<HostMenu*> gone;
    for (auto& m : menus_)
        if (m->plugin == &plugin) gone.push_back(m.get());
    for (auto& m : menus_) {
        std::erase_if(m->items, [&](const HostMenuItem& item) { return item.plugin == &plugin; });
        for (HostMenuItem& item : m->items)
            if (std::find(gone.begin(), gone.end(), item.submenu) != gone.end()) item.submenu = nullptr;
    }
    std::erase_if(menus_, [&](const auto& m) { return m->plugin == &plugin; });
    // Commands are matched by the plug-in's name, where menus and items are matched by its
    // address.
    std::erase_if(commands, [&](const auto& c) { return c.second.plugin == plugin.name; });
}

// The menu is still owned by menus_; it goes with Release, Reset or, if it has a plug-in, Remove.
HostMenu& HostMenus::NewLoose(int16_t id, std::string title) { return Make(id, std::move(title), false); }

// The resource number serves as the menu's id as well.
HostMenu* HostMenus::LoadLoose(std::span<const uint8_t> menuResource, int16_t resourceID, Plugin* plugin) {
    return FromResource(menuResource, resourceID, plugin, resourceID, false);
}

void HostMenus::Release(HostMenu* menu) {
    // Null, unknown pointers and installed menus are ignored. IsMenu must come first, because
    // menu->installed reads through the pointer.
    if (!IsMenu(menu) || menu->installed) return;
    // A loose menu's nested popups go with it.
    std::vector<HostMenu*> gone{menu};
    // gone grows while it is walked, so popups at any depth are reached. The search for duplicates
    // keeps a shared submenu from being listed twice and a cycle from running forever.
    for (size_t k = 0; k < gone.size(); ++k)
        for (const HostMenuItem& item : gone[k]->items)
            if (item.submenu && !item.submenu->installed &&
                std::find(gone.begin(), gone.end(), item.submenu) == gone.end())
                gone.push_back(item.submenu);
    // Freeing waits until the list is complete, since the items that lead to the nested menus are
    // destroyed with their menu.
    for (HostMenu* m : gone) Free(m);
}

// Clears every item that opens this menu, in installed and loose menus alike, before the menu is
// destroyed.
void HostMenus::Free(HostMenu* menu) {
    for (auto& m : menus_)
        for (HostMenuItem& item : m->items)
            if (item.submenu == menu) item.submenu = nullptr;
    std::erase_if(menus_, [&](const auto& m) { return m.get() == menu; });
}

}  // namespace standin
