// A fixed block of the host's memory (NewPtr) that lives for one matrix:
// read buffers and scratch copies of wave data.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <limits>

namespace marvo {

class ScratchBlock {
public:
    // Empty when the size is beyond what a host block holds or memory is
    // short.
    explicit ScratchBlock(uint64_t size) {
        if (size <= uint64_t(std::numeric_limits<Size>::max()))
            ptr_ = NewPtr(size == 0 ? 1 : Size(size));
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    ~ScratchBlock() {
        if (ptr_ != nullptr) DisposePtr(ptr_);
    }
    explicit operator bool() const { return ptr_ != nullptr; }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(ptr_); }

private:
    Ptr ptr_ = nullptr;
};

}  // namespace marvo
