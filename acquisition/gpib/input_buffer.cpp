#include "input_buffer.h"

#include "busmo_errors.h"
#include "busmo_state.h"
#include "driver.h"

#include <orvik/read_write_engine.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace busmo {

namespace {

using namespace gpib;

// The options of ibask that tell what a descriptor names.
constexpr int kAskPrimaryAddress = 1;
constexpr int kAskSecondaryAddress = 2;

// Command bytes sent with ATN: the universal and the selected device clear,
// the listen addresses, unlisten and the secondary addresses.
constexpr uint8_t kUniversalClear = 0x14;
constexpr uint8_t kSelectedClear = 0x04;
constexpr uint8_t kFirstListenAddress = 0x20;
constexpr uint8_t kUnlisten = 0x3F;
constexpr uint8_t kFirstSecondaryAddress = 0x60;
constexpr uint8_t kLastSecondaryAddress = 0x7E;

bool IsTerminator(const char* terminators, char c) {
    return c != '\0' && std::memchr(terminators, c, strnlen(terminators, kEngineTerminatorsSize)) != nullptr;
}

// Removes `count` characters from the front of the buffer; the message
// ends move with the characters after them.
void RemoveFront(int32_t count) {
    BusmoState& s = State();
    std::memmove(s.inputBuffer, s.inputBuffer + count, size_t(s.buffered - count));
    s.buffered -= count;
    for (MessageEnd& end : s.messageEnds) end.at -= count;
}

// Characters in front of the buffered ones, with their own message ends
// (counted from the first of them); the buffer grows for them.
int32_t PutInFront(const char* characters, int32_t count, const std::vector<MessageEnd>& ends) {
    BusmoState& s = State();
    if (count > s.bufferCapacity - s.buffered) {
        const int64_t capacity = int64_t(s.buffered) + count;
        Ptr larger = capacity <= std::numeric_limits<int32_t>::max() ? NewPtr(int32_t(capacity)) : nullptr;
        if (larger == nullptr) return kOutOfMemory;
        if (s.buffered > 0) std::memcpy(larger, s.inputBuffer, size_t(s.buffered));
        if (s.inputBuffer != nullptr) DisposePtr(s.inputBuffer);
        s.inputBuffer = larger;
        s.bufferCapacity = int32_t(capacity);
    }
    if (count > 0) {
        std::memmove(s.inputBuffer + count, s.inputBuffer, size_t(s.buffered));
        std::memcpy(s.inputBuffer, characters, size_t(count));
        s.buffered += count;
    }
    std::vector<MessageEnd> all = ends;
    for (MessageEnd end : s.messageEnds) {
        end.at += count;
        all.push_back(end);
    }
    s.messageEnds = std::move(all);
    return 0;
}

// The descriptors whose devices left characters: the chosen device's and
// those put aside.
std::vector<int32_t> DescriptorsHoldingCharacters() {
    const BusmoState& s = State();
    std::vector<int32_t> holders;
    if (s.bufferOwner != kLoopBack && s.bufferOwner != kNone && (s.buffered > 0 || !s.messageEnds.empty()))
        holders.push_back(s.bufferOwner);
    for (const auto& [descriptor, leftover] : s.putAside) holders.push_back(descriptor);
    return holders;
}

void DropDescriptorsCharacters(int32_t descriptor) {
    BusmoState& s = State();
    if (s.bufferOwner == descriptor) DropBufferedCharacters();
    s.putAside.erase(descriptor);
}

// The bus address the descriptor names: as Busmo learned it, else as the
// driver tells it; false when it does not.
bool AddressOf(int32_t descriptor, Address* address) {
    BusmoState& s = State();
    if (const auto known = s.namedAddresses.find(descriptor); known != s.namedAddresses.end()) {
        *address = known->second;
        return true;
    }
    int pad = 0, sad = 0;
    if (!CallDriver<AskRoutine>("ibask", int(descriptor), kAskPrimaryAddress, &pad) ||
        (LastStatus().ibsta & kStatusErr) != 0)
        return false;
    if (!CallDriver<AskRoutine>("ibask", int(descriptor), kAskSecondaryAddress, &sad) ||
        (LastStatus().ibsta & kStatusErr) != 0)
        return false;
    *address = Address((pad & 0xFF) | ((sad & 0xFF) << 8));
    s.namedAddresses[descriptor] = *address;
    return true;
}

// Drops what the devices at these addresses left (every device's for an
// empty list). A descriptor the driver cannot place names no device whose
// characters could still be read: its characters go too.
void DropCharactersAt(const std::vector<Address>& addresses) {
    for (int32_t holder : DescriptorsHoldingCharacters()) {
        Address address = 0;
        if (addresses.empty() || !AddressOf(holder, &address) ||
            std::find(addresses.begin(), addresses.end(), address) != addresses.end())
            DropDescriptorsCharacters(holder);
    }
}

}  // namespace

void StartTaking() { State().taken = TakenRecord{}; }

int32_t CharactersForEngine() {
    const BusmoState& s = State();
    return s.buffered + int32_t(s.messageEnds.size());
}

void NoteDeviceRead(int32_t count, bool ended) {
    BusmoState& s = State();
    s.buffered = count;
    s.messageEnds.clear();
    if (ended && count > 0) s.messageEnds.push_back({count, s.inputBuffer[count - 1]});
}

int32_t TakeForEngine(char* destination, int32_t count, const char* terminators) {
    BusmoState& s = State();
    int32_t handed = 0;
    while (handed < count) {
        if (!s.messageEnds.empty() && s.messageEnds.front().at == 0) {
            const MessageEnd end = s.messageEnds.front();
            s.messageEnds.erase(s.messageEnds.begin());
            // A message that ended with no terminator gets the read's first
            // one, so that its last item ends there.
            if (terminators[0] != '\0' && !IsTerminator(terminators, end.before)) {
                s.taken.standIns.push_back({s.taken.length, end.before});
                destination[handed++] = terminators[0];
                ++s.taken.length;
            } else {
                s.taken.ends.push_back({s.taken.length, end.before});
            }
            continue;
        }
        const int64_t upTo = s.messageEnds.empty() ? s.buffered : s.messageEnds.front().at;
        const int32_t n = int32_t(std::min<int64_t>(count - handed, upTo));
        if (n <= 0) break;
        std::memcpy(destination + handed, s.inputBuffer, size_t(n));
        RemoveFront(n);
        handed += n;
        s.taken.length += n;
    }
    return handed;
}

int32_t TakeBytes(char* destination, int32_t count) {
    BusmoState& s = State();
    const int32_t n = std::clamp(std::min(count, s.buffered), 0, s.buffered);
    if (n == 0) return 0;
    std::memcpy(destination, s.inputBuffer, size_t(n));
    // The ends among the bytes taken and right after the last of them are
    // passed: a binary number is read on past them.
    while (!s.messageEnds.empty() && s.messageEnds.front().at <= n) {
        const MessageEnd end = s.messageEnds.front();
        s.messageEnds.erase(s.messageEnds.begin());
        s.taken.ends.push_back({s.taken.length + end.at, end.before});
    }
    RemoveFront(n);
    s.taken.length += n;
    return n;
}

void NoteBytesFromDevice(int32_t count) { State().taken.length += std::max(count, 0); }

int32_t GiveBackToBuffer(const char* characters, int32_t count) {
    BusmoState& s = State();
    if (count <= 0) return 0;
    TakenRecord& taken = s.taken;
    // The characters given back are the last `count` taken.
    const int64_t first = taken.length - count;
    std::string device;
    std::vector<MessageEnd> ends;
    size_t standIn = 0;
    while (standIn < taken.standIns.size() && taken.standIns[standIn].at < first) ++standIn;
    size_t end = 0;
    while (end < taken.ends.size() && taken.ends[end].at <= first) ++end;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t place = first + i;
        // An end passed before this character was handed goes back before it.
        for (; end < taken.ends.size() && taken.ends[end].at <= place; ++end)
            ends.push_back({int64_t(device.size()), taken.ends[end].before});
        if (standIn < taken.standIns.size() && taken.standIns[standIn].at == place) {
            ends.push_back({int64_t(device.size()), taken.standIns[standIn].before});
            ++standIn;
            continue;
        }
        device += characters[i];
    }
    for (; end < taken.ends.size(); ++end) ends.push_back({int64_t(device.size()), taken.ends[end].before});
    if (int32_t error = PutInFront(device.data(), int32_t(device.size()), ends)) return error;
    // What is given back is no longer taken.
    const int64_t kept = std::max<int64_t>(first, 0);
    std::erase_if(taken.standIns, [kept](const MessageEnd& e) { return e.at >= kept; });
    std::erase_if(taken.ends, [kept](const MessageEnd& e) { return e.at > kept; });
    taken.length = kept;
    return 0;
}

int32_t AppendToBuffer(const char* characters, int32_t count) {
    BusmoState& s = State();
    if (count < 0 || count > s.bufferCapacity - s.buffered) return kOutOfMemory;
    if (count > 0) std::memcpy(s.inputBuffer + s.buffered, characters, size_t(count));
    s.buffered += count;
    return 0;
}

void DropBufferedCharacters() {
    State().buffered = 0;
    State().messageEnds.clear();
}

void FollowBufferOwner() {
    BusmoState& s = State();
    const int32_t owner = s.testMode != 0 ? kLoopBack : s.device;
    if (owner == s.bufferOwner) return;
    if (s.bufferOwner != kLoopBack && s.bufferOwner != kNone && (s.buffered > 0 || !s.messageEnds.empty()))
        s.putAside[s.bufferOwner] = Leftover{std::string(s.inputBuffer, size_t(s.buffered)), s.messageEnds};
    DropBufferedCharacters();
    s.bufferOwner = owner;
    const auto kept = s.putAside.find(owner);
    if (kept == s.putAside.end()) return;
    // A buffer that cannot grow for them keeps them aside for later.
    if (PutInFront(kept->second.characters.data(), int32_t(kept->second.characters.size()), kept->second.ends) == 0)
        s.putAside.erase(kept);
}

void DropEveryDevicesCharacters() {
    DropBufferedCharacters();
    State().putAside.clear();
}

void DescriptorNamesAnew(int32_t descriptor) {
    DropDescriptorsCharacters(descriptor);
    State().namedAddresses.erase(descriptor);
}

void DescriptorHandedOut(int32_t descriptor, Address address) {
    DropDescriptorsCharacters(descriptor);
    State().namedAddresses[descriptor] = address;
}

void DropClearedDevicesCharacters(int32_t descriptor) {
    DropDescriptorsCharacters(descriptor);
    // Other descriptors may name the same device: the driver tells where
    // each points, asked only when another one holds characters.
    if (DescriptorsHoldingCharacters().empty()) return;
    Address address = 0;
    if (AddressOf(descriptor, &address)) DropCharactersAt({address});
}

void DropClearedAddressesCharacters(const std::vector<Address>& addresses) {
    if (DescriptorsHoldingCharacters().empty()) return;
    DropCharactersAt(addresses);
}

void DropCharactersClearedByCommands(const char* bytes, int32_t count) {
    std::vector<Address> listeners;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t b = uint8_t(bytes[i]) & 0x7F;
        if (b == kUniversalClear) {
            DropClearedAddressesCharacters({});
            return;
        }
        if (b == kSelectedClear) {
            DropClearedAddressesCharacters(listeners);
        } else if (b == kUnlisten) {
            listeners.clear();
        } else if (b >= kFirstListenAddress && b < kUnlisten) {
            listeners.push_back(Address(b - kFirstListenAddress));
        } else if (b >= kFirstSecondaryAddress && b <= kLastSecondaryAddress && !listeners.empty()) {
            // A secondary address after a listen address completes it.
            listeners.back() = Address((listeners.back() & 0xFF) | (b << 8));
        }
    }
}

}  // namespace busmo
