// ADAPTER, to be deleted with pending_support.h: temporary bodies of the
// support routines the library does not offer yet.
#include "pending_support.h"

#include <cstring>
#include <initializer_list>

namespace trenel {

Handle FindWave(const char*) { return nullptr; }

int32_t GetWaveName(Handle, char name[32]) {
    name[0] = '\0';
    return kSupportPending;
}

// No type: every function refuses the wave as being of the wrong type.
int32_t GetWaveNumType(Handle) { return -1; }

int32_t GetWavePointCount(Handle) { return 0; }

void* GetWaveDataPointer(Handle) { return nullptr; }

int32_t ReadWaveXScaling(Handle, double* xDelta, double* xOffset, double* top, double* bottom) {
    for (double* value : {xDelta, xOffset, top, bottom})
        if (value != nullptr) *value = 0;
    return kSupportPending;
}

int32_t WriteWaveXScaling(Handle, const double*, const double*, const double*, const double*) {
    return kSupportPending;
}

int32_t ReadWaveUnits(Handle, char* xUnits, char* dataUnits) {
    if (xUnits != nullptr) xUnits[0] = '\0';
    if (dataUnits != nullptr) dataUnits[0] = '\0';
    return kSupportPending;
}

int32_t WriteWaveUnits(Handle, const char*, const char*) { return kSupportPending; }

int32_t CreateWave(Handle* wave, const char*, int32_t, int32_t, int32_t) {
    *wave = nullptr;
    return kSupportPending;
}

int32_t ResizeWave(Handle, int32_t, int32_t) { return kSupportPending; }

int32_t MarkWaveModified(Handle) { return kSupportPending; }

int32_t MarkWaveModifiedByName(const char*) { return kSupportPending; }

SignedByte LockHandleHigh(Handle block) {
    const SignedByte state = HGetState(block);
    MoveHHi(block);
    HLock(block);
    return state;
}

void* StoreNanFloat32(void* value) {
    const uint32_t bits = 0xFFFFFFFFu;
    std::memcpy(value, &bits, sizeof bits);
    return value;
}

}  // namespace trenel
