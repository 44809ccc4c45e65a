// The baud-rate table that the settings, the SRX operation and the device
// share: rows of index, rate and whether Windows supports it.
#pragma once

#include <cstdint>

namespace srx {

struct BaudRateRow {
    int32_t index;  // -1 ends the table
    int32_t rate;
    bool supported;
};

extern const BaudRateRow kBaudRateTable[];

// The default row: 9600 baud.
constexpr int32_t kDefaultBaudIndex = 5;

// The index of a rate: 10002 for a rate not in the table, 10043 for one
// marked unsupported (the index is still given).
int32_t BaudIndexFromRate(int32_t rate, int32_t* index);
// The rate of an index (9600 first): 10002 for an index not in the table,
// 10043 for one marked unsupported.
int32_t BaudRateFromIndex(int32_t index, int32_t* rate);
// The index when the table accepts it, else the default row.
int32_t ValidBaudIndex(int32_t index);

}  // namespace srx
