// The host's menus: its own Load, Save and Misc menus with the items the
// plug-ins add from their resources (QMI1, QSM1, string list 1101 and their
// MENU resources), and the loose menus plug-ins make for their popups. A
// MenuHandle given to a plug-in is the address of a HostMenu.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct Plugin;
struct HostMenu;

struct HostMenuItem {
    std::string text;
    bool enabled = true;
    bool separator = false;
    bool checked = false;
    HostMenu* submenu = nullptr;
    // The plug-in that added the item, and the item's number among that
    // plug-in's items of the menu (from 1; 0 for items added later by
    // routine). For a menu made from a plug-in's MENU resource it is the
    // item's number in the resource.
    Plugin* plugin = nullptr;
    int32_t resourceItem = 0;
};

struct HostMenu {
    int16_t id = 0;
    std::string title;
    std::vector<HostMenuItem> items;
    bool enabled = true;
    // Made from a plug-in's MENU resource: the plug-in and the resource id.
    Plugin* plugin = nullptr;
    int16_t resourceID = 0;
    // One of the host's menus (or hangs from one), so that GetMenuHandle
    // finds it; false for a loose menu a plug-in made and releases.
    bool installed = false;

    int32_t Count() const { return int32_t(items.size()); }
    // Item n, counted from 1; null outside the menu.
    HostMenuItem* Item(int32_t n) { return n >= 1 && n <= Count() ? &items[size_t(n - 1)] : nullptr; }
};

// A command of the host's own menus that a plug-in enables for its active
// window (request 69), with the item text it gave.
struct HostCommandItem {
    bool enabled = false;
    std::optional<std::string> text;
    std::string plugin;
};

class HostMenus {
public:
    // The host's own menus, with the ids the plug-ins' resources name.
    static constexpr int16_t kMiscMenu = 8;
    static constexpr int16_t kLoadMenu = 50;
    static constexpr int16_t kSaveMenu = 51;
    // Menus made from plug-ins' MENU resources get host ids from here on.
    static constexpr int16_t kFirstPluginMenuID = 300;

    HostMenus() { Reset(); }
    HostMenus(const HostMenus&) = delete;
    HostMenus& operator=(const HostMenus&) = delete;

    // Back to the host's own menus with their own items only.
    void Reset();

    // An installed menu by host id or by title (without case); null when
    // there is none.
    HostMenu* Find(int16_t id);
    HostMenu* FindByTitle(std::string_view title);
    // The installed menu made from the plug-in's MENU resource.
    HostMenu* ResourceMenu(const Plugin& plugin, int16_t resourceID);
    // Whether the address is a live menu (installed or loose).
    bool IsMenu(const HostMenu* menu) const;
    // The installed menus in the order they were made.
    std::vector<HostMenu*> Installed() const;

    // Adds the plug-in's items and menus; a broken resource adds nothing of
    // its own and a note to Problems().
    void Install(Plugin& plugin);
    // Removes every item and menu the plug-in brought.
    void Remove(const Plugin& plugin);

    // A loose menu, empty.
    HostMenu& NewLoose(int16_t id, std::string title);
    // A loose menu made from a MENU resource (a .res image's resource data);
    // null when it cannot be read.
    HostMenu* LoadLoose(std::span<const uint8_t> menuResource, int16_t resourceID, Plugin* plugin);
    void Release(HostMenu* menu);

    // Request 69's commands, by command code.
    std::map<int32_t, HostCommandItem> commands;
    // What could not be installed, one line each.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    HostMenu& Make(int16_t id, std::string title, bool installed);
    // The menu of the MENU resource (its single popup, or its items) with
    // submenus for nested popups; null when the resource cannot be read.
    HostMenu* FromResource(std::span<const uint8_t> bytes, int16_t id, Plugin* plugin,
                           int16_t resourceID, bool installed);
    HostMenu& HostMenuWithID(int16_t id);
    void Free(HostMenu* menu);

    std::vector<std::unique_ptr<HostMenu>> menus_;
    int16_t nextPluginMenuID_ = kFirstPluginMenuID;
    std::vector<std::string> problems_;
};

// Item text as the host's insert and append routines read it: several items
// separated by ';'; an item that begins with '(' is disabled (the '(' is not
// shown); "-" or "(-" is a separator line.
std::vector<HostMenuItem> ParseMenuItemText(std::string_view text);

}  // namespace standin
