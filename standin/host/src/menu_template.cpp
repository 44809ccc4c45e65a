#include "menu_template.h"

#include <orvik/byte_reader.h>

namespace standin {

namespace {

constexpr uint16_t kTemplateVersion = 0;

bool ReadText(orvik::ByteReader& r, std::string& text) {
    text.clear();
    for (uint16_t c;;) {
        if (!r.U16(c)) return false;
        if (c == 0) return true;
        text.push_back(c <= 0xFF ? char(c) : '?');
    }
}

// The items of one level, up to and including the one with the end flag.
bool ReadLevel(orvik::ByteReader& r, int depth, std::vector<MenuTemplateItem>& items) {
    if (depth > kMaxMenuTemplateDepth) return false;
    for (;;) {
        MenuTemplateItem item;
        if (!r.U16(item.flags)) return false;
        if (!item.IsPopup() && !r.U16(item.id)) return false;
        if (!ReadText(r, item.text)) return false;
        if (item.IsPopup() && !ReadLevel(r, depth + 1, item.children)) return false;
        bool last = (item.flags & kMenuItemEnd) != 0;
        items.push_back(std::move(item));
        if (last) return true;
    }
}

}  // namespace

std::optional<std::vector<MenuTemplateItem>> ReadMenuTemplate(std::span<const uint8_t> bytes) {
    orvik::ByteReader r(bytes);
    uint16_t version, headerSize;
    if (!r.U16(version) || !r.U16(headerSize) || version != kTemplateVersion) return std::nullopt;
    if (!r.Skip(headerSize)) return std::nullopt;
    std::vector<MenuTemplateItem> items;
    // A menu without items is the header alone; what follows the last
    // item's end belongs to no item.
    if (!r.AtEnd() && !ReadLevel(r, 1, items)) return std::nullopt;
    return items;
}

}  // namespace standin
