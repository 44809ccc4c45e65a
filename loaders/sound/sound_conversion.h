// Conversion of a WAVE file's samples, in any format the compression manager
// decodes, to PCM, delivered into a wave's channel columns.
#pragma once

#include "sound_file.h"
#include "sound_samples.h"

#include <mmreg.h>

#include <cstdint>
#include <vector>

namespace sonel {

// The PCM format to convert the source to: the manager's suggestion for the
// source's channels and rate. The block is as large as the largest format the
// manager knows and zero-filled, so a source without a suggestion leaves
// bits per sample at 0. Empty when memory runs out.
std::vector<uint8_t> ChoosePcmFormat(const WAVEFORMATEX& source);

// The most frames the data chunk can give in the PCM format, counting whole
// source blocks; -1 when the manager cannot convert the file.
int64_t DecodableFrames(const SoundFile& file, const WAVEFORMATEX& pcm);

// Converts the data chunk in pieces of about a second of source sound and
// delivers frames first to last (counted from 0) into the entry → 0 or the
// first error met.
int32_t ConvertSoundData(SoundFile* file, int32_t numType, const WAVEFORMATEX& pcm,
                         int32_t bytesPerSample, SoundWaveEntry* entry, int64_t columnLength,
                         int32_t channels, int64_t first, int64_t last);

}  // namespace sonel
