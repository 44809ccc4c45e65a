// The host's rectangle, shared by the support library and the host's own
// routines.
#pragma once

#include <cstdint>

// Four signed 16-bit values: top, left, bottom, right.
#pragma pack(push, 1)
struct HostRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
#pragma pack(pop)
static_assert(sizeof(HostRect) == 8);
