// The menu requests, the lists of names that fill the plug-ins' popup menus,
// and the user's side of the menus: enabling before they show, choosing an
// item.
#include "request_families.h"

#include <orvik/host_record.h>
#include <orvik_host_menus.h>

#include <cstring>

namespace standin {

namespace {

bool IsRunning(const Plugin& p) { return p.HasEntry() && p.startupResult == 0; }

// '*' stands for any run of characters; letters compare without case.
bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(pattern.substr(1), name.substr(skip))) return true;
        return false;
    }
    return !name.empty() && SameName(pattern.substr(0, 1), name.substr(0, 1)) &&
           Matches(pattern.substr(1), name.substr(1));
}

int32_t MenuAnswer(HostMenu* menu) { return int32_t(reinterpret_cast<uintptr_t>(menu)); }

// Requests 56 and 57: the names that match, each followed by the separator,
// as the whole text of the caller's block (no terminator).
void FillNameList(Host& host, RequestCall& call, const std::vector<std::string>& names) {
    Handle block = call.HandleItem(0);
    if (!host.Memory().IsHandle(block)) {
        call.result = nilHandleErr;
        return;
    }
    std::string pattern = call.Text(1) ? call.Text(1) : "*";
    std::string separator = call.Text(2) ? call.Text(2) : ";";
    std::string list;
    for (const std::string& name : names)
        if (Matches(pattern, name)) list += name + separator;
    if (!host.Memory().ResizeHandle(block, int32_t(list.size()))) {
        call.result = memFullErr;
        return;
    }
    if (!list.empty()) std::memcpy(*block, list.data(), list.size());
    call.note = list;
    call.result = 0;
}

// Request 63: the host item that is the plug-in's item `resourceItem` of the
// menu: in a menu made from its resource, the resource's item; in one of the
// host's menus, the plug-in's item of that number there. 0 when there is none.
int32_t HostItemFor(HostMenu* menu, const Plugin& plugin, int32_t resourceItem) {
    if (menu == nullptr || resourceItem <= 0) return 0;
    for (int32_t n = 1; n <= menu->Count(); ++n) {
        const HostMenuItem& item = *menu->Item(n);
        bool ownMenu = menu->plugin == &plugin;
        if ((item.plugin == &plugin || ownMenu) && item.resourceItem == resourceItem) return n;
    }
    return 0;
}

}  // namespace

void RegisterMenuRequests(Host& host) {
    // 72: the host menu made from the plug-in's menu resource.
    host.SetRequestHandler(72, [&host](RequestCall& call) {
        call.result = MenuAnswer(host.Menus().ResourceMenu(call.plugin, int16_t(call.Int(0))));
    });
    // 62: the plug-in's resource id of a host menu it brought.
    host.SetRequestHandler(62, [&host](RequestCall& call) {
        HostMenu* menu = host.Menus().Find(int16_t(call.Int(0)));
        call.result = menu && menu->plugin == &call.plugin ? menu->resourceID : 0;
    });
    // 63: the host's number of one of the plug-in's items.
    host.SetRequestHandler(63, [&host](RequestCall& call) {
        call.result = HostItemFor(host.Menus().Find(int16_t(call.Int(0))), call.plugin, call.Int(1));
    });
    // 69: a host command enabled (and perhaps renamed) for the plug-in's
    // window.
    host.SetRequestHandler(69, [&host](RequestCall& call) {
        HostCommandItem& command = host.Menus().commands[call.Int(0)];
        command.enabled = call.Int(1) != 0;
        if (const char* text = call.Text(2)) command.text = text;
        command.plugin = call.plugin.name;
        call.result = 0;
    });
    // 56: the names of the current folder's waves (the options are the
    // caller's business and change nothing here).
    host.SetRequestHandler(56, [&host](RequestCall& call) {
        std::vector<std::string> names;
        for (const auto& wave : host.CurrentFolder().Waves()) names.push_back(wave->Name());
        FillNameList(host, call, names);
    });
}

void Host::PrepareMenus() {
    for (Plugin* p : Plugins())
        if (IsRunning(*p)) Send(*p, MessageMenuEnable);
}

MenuChoice Host::ChooseMenuItem(int16_t menuID, int32_t item, bool menusPrepared) {
    if (!menusPrepared) PrepareMenus();
    MenuChoice choice;
    HostMenu* menu = menus_.Find(menuID);
    HostMenuItem* chosen = menu ? menu->Item(item) : nullptr;
    if (chosen == nullptr) return choice;
    if (!menu->enabled || !chosen->enabled || chosen->separator) {
        choice.outcome = MenuChoice::Disabled;
        return choice;
    }
    Plugin* owner = chosen->plugin ? chosen->plugin : menu->plugin;
    if (owner == nullptr || chosen->submenu != nullptr) {
        choice.outcome = MenuChoice::HostItem;
        return choice;
    }
    choice.outcome = MenuChoice::Sent;
    choice.plugin = owner;
    choice.result = Send(*owner, MessageMenuItem, {menuID, item}, menuID, int16_t(item));
    return choice;
}

}  // namespace standin
