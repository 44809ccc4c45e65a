// RIFF WAVE files through the multimedia file I/O: opening and finding the
// format, data and fact chunks, creating a new file with an empty data chunk,
// and patching the sizes after samples were appended.
#pragma once

#include <loaders/record_fields.h>

#include <mmreg.h>
#include <mmsystem.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sonel {

constexpr FOURCC kWaveForm = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFormatChunk = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kDataChunk = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kFactChunk = mmioFOURCC('f', 'a', 'c', 't');

// The offset of the RIFF chunk's size field.
constexpr LONG kRiffSizeOffset = 4;

// The fields of a WAVE file that a load acts on: every chunk's size (from
// the chunk's first byte), the format chunk's fields (from its data: the
// WAVEFORMATEX the loader and the compression layer read, and the extension
// of each format that has one), and the fact chunk's frame count.
namespace wave_fields {
inline constexpr RecordField kChunkSize{"chunk size", 4, FieldType::U32, FieldRole::Count};
inline constexpr RecordField kFormatTag{"format tag", offsetof(WAVEFORMATEX, wFormatTag), FieldType::U16,
                                        FieldRole::Code, 0x0055};
inline constexpr RecordField kChannels{"channels", offsetof(WAVEFORMATEX, nChannels), FieldType::U16,
                                       FieldRole::Count};
inline constexpr RecordField kSampleRate{"sample rate", offsetof(WAVEFORMATEX, nSamplesPerSec), FieldType::U32,
                                         FieldRole::Count};
inline constexpr RecordField kBytesPerSecond{"bytes per second", offsetof(WAVEFORMATEX, nAvgBytesPerSec),
                                             FieldType::U32, FieldRole::Count};
inline constexpr RecordField kBlockAlign{"block size", offsetof(WAVEFORMATEX, nBlockAlign), FieldType::U16,
                                         FieldRole::Count};
inline constexpr RecordField kBitsPerSample{"bits per sample", offsetof(WAVEFORMATEX, wBitsPerSample),
                                            FieldType::U16, FieldRole::Code, 12};
inline constexpr RecordField kExtraSize{"extra size", offsetof(WAVEFORMATEX, cbSize), FieldType::U16,
                                        FieldRole::Count};
inline constexpr RecordField kFormat[] = {kFormatTag,  kChannels,      kSampleRate, kBytesPerSecond,
                                          kBlockAlign, kBitsPerSample, kExtraSize};
// The ADPCM formats' frames per block, and MS ADPCM's predictor pairs.
inline constexpr RecordField kSamplesPerBlock{"samples per block", sizeof(WAVEFORMATEX), FieldType::U16,
                                              FieldRole::Count};
inline constexpr RecordField kCoefficientCount{"coefficient count", sizeof(WAVEFORMATEX) + 2, FieldType::U16,
                                               FieldRole::Count};
inline constexpr RecordField kImaAdpcm[] = {kSamplesPerBlock};
inline constexpr RecordField kMsAdpcm[] = {kSamplesPerBlock, kCoefficientCount};
// The extensible header: its valid bits, and the sub-format that names the
// plain format (a tag in the first bytes of a GUID).
inline constexpr RecordField kValidBits{"valid bits", sizeof(WAVEFORMATEX), FieldType::U16, FieldRole::Count};
inline constexpr RecordField kSubFormat{"sub-format", sizeof(WAVEFORMATEX) + 6, FieldType::U16, FieldRole::Code,
                                        0x0055};
inline constexpr RecordField kExtensible[] = {kValidBits, kSubFormat};
inline constexpr RecordField kFactFrames{"frame count", 0, FieldType::U32, FieldRole::Count};
}  // namespace wave_fields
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
// declined a chunk that runs past the RIFF chunk), 9 (the name leads to no
// folder of a drive).
int32_t wioFileOpen(SoundFile* file, const char* path, DWORD mode);

// Closes the file and clears the record → 0, or 4 without a record.
int32_t CloseSoundFile(SoundFile* file);

// Writes a new 58-byte WAVE file: the format, a fact chunk of 0 frames and an
// empty data chunk → 0, 609 (not created), -120 (the name leads to no
// folder of a drive), 604 (a write failed) or a mapped multimedia error.
int32_t CreateSoundFile(const char* path, const WAVEFORMATEX& format);

// Chunks of odd size are followed by one pad byte, which is no chunk.
constexpr uint64_t PadBytes(uint64_t chunkSize) { return chunkSize & 1; }

// After `bytes` were written right after the file's whole frames: a data
// chunk of odd size gets its pad byte, and the fact count, the data size and
// the RIFF size are set to describe them → 0, 603, 604 or 605.
int32_t PatchChunkSizes(SoundFile* file, uint32_t bytes);

}  // namespace sonel
