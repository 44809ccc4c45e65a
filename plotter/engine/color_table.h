// The engine's two colour types: the host's colour table, a relocatable
// block of 8-byte entries, and the array of colours a plot is painted with.
#pragma once

#include "plot_settings.h"

#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

// A colour table is a host handle: an 8-byte header, then 8-byte entries.
// Components are 0..65535; where 8 bits are needed the top 8 are taken.
using ColorTable = Handle;

#pragma pack(push, 2)
struct ColorTableHeader {
    int32_t seed;
    int16_t flags;
    int16_t size;  // number of entries minus 1
};
struct ColorTableEntry {
    uint16_t value;  // the pixel value; 0 in an entry after the first: not in use
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
#pragma pack(pop)
static_assert(sizeof(ColorTableHeader) == 8 && sizeof(ColorTableEntry) == 8);

constexpr int32_t kColorTableEntries = 256;
// The block of a new 256-entry table: 8 bytes more than its header and
// entries need.
constexpr int32_t kColorTableBytes = 2064;
static_assert(kColorTableBytes >=
              int32_t(sizeof(ColorTableHeader)) + kColorTableEntries * int32_t(sizeof(ColorTableEntry)));

// The colours a plot is painted with, filled from the first entries of the
// current colour table; a normalised value v in [-1, 1] takes entry
// (long)((v + 1) × 0.5 × (count − 1)).
constexpr int32_t kColorArraySize = 100;
struct ColorArray {
    RGB16 colors[kColorArraySize];
    int32_t count;
};

}  // namespace dalvex
