// What the host is asked to make for an image: the dimension sizes and the
// number type of a wave.
#pragma once

#include <cstdint>

namespace rastin {

// The host's number types that the image waves use.
enum WaveNumType : int32_t {
    kSignedByteType = 8,
    kUnsignedByteType = 72,
    kUnsignedWordType = 80,
};

struct WaveShape {
    int32_t dims[4] = {0, 0, 0, 0};  // 0: no such dimension
    int32_t numType = 0;

    // A first size of 0 is a wave of no points, not a wave of one.
    uint64_t Points() const {
        if (dims[0] == 0) return 0;
        uint64_t n = 1;
        for (int32_t d : dims) {
            if (d == 0) break;
            n *= uint64_t(d);
        }
        return n;
    }
    uint32_t ElementBytes() const { return numType == kUnsignedWordType ? 2 : 1; }
};

}  // namespace rastin
