// Writing a wave's samples as 8-bit or 16-bit PCM into a new WAVE file or at
// the end of an existing file's data chunk.
#pragma once

#include "sound_file.h"

#include <cstdint>

namespace sonel {

// A wave's samples as the writer sees them: its locked data, its number type
// (with the complex bit), rows and columns (1 for a 1-D wave).
struct SoundSamples {
    const void* data = nullptr;
    int32_t numType = 0;
    int64_t rows = 0;
    int32_t columns = 1;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 16;  // of a new file; an appended file keeps its own

    bool Complex() const { return (numType & 1) != 0; }
    // A complex wave is stereo: real parts left, imaginary parts right.
    int32_t Channels() const { return Complex() ? 2 : columns; }
};

// The PCM format of a new file for the samples.
WAVEFORMATEX PcmFormatFor(const SoundSamples& samples);

// Writes every frame in blocks of 8 KB at the file's position, in the file's
// bits per sample → 0, 604 (a write failed) or 17 (a number type without
// samples); `written` counts the bytes written.
int32_t WriteSoundData(SoundFile* file, const SoundSamples& samples, uint32_t* written);

// Saves the samples: a new file replaces any file of that name unless
// `append`; then the file is opened exclusively, checked for appending,
// written at the end of its data and its sizes patched → 0, 13 (not a WAVE
// file that can be opened), 10007, 10008, 10009, 603, 604, 605, 609 or 17.
int32_t SaveSoundSamples(const char* path, bool append, const SoundSamples& samples);

}  // namespace sonel
