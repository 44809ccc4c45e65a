// The nested data elements of level-5 arrays.
#include "level5_elements.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace standin::matlab {
namespace {

using orvik::ByteOrder;
using orvik::ByteReader;

// Data types of tagged elements.
enum : uint32_t {
    miINT8 = 1, miUINT8 = 2, miINT16 = 3, miUINT16 = 4, miINT32 = 5, miUINT32 = 6,
    miSINGLE = 7, miDOUBLE = 9, miINT64 = 12, miUINT64 = 13, miMATRIX = 14,
    miCOMPRESSED = 15, miUTF8 = 16, miUTF16 = 17, miUTF32 = 18,
};
// Array classes.
enum : uint32_t {
    kCell = 1, kStruct = 2, kObject = 3, kChar = 4, kSparse = 5, kDouble = 6, kUInt64 = 15,
};
constexpr uint32_t kComplexFlag = 0x800;
constexpr uint32_t kLogicalFlag = 0x200;
constexpr int kMaxDepth = 32;
constexpr size_t kMaxDimensions = 64;
// No array element of a 32-bit reader holds more.
constexpr uint64_t kMaxElements = uint64_t(std::numeric_limits<int32_t>::max());
// An inflated array beyond this is refused rather than read.
constexpr uint64_t kMaxInflatedSize = 512u << 20;
// Inflated data are taken this many bytes at a time.
constexpr size_t kInflateChunk = 64 << 10;
// No deflate stream yields more than this many bytes per byte of it.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint32_t TypeSize(uint32_t type) {
    switch (type) {
    case miINT8: case miUINT8: case miUTF8: return 1;
    case miINT16: case miUINT16: case miUTF16: return 2;
    case miINT32: case miUINT32: case miSINGLE: case miUTF32: return 4;
    case miDOUBLE: case miINT64: case miUINT64: return 8;
    default: return 0;
    }
}

struct Tag {
    uint32_t type = 0;
    uint32_t size = 0;
    uint64_t data = 0;  // offset of the data
    uint64_t next = 0;  // offset of the next element
};

// The tagged element at `at`, its data inside `b`; the small form keeps up
// to four bytes of data in the tag itself.
bool ReadTag(const ElementBytes& b, uint64_t at, ByteOrder order, Tag& tag) {
    uint8_t raw[8];
    if (!b.Read(at, raw, 4)) return false;
    uint32_t first = 0;
    ByteReader(std::span<const uint8_t>(raw, 4), order).U32(first);
    if ((first >> 16) != 0) {
        tag.type = first & 0xFFFF;
        tag.size = first >> 16;
        tag.data = at + 4;
        tag.next = at + 8;
        return tag.size <= 4 && tag.next <= b.Size();
    }
    if (!b.Read(at, raw, 8)) return false;
    ByteReader reader(raw, order);
    reader.U32(tag.type);
    reader.U32(tag.size);
    tag.data = at + 8;
    if (tag.size > b.Size() - tag.data) return false;
    // Elements are padded to 8 bytes, except perhaps the last.
    tag.next = std::min<uint64_t>(tag.data + ((uint64_t(tag.size) + 7) & ~uint64_t(7)), b.Size());
    return true;
}

bool ReadWords(const ElementBytes& b, const Tag& tag, ByteOrder order, std::vector<uint32_t>& out,
               size_t limit) {
    if (tag.size % 4 != 0 || tag.size / 4 > limit) return false;
    std::vector<uint8_t> raw(tag.size);
    if (!b.Read(tag.data, raw.data(), raw.size())) return false;
    ByteReader reader(raw, order);
    out.resize(tag.size / 4);
    for (uint32_t& w : out) reader.U32(w);
    return true;
}

// The number of elements a numeric part holds, when its type is a number.
bool PartCount(const Tag& tag, uint64_t& count) {
    uint32_t size = TypeSize(tag.type);
    if (size == 0 || tag.type == miUTF8 || tag.size % size != 0) return false;
    count = tag.size / size;
    return true;
}

// The values of a sparse array. A logical one holds a byte per value, and
// MATLAB tags that element as doubles all the same, its byte count the
// number of values (5 bytes for 5 values): its bytes are the logicals.
bool SparseValuesCount(const Tag& tag, bool logical, uint64_t& count) {
    if (logical && tag.type == miDOUBLE) {
        count = tag.size;
        return true;
    }
    return PartCount(tag, count);
}

// The real or imaginary part of a numeric or character array.
bool SoundPart(const Tag& tag, uint32_t arrayClass, uint64_t elements) {
    if (arrayClass == kChar && tag.type == miUTF8) return tag.size >= elements;
    uint64_t count = 0;
    return PartCount(tag, count) && count == elements;
}

}  // namespace

bool ElementBytes::Read(uint64_t offset, void* out, size_t count) const {
    if (offset > size_ || count > size_ - offset) return false;
    if (count == 0) return true;
    if (memory_ != nullptr) {
        std::memcpy(out, memory_->data() + offset_ + offset, count);
        return true;
    }
    if (fseeko(file_, off_t(offset_ + offset), SEEK_SET) != 0) return false;
    return fread(out, 1, count, file_) == count;
}

bool SoundMatrix(const ElementBytes& b, ByteOrder order, int depth) {
    if (depth > kMaxDepth) return false;
    if (b.Size() == 0) return true;  // an empty placeholder, as in cells

    Tag flagsTag, dimsTag, nameTag;
    std::vector<uint32_t> flags, dims;
    if (!ReadTag(b, 0, order, flagsTag) || flagsTag.type != miUINT32 ||
        !ReadWords(b, flagsTag, order, flags, 2) || flags.size() != 2)
        return false;
    if (!ReadTag(b, flagsTag.next, order, dimsTag) || dimsTag.type != miINT32 ||
        !ReadWords(b, dimsTag, order, dims, kMaxDimensions) || dims.size() < 2)
        return false;
    if (!ReadTag(b, dimsTag.next, order, nameTag) || nameTag.type != miINT8) return false;
    const uint32_t arrayClass = flags[0] & 0xFF;
    const bool complex = (flags[0] & kComplexFlag) != 0;
    uint64_t elements = 1;
    for (uint32_t d : dims) {
        if (int32_t(d) < 0) return false;
        elements *= d;
        if (elements > kMaxElements) return false;
    }

    uint64_t at = nameTag.next;
    Tag part;
    // Cells and structures hold one matrix element per element (and field).
    auto children = [&](uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            if (!ReadTag(b, at, order, part) || part.type != miMATRIX) return false;
            if (!SoundMatrix(b.Range(part.data, part.size), order, depth + 1)) return false;
            at = part.next;
        }
        return true;
    };

    if (arrayClass == kChar || (arrayClass >= kDouble && arrayClass <= kUInt64)) {
        if (!ReadTag(b, at, order, part) || !SoundPart(part, arrayClass, elements)) return false;
        if (complex &&
            (!ReadTag(b, part.next, order, part) || !SoundPart(part, arrayClass, elements)))
            return false;
        return true;
    }
    if (arrayClass == kCell) return children(elements);
    if (arrayClass == kStruct || arrayClass == kObject) {
        if (arrayClass == kObject) {
            if (!ReadTag(b, at, order, part) || part.type != miINT8) return false;
            at = part.next;
        }
        std::vector<uint32_t> length;
        if (!ReadTag(b, at, order, part) || part.type != miINT32 ||
            !ReadWords(b, part, order, length, 1) || length.size() != 1 || length[0] == 0)
            return false;
        if (!ReadTag(b, part.next, order, part) || part.type != miINT8 ||
            part.size % length[0] != 0)
            return false;
        at = part.next;
        uint64_t fields = part.size / length[0];
        if (fields != 0 && elements > kMaxElements / fields) return false;
        return children(elements * fields);
    }
    if (arrayClass == kSparse) {
        // Row indices, column starts, values: each a numeric part inside the
        // array. The library takes their counts from their own tags, so the
        // counts need not agree with the sizes or with the room the array
        // was given (MATLAB keeps that room, nzmax, above the values stored).
        Tag rows, starts;
        uint64_t count = 0;
        if (dims.size() != 2 || !ReadTag(b, at, order, rows) || !PartCount(rows, count) ||
            !ReadTag(b, rows.next, order, starts) || !PartCount(starts, count))
            return false;
        at = starts.next;
        const bool logical = (flags[0] & kLogicalFlag) != 0;
        for (int k = 0; k < (complex ? 2 : 1); ++k) {
            if (!ReadTag(b, at, order, part) || !SparseValuesCount(part, logical, count)) return false;
            at = part.next;
        }
        return true;
    }
    // Classes nothing reads (function handles and the like): their elements
    // must only lie inside the array.
    while (at < b.Size()) {
        if (!ReadTag(b, at, order, part)) return false;
        at = part.next;
    }
    return true;
}

bool InflateMatrix(const ElementBytes& compressed, ByteOrder order, std::vector<uint8_t>& out) {
    std::vector<uint8_t> input(compressed.Size());
    if (!compressed.Read(0, input.data(), input.size())) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = input.data();
    stream.avail_in = uInt(input.size());

    // The inflated element's tag says how much follows it.
    uint8_t tag[8];
    stream.next_out = tag;
    stream.avail_out = sizeof tag;
    int status = inflate(&stream, Z_SYNC_FLUSH);
    uint32_t type = 0, size = 0;
    ByteReader reader(tag, order);
    reader.U32(type);
    reader.U32(size);
    bool good = (status == Z_OK || status == Z_STREAM_END) && stream.avail_out == 0 &&
                type == miMATRIX && size <= kMaxInflatedSize;
    if (good) {
        // A damaged tag may claim more than the stream holds. Deflate
        // shrinks data at most about a thousandfold, so a larger claim
        // cannot be true; below that, the output grows only with what the
        // stream really yields.
        out.assign(tag, tag + sizeof tag);
        good = uint64_t(size) <= uint64_t(input.size()) * kMaxDeflateRatio;
        if (good) out.reserve(sizeof tag + size_t(size));
        uint8_t chunk[kInflateChunk];
        uint64_t wanted = size;
        while (good && out.size() - sizeof tag < wanted) {
            uint64_t left = wanted - (out.size() - sizeof tag);
            stream.next_out = chunk;
            stream.avail_out = uInt(std::min<uint64_t>(left, sizeof chunk));
            uInt asked = stream.avail_out;
            status = inflate(&stream, Z_SYNC_FLUSH);
            uInt produced = asked - stream.avail_out;
            out.insert(out.end(), chunk, chunk + produced);
            good = (status == Z_OK || status == Z_STREAM_END) && produced > 0;
        }
    }
    inflateEnd(&stream);
    return good;
}

}  // namespace standin::matlab
