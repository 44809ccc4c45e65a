// SRXGetStatus: counts and status bits of the operations port into V_SRX.
#pragma once

#include <cstdint>

namespace srx {

// Status codes of SRXGetStatus.
enum StatusCode : int32_t {
    kStatusCharsAvailable = 0,
    kStatusErrorWord,
    kStatusInputState,
    kStatusOutputState,
    kStatusWriting,
    kStatusCts,
    kStatusSpare,
};

int32_t SRXGetStatus();

}  // namespace srx
