// The state the GPIB operations share: the chosen board and device, the
// input buffer with what was read and not yet taken, test mode, the status
// of a failed engine read and the binary-operation flag.
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace busmo {

// A board or device descriptor not yet chosen.
constexpr int32_t kNone = 0x7FFF;
constexpr int32_t kInputBufferSize = 32;
constexpr int32_t kTestModeBufferSize = 32000;

struct BusmoState {
    int32_t board = kNone;
    int32_t device = kNone;
    Ptr inputBuffer = nullptr;
    int32_t bufferCapacity = 0;
    int32_t buffered = 0;
    int32_t testMode = 0;
    int16_t readStatus = 0;
    bool binaryMode = false;
};

BusmoState& State();

}  // namespace busmo

namespace busmo {
// A name from the command: 31 characters and the zero.
constexpr int kNameBufferSize = 32;
}  // namespace busmo
