#include "sound_file.h"

#include "sonel_errors.h"
#include "sound_platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace sonel {

namespace {

constexpr size_t kMinFormatBlock = sizeof(WAVEFORMATEX);
constexpr DWORD kFactSize = 4;

// The text of the warning about a chunk that runs past the RIFF chunk.
constexpr const char kSuspiciousChunkText[] =
    "This wave file might be corrupt. The RIFF chunk.ckid '%.08lX' (data offset at %lu) specifies "
    "a cksize of %lu that extends beyond what the RIFF header cksize of %lu allows. Attempt to load?";

int32_t Fail(SoundFile* file, int32_t code) {
    CloseSoundFile(file);
    return code;
}

bool AskAboutChunk(const MMCKINFO& chunk, const MMCKINFO& riff) {
    char text[400];
    std::snprintf(text, sizeof text, kSuspiciousChunkText, static_cast<unsigned long>(chunk.ckid),
                  static_cast<unsigned long>(chunk.dwDataOffset), static_cast<unsigned long>(chunk.cksize),
                  static_cast<unsigned long>(riff.cksize));
    return ConfirmSuspiciousChunk(text);
}

// The bytes of the file from `offset` on.
uint32_t BytesFrom(const SoundFile& file, uint32_t offset) {
    return offset < file.fileSize ? file.fileSize - offset : 0;
}

int32_t ReadFormat(SoundFile* file, const MMCKINFO& chunk) {
    // A format larger than what the file still holds cannot be read whole.
    if (chunk.cksize > BytesFrom(*file, chunk.dwDataOffset)) return kWioCannotOpen;
    try {
        file->format.assign(std::max<size_t>(chunk.cksize, kMinFormatBlock), 0);
    } catch (const std::bad_alloc&) {
        return kWioNoMemory;
    }
    LONG size = LONG(chunk.cksize);
    if (mmioRead(file->mmio, reinterpret_cast<HPSTR>(file->format.data()), size) != size)
        return kWioCannotOpen;
    return 0;
}

void ReadFact(SoundFile* file, const MMCKINFO& chunk) {
    // A fact chunk too short for its count is passed over rather than read
    // into the chunk after it.
    if (chunk.cksize < kFactSize) return;
    uint8_t count[4];
    if (mmioRead(file->mmio, reinterpret_cast<HPSTR>(count), 4) != 4) return;
    file->factOffset = chunk.dwDataOffset;
    file->frames = uint32_t(count[0]) | uint32_t(count[1]) << 8 | uint32_t(count[2]) << 16 |
                   uint32_t(count[3]) << 24;
}

// Writes a 32-bit number at `offset`.
int32_t SetFileLong(HMMIO mmio, LONG offset, uint32_t value) {
    if (mmioSeek(mmio, offset, SEEK_SET) != offset) return kSeekFailed;
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(value >> (8 * i));
    if (mmioWrite(mmio, reinterpret_cast<const char*>(b), 4) != 4) return kWriteFailed;
    return 0;
}

// RIFF "WAVE" holding the format, a fact chunk of 0 frames and an empty data
// chunk; each chunk gets its size when it is ascended from.
int32_t WriteEmptyWave(HMMIO mmio, const WAVEFORMATEX& format) {
    WAVEFORMATEX head = format;
    head.cbSize = 0;
    const uint8_t zeroFrames[kFactSize] = {0, 0, 0, 0};
    MMCKINFO riff{}, fmt{}, fact{}, data{};
    riff.fccType = kWaveForm;
    fmt.ckid = kFormatChunk;
    fact.ckid = kFactChunk;
    data.ckid = kDataChunk;
    if (uint32_t r = mmioCreateChunk(mmio, &riff, MMIO_CREATERIFF)) return MapMultimediaError(r);
    if (uint32_t r = mmioCreateChunk(mmio, &fmt, 0)) return MapMultimediaError(r);
    if (mmioWrite(mmio, reinterpret_cast<const char*>(&head), sizeof head) != LONG(sizeof head))
        return kWriteFailed;
    if (uint32_t r = mmioAscend(mmio, &fmt, 0)) return MapMultimediaError(r);
    if (uint32_t r = mmioCreateChunk(mmio, &fact, 0)) return MapMultimediaError(r);
    if (mmioWrite(mmio, reinterpret_cast<const char*>(zeroFrames), kFactSize) != LONG(kFactSize))
        return kWriteFailed;
    if (uint32_t r = mmioAscend(mmio, &fact, 0)) return MapMultimediaError(r);
    if (uint32_t r = mmioCreateChunk(mmio, &data, 0)) return MapMultimediaError(r);
    if (uint32_t r = mmioAscend(mmio, &data, 0)) return MapMultimediaError(r);
    if (uint32_t r = mmioAscend(mmio, &riff, 0)) return MapMultimediaError(r);
    return 0;
}

}  // namespace

int32_t wioFileOpen(SoundFile* file, const char* path, DWORD mode) {
    if (file == nullptr) return kWioNoRecord;
    *file = SoundFile{};
    file->mode = mode;
    std::snprintf(file->path, sizeof file->path, "%s", path);
    MMIOINFO info{};
    file->mmio = mmioOpenA(file->path, &info, mode | MMIO_ALLOCBUF);
    if (file->mmio == nullptr) {
        switch (info.wErrorRet) {
        case MMIOERR_PATHNOTFOUND: return kWioNoSuchFolder;
        case MMIOERR_CANNOTSEEK: return kWioTooLarge;
        // What the name leads to is no file (a folder put in its place, a
        // pipe, a device) or may not be opened.
        case MMIOERR_ACCESSDENIED:
        case MMIOERR_CANNOTOPEN: return kWioRefused;
        default: return kWioCannotOpen;
        }
    }
    // The file's size bounds every size its chunks claim.
    LONG end = mmioSeek(file->mmio, 0, SEEK_END);
    if (end < 0 || mmioSeek(file->mmio, 0, SEEK_SET) != 0) return Fail(file, kWioNoFormatOrFrames);
    file->fileSize = uint32_t(end);

    MMCKINFO riff{};
    riff.fccType = kWaveForm;
    if (mmioDescend(file->mmio, &riff, nullptr, MMIO_FINDRIFF) != 0) return Fail(file, kWioCannotOpen);
    const uint64_t riffEnd = uint64_t(riff.dwDataOffset) + riff.cksize;

    MMCKINFO chunk{};
    while (mmioDescend(file->mmio, &chunk, &riff, 0) == 0) {
        if (uint64_t(chunk.dwDataOffset) + chunk.cksize > riffEnd && !AskAboutChunk(chunk, riff))
            return Fail(file, kWioDeclined);
        if (chunk.ckid == kFormatChunk && file->format.empty()) {
            if (int32_t error = ReadFormat(file, chunk)) return Fail(file, error);
        } else if (chunk.ckid == kDataChunk && file->dataSize == 0) {
            // Only the samples the file really holds count.
            file->dataSize = std::min<uint32_t>(chunk.cksize, BytesFrom(*file, chunk.dwDataOffset));
            file->dataAnnounced = chunk.cksize;
            file->dataOffset = chunk.dwDataOffset;
        } else if (chunk.ckid == kFactChunk && file->frames == -1) {
            ReadFact(file, chunk);
        }
        // A chunk that cannot be left ends the walk.
        if (mmioAscend(file->mmio, &chunk, 0) != 0) break;
    }

    if (file->format.empty()) return Fail(file, kWioNoFormatOrFrames);
    const WAVEFORMATEX& format = file->Format();
    // Frames are counted and converted in blocks: a format without a block
    // size describes no samples that can be read.
    if (format.nBlockAlign == 0) return Fail(file, kWioCannotOpen);
    // The extra bytes a compressed format announces must be in its chunk: the
    // compression manager reads all of them.
    if (format.wFormatTag != WAVE_FORMAT_PCM && sizeof(WAVEFORMATEX) + format.cbSize > file->format.size())
        return Fail(file, kWioCannotOpen);
    if (format.wFormatTag == WAVE_FORMAT_PCM) file->frames = file->dataSize / format.nBlockAlign;
    if (file->frames == -1) return Fail(file, kWioNoFormatOrFrames);
    if (mmioSeek(file->mmio, LONG(file->dataOffset), SEEK_SET) != LONG(file->dataOffset))
        return Fail(file, kWioNoFormatOrFrames);
    return 0;
}

int32_t CloseSoundFile(SoundFile* file) {
    if (file == nullptr) return kWioNoRecord;
    if (file->mmio != nullptr) mmioClose(file->mmio, 0);
    *file = SoundFile{};
    return 0;
}

int32_t CreateSoundFile(const char* path, const WAVEFORMATEX& format) {
    char name[kMaxPathLength + 1];
    std::snprintf(name, sizeof name, "%s", path);
    MMIOINFO info{};
    HMMIO mmio = mmioOpenA(name, &info, MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF);
    if (mmio == nullptr) {
        switch (info.wErrorRet) {
        // The name leads to no folder of a drive.
        case MMIOERR_PATHNOTFOUND: return kNoSuchFolder;
        // A folder, a pipe or a device of that name, or a file that may not
        // be written: no file that can be opened to write.
        case MMIOERR_ACCESSDENIED:
        case MMIOERR_CANNOTOPEN: return kCannotOpenSoundFile;
        // A file of that name that another holder keeps, or no room.
        default: return kFileNotCreated;
        }
    }
    int32_t error = WriteEmptyWave(mmio, format);
    uint32_t closed = mmioClose(mmio, 0);
    if (error == 0) error = MapMultimediaError(closed);
    return error;
}

int32_t PatchChunkSizes(SoundFile* file, uint32_t bytes) {
    if (file == nullptr || file->mmio == nullptr) return kWioNoRecord;
    // The samples were written after the whole frames present, so the sizes
    // are counted from those, not from what a cut file's header claims.
    const uint32_t blockAlign = file->Format().nBlockAlign;
    const uint64_t dataBytes = uint64_t(file->frames) * blockAlign + bytes;
    // A data chunk of odd size ends with the pad byte RIFF asks for, which
    // the RIFF chunk counts and the data chunk does not.
    const uint64_t end = uint64_t(file->dataOffset) + dataBytes + PadBytes(dataBytes);
    if (end > UINT32_MAX) return kWriteFailed;
    if (PadBytes(dataBytes) != 0) {
        const LONG padAt = LONG(end - 1);
        const char pad = 0;
        if (mmioSeek(file->mmio, padAt, SEEK_SET) != padAt) return kSeekFailed;
        if (mmioWrite(file->mmio, &pad, 1) != 1) return kWriteFailed;
    }
    if (file->factOffset != 0) {
        if (int32_t error = SetFileLong(file->mmio, LONG(file->factOffset), uint32_t(dataBytes / blockAlign)))
            return error;
    }
    if (int32_t error = SetFileLong(file->mmio, LONG(file->dataOffset) - 4, uint32_t(dataBytes))) return error;
    return SetFileLong(file->mmio, kRiffSizeOffset, uint32_t(end - 8));
}

}  // namespace sonel
