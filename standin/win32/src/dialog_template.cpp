/*
 * Turns the raw bytes of a dialog template or an RT_DLGINIT block into plain structures. The
 * helpers take their fields in order from one ByteReader per parse, whose position is the only
 * state they share, so the order of the reads is the format itself. A failed read travels up as
 * false and becomes nullopt, so a caller gets a complete result or nothing.
 */
#include "dialog_template.h"

#include <orvik/byte_reader.h>

namespace standin::win32 {

namespace {

constexpr uint16_t kExtendedSignature = 0xFFFF;
constexpr uint16_t kNumberMark = 0xFFFF;
constexpr uint32_t kSetFont = 0x40;  // DS_SETFONT (DS_SHELLFONT includes it)

// A UTF-16 unit as the single-byte text the ANSI functions hand out.
char NarrowUnit(uint16_t unit) { return unit < 0x100 ? char(unit) : '?'; }

bool ReadText(orvik::ByteReader& r, std::string& out) {
    out.clear();
    for (;;) {
        uint16_t unit;
        if (!r.U16(unit)) return false;
        if (unit == 0) return true;
        out.push_back(NarrowUnit(unit));
    }
}

// The first word decides the form: 0 is an absent name, 0xFFFF announces a number in the next
// word, and another value is already the first character. That character has to be kept here,
// since ReadText only sees what follows it.
bool ReadName(orvik::ByteReader& r, TemplateName& out) {
    uint16_t first;
    if (!r.U16(first)) return false;
    out = TemplateName{};
    if (first == 0) return true;
    out.present = true;
    if (first == kNumberMark) {
        out.isNumber = true;
        return r.U16(out.number);
    }
    out.text.push_back(NarrowUnit(first));
    std::string rest;
    if (!ReadText(r, rest)) return false;
    out.text += rest;
    return true;
}

// Items start on 4-byte boundaries counted from the template's start.
bool AlignTo4(orvik::ByteReader& r) {
    // Rounds the position up: 30 becomes 33 & ~3 = 32, while 32 stays. A boundary past the end
    // means a truncated template.
    size_t aligned = (r.Position() + 3) & ~size_t(3);
    return aligned <= r.Size() ? r.Seek(aligned) : false;
}

bool ReadCreationData(orvik::ByteReader& r, std::vector<uint8_t>& out) {
    uint16_t count;
    if (!r.U16(count)) return false;
    out.resize(count);
    return r.Bytes(out.data(), count);
}

bool ReadItem(orvik::ByteReader& r, bool extended, DialogItemTemplate& item) {
    if (!AlignTo4(r)) return false;
    bool ok = true;
    // The extended layout has exStyle before style and the classic one the reverse; further down
    // the id takes 32 bits in the one and 16 in the other.
    if (extended) {
        ok = r.U32(item.helpId) && r.U32(item.exStyle) && r.U32(item.style);
    } else {
        ok = r.U32(item.style) && r.U32(item.exStyle);
    }
    ok = ok && r.I16(item.x) && r.I16(item.y) && r.I16(item.cx) && r.I16(item.cy);
    if (!ok) return false;
    if (extended) {
        if (!r.U32(item.id)) return false;
    } else {
        uint16_t id;
        if (!r.U16(id)) return false;
        item.id = id;
    }
    return ReadName(r, item.className) && ReadName(r, item.title) &&
           ReadCreationData(r, item.creationData);
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes) {
    orvik::ByteReader r(bytes);
    DialogTemplate t;
    uint16_t version, signature, count;
    if (!r.U16(version) || !r.U16(signature)) return std::nullopt;
    // Both words together mark the extended layout. Otherwise they are the two halves of a style:
    // 0x00C0 and 0x80C8 make 0x80C800C0.
    t.extended = version == 1 && signature == kExtendedSignature;
    bool ok = true;
    if (t.extended) {
        ok = r.U32(t.helpId) && r.U32(t.exStyle) && r.U32(t.style);
    } else {
        // The first two words were the classic layout's style.
        t.style = uint32_t(version) | uint32_t(signature) << 16;
        ok = r.U32(t.exStyle);
    }
    ok = ok && r.U16(count) && r.I16(t.x) && r.I16(t.y) && r.I16(t.cx) && r.I16(t.cy);
    ok = ok && ReadName(r, t.menu) && ReadName(r, t.className) && ReadText(r, t.caption);
    if (!ok) return std::nullopt;
    // The font fields exist only with this bit; reading them without it would eat into the items.
    if (t.style & kSetFont) {
        t.hasFont = true;
        if (!r.U16(t.pointSize)) return std::nullopt;
        if (t.extended && !(r.U16(t.weight) && r.U8(t.italic) && r.U8(t.charset)))
            return std::nullopt;
        if (!ReadText(r, t.typeface)) return std::nullopt;
    }
    t.items.resize(count);
    for (DialogItemTemplate& item : t.items)
        if (!ReadItem(r, t.extended, item)) return std::nullopt;
    return t;
}

// DialogTemplateItems passes the results for 0x80 to 0x85 straight to strcasecmp, so none of these
// may become null.
const char* PredefinedClassName(uint16_t number) {
    switch (number) {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    default:
        return nullptr;
    }
}

std::optional<std::vector<DlgInitEntry>> ParseDlgInit(std::span<const uint8_t> bytes) {
    // Entries of {control id, message, 32-bit length, that many bytes of
    // zero-terminated text}, ended by a control id of 0.
    orvik::ByteReader r(bytes);
    std::vector<DlgInitEntry> entries;
    for (;;) {
        DlgInitEntry e;
        if (!r.U16(e.control)) return std::nullopt;
        if (e.control == 0) return entries;
        uint32_t length;
        std::span<const uint8_t> data;
        if (!r.U16(e.message) || !r.U32(length) || !r.View(length, data)) return std::nullopt;
        // The text may end before its stated length. View has already taken the whole length, so
        // the bytes 'A', 0, 'B' give "A" and the next entry is still read from behind them.
        for (uint8_t b : data) {
            if (b == 0) break;
            e.text.push_back(char(b));
        }
        entries.push_back(std::move(e));
    }
}

}  // namespace standin::win32
