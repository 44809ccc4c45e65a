#include "trenel_host.h"

#include "inst_freq.h"

#include <cstdio>

namespace trenel {

CompanionName::CompanionName(const char* format, const char* base) {
    std::snprintf(text, sizeof text, format, base);
}

void* LockWaveData(Handle wave) {
    LockHandleHigh(wave);
    return GetWaveDataPointer(wave);
}

void UnlockWave(Handle wave) {
    if (wave != nullptr) HUnlock(wave);
}

int32_t FinalOutputLength(int32_t written) {
    return (HostVersion < kHostVersionShortWaves && written < 2) ? 2 : written;
}

}  // namespace trenel
