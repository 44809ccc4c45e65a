// Records written on a machine of the other byte order, swapped field by
// field after a table of the record's runs.
#pragma once

#include <cstdint>

#pragma pack(push, 2)
// One run of a swap table: `count` elements of `width` bytes (1, 2, 4 or
// 8), each element's bytes reversed. A width of 0 or below makes the run a
// reference: the table of entry -width of the table list (counted from 0)
// applied `count` times, each time `recordSize` bytes of that entry further
// on. A run with count 0 ends the table.
struct SwapRun {
    int16_t count;
    int16_t width;
};
#pragma pack(pop)
static_assert(sizeof(SwapRun) == 4);

// An entry of the table list: a table and the size of the record it
// describes. A null table ends the list.
struct SwapTableEntry {
    const SwapRun* table;
    int32_t recordSize;
};

extern "C" {

// Swaps the record by the table (which may refer to entries of the list)
// and answers the bytes the table covers; paramErr (-50), with nothing
// swapped, for a table with a bad width or count, a reference to an entry
// the list does not have, or references nested more than 8 deep.
int32_t SwapBytesUsingTable(void* record, const SwapRun* table, const SwapTableEntry* tableList);

}  // extern "C"
