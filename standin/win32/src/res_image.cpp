/*
 * Walks a resource image front to back and turns each entry's header into a type, a name, a
 * language and a view of its data. ParseResImage drives the bounds-checked reader, which fails a
 * step instead of reading past the end, and one failed step gives up the whole image.
 * ResIdFromArgument brings a caller's argument to the same number or upper-case form, so that the
 * two sides compare with plain equality.
 */
#include "res_image.h"

#include <cctype>
#include <cstdlib>

namespace standin::win32 {

namespace {

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    bool u16(uint16_t& out) {
        if (bytes_.size() - pos_ < 2) return false;
        out = uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& out) {
        uint16_t lo, hi;
        if (!u16(lo) || !u16(hi)) return false;
        out = uint32_t(lo) | uint32_t(hi) << 16;
        return true;
    }
    bool alignTo4() {
        // Rounds up to a multiple of 4 counted from the image's start: 13 becomes 16, and 16
        // stays.
        size_t aligned = (pos_ + 3) & ~size_t(3);
        if (aligned > bytes_.size()) return false;
        pos_ = aligned;
        return true;
    }
    bool skip(size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    // A type or name field: 0xFFFF then a number, or a zero-terminated
    // UTF-16 text.
    bool id(ResId& out) {
        uint16_t first;
        if (!u16(first)) return false;
        if (first == 0xFFFF) {
            out.isNumber = true;
            return u16(out.number);
        }
        out.isNumber = false;
        out.text.clear();
        for (uint16_t c = first; c != 0;) {
            out.text.push_back(c < 0x80 ? char(std::toupper(c)) : '?');
            if (!u16(c)) return false;
        }
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<ResEntry>> ParseResImage(std::span<const uint8_t> image) {
    std::vector<ResEntry> entries;
    Reader r(image);
    while (!r.atEnd()) {
        size_t start = r.position();
        uint32_t dataSize, headerSize;
        if (!r.u32(dataSize) || !r.u32(headerSize)) return std::nullopt;
        // The lower bound also makes each pass move on by 16 bytes at least, so the loop ends.
        if (headerSize < 16 || headerSize > image.size() - start) return std::nullopt;
        ResEntry entry;
        uint16_t memoryFlags;
        uint32_t dataVersion, version, characteristics;
        if (!r.id(entry.type) || !r.id(entry.name) || !r.alignTo4() || !r.u32(dataVersion) ||
            !r.u16(memoryFlags) || !r.u16(entry.language) || !r.u32(version) ||
            !r.u32(characteristics))
            return std::nullopt;
        size_t dataStart = start + headerSize;
        if (dataSize > image.size() - dataStart) return std::nullopt;
        // A view, not a copy: the image must outlive the entries.
        entry.data = image.subspan(dataStart, dataSize);
        // The leading empty entry marks a 32-bit image; it is no resource.
        if (!(dataSize == 0 && entry.type.isNumber && entry.type.number == 0))
            entries.push_back(entry);
        // The next entry is found from the sizes, not from where the header's fields ended. Start
        // 32, header 32 and data 5 lead to 69, then 72; an image that ends at 69 needs no padding.
        Reader next(image);
        next.skip(dataStart + dataSize);
        r = next;
        if (!r.atEnd() && !r.alignTo4()) return std::nullopt;
    }
    return entries;
}

ResId ResIdFromArgument(const char* argument) {
    ResId id;
    auto value = reinterpret_cast<uintptr_t>(argument);
    // Must come before the argument is read as text, since a number passed this way is no address
    // to follow. A null pointer becomes number 0.
    if ((value >> 16) == 0) {
        id.number = uint16_t(value);
        return id;
    }
    if (argument[0] == '#') {
        id.number = uint16_t(std::strtoul(argument + 1, nullptr, 10));
        return id;
    }
    id.isNumber = false;
    for (const char* p = argument; *p; ++p) id.text.push_back(char(std::toupper(uint8_t(*p))));
    return id;
}

}  // namespace standin::win32
