// The two wave-header layouts that plug-ins read and write in a wave's block
// directly. A wave's block begins with its header and the data follow it; the
// 16-bit header version at byte 26 tells the layouts apart. Only the fields
// the plug-ins use are named; the rest belongs to the host.
//
// Shared by the support library and the host stand-in, which lays out its
// waves with these same declarations.
#pragma once

#include <cstddef>
#include <cstdint>

// Where every layout keeps its version.
constexpr int32_t kWaveHeaderVersionOffset = 26;

#pragma pack(push, 1)

// Version 0: one dimension.
struct WaveHeaderV0 {
    int16_t numType;
    uint8_t hostReserved0[24];
    int16_t version;  // 0
    uint8_t hostReserved1[14];
    int32_t pointCount;
    uint8_t hostReserved2[2];
    double xDelta;
    double xOffset;
    uint8_t hostReserved3[6];
    double fullScaleTop;
    double fullScaleBottom;
    uint8_t hostReserved4[16];
    int32_t modificationStamp;
    uint8_t hostReserved5[4];
};

// Version 1: up to four dimensions.
struct WaveHeaderV1 {
    uint8_t hostReserved0[8];
    int32_t modificationStamp;
    int32_t pointCount;  // over all dimensions
    int16_t numType;
    uint8_t hostReserved1[8];
    int16_t version;  // 1
    uint8_t hostReserved2[40];
    int32_t dimensionSizes[4];  // the first 0 ends the list
    double dimensionDeltas[4];
    double dimensionOffsets[4];
    uint8_t hostReserved3[24];
    double fullScaleTop;
    double fullScaleBottom;
    uint8_t hostReserved4[132];
};

#pragma pack(pop)

static_assert(offsetof(WaveHeaderV0, numType) == 0);
static_assert(offsetof(WaveHeaderV0, version) == kWaveHeaderVersionOffset);
static_assert(offsetof(WaveHeaderV0, pointCount) == 42);
static_assert(offsetof(WaveHeaderV0, xDelta) == 48);
static_assert(offsetof(WaveHeaderV0, xOffset) == 56);
static_assert(offsetof(WaveHeaderV0, fullScaleTop) == 70);
static_assert(offsetof(WaveHeaderV0, fullScaleBottom) == 78);
static_assert(offsetof(WaveHeaderV0, modificationStamp) == 102);
static_assert(sizeof(WaveHeaderV0) == 110);

static_assert(offsetof(WaveHeaderV1, modificationStamp) == 8);
static_assert(offsetof(WaveHeaderV1, pointCount) == 12);
static_assert(offsetof(WaveHeaderV1, numType) == 16);
static_assert(offsetof(WaveHeaderV1, version) == kWaveHeaderVersionOffset);
static_assert(offsetof(WaveHeaderV1, dimensionSizes) == 68);
static_assert(offsetof(WaveHeaderV1, dimensionDeltas) == 84);
static_assert(offsetof(WaveHeaderV1, dimensionOffsets) == 116);
static_assert(offsetof(WaveHeaderV1, fullScaleTop) == 172);
static_assert(offsetof(WaveHeaderV1, fullScaleBottom) == 180);
static_assert(sizeof(WaveHeaderV1) == 320);

// The data start right after the header.
constexpr int32_t kWaveDataOffsetV0 = sizeof(WaveHeaderV0);
constexpr int32_t kWaveDataOffsetV1 = sizeof(WaveHeaderV1);
