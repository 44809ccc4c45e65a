// Copies of a wave passed for several wave parameters of one call.
#include "shared_wave_copies.h"

#include <orvik/object_names.h>

#include <cstddef>
#include <vector>

namespace orvik::analysis {

namespace {

// The copies live in the current data folder for the length of the call,
// under a name the host finds unused.
constexpr char kCopyBaseName[] = "qel_wave_copy";
constexpr int32_t kNumTypeText = 0;
constexpr int32_t kNumTypeComplexBit = 1;
// Units are read into buffers of the host's size.
constexpr size_t kUnitsBufferSize = 32;

// The scaling and units of the data (-1) and of every dimension, whatever
// the wave's sizes: a wave of no points has no dimension by its sizes, but
// its x scaling and units are there all the same. A dimension the source's
// header has no room for (380) has nothing to copy.
int32_t CopyScalingAndUnits(WaveHandle source, WaveHandle copy) {
    for (int32_t d = kDataDimension; d < kMaxWaveDimensions; ++d) {
        double first = 0, second = 0;
        const int32_t err = ReadDimensionScaling(source, d, &first, &second);
        if (err == kErrBadDimension) continue;
        if (err != 0) return err;
        if (int32_t werr = WriteDimensionScaling(copy, d, first, second)) return werr;
        char units[kUnitsBufferSize] = "";
        if (int32_t uerr = ReadDimensionUnits(source, d, units)) return uerr;
        if (int32_t uerr = WriteDimensionUnits(copy, d, units)) return uerr;
    }
    return 0;
}

// A new wave with the type, sizes, scaling, units and numbers of `source`:
// everything the functions read of a wave. A text wave's texts are not
// copied: no function reads them.
int32_t MakeCopy(WaveHandle source, WaveHandle* copy) {
    int32_t dimensions = 0;
    WaveDimensionSizes sizes{};
    if (int32_t err = ReadWaveDimensions(source, &dimensions, &sizes)) return err;
    int32_t copySizes[kMaxWaveDimensions] = {0, 0, 0, 0};
    int64_t points = dimensions > 0 ? 1 : 0;
    for (int32_t d = 0; d < dimensions && d < kMaxWaveDimensions; ++d) {
        copySizes[d] = sizes.size[d];
        points *= sizes.size[d];
    }
    const int32_t type = GetWaveNumType(source);
    char name[kObjectNameBufferSize] = "";
    int32_t suffix = 0;
    if (int32_t err = MakeUniqueName(kNameSpaceWaves, kCopyBaseName, name, &suffix)) return err;
    if (int32_t err = CreateWaveWithDimensions(copy, name, nullptr, copySizes, type, 0)) return err;
    if (int32_t err = CopyScalingAndUnits(source, *copy)) return err;
    if (type == kNumTypeText || points == 0) return 0;
    std::vector<double> values(size_t(points) * ((type & kNumTypeComplexBit) ? 2 : 1));
    if (int32_t err = GetWaveDataAsDouble(source, values.data())) return err;
    return PutDoubleDataIntoWave(*copy, values.data());
}

}  // namespace

int32_t SharedWaveCopies::Separate() {
    // Each group of parameters that name one wave, in declaration order.
    std::vector<std::vector<int>> groups;
    std::vector<bool> grouped(size_t(params_.Count()), false);
    for (int i = 0; i < params_.Count(); ++i) {
        const WaveHandle wave = params_.Wave(i);
        if (wave == nullptr || grouped[size_t(i)]) continue;
        std::vector<int> group{i};
        for (int j = i + 1; j < params_.Count(); ++j) {
            if (params_.Wave(j) != wave) continue;
            group.push_back(j);
            grouped[size_t(j)] = true;
        }
        if (group.size() > 1) groups.push_back(group);
    }
    // Refused before any copy is made.
    for (const std::vector<int>& group : groups) {
        int written = 0;
        for (int i : group) written += params_.Writes(i) ? 1 : 0;
        if (written > 1) return kErrSharedWrittenWave;
    }
    for (const std::vector<int>& group : groups) {
        int keeper = group.front();
        for (int i : group)
            if (params_.Writes(i)) keeper = i;
        const WaveHandle wave = params_.Wave(keeper);
        for (int i : group) {
            if (i == keeper) continue;
            WaveHandle copy = nullptr;
            const int32_t err = MakeCopy(wave, &copy);
            if (copy != nullptr) {
                copies_.push_back({i, wave, copy});
                params_.SetWave(i, copy);
            }
            if (err != 0) return err;
        }
    }
    return 0;
}

SharedWaveCopies::~SharedWaveCopies() {
    for (auto c = copies_.rbegin(); c != copies_.rend(); ++c) {
        params_.SetWave(c->parameter, c->original);
        DeleteWave(c->copy);
    }
}

}  // namespace orvik::analysis
