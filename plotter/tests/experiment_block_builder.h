// Writes the settings blocks experiments keep for Dalvex, and the clipboard
// blocks of annotations and pictures, field by field from their layouts in
// either byte order. It turns each number around by itself, field by field
// (the settings by the record's field table), and uses none of the
// plug-in's swap tables, so that a reader's swapping is checked against an
// independent writer.
#pragma once

#include "label_items.h"
#include "plot_settings.h"

#include <orvik_host.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace dalvex_test {

using Bytes = std::vector<uint8_t>;

// Bytes written at offsets, numbers in little-endian (this machine's) or
// big-endian order; the buffer grows as needed.
class ByteWriter {
public:
    explicit ByteWriter(bool bigEndian) : big_(bigEndian) {}

    template <class T>
    void Number(size_t offset, T value) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof raw);
        Raw(offset, raw, sizeof raw, true);
    }
    void I16(size_t offset, int32_t v) { Number(offset, int16_t(v)); }
    void I32(size_t offset, int32_t v) { Number(offset, v); }
    void F64(size_t offset, double v) { Number(offset, v); }
    void Rect(size_t offset, const HostRect& r) {
        I16(offset, r.top);
        I16(offset + 2, r.left);
        I16(offset + 4, r.bottom);
        I16(offset + 6, r.right);
    }
    void Color(size_t offset, const RGBColor& c) {
        Number(offset, c.red);
        Number(offset + 2, c.green);
        Number(offset + 4, c.blue);
    }
    // The text in a field of `size` bytes (cut to it, zero-filled).
    void Text(size_t offset, const std::string& text, size_t size) {
        Bytes field(size, 0);
        std::memcpy(field.data(), text.data(), std::min(text.size(), size));
        Raw(offset, field.data(), size, false);
    }
    // Bytes as they are (`turn`: one number, turned around for big-endian).
    void Raw(size_t offset, const void* data, size_t n, bool turn) {
        if (bytes.size() < offset + n) bytes.resize(offset + n, 0);
        const uint8_t* from = static_cast<const uint8_t*>(data);
        std::copy(from, from + n, bytes.begin() + long(offset));
        if (turn && big_) std::reverse(bytes.begin() + long(offset), bytes.begin() + long(offset + n));
    }
    void Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    bool Big() const { return big_; }

    Bytes bytes;

private:
    bool big_;
};

// The settings record written field by field: each element of each field
// of the record's field table turned around on its own.
inline void WriteSettings(ByteWriter& w, size_t offset, const dalvex::PlotSettings& settings) {
    const uint8_t* from = reinterpret_cast<const uint8_t*>(&settings);
    for (const dalvex::SettingsField& f : dalvex::SettingsFields())
        for (size_t e = 0; e < f.width; e += f.elementSize)
            w.Raw(offset + f.offset + e, from + f.offset + e, f.elementSize, f.elementSize > 1);
}

// One item after a window record: its kind and its data.
struct RecordItem {
    int32_t kind;
    Bytes data;
};

// A reference of the window record: wave name and data-folder path.
struct WaveRef {
    std::string name;
    std::string path;
};

struct StoredWindow {
    int32_t version = 22;
    dalvex::PlotSettings settings{};
    WaveRef source{"", "root:"};
    std::array<WaveRef, 9> references{};
    HostRect rect{60, 40, 420, 700};
    std::vector<RecordItem> textItems;
    std::vector<RecordItem> items;
};

// The window record in the layout of the StoredWindow's version, in the writer's
// byte order.
inline Bytes BuildWindowRecord(const StoredWindow& plan, bool big) {
    ByteWriter w(big);
    const int32_t word = 0xE000 + plan.version;
    dalvex::PlotSettings settings = plan.settings;
    settings.version = word;
    if (plan.version <= 4) {
        w.Text(0, "", 736);
        w.I32(0, word);
        w.Text(296, plan.source.path, 401);
        w.Text(697, plan.source.name, 31);
        w.Rect(728, plan.rect);
        return w.bytes;
    }
    w.I32(0, word);
    w.Text(4, plan.source.path, 401);
    w.Text(405, plan.source.name, 31);
    w.Rect(436, plan.rect);
    if (plan.version <= 8) {
        WriteSettings(w, 444, settings);
        return w.bytes;
    }
    // The other byte order keeps the references' names in 31 bytes.
    const size_t nameSize = big ? 31 : 32;
    for (size_t k = 0; k < 9; ++k) {
        const size_t at = 444 + k * (nameSize + 401);
        w.Text(at, plan.references[k].name, nameSize);
        w.Text(at + nameSize, plan.references[k].path, 401);
    }
    if (big) {
        WriteSettings(w, 4332, settings);
    } else {
        w.Text(4341, "", 1);
        WriteSettings(w, 4342, settings);
        w.Text(5270, "", 2);
    }
    return w.bytes;
}

// Items each after a 20-byte header {kind, size, data offset, next offset,
// 0}; offsets counted from `base`.
inline void WriteItems(ByteWriter& w, const std::vector<RecordItem>& items, size_t base) {
    for (const RecordItem& item : items) {
        const size_t at = w.bytes.size();
        w.I32(at, item.kind);
        w.I32(at + 4, int32_t(item.data.size()));
        w.I32(at + 8, int32_t(base + at + 20));
        w.I32(at + 12, int32_t(base + at + 20 + item.data.size()));
        w.I32(at + 16, 0);
        w.Append(item.data);
    }
}

// The whole block: file header {version word, count, 1372, 20, -1}, then
// one 28-byte entry per window, each followed by its data.
inline Bytes BuildExperimentBlock(const std::vector<StoredWindow>& windows, bool big, int32_t headerVersion = 22) {
    ByteWriter w(big);
    w.I32(0, 0xE000 + headerVersion);
    w.I32(4, int32_t(windows.size()));
    w.I32(8, 1372);
    w.I32(12, 20);
    w.I32(16, -1);
    for (size_t i = 0; i < windows.size(); ++i) {
        const size_t entry = w.bytes.size();
        ByteWriter data(big);
        data.Append(BuildWindowRecord(windows[i], big));
        WriteItems(data, windows[i].textItems, entry + 28);
        WriteItems(data, windows[i].items, entry + 28);
        const size_t size = data.bytes.size();
        w.I32(entry, int32_t(size));
        w.I32(entry + 4, int32_t(windows[i].textItems.size()));
        w.I32(entry + 8, 0);
        w.I32(entry + 12, size > 1400 ? int32_t(entry + 1400) : 0);
        w.I32(entry + 16, int32_t(entry + 28));
        w.I32(entry + 20, i + 1 < windows.size() ? int32_t(entry + 28 + size) : 0);
        w.I32(entry + 24, 0xE016);
        w.Append(data.bytes);
    }
    return w.bytes;
}

// The text of an experiment file with the block as its settings line for
// Dalvex, just before the closing "end" line; empty when the text has none.
inline std::string WithDalvexSettings(const std::string& experiment, const Bytes& block) {
    const size_t end = experiment.rfind("end\n");
    if (end == std::string::npos) return "";
    static const char digits[] = "0123456789abcdef";
    std::string line = "settings \"dalvex\" ";
    for (uint8_t b : block) {
        line += digits[b >> 4];
        line += digits[b & 15];
    }
    return experiment.substr(0, end) + line + "\n" + experiment.substr(end);
}

// ---- text items ----------------------------------------------------------------------

struct StoredTextItem {
    int32_t kind = dalvex::kTextItemAnnotation;
    int32_t visible = 1;
    int32_t selected = 0;
    HostRect rect{10, 20, 30, 80};
    HostRect plot{1, 1, 301, 501};
    double relX = 0.25, relY = 0.5;
    std::string name;
    // Annotations.
    int32_t font = 0;
    int32_t size = 12;
    int32_t style = 1;
    int32_t flags = 1;
    RGBColor text{0x1111, 0x2222, 0x3333};
    RGBColor back{0x4444, 0x5555, 0x6666};
    std::string content = "hello";
    // Pictures: the frame.
    HostRect frame{0, 0, 40, 60};
};

// The 60-byte head, and the wide head's version and name.
inline void WriteHead(ByteWriter& w, const StoredTextItem& s, bool wide) {
    w.Text(0, "carried", 8);
    w.I32(8, s.kind);
    w.I32(12, s.visible);
    w.I32(16, s.selected);
    w.Rect(20, s.rect);
    HostRect frame{int16_t(s.rect.top - 2), int16_t(s.rect.left - 2), int16_t(s.rect.bottom + 2),
                   int16_t(s.rect.right + 2)};
    w.Rect(28, frame);
    w.Rect(36, s.plot);
    w.F64(44, s.relX);
    w.F64(52, s.relY);
    if (!wide) return;
    w.I32(60, 1);
    w.Text(64, s.name, 32);
}

// The style: the full 92 bytes of this machine, or the 28 that a machine
// of the other byte order keeps (then padded to 92 with a font
// description of zeros).
inline void WriteStyle(ByteWriter& w, size_t at, const StoredTextItem& s) {
    w.I32(at, s.font);
    w.I32(at + 4, s.size);
    w.I32(at + 8, s.style);
    w.I32(at + 12, s.flags);
    w.Color(at + 16, s.text);
    w.Color(at + 22, s.back);
    if (w.Big()) return;
    w.I32(at + 28, 60);
    LOGFONTA description{};
    std::strcpy(description.lfFaceName, "Stored Face");
    description.lfHeight = -s.size;
    w.Raw(at + 32, &description, sizeof description, false);
}

// A wide annotation (kind 5): head, style, text; in the other byte order a
// count of bytes to pass over (`skipped`) comes before the text.
inline Bytes WideAnnotationRecord(const StoredTextItem& s, bool big, const Bytes& skipped = {}) {
    ByteWriter w(big);
    WriteHead(w, s, true);
    WriteStyle(w, 96, s);
    w.Text(124, "", 64);
    if (big) {
        w.I32(188, int32_t(skipped.size()));
        w.Append(skipped);
    }
    w.Append(Bytes(s.content.begin(), s.content.end()));
    return w.bytes;
}

// An older annotation (kind 2): head, style (the short one plus four bytes
// in the other byte order), text.
inline Bytes NarrowAnnotationRecord(const StoredTextItem& s, bool big) {
    ByteWriter w(big);
    WriteHead(w, s, false);
    WriteStyle(w, 60, s);
    w.Text(88, "", big ? 4 : 64);
    w.Append(Bytes(s.content.begin(), s.content.end()));
    return w.bytes;
}

// A picture (kind 1): head and picture bytes (a Picture record: size and
// frame); in the other byte order the wide head and the frame at 98.
inline Bytes PictureRecord(const StoredTextItem& s, bool big) {
    ByteWriter w(big);
    WriteHead(w, s, big);
    if (big) {
        w.I16(96, 0);
        w.Rect(98, s.frame);
        w.Text(106, "picture data", 12);
    } else {
        w.I16(60, 10);
        w.Rect(62, s.frame);
    }
    return w.bytes;
}

// ---- clipboard -------------------------------------------------------------------------

struct ClipItem {
    ClipItem(int32_t k = 2, double atX = 0, double atY = 0, std::string t = "note")
        : kind(k), x(atX), y(atY), text(std::move(t)) {}
    int32_t kind;
    double x, y;
    std::string text;
    int32_t size = 10;
    int32_t style = 0;
    Bytes raw;  // used as the whole data when not empty
};

// A clipboard block: version byte, three bytes, then each item's 12-byte
// header {kind, data size, end offset} and data.
inline Bytes BuildClipboardBlock(const std::vector<ClipItem>& items, uint8_t version = 1) {
    ByteWriter w(false);
    w.Text(0, "", 4);
    w.bytes[0] = version;
    for (const ClipItem& item : items) {
        ByteWriter data(false);
        if (!item.raw.empty()) {
            data.bytes = item.raw;
        } else {
            data.Text(0, "clipped", 8);
            data.I32(8, item.kind == 1 ? 1 : 5);
            data.F64(12, item.x);
            data.F64(20, item.y);
            data.Rect(28, HostRect{0, 0, 12, 40});
            data.Rect(36, HostRect{-2, -2, 14, 42});
            if (item.kind == 1) {
                data.I16(44, 10);
                data.Rect(46, HostRect{0, 0, 20, 30});
            } else {
                data.I32(44, 0);
                data.I32(48, item.size);
                data.I32(52, item.style);
                data.I32(56, 0);
                data.Color(60, RGBColor{0, 0, 0});
                data.Color(66, RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
                data.I32(72, int32_t(item.text.size()));
                data.Append(Bytes(item.text.begin(), item.text.end()));
            }
        }
        const size_t at = w.bytes.size();
        w.I32(at, item.kind);
        w.I32(at + 4, int32_t(data.bytes.size()));
        w.I32(at + 8, int32_t(at + 12 + data.bytes.size()));
        w.Append(data.bytes);
    }
    return w.bytes;
}

}  // namespace dalvex_test
