// The read and write operations over the chosen device: text items through
// the host's item engine with Busmo's four channel routines, and the bytes
// the binary operations read.
#pragma once

#include <orvik/read_write_engine.h>

#include <cstdint>

namespace busmo {

// The engine in that mode over the device; V_Flag tells how many items
// were done.
int32_t ExchangeGpibItems(ReadWriteMode mode);
// Up to count bytes into the destination, buffered characters first, then
// from the device; got tells how many came. A read that fails gives back
// what it took.
int32_t ReadDeviceBytes(char* destination, int32_t count, int32_t* got);
// Characters put back in front of the input buffer, to be read first; the
// buffer grows for them (1 when it cannot).
int32_t GiveBackToBuffer(const char* characters, int32_t count);
// After the device or test mode changed: the input buffer's characters are
// put aside for the device they came from, and those the newly chosen
// device left, if any, are brought back.
void FollowBufferOwner();
// Every device's characters dropped, the chosen one's and those put aside.
void DropEveryDevicesCharacters();
// Sends count bytes: appended to the loop-back buffer in test mode (1 when
// they do not fit), else written to the device.
int32_t WriteDeviceBytes(const char* bytes, int32_t count);
// The four binary operations (by operation index).
int32_t BinaryOperation(int32_t index);
// The flag letters of a binary transfer (kBinaryReadItems ...).
const char* BinaryFlagLetters(int32_t transfer);

}  // namespace busmo
