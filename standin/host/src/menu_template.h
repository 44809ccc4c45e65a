// The standard Windows MENU resource (the template of version 0 that
// resource compilers write for MENU): a header, then the items depth first;
// a popup's items follow it, and the last item of each level carries the end
// flag.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace standin {

// Item flags of the template.
enum MenuTemplateFlags : uint16_t {
    kMenuItemGrayed = 0x0001,
    kMenuItemDisabled = 0x0002,
    kMenuItemChecked = 0x0008,
    kMenuItemPopup = 0x0010,
    kMenuItemEnd = 0x0080,
    kMenuItemSeparator = 0x0800,
};

struct MenuTemplateItem {
    uint16_t flags = 0;
    uint16_t id = 0;  // none for a popup
    // The text's UTF-16 characters as single bytes ('?' above 0xFF).
    std::string text;
    std::vector<MenuTemplateItem> children;  // a popup's items

    bool IsPopup() const { return (flags & kMenuItemPopup) != 0; }
    // MENUITEM SEPARATOR is written as an item without flags, id or text.
    bool IsSeparator() const {
        return (flags & kMenuItemSeparator) != 0 || (!IsPopup() && id == 0 && text.empty());
    }
    bool IsEnabled() const { return (flags & (kMenuItemGrayed | kMenuItemDisabled)) == 0; }
};

// Popups nest at most this deep; a deeper template is refused rather than
// followed down.
constexpr int kMaxMenuTemplateDepth = 8;

// The top-level items; nothing for a template that ends inside an item, nests
// too deeply or is not of version 0.
std::optional<std::vector<MenuTemplateItem>> ReadMenuTemplate(std::span<const uint8_t> bytes);

}  // namespace standin
