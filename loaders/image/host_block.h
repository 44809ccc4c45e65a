// A fixed block of the host's memory (NewPtr), released with DisposePtr when
// its owner goes. Strips and pixels live in such blocks, as the host's
// memory is where a plug-in's large data belongs.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <span>
#include <utility>

namespace rastin {

class HostBlock {
public:
    HostBlock() = default;
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    HostBlock(HostBlock&& other) noexcept
        : ptr_(std::exchange(other.ptr_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    HostBlock& operator=(HostBlock&& other) noexcept {
        if (this != &other) {
            Release();
            ptr_ = std::exchange(other.ptr_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    ~HostBlock() { Release(); }

    // A block of size bytes, cleared; an empty block when the size is beyond
    // what a host block holds (a signed 32-bit size) or memory is short.
    static HostBlock Allocate(uint64_t size) {
        HostBlock block;
        if (size > uint64_t(INT32_MAX)) return block;
        block.ptr_ = NewPtr(Size(size));
        if (block.ptr_ != nullptr) block.size_ = uint32_t(size);
        return block;
    }

    explicit operator bool() const { return ptr_ != nullptr; }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(ptr_); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(ptr_); }
    uint32_t size() const { return size_; }
    std::span<uint8_t> bytes() { return {data(), size_}; }
    std::span<const uint8_t> bytes() const { return {data(), size_}; }

    void Release() {
        if (ptr_ != nullptr) DisposePtr(ptr_);
        ptr_ = nullptr;
        size_ = 0;
    }

private:
    Ptr ptr_ = nullptr;
    uint32_t size_ = 0;
};

}  // namespace rastin
