// The state the GPIB operations share: the chosen board and device, the
// input buffer with what was read and not yet taken, test mode, the status
// of a failed engine read and the binary-operation flag. The input buffer
// holds the characters of one device (or of the loop-back in test mode);
// another device's characters are put aside while it is not chosen, so that
// no read of one device takes what another sent.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <map>
#include <string>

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
    // Whose characters the input buffer holds: a device descriptor,
    // kLoopBack in test mode.
    int32_t bufferOwner = kNone;
    // What the devices not chosen left unread, by descriptor.
    std::map<int32_t, std::string> putAside;
};

// The owner of the input buffer's characters in test mode.
constexpr int32_t kLoopBack = -0x7FFF;

BusmoState& State();

}  // namespace busmo

namespace busmo {
// A name from the command: 31 characters and the zero.
constexpr int kNameBufferSize = 32;
}  // namespace busmo
