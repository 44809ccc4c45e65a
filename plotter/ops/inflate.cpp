// The zlib streams of PNG files inflated (RFC 1950 and 1951), with every
// code, length and distance checked against what the stream and the output
// hold: the plug-in links nothing but the host and the system.
#include "inflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace dalvex {

// The inflater's pieces, under a name of their own (the plug-in is compiled
// in unity batches, where every file's unnamed namespace is one).
namespace inflating {

// The low byte comes first: bytes 0x34, 0x12 give 0x1234. The caller must have checked that two
// bytes are there.
uint16_t Little16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }


// Gives out bits lowest first within each byte. buffer_ holds the held_ bits loaded but not yet
// taken, and at_ is the next byte to load. The data is borrowed, so it must outlive the reader.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Bits(int count, uint32_t* out) {
        // Bytes are loaded only when needed, so fewer than eight bits stay held after a read.
        // ToByte relies on this: what it drops is always part of one byte, never a whole one.
        while (held_ < count) {
            if (at_ >= size_) return false;
            buffer_ |= uint32_t(data_[at_++]) << held_;
            held_ += 8;
        }
        *out = count == 0 ? 0 : buffer_ & ((1u << count) - 1);
        buffer_ = count == 32 ? 0 : buffer_ >> count;
        held_ -= count;
        return true;
    }
    // The rest of the byte begun is passed over.
    void ToByte() {
        buffer_ = 0;
        held_ = 0;
    }
    const uint8_t* Here() const { return data_ + at_; }
    size_t Left() const { return size_ - at_; }
    // Unchecked: callers compare n with Left() first, and call ToByte beforehand so that no held
    // bits are left from before the skip.
    void Skip(size_t n) { at_ += n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    uint32_t buffer_ = 0;
    int held_ = 0;
};

constexpr int kMaxCodeBits = 15;

// count[n] is the number of codes n bits long; symbol lists the symbols by code length, then by
// value. DecodeSymbol needs nothing else, as canonical codes follow from these two.
struct Huffman {
    std::array<uint16_t, kMaxCodeBits + 1> count{};
    std::array<uint16_t, 320> symbol{};
};

// The canonical code of the lengths; false for lengths that give more codes
// than there is room for.
bool BuildHuffman(Huffman& h, const uint8_t* lengths, int n) {
    h.count.fill(0);
    for (int i = 0; i < n; ++i) ++h.count[lengths[i]];
    h.count[0] = 0;
    // The codes still free at each length, doubling with every added bit. Three codes of length 1
    // give 2 - 3 = -1 and are refused. Codes left over are accepted; DecodeSymbol answers -1 when
    // it meets one.
    int left = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
        left = left * 2 - h.count[size_t(len)];
        if (left < 0) return false;
    }
    // Where each length's symbols begin in the table. Lengths {2, 1, 2} give offsets 0 for length
    // 1 and 1 for length 2, so symbol becomes {1, 0, 2}.
    std::array<uint16_t, kMaxCodeBits + 1> offset{};
    for (int len = 1; len < kMaxCodeBits; ++len) offset[size_t(len + 1)] = uint16_t(offset[size_t(len)] + h.count[size_t(len)]);
    for (int i = 0; i < n; ++i)
        if (lengths[i] != 0) h.symbol[offset[lengths[i]]++] = uint16_t(i);
    return true;
}

// Walks the lengths bit by bit: first is the first code of the current length, index its place in
// symbol. With the lengths {2, 1, 2}, bit 0 gives symbol 1 at once; bits 1, 0 make code 2, where
// first is 2 and index 1, giving symbol 0.
int DecodeSymbol(BitReader& in, const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
        uint32_t bit = 0;
        if (!in.Bits(1, &bit)) return -1;
        code |= int(bit);
        const int count = h.count[size_t(len)];
        if (code - count < first) return h.symbol[size_t(index + code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

// Indexed by symbol - 257, with the extra bits added to the base: symbol 266 has base 13 and one
// extra bit, so it means length 13 or 14.
constexpr uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// One block's symbols into out, which holds at most `limit` bytes.
bool InflateCodes(BitReader& in, const Huffman& lengths, const Huffman& distances, std::vector<uint8_t>& out,
                  size_t limit) {
    for (;;) {
        const int symbol = DecodeSymbol(in, lengths);
        if (symbol < 0) return false;
        if (symbol < 256) {
            if (out.size() >= limit) return false;
            out.push_back(uint8_t(symbol));
            continue;
        }
        if (symbol == 256) return true;
        const int l = symbol - 257;
        // The fixed code also has symbols 286 and 287, which lie past the end of the tables.
        if (l >= int(std::size(kLengthBase))) return false;
        uint32_t extra = 0;
        if (!in.Bits(kLengthExtra[l], &extra)) return false;
        const size_t length = kLengthBase[l] + extra;
        const int d = DecodeSymbol(in, distances);
        if (d < 0 || d >= int(std::size(kDistanceBase))) return false;
        if (!in.Bits(kDistanceExtra[d], &extra)) return false;
        const size_t distance = kDistanceBase[d] + extra;
        // out holds the output of all blocks so far, so a distance may reach back into an earlier
        // block but not before the start.
        if (distance > out.size() || out.size() + length > limit) return false;
        const size_t from = out.size() - distance;
        // Copied byte by byte because source and target may overlap: distance 1 with length 5
        // repeats the last byte five times. The index stays good when push_back moves the storage.
        for (size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
    }
}

bool FixedCodes(Huffman& lengths, Huffman& distances) {
    uint8_t l[288];
    std::fill(l, l + 144, 8);
    std::fill(l + 144, l + 256, 9);
    std::fill(l + 256, l + 280, 7);
    std::fill(l + 280, l + 288, 8);
    uint8_t d[30];
    std::fill(d, d + 30, 5);
    return BuildHuffman(lengths, l, 288) && BuildHuffman(distances, d, 30);
}

bool DynamicCodes(BitReader& in, Huffman& lengths, Huffman& distances) {
    uint32_t nlen = 0, ndist = 0, ncode = 0;
    if (!in.Bits(5, &nlen) || !in.Bits(5, &ndist) || !in.Bits(4, &ncode)) return false;
    nlen += 257;
    ndist += 1;
    ncode += 4;
    // The five-bit fields could give up to 288 and 32, more than the symbols that have a meaning.
    if (nlen > 286 || ndist > 30) return false;
    // The code lengths arrive in this order, and those not sent stay 0, meaning unused.
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t codeLengths[19] = {};
    for (uint32_t i = 0; i < ncode; ++i) {
        uint32_t v = 0;
        if (!in.Bits(3, &v)) return false;
        codeLengths[kOrder[i]] = uint8_t(v);
    }
    Huffman codes;
    if (!BuildHuffman(codes, codeLengths, 19)) return false;
    // Both codes' lengths are read as one run, since a repeat may cross from the first into the
    // second. At most 286 + 30 = 316 entries are filled.
    uint8_t all[320] = {};
    uint32_t index = 0;
    while (index < nlen + ndist) {
        const int symbol = DecodeSymbol(in, codes);
        if (symbol < 0) return false;
        if (symbol < 16) {
            all[index++] = uint8_t(symbol);
            continue;
        }
        uint8_t repeated = 0;
        uint32_t times = 0;
        // 16 repeats the previous length 3 to 6 times, so it cannot come first; 17 gives 3 to 10
        // zeros and 18 gives 11 to 138.
        if (symbol == 16) {
            if (index == 0 || !in.Bits(2, &times)) return false;
            repeated = all[index - 1];
            times += 3;
        } else if (symbol == 17) {
            if (!in.Bits(3, &times)) return false;
            times += 3;
        } else {
            if (!in.Bits(7, &times)) return false;
            times += 11;
        }
        if (index + times > nlen + ndist) return false;
        while (times-- > 0) all[index++] = repeated;
    }
    // A code without an end of block could never end.
    if (all[256] == 0) return false;
    return BuildHuffman(lengths, all, int(nlen)) && BuildHuffman(distances, all + nlen, int(ndist));
}

}  // namespace inflating

// Checks the header, then takes blocks until one marked last is done. A refused header leaves out
// untouched; a later failure leaves the part already inflated in it.
bool Inflate(const std::vector<uint8_t>& stream, size_t limit, std::vector<uint8_t>& out) {
    using namespace inflating;
    if (stream.size() < 2) return false;
    const uint8_t cmf = stream[0], flags = stream[1];
    // Method 8 is deflate, the two bytes must form a multiple of 31 (0x789C is 31 × 996), and a
    // stream needing a preset dictionary is refused.
    if ((cmf & 0x0F) != 8 || (uint32_t(cmf) << 8 | flags) % 31 != 0 || (flags & 0x20) != 0) return false;
    BitReader in(stream.data() + 2, stream.size() - 2);
    out.clear();
    for (;;) {
        uint32_t last = 0, type = 0;
        if (!in.Bits(1, &last) || !in.Bits(2, &type)) return false;
        if (type == 0) {
            in.ToByte();
            if (in.Left() < 4) return false;
            const uint16_t length = Little16(in.Here());
            // The length is followed by its complement. The cast cuts the result back to 16 bits,
            // as ~ works on an int.
            if (uint16_t(~Little16(in.Here() + 2)) != length) return false;
            in.Skip(4);
            if (in.Left() < length || out.size() + length > limit) return false;
            out.insert(out.end(), in.Here(), in.Here() + length);
            in.Skip(length);
        } else if (type == 1 || type == 2) {
            Huffman lengths, distances;
            if (!(type == 1 ? FixedCodes(lengths, distances) : DynamicCodes(in, lengths, distances))) return false;
            if (!InflateCodes(in, lengths, distances, out, limit)) return false;
        } else {
            return false;
        }
        if (last) return true;
    }
}

}  // namespace dalvex
