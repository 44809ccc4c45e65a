// A reader over a block of bytes that knows where the block ends and which
// byte order its numbers have. Every read either succeeds whole or returns
// false and leaves the position alone, so a parser never reads past the data
// and a truncated file becomes an error at the read that ran out.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace orvik {

enum class ByteOrder { Little, Big };

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, ByteOrder order = ByteOrder::Little)
        : bytes_(bytes), order_(order) {}

    size_t Position() const { return pos_; }
    size_t Size() const { return bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }
    ByteOrder Order() const { return order_; }
    void SetOrder(ByteOrder order) { order_ = order; }

    bool Seek(size_t position) {
        if (position > bytes_.size()) return false;
        pos_ = position;
        return true;
    }
    bool Skip(size_t count) {
        if (count > Remaining()) return false;
        pos_ += count;
        return true;
    }

    bool U8(uint8_t& out) { return Unsigned(out); }
    bool U16(uint16_t& out) { return Unsigned(out); }
    bool U32(uint32_t& out) { return Unsigned(out); }
    bool U64(uint64_t& out) { return Unsigned(out); }
    bool I8(int8_t& out) { return Signed(out); }
    bool I16(int16_t& out) { return Signed(out); }
    bool I32(int32_t& out) { return Signed(out); }
    bool I64(int64_t& out) { return Signed(out); }
    bool F32(float& out) {
        uint32_t bits;
        if (!U32(bits)) return false;
        std::memcpy(&out, &bits, 4);
        return true;
    }
    bool F64(double& out) {
        uint64_t bits;
        if (!U64(bits)) return false;
        std::memcpy(&out, &bits, 8);
        return true;
    }

    // Copies count bytes as they stand.
    bool Bytes(void* out, size_t count) {
        if (count > Remaining()) return false;
        if (count) std::memcpy(out, bytes_.data() + pos_, count);
        pos_ += count;
        return true;
    }
    // The next count bytes without copying them.
    bool View(size_t count, std::span<const uint8_t>& out) {
        if (count > Remaining()) return false;
        out = bytes_.subspan(pos_, count);
        pos_ += count;
        return true;
    }
    // A reader over [offset, offset + count) of this block, in the same byte
    // order; false when that range is not inside the block.
    bool Sub(size_t offset, size_t count, ByteReader& out) const {
        if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
        out = ByteReader(bytes_.subspan(offset, count), order_);
        return true;
    }

private:
    template <class T>
    bool Unsigned(T& out) {
        if (sizeof(T) > Remaining()) return false;
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            size_t k = order_ == ByteOrder::Little ? i : sizeof(T) - 1 - i;
            v = T(v | T(T(bytes_[pos_ + i]) << (8 * k)));
        }
        pos_ += sizeof(T);
        out = v;
        return true;
    }
    template <class S>
    bool Signed(S& out) {
        using U = std::make_unsigned_t<S>;
        U u;
        if (!Unsigned(u)) return false;
        out = S(u);
        return true;
    }

    std::span<const uint8_t> bytes_;
    ByteOrder order_;
    size_t pos_ = 0;
};

}  // namespace orvik
