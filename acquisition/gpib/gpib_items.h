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
// Sends count bytes: appended to the loop-back buffer in test mode (1 when
// they do not fit), else written to the device.
int32_t WriteDeviceBytes(const char* bytes, int32_t count);
// The four binary operations (by operation index).
int32_t BinaryOperation(int32_t index);
// The flag letters of a binary transfer (kBinaryReadItems ...).
const char* BinaryFlagLetters(int32_t transfer);

}  // namespace busmo
