// The nested data elements of a level-5 array: tags, their bounds, and what
// each class of array must hold.
#pragma once

#include <orvik/byte_reader.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace standin::matlab {

// Bytes of an element stored somewhere: a range of the file, or a block in
// memory (an inflated compressed element).
class ElementBytes {
public:
    static ElementBytes InFile(FILE* file, uint64_t offset, uint64_t size) {
        return ElementBytes(file, offset, size, nullptr);
    }
    static ElementBytes InMemory(const std::vector<uint8_t>& bytes) {
        return ElementBytes(nullptr, 0, bytes.size(), &bytes);
    }
    uint64_t Size() const { return size_; }
    // Copies `count` bytes at `offset`; false when they are not all there.
    bool Read(uint64_t offset, void* out, size_t count) const;
    ElementBytes Range(uint64_t offset, uint64_t size) const {
        ElementBytes r = *this;
        r.offset_ += offset;
        r.size_ = size;
        return r;
    }

private:
    ElementBytes(FILE* file, uint64_t offset, uint64_t size, const std::vector<uint8_t>* memory)
        : file_(file), offset_(offset), size_(size), memory_(memory) {}
    FILE* file_;
    uint64_t offset_;
    uint64_t size_;
    const std::vector<uint8_t>* memory_;
};

// Whether the contents of a matrix element (after its tag) are a sound
// array: its flags, sizes and name, and the parts its class holds, each
// inside the element, with as many elements as its sizes say.
bool SoundMatrix(const ElementBytes& contents, orvik::ByteOrder order, int depth = 0);

// Inflates a compressed element's contents into one matrix element; false
// when the stream is damaged or does not hold exactly one element of the
// matrix type.
bool InflateMatrix(const ElementBytes& compressed, orvik::ByteOrder order,
                   std::vector<uint8_t>& out);

}  // namespace standin::matlab
