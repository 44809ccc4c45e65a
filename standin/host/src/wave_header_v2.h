// The host's own wave-header layout, version 2. Plug-ins know only versions
// 0 and 1 and read a wave of this version through the requests; its fields
// lie elsewhere than in either of those, so a plug-in that read it as one of
// them would read nonsense.
#pragma once

#include <orvik/wave_headers.h>

#include <cstddef>
#include <cstdint>

namespace standin {

#pragma pack(push, 1)
struct WaveHeaderV2 {
    int32_t numType;
    int32_t pointCount;
    uint8_t reserved0[18];
    int16_t version;  // 2
    int32_t modificationStamp;
    int32_t dimensionSizes[4];
    double dimensionDeltas[4];
    double dimensionOffsets[4];
    double fullScaleTop;
    double fullScaleBottom;
};
#pragma pack(pop)

static_assert(offsetof(WaveHeaderV2, version) == kWaveHeaderVersionOffset);
static_assert(offsetof(WaveHeaderV2, dimensionSizes) == 32);
static_assert(sizeof(WaveHeaderV2) == 128);

}  // namespace standin
