// The names of the NI-DAQ driver's status codes, for the error texts.
#pragma once

#include <cstdint>
#include <span>

namespace acqor {

struct DriverStatusName {
    int32_t code;
    const char* name;
};

// The driver's statuses in strictly descending order from 0 (noError),
// followed by the end row {1, ""}.
extern const DriverStatusName DriverStatusTable[];
constexpr int kDriverStatusCount = 238;  // rows before the end row

// 0 and the status's name in `buffer` (at least 64 bytes) when the table
// has it, else -1 and an empty text.
int32_t FindDriverStatusName(int32_t status, char* buffer);

}  // namespace acqor
