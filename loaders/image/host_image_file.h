// An image file opened through the host's file routines, read on its 16-bit
// file reference.
#pragma once

#include "image_file.h"

#include <orvik_host.h>

namespace rastin {

class HostImageFile final : public ImageFile {
public:
    explicit HostImageFile(int16_t reference) : reference_(reference) {}
    int32_t GetEOF(int32_t& length) override { return ::GetEOF(reference_, &length); }
    int32_t SetFPos(int32_t offset) override { return ::SetFPos(reference_, fsFromStart, offset); }
    int32_t FSRead(int32_t& count, void* buffer) override { return ::FSRead(reference_, &count, buffer); }

private:
    int16_t reference_;
};

}  // namespace rastin
