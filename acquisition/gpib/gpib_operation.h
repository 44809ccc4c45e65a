// The GPIB operation: the board and device the read and write operations
// use, bus housekeeping, and the loop-back test mode; with the gate and the
// status-word mapping those operations share.
#pragma once

#include "driver.h"

#include <cstdint>

namespace busmo {

int32_t GPIBOperation();
// 0 in test mode or with a device chosen, else 10033.
int32_t RequireDevice();
// A call's status words as a result: 0 without ERR; a time-out 134 for a
// read, 135 for a write; else the error list's text of the driver error
// (10046 for a number it does not name).
int32_t StatusToResult(bool write, const DriverStatus& status);
int32_t StatusToResult(bool write);
// The operation's keywords, in table order, ended by an empty one.
const char* const* GpibKeywords();

}  // namespace busmo
