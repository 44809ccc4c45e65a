// The data buffers of the two general-purpose counters, which a buffered
// counting application fills.
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace acqor {

constexpr uint32_t kCounter0 = 13300;  // ND_COUNTER_0
constexpr uint32_t kCounter1 = 13400;  // ND_COUNTER_1
constexpr uint32_t kCounterReset = 31200;  // ND_RESET

struct CounterBuffer {
    uint32_t* data = nullptr;  // a non-relocatable block
    int32_t points = 0;
};

extern CounterBuffer CounterBuffers[2];  // ND_COUNTER_0, ND_COUNTER_1

// Resets both counters of the configured board (outside demo mode) and
// frees the buffer of each counter whose reset the driver accepted: a
// counter the driver did not reset still holds its buffer.
void FreeCounterBuffers();

}  // namespace acqor
