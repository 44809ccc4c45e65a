// The state the GPIB operations share: the chosen board and device, the
// input buffer with what was read and not yet taken, test mode, the status
// of a failed engine read and the binary-operation flag. The input buffer
// holds the characters of one device (or of the loop-back in test mode),
// with the places where that device's messages ended among them; another
// device's characters are put aside while it is not chosen, so that no read
// of one device takes what another sent.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace busmo {

// A board or device descriptor not yet chosen.
constexpr int32_t kNone = 0x7FFF;
constexpr int32_t kInputBufferSize = 32;
constexpr int32_t kTestModeBufferSize = 32000;

// Where a device's message ended (EOI) among the characters held: after
// `at` of them. The end is no character the device sent: a text read meets
// it as its first terminator, unless `before`, the device's character just
// before the end, is one of the read's terminators already.
struct MessageEnd {
    int64_t at = 0;
    char before = 0;
};

// What a device not chosen left unread.
struct Leftover {
    std::string characters;
    std::vector<MessageEnd> ends;
};

// What the running read operation has taken, counted in the characters it
// was handed: the message ends it passed, and which characters it was
// handed in place of an end (the terminator standing for it). Characters it
// gives back take their message ends back with them.
struct TakenRecord {
    int64_t length = 0;
    std::vector<MessageEnd> standIns;  // at: the stand-in's place
    std::vector<MessageEnd> ends;      // at: characters handed before the end
};

struct BusmoState {
    int32_t board = kNone;
    int32_t device = kNone;
    Ptr inputBuffer = nullptr;
    int32_t bufferCapacity = 0;
    int32_t buffered = 0;
    // The message ends among the buffered characters, in order.
    std::vector<MessageEnd> messageEnds;
    int32_t testMode = 0;
    int16_t readStatus = 0;
    bool binaryMode = false;
    // Whose characters the input buffer holds: a device descriptor,
    // kLoopBack in test mode.
    int32_t bufferOwner = kNone;
    // What the devices not chosen left unread, by descriptor.
    std::map<int32_t, Leftover> putAside;
    TakenRecord taken;
    // The bus address each descriptor names, as far as Busmo has learned
    // it (from IBDEV, or from the driver), until the descriptor may name
    // another device.
    std::map<int32_t, uint16_t> namedAddresses;
};

// The owner of the input buffer's characters in test mode.
constexpr int32_t kLoopBack = -0x7FFF;

BusmoState& State();

}  // namespace busmo

namespace busmo {
// A name from the command: 31 characters and the zero.
constexpr int kNameBufferSize = 32;
}  // namespace busmo
