// The custom resources a plug-in carries for the host: its operation and
// function lists, information record, string lists, menu items, submenus,
// window and menu help. All numbers are little-endian; texts are single-byte
// and zero-terminated. The host and the library read them with these
// readers; a reader refuses a resource that ends inside an entry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvik {

// Parameter and return types of an external function.
enum FunctionParamType : uint16_t {
    ParamNumber = 4,     // a 64-bit float
    ParamText = 0x2000,  // a handle to the text, without terminator
    ParamWave = 0x4000,  // a wave handle
};

struct OperationEntry {  // QelC
    std::string name;
    uint16_t category = 0;
};

struct FunctionEntry {  // QelF
    std::string name;
    uint16_t category = 0;
    uint16_t returnType = 0;
    std::vector<uint16_t> paramTypes;
};

struct MenuItemEntry {  // QMI1
    uint16_t hostMenuID = 0;
    std::string text;
    uint16_t submenuID = 0;
    uint16_t flags = 0;
};

struct SubmenuEntry {  // QSM1
    uint16_t submenuID = 0;
    uint16_t parentMenuID = 0;
    uint16_t parentItem = 0;
};

struct WindowEntry {  // WIND
    std::string name;
    int16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct MenuHelpText {  // MENUHELP
    std::vector<std::string> texts;
};

// Bounded little-endian reader over one resource.
class ResourceReader {
public:
    explicit ResourceReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool U16(uint16_t& out) {
        if (Remaining() < 2) return false;
        out = uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& out) {
        uint16_t lo, hi;
        if (!U16(lo) || !U16(hi)) return false;
        out = uint32_t(lo) | uint32_t(hi) << 16;
        return true;
    }
    // A zero-terminated text; false when the terminator is missing.
    bool Text(std::string& out) {
        out.clear();
        while (pos_ < bytes_.size()) {
            char c = char(bytes_[pos_++]);
            if (c == '\0') return true;
            out.push_back(c);
        }
        return false;
    }
    uint8_t Peek() const { return bytes_[pos_]; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// QelC: entries of name and 16-bit category, ended by an empty name.
inline std::optional<std::vector<OperationEntry>> ReadOperationList(std::span<const uint8_t> res) {
    std::vector<OperationEntry> list;
    ResourceReader r(res);
    for (;;) {
        OperationEntry e;
        if (!r.Text(e.name)) return std::nullopt;
        if (e.name.empty()) return list;
        if (!r.U16(e.category)) return std::nullopt;
        list.push_back(std::move(e));
    }
}

// QelF: name, category, return type, parameter types ended by 0; the list is
// ended by an empty name, possibly followed by a padding byte.
inline std::optional<std::vector<FunctionEntry>> ReadFunctionList(std::span<const uint8_t> res) {
    std::vector<FunctionEntry> list;
    ResourceReader r(res);
    for (;;) {
        FunctionEntry e;
        if (!r.Text(e.name)) return std::nullopt;
        if (e.name.empty()) return list;
        if (!r.U16(e.category) || !r.U16(e.returnType)) return std::nullopt;
        for (uint16_t type;;) {
            if (!r.U16(type)) return std::nullopt;
            if (type == 0) break;
            e.paramTypes.push_back(type);
        }
        list.push_back(std::move(e));
    }
}

// QelI: five 16-bit values.
inline std::optional<std::vector<uint16_t>> ReadPluginInfo(std::span<const uint8_t> res) {
    std::vector<uint16_t> values(5);
    ResourceReader r(res);
    for (uint16_t& v : values)
        if (!r.U16(v)) return std::nullopt;
    return values;
}

// STR#: texts ended by an empty text or by the end of the resource. A last
// text that runs to the end without its terminator still counts.
inline std::vector<std::string> ReadStringList(std::span<const uint8_t> res) {
    std::vector<std::string> items;
    ResourceReader r(res);
    while (!r.AtEnd()) {
        std::string text;
        bool terminated = r.Text(text);
        if (text.empty() && terminated) break;
        items.push_back(std::move(text));
    }
    return items;
}

// QMI1: host menu id, item text, submenu resource id, flags; ended by id 0.
inline std::optional<std::vector<MenuItemEntry>> ReadMenuItemList(std::span<const uint8_t> res) {
    std::vector<MenuItemEntry> list;
    ResourceReader r(res);
    for (;;) {
        MenuItemEntry e;
        if (!r.U16(e.hostMenuID)) return std::nullopt;
        if (e.hostMenuID == 0) return list;
        if (!r.Text(e.text) || !r.U16(e.submenuID) || !r.U16(e.flags)) return std::nullopt;
        list.push_back(std::move(e));
    }
}

// QSM1: submenu id, parent menu id, parent item (from 1); ended by 0.
inline std::optional<std::vector<SubmenuEntry>> ReadSubmenuList(std::span<const uint8_t> res) {
    std::vector<SubmenuEntry> list;
    ResourceReader r(res);
    for (;;) {
        SubmenuEntry e;
        if (!r.U16(e.submenuID)) return std::nullopt;
        if (e.submenuID == 0) return list;
        if (!r.U16(e.parentMenuID) || !r.U16(e.parentItem)) return std::nullopt;
        list.push_back(e);
    }
}

// WIND: name, then top, left, bottom, right and six zeros.
inline std::optional<WindowEntry> ReadWindowResource(std::span<const uint8_t> res) {
    WindowEntry w;
    ResourceReader r(res);
    uint16_t v[4];
    if (!r.Text(w.name)) return std::nullopt;
    for (uint16_t& x : v)
        if (!r.U16(x)) return std::nullopt;
    w.top = int16_t(v[0]);
    w.left = int16_t(v[1]);
    w.bottom = int16_t(v[2]);
    w.right = int16_t(v[3]);
    return w;
}

// HMNU: entry count, five zeros, then per entry 1, MENUHELP id, 0, 0. The
// result holds the MENUHELP ids: [0] for the menu's title, [k] for item k.
inline std::optional<std::vector<uint16_t>> ReadMenuHelpIndex(std::span<const uint8_t> res) {
    ResourceReader r(res);
    uint16_t count, skip;
    if (!r.U16(count)) return std::nullopt;
    for (int i = 0; i < 5; ++i)
        if (!r.U16(skip)) return std::nullopt;
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t one, id, z1, z2;
        if (!r.U16(one) || !r.U16(id) || !r.U16(z1) || !r.U16(z2)) return std::nullopt;
        ids.push_back(id);
    }
    return ids;
}

// MENUHELP: a 32-bit 0, a 32-bit count of texts, the texts.
inline std::optional<MenuHelpText> ReadMenuHelp(std::span<const uint8_t> res) {
    ResourceReader r(res);
    uint32_t zero, count;
    if (!r.U32(zero) || !r.U32(count) || count > r.Remaining()) return std::nullopt;
    MenuHelpText help;
    for (uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!r.Text(text)) return std::nullopt;
        help.texts.push_back(std::move(text));
    }
    return help;
}

// Where each parameter and the result of an external function sit in its
// parameter block: parameters in reverse order of declaration, each at the
// next 4-byte boundary (a number takes 8 bytes, a handle 4), then the result.
struct ParamBlockLayout {
    std::vector<uint32_t> paramOffsets;  // in order of declaration
    uint32_t resultOffset = 0;
    uint32_t size = 0;
};

inline uint32_t ParamSlotSize(uint16_t type) { return type == ParamNumber ? 8 : 4; }

inline ParamBlockLayout ComputeParamBlockLayout(const FunctionEntry& f) {
    ParamBlockLayout layout;
    layout.paramOffsets.resize(f.paramTypes.size());
    uint32_t offset = 0;
    for (size_t i = f.paramTypes.size(); i-- > 0;) {
        offset = (offset + 3) & ~3u;
        layout.paramOffsets[i] = offset;
        offset += ParamSlotSize(f.paramTypes[i]);
    }
    layout.resultOffset = (offset + 3) & ~3u;
    layout.size = layout.resultOffset + ParamSlotSize(f.returnType);
    return layout;
}

}  // namespace orvik
