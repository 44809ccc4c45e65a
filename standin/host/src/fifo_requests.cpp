// The host's named FIFOs and requests 67 (find one by name) and 68 (data
// were added to one).
#include "host_codes.h"
#include "request_families.h"

#include <standin/fifos.h>
#include <standin/host.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace standin {

namespace {

namespace L = fifo_layout;

// What the host keeps besides the record: the reader's place in the ring.
struct FifoEntry {
    // The block MakeFifo allocates; it stays the map's until a FIFO of the same name replaces it.
    Handle record = nullptr;
    // Counted in bytes from kData, not from the start of the record. The record holds only the
    // number of scans read, which alone does not give the place, since bytes can be skipped at the
    // ring's end.
    uint32_t readOffset = 0;
};

// One map for the whole process, built on first use, so it outlives any single host.
std::map<std::string, FifoEntry>& Fifos() {
    static std::map<std::string, FifoEntry> fifos;
    return fifos;
}

// The handle is only compared, never read through, so a null or unknown one simply gives null.
FifoEntry* EntryOf(Handle record) {
    for (auto& [name, entry] : Fifos())
        if (entry.record == record) return &entry;
    return nullptr;
}

// The complex flag is taken off before the size is looked up, then the size is doubled for the two
// parts: a complex 64-bit float takes 16 bytes.
int32_t ValueSize(int32_t type) {
    const int32_t size = num_type::ElementSize(type & ~num_type::kComplex);
    return (type & num_type::kComplex) != 0 ? 2 * size : size;
}

// Copies bytes because a field or ring value need not be aligned for its type. The caller keeps
// the offset plus the size of T within the block.
template <class T>
T Read(Handle block, int offset) {
    T value;
    std::memcpy(&value, *block + offset, sizeof value);
    return value;
}

// The calls name T outright, because it sets how many bytes of the block are overwritten.
template <class T>
void Write(Handle block, int offset, T value) {
    std::memcpy(*block + offset, &value, sizeof value);
}

// The count comes from the block itself, so the loop also stops at the first channel whose two
// type bytes would run past the block's end.
std::vector<int32_t> ChannelTypes(Handle fifo) {
    std::vector<int32_t> types;
    Handle d = FifoDescription(fifo);
    if (d == nullptr) return types;
    const int32_t n = Read<int32_t>(d, L::kChannelCount);
    const int32_t size = TheHost().Memory().HandleSize(d);
    for (int32_t i = 0; i < n && L::kChannelTypes + L::kChannelStride * i + 2 <= size; ++i)
        types.push_back(Read<int16_t>(d, L::kChannelTypes + L::kChannelStride * i));
    return types;
}

}  // namespace

Handle MakeFifo(const std::string& name, uint32_t dataBytes, const std::vector<int32_t>& channelTypes,
                double scanInterval) {
    MemoryManager& memory = TheHost().Memory();
    if (auto old = Fifos().find(name); old != Fifos().end()) {
        // The description goes first, since its handle can only be read out of the record.
        if (Handle d = FifoDescription(old->second.record)) memory.DisposeHandle(d);
        memory.DisposeHandle(old->second.record);
        Fifos().erase(old);
    }
    const int32_t channels = int32_t(channelTypes.size());
    Handle description =
        memory.NewHandle(L::kChannelTypes + L::kChannelStride * std::max(channels, 1), /*injectable=*/false);
    std::memset(*description, 0, size_t(memory.HandleSize(description)));
    Write<uint32_t>(description, L::kMagicOffset, L::kMagic);
    Write<int16_t>(description, L::kDescriptionVersion, 1);
    Write<double>(description, L::kInterval, scanInterval);
    Write<int32_t>(description, L::kChannelCount, channels);
    // Starting at 1 leaves the usable size below equal to dataBytes when there are no channels.
    int32_t bytesPerScan = 0, largest = 1;
    for (int32_t i = 0; i < channels; ++i) {
        Write<int16_t>(description, L::kChannelTypes + L::kChannelStride * i, int16_t(channelTypes[size_t(i)]));
        bytesPerScan += ValueSize(channelTypes[size_t(i)]);
        largest = std::max(largest, ValueSize(channelTypes[size_t(i)]));
    }
    Handle record = memory.NewHandle(int32_t(L::kData + dataBytes), /*injectable=*/false);
    std::memset(*record, 0, size_t(memory.HandleSize(record)));
    // A value is never split over the ring's end, so up to largest - 1 bytes may be skipped there.
    // With 100 bytes and scans of a 64-bit float and a 16-bit integer, 93 are usable and the
    // capacity is 9 scans of 10 bytes. The signed 64-bit type lets a ring smaller than one value
    // come out negative and give capacity 0.
    const int64_t usable = int64_t(dataBytes) - largest + 1;
    Write<int32_t>(record, L::kCapacityScans, bytesPerScan > 0 && usable > 0 ? int32_t(usable / bytesPerScan) : 0);
    Write<uint32_t>(record, L::kDataSize, dataBytes);
    Write<int16_t>(record, L::kFreeSpaceRule, 1);
    Write<uint8_t>(record, L::kVersion, 3);
    Write<int16_t>(record, L::kRunning, 1);
    Write<int32_t>(record, L::kBytesPerScan, bytesPerScan);
    // The field is 32 bits wide, so the handle has to fit in it; FifoDescription turns it back.
    Write<uint32_t>(record, L::kDescription, uint32_t(reinterpret_cast<uintptr_t>(description)));
    Fifos()[name] = FifoEntry{record, 0};
    return record;
}

// Names match exactly, upper and lower case included.
Handle FindFifo(const std::string& name) {
    auto found = Fifos().find(name);
    return found != Fifos().end() ? found->second.record : nullptr;
}

std::vector<std::string> FifoNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Fifos()) names.push_back(name);
    return names;
}

int32_t FifoField32(Handle block, int offset) { return Read<int32_t>(block, offset); }
int16_t FifoField16(Handle block, int offset) { return Read<int16_t>(block, offset); }
void SetFifoField32(Handle block, int offset, int32_t value) { Write<int32_t>(block, offset, value); }
void SetFifoField16(Handle block, int offset, int16_t value) { Write<int16_t>(block, offset, value); }
void SetFifoField8(Handle block, int offset, uint8_t value) { Write<uint8_t>(block, offset, value); }

// Null when the field holds 0. The record is read through, so it must be a real block.
Handle FifoDescription(Handle fifo) {
    return reinterpret_cast<Handle>(uintptr_t(Read<uint32_t>(fifo, L::kDescription)));
}

std::string FifoText(Handle fifo) {
    Handle d = FifoDescription(fifo);
    if (d == nullptr) return {};
    const char* text = *d + L::kText;
    // The length is bounded because a text that fills its field has no closing zero.
    return std::string(text, strnlen(text, L::kTextSize));
}

double FifoInterval(Handle fifo) {
    Handle d = FifoDescription(fifo);
    return d != nullptr ? Read<double>(d, L::kInterval) : 0;
}

// Returns the unread scans, oldest first, one number per channel, at most maxScans of them.
// Without consume neither the count nor the offset is stored, so the next call gives the same
// scans again.
std::vector<std::vector<double>> ReadFifoScans(Handle fifo, size_t maxScans, bool consume) {
    std::vector<std::vector<double>> scans;
    FifoEntry* entry = EntryOf(fifo);
    if (entry == nullptr) return scans;
    const std::vector<int32_t> types = ChannelTypes(fifo);
    const uint32_t dataSize = Read<uint32_t>(fifo, L::kDataSize);
    const int32_t written = Read<int32_t>(fifo, L::kScansWritten);
    int32_t read = Read<int32_t>(fifo, L::kScansRead);
    uint32_t offset = entry->readOffset;
    while (read < written && scans.size() < maxScans) {
        std::vector<double> scan;
        for (int32_t type : types) {
            const uint32_t size = uint32_t(ValueSize(type));
            // Leaves the channel loop, not just this channel, so the scan comes out shorter than
            // the channel list.
            if (size == 0 || size > dataSize) break;
            // With 100 bytes of data and the offset at 96, an 8-byte value is taken from 0 and the
            // last 4 bytes are passed over. Whoever fills the ring must skip the same way. An
            // offset left equal to dataSize also wraps here.
            if (offset + size > dataSize) offset = 0;
            const int at = L::kData + int(offset);
            switch (type) {
            case num_type::kFloat32: scan.push_back(Read<float>(fifo, at)); break;
            case num_type::kFloat64: scan.push_back(Read<double>(fifo, at)); break;
            case num_type::kInt16: scan.push_back(Read<int16_t>(fifo, at)); break;
            case num_type::kInt32: scan.push_back(Read<int32_t>(fifo, at)); break;
            case num_type::kUInt16: scan.push_back(Read<uint16_t>(fifo, at)); break;
            case num_type::kUInt32: scan.push_back(Read<uint32_t>(fifo, at)); break;
            case num_type::kInt8: scan.push_back(Read<int8_t>(fifo, at)); break;
            case num_type::kUInt8: scan.push_back(Read<uint8_t>(fifo, at)); break;
            // A type without a case, such as a complex one, gives a single 0, while the offset
            // still moves by its full size and keeps the later channels in line.
            default: scan.push_back(0); break;
            }
            offset += size;
        }
        scans.push_back(std::move(scan));
        ++read;
    }
    // The count and the offset describe the same place and must be stored together, or later reads
    // would start in the wrong bytes.
    if (consume) {
        Write<int32_t>(fifo, L::kScansRead, read);
        entry->readOffset = offset;
    }
    return scans;
}

void RegisterFifoRequests(Host& host) {
    // A new host has no FIFOs (their blocks went with the memory).
    Fifos().clear();
    // Answers with the handle as a 32-bit number, 0 for a null or unknown name.
    host.SetRequestHandler(67, [](RequestCall& call) {
        const char* name = call.Text(0);
        Handle fifo = name != nullptr ? FindFifo(name) : nullptr;
        call.result = int32_t(uint32_t(reinterpret_cast<uintptr_t>(fifo)));
        call.note = fifo != nullptr ? "found" : "no such FIFO";
    });
    // Only checks that the handle is a known FIFO; the scans themselves are picked up by
    // ReadFifoScans from the record's written count.
    host.SetRequestHandler(68, [](RequestCall& call) {
        call.result = EntryOf(call.HandleItem(0)) != nullptr ? 0 : kHostBadArgument;
    });
}

}  // namespace standin
