// The host's named FIFOs: ring buffers of scans with a channel description,
// which an acquisition plug-in finds by name (request 67) and fills, telling
// the host of each value added (request 68). Tests and scripts make them
// and read what was written, as the host's chart or file writer would.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// Byte offsets of the FIFO record's fields (a relocatable block, little
// endian) and of its channel description block.
namespace fifo_layout {
constexpr int kScansWritten = 36;   // 32-bit, counted by the writer
constexpr int kScansRead = 40;      // 32-bit, counted by the reader
constexpr int kCapacityScans = 44;  // 32-bit: scans the ring holds
constexpr int kWriteOffset = 48;    // 32-bit, bytes into the data area
constexpr int kDataSize = 56;       // 32-bit unsigned, bytes
constexpr int kFreeSpaceRule = 60;  // 16-bit: non-zero counts free space in scans
constexpr int kVersion = 63;        // 8-bit, 3
constexpr int kRunning = 64;        // 16-bit
constexpr int kBytesPerScan = 72;   // 32-bit
constexpr int kDescription = 76;    // 32-bit handle of the channel description
constexpr int kFed = 80;            // 16-bit: an acquisition feeds the FIFO
constexpr int kData = 88;           // the data area

constexpr uint32_t kMagic = 0x63687274;  // 'chrt'
constexpr int kMagicOffset = 0;          // 32-bit
constexpr int kDescriptionVersion = 4;   // 16-bit, 1
constexpr int kText = 12;                // 256 bytes
constexpr int kTextSize = 256;
constexpr int kInterval = 268;           // 64-bit float, seconds per scan
constexpr int kChannelCount = 280;       // 32-bit
constexpr int kChannelTypes = 286;       // 16-bit number type of channel i at + 76 x i
constexpr int kChannelStride = 76;
}  // namespace fifo_layout

// A FIFO of `dataBytes` bytes of data whose channels have these number
// types, running, with the scan interval in its description; replaces one
// of the same name. The host counts free space in scans: the ring holds
// (dataBytes - largest value + 1) / bytes per scan of them, so that values
// that start again at the beginning when they would not fit at the end
// never reach unread ones.
Handle MakeFifo(const std::string& name, uint32_t dataBytes, const std::vector<int32_t>& channelTypes,
                double scanInterval = 1e-3);
// The FIFO of that name, or null.
Handle FindFifo(const std::string& name);
std::vector<std::string> FifoNames();

// A field of a FIFO record or of its description block.
int32_t FifoField32(Handle block, int offset);
int16_t FifoField16(Handle block, int offset);
void SetFifoField32(Handle block, int offset, int32_t value);
void SetFifoField16(Handle block, int offset, int16_t value);
void SetFifoField8(Handle block, int offset, uint8_t value);
Handle FifoDescription(Handle fifo);
std::string FifoText(Handle fifo);
double FifoInterval(Handle fifo);

// The scans written and not yet read, oldest first, each value decoded by
// its channel's type (32-bit and 64-bit floats, 16-bit and 32-bit
// integers); at most `maxScans`. With `consume` they count as read, which
// makes room for the writer. Values are read where the writer puts them:
// one after the other, starting again at the beginning of the data area
// before a value that would not fit at its end.
std::vector<std::vector<double>> ReadFifoScans(Handle fifo, size_t maxScans, bool consume);

}  // namespace standin
