/*
 * Both lookups walk one table from the top and stop at the first match, so a new rate must stand
 * before the row of index -1.
 */
#include "baud_rates.h"

#include "srx_errors.h"

namespace srx {

const BaudRateRow kBaudRateTable[] = {
    {0, 300, true},     {1, 600, true},     {2, 1200, true},    {3, 2400, true},
    {4, 4800, true},    {5, 9600, true},    {6, 19200, true},   {7, 38400, true},
    {8, 57600, true},   {9, 115200, true},  {10, 230400, true}, {-1, 0, false},
};

// A rate not found leaves 0 in index, which is also the row of 300 baud, so only the return value
// tells the two apart.
int32_t BaudIndexFromRate(int32_t rate, int32_t* index) {
    *index = 0;
    for (const BaudRateRow* row = kBaudRateTable; row->index >= 0; ++row) {
        if (row->rate != rate) continue;
        *index = row->index;
        return row->supported ? 0 : kBaudRateNotSupported;
    }
    return kInvalidBaudRate;
}

int32_t BaudRateFromIndex(int32_t index, int32_t* rate) {
    *rate = 9600;
    for (const BaudRateRow* row = kBaudRateTable; row->index >= 0; ++row) {
        if (row->index != index) continue;
        *rate = row->rate;
        return row->supported ? 0 : kBaudRateNotSupported;
    }
    return kInvalidBaudRate;
}

int32_t ValidBaudIndex(int32_t index) {
    int32_t rate;
    // The rate is discarded; -1 stops the loop before it is compared, so -1 and 11 both give 5.
    return BaudRateFromIndex(index, &rate) == 0 ? index : kDefaultBaudIndex;
}

}  // namespace srx
