// What a load makes of an open WAVE file before any wave exists: the PCM
// format to convert to, the frames there are and the frames wanted, and the
// shape and number type of the wave that receives them.
#pragma once

#include "sound_file.h"

#include <cstdint>
#include <vector>

namespace sonel {

struct SoundLoad {
    std::vector<uint8_t> pcmFormat;  // the PCM format block (ChoosePcmFormat)
    int32_t bytesPerSample = 0;      // of the PCM format
    int64_t first = 0, last = -1;    // frames loaded
    int32_t numType = 0;             // of the wave, with the complex bit for /C
    int32_t channels = 0;            // columns the conversion fills (1 for complex)
    int64_t rows = 0;                // first dimension: last - first + 1
    int32_t columns = 0;             // second dimension, 0 for none
    // Frames the header announces, when the file ends inside its data chunk
    // (0 when the data chunk is whole).
    int64_t framesAnnounced = 0;

    const WAVEFORMATEX& Pcm() const { return *reinterpret_cast<const WAVEFORMATEX*>(pcmFormat.data()); }
    int32_t RealNumType() const { return numType & ~1; }
};

// Plans the load of `file` with the load flags and a range already in frames
// → 0, 1 (no memory for the PCM format), 10001 (no conversion to PCM) or
// 10002 (no frames, no channels or no sample size). The file's frame count becomes the frames its data chunk
// can really give when the header promises more.
int32_t PlanSoundLoad(SoundFile* file, int32_t flags, double start, double end, SoundLoad* load);

}  // namespace sonel
