// RIFF WAVE files through the multimedia file I/O: opening and finding the
// format, data and fact chunks, creating a new file with an empty data chunk,
// and patching the sizes after samples were appended.
#pragma once

#include <mmreg.h>
#include <mmsystem.h>

#include <cstdint>
#include <vector>

namespace sonel {

constexpr FOURCC kWaveForm = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFormatChunk = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kDataChunk = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kFactChunk = mmioFOURCC('f', 'a', 'c', 't');

// The offset of the RIFF chunk's size field.
constexpr LONG kRiffSizeOffset = 4;
constexpr size_t kMaxPathLength = 259;

// An open WAVE file.
struct SoundFile {
    DWORD mode = 0;
    HMMIO mmio = nullptr;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;       // the data chunk's bytes that the file holds
    uint32_t dataAnnounced = 0;  // its size as its header gives it
    int64_t frames = -1;       // sample frames; -1 until a fact chunk or the PCM rule gives it
    uint32_t factOffset = 0;   // offset of the fact chunk's data, 0 when there is none
    uint32_t fileSize = 0;
    std::vector<uint8_t> format;  // the "fmt " chunk, at least 18 bytes, zero-filled beyond it
    uint32_t formatSize = 0;      // set by the loader: 16 for PCM, else 18 + cbSize
    char path[kMaxPathLength + 1] = {};

    const WAVEFORMATEX& Format() const { return *reinterpret_cast<const WAVEFORMATEX*>(format.data()); }
    WAVEFORMATEX& Format() { return *reinterpret_cast<WAVEFORMATEX*>(format.data()); }
};

// Opens a WAVE file (mode 0 to read, MMIO_READWRITE | MMIO_EXCLUSIVE to
// append) and leaves it positioned at the start of its samples → 0, or 1 (no
// format, no frame count, a failed seek), 4 (no record), 6 (not a RIFF WAVE
// file, an impossible format, a short read), 7 (no memory), 8 (the user
// declined a chunk that runs past the RIFF chunk).
int32_t wioFileOpen(SoundFile* file, const char* path, DWORD mode);

// Closes the file and clears the record → 0, or 4 without a record.
int32_t CloseSoundFile(SoundFile* file);

// Writes a new 58-byte WAVE file: the format, a fact chunk of 0 frames and an
// empty data chunk → 0, 609 (not created), 604 (a write failed) or a mapped
// multimedia error.
int32_t CreateSoundFile(const char* path, const WAVEFORMATEX& format);

// After `bytes` were appended to the data chunk: the fact count, the data
// size and the RIFF size grow → 0, 603, 604 or 605.
int32_t PatchChunkSizes(SoundFile* file, uint32_t bytes);

}  // namespace sonel
