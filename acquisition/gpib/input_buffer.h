// The input buffer: the characters a read took from the chosen device (or
// that looped back in test mode) and left, with the places where the
// device's messages ended among them; what the devices not chosen left,
// put aside by descriptor; and the leftovers a device clear or a descriptor
// that names another device now leaves stale.
#pragma once

#include <gpib_driver.h>

#include <cstdint>
#include <vector>

namespace busmo {

// A read operation starts taking: what it gives back is matched against
// what it took from here on.
void StartTaking();

// Characters and message ends the engine may take: the buffered
// characters, and one for each message end (its stand-in terminator).
int32_t CharactersForEngine();
// The device's characters just read into the front of the empty buffer;
// `ended` when its message ended (EOI) with the last of them.
void NoteDeviceRead(int32_t count, bool ended);
// Up to count characters for the item engine, whose first terminator
// stands in for a message end that no terminator ends already; the number
// handed.
int32_t TakeForEngine(char* destination, int32_t count, const char* terminators);
// Up to count of the device's bytes for a binary read, which reads on past
// message ends; the number taken.
int32_t TakeBytes(char* destination, int32_t count);
// Bytes a binary read took from the device itself, past the buffer.
void NoteBytesFromDevice(int32_t count);

// Characters the running read took, given back in front of the buffer, to
// be read again first, with the message ends they had; the buffer grows
// for them (1 when it cannot).
int32_t GiveBackToBuffer(const char* characters, int32_t count);

// Characters appended behind the buffered ones (the loop-back); 1 when
// they do not fit.
int32_t AppendToBuffer(const char* characters, int32_t count);

// The chosen device's characters dropped (CLEARBUFFER, TESTMODE).
void DropBufferedCharacters();
// After the device or test mode changed: the input buffer's characters are
// put aside for the device they came from, and those the newly chosen
// device left, if any, are brought back.
void FollowBufferOwner();
// Every device's characters dropped, the chosen one's and those put aside.
void DropEveryDevicesCharacters();
// What the descriptor's device left goes (and what Busmo knew of the
// device it names), now that it names another device, none, or one just
// found.
void DescriptorNamesAnew(int32_t descriptor);
// The same for a descriptor just handed out for that bus address.
void DescriptorHandedOut(int32_t descriptor, gpib::Address address);
// A device clear through the descriptor: what its device left goes, under
// that descriptor and under any other naming the same device.
void DropClearedDevicesCharacters(int32_t descriptor);
// A device clear of the bus addresses (primary address in the low byte,
// secondary in the high byte); every device for an empty list.
void DropClearedAddressesCharacters(const std::vector<gpib::Address>& addresses);
// The device clears that command bytes carry: a universal clear (DCL)
// clears every device, a selected clear (SDC) the listeners the bytes
// addressed before it (every device when they addressed none).
void DropCharactersClearedByCommands(const char* bytes, int32_t count);

}  // namespace busmo
