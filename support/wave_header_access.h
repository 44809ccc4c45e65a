// Reading and writing header fields in a wave's block by the layouts of
// orvik/wave_headers.h. Private to the library.
#pragma once

#include <orvik/wave_headers.h>
#include <orvik_host.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wave_header {

// The versions read in the block.
constexpr int16_t kVersion0 = 0;
constexpr int16_t kVersion1 = 1;
// No header to read: a null handle or an emptied block.
constexpr int16_t kNoHeader = -1;

// Fields are copied bytewise: the block's address need not suit the type.
template <class T>
T Read(Handle wave, size_t offset) {
    T value;
    std::memcpy(&value, *wave + offset, sizeof value);
    return value;
}

template <class T>
void Write(Handle wave, size_t offset, T value) {
    std::memcpy(*wave + offset, &value, sizeof value);
}

inline int16_t Version(Handle wave) {
    if (wave == nullptr || *wave == nullptr) return kNoHeader;
    return Read<int16_t>(wave, kWaveHeaderVersionOffset);
}

// True for the versions the library reads itself.
inline bool IsLocal(int16_t version) { return version == kVersion0 || version == kVersion1; }

// Field offsets of the two layouts.
namespace v0 {
constexpr size_t kNumType = offsetof(WaveHeaderV0, numType);
constexpr size_t kPointCount = offsetof(WaveHeaderV0, pointCount);
constexpr size_t kXDelta = offsetof(WaveHeaderV0, xDelta);
constexpr size_t kXOffset = offsetof(WaveHeaderV0, xOffset);
constexpr size_t kFullScaleTop = offsetof(WaveHeaderV0, fullScaleTop);
constexpr size_t kFullScaleBottom = offsetof(WaveHeaderV0, fullScaleBottom);
constexpr size_t kStamp = offsetof(WaveHeaderV0, modificationStamp);
}  // namespace v0

namespace v1 {
constexpr size_t kStamp = offsetof(WaveHeaderV1, modificationStamp);
constexpr size_t kPointCount = offsetof(WaveHeaderV1, pointCount);
constexpr size_t kNumType = offsetof(WaveHeaderV1, numType);
constexpr size_t kSizes = offsetof(WaveHeaderV1, dimensionSizes);
constexpr size_t kDeltas = offsetof(WaveHeaderV1, dimensionDeltas);
constexpr size_t kOffsets = offsetof(WaveHeaderV1, dimensionOffsets);
constexpr size_t kFullScaleTop = offsetof(WaveHeaderV1, fullScaleTop);
constexpr size_t kFullScaleBottom = offsetof(WaveHeaderV1, fullScaleBottom);
}  // namespace v1

inline int32_t NumType(Handle wave, int16_t version) {
    return Read<int16_t>(wave, version == kVersion0 ? v0::kNumType : v1::kNumType);
}

inline int32_t PointCount(Handle wave, int16_t version) {
    return Read<int32_t>(wave, version == kVersion0 ? v0::kPointCount : v1::kPointCount);
}

inline int32_t DataOffset(int16_t version) {
    return version == kVersion0 ? kWaveDataOffsetV0 : kWaveDataOffsetV1;
}

// The sizes of the four dimensions: version 0 has one, of its point count.
inline void Sizes(Handle wave, int16_t version, int32_t sizes[4]) {
    if (version == kVersion0) {
        sizes[0] = PointCount(wave, version);
        sizes[1] = sizes[2] = sizes[3] = 0;
        return;
    }
    for (int d = 0; d < 4; ++d) sizes[d] = Read<int32_t>(wave, v1::kSizes + 4 * size_t(d));
}

}  // namespace wave_header
