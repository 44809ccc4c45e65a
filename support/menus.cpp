// The plug-in's menus and the menus it fills from lists of names.
#include <orvik/menus.h>

#include <orvik/module_window.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The separator of the lists the library asks the host for.
const char kListSeparator[] = ";";
// The text of the placeholder item whose text is then set literally.
const char kPlaceholderItem[] = "x";

// The items of a list: separated by ';', the last one ended by the list's
// end or by a ';'; each cut to the item limit.
std::vector<std::string> SplitList(const char* list, int32_t length) {
    std::vector<std::string> items;
    if (list == nullptr || length <= 0) return items;
    std::string_view text(list, size_t(length));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        items.emplace_back(text.substr(start, std::min(end - start, size_t(kMenuItemTextLimit))));
        start = end + 1;
    }
    return items;
}

MenuHandle MenuFromAnswer(int32_t answer) { return reinterpret_cast<MenuHandle>(uintptr_t(uint32_t(answer))); }

// The menu of the current menu message, null when the message names none.
MenuHandle RecordMenu() {
    int16_t id = GetRecordMenuID();
    return id == 0 ? nullptr : GetMenuHandle(id);
}

int32_t FillMenuWithList(int16_t code, MenuHandle menu, const char* match, const char* options,
                         int32_t afterItem) {
    Handle list = NewHandle(0);
    if (list == nullptr) return MemError();
    int32_t result = HostCall4(code, list, match, kListSeparator, options);
    SignedByte state = HGetState(list);
    HLock(list);
    FillMenuFromList(menu, *list, GetHandleSize(list), afterItem);
    HSetState(list, state);
    DisposeHandle(list);
    return result;
}

}  // namespace

MenuHandle HostMenuForResourceMenu(int32_t resourceMenuID) { return MenuFromAnswer(HostCall1(72, resourceMenuID)); }
int32_t ResourceMenuOfHostMenu(int32_t hostMenuID) { return HostCall1(62, hostMenuID); }

int32_t HostItemForResourceItem(int32_t menuID, int32_t resourceItem) {
    return HostCall2(63, menuID, resourceItem);
}

int32_t SetHostCommandItem(int32_t command, int32_t enable, const char* text, int32_t reserved) {
    return HostCall4(69, command, enable, text, reserved);
}

int32_t ListWaveNames(Handle list, const char* match, const char* separator, const char* options) {
    return HostCall4(56, list, match, separator, options);
}

int32_t ListNames57(Handle list, const char* match, const char* separator, const char* options) {
    return HostCall4(57, list, match, separator, options);
}

MenuHandle LoadModuleMenu(int32_t resourceID) {
    return QZGetMenuFromModule(GetOwnModuleHandle(), int16_t(resourceID));
}

int32_t EnableOwnMenuItem(int32_t enable) {
    MenuHandle menu = RecordMenu();
    if (menu == nullptr) return 0;
    if (enable) EnableItem(menu, GetRecordMenuItem());
    else DisableItem(menu, GetRecordMenuItem());
    return 0;
}

int32_t SetOwnMenuItemText(const char* text) {
    if (MenuHandle menu = RecordMenu()) setmenuitemtext(menu, GetRecordMenuItem(), text);
    return 0;
}

void InsertMenuItemsFromList(MenuHandle menu, const char* list, int32_t length, int32_t afterItem) {
    int32_t after = afterItem;
    for (const std::string& item : SplitList(list, length)) insertmenuitem(menu, item.c_str(), after++);
}

void FillMenuFromList(MenuHandle menu, const char* list, int32_t length, int32_t afterItem) {
    // The list is split before anything is inserted: the list may live in a
    // block that the host's menu routines could move.
    std::vector<std::string> items = SplitList(list, length);
    int32_t count = CountMItems(menu);
    // Past the last item the items are appended: numbering them from an
    // item that does not exist would leave the placeholders' text.
    int32_t after = afterItem + 1 > kMenuAppendThreshold ? count : std::clamp(afterItem, 0, count);
    for (const std::string& item : items) {
        // A placeholder first: the insert routine would read the text's
        // special characters; the set routine shows them as they are.
        insertmenuitem(menu, kPlaceholderItem, after);
        setmenuitemtext(menu, after + 1, item.c_str());
        ++after;
    }
}

int32_t FillMenuWithWaveNames(MenuHandle menu, const char* match, const char* options, int32_t afterItem) {
    return FillMenuWithList(56, menu, match, options, afterItem);
}

int32_t FillMenuWithPathNames(MenuHandle menu, const char* match, const char* options, int32_t afterItem) {
    return FillMenuWithList(58, menu, match, options, afterItem);
}

int32_t FillMenuWithList57(MenuHandle menu, const char* match, const char* options, int32_t afterItem) {
    return FillMenuWithList(57, menu, match, options, afterItem);
}

void DeleteMenuItemsAfter(MenuHandle menu, int32_t n) {
    for (int32_t count = CountMItems(menu) - n; count > 0; --count) DeleteMenuItem(menu, n + 1);
}
