#include "sound_writer.h"

#include "sonel_errors.h"
#include "sound_platform.h"
#include "sound_samples.h"

#include <algorithm>
#include <vector>

namespace sonel {

namespace {

constexpr uint32_t kWriteBlockBytes = 8192;

// A frame must fit in one write block, which also keeps the channel count
// and the block alignment within the header's 16-bit fields.
bool FrameFitsWriteBlock(int64_t channels, int32_t bitsPerSample) {
    const int64_t bytesPerSample = (bitsPerSample + 7) / 8;
    return channels >= 1 && channels * bytesPerSample <= kWriteBlockBytes;
}

}  // namespace

WAVEFORMATEX PcmFormatFor(const SoundSamples& samples) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = uint16_t(samples.Channels());
    f.nSamplesPerSec = samples.sampleRate;
    f.wBitsPerSample = samples.bitsPerSample;
    f.nBlockAlign = uint16_t(f.nChannels * f.wBitsPerSample / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    f.cbSize = 0;
    return f;
}

int32_t WriteSoundData(SoundFile* file, const SoundSamples& samples, uint32_t* written) {
    *written = 0;
    if (samples.rows <= 0) return 0;
    // A complex wave goes out as one channel of twice as many values, so that
    // real and imaginary parts alternate as left and right samples.
    const int32_t realType = samples.numType & ~int32_t(kNumComplex);
    const int32_t channels = samples.Complex() ? 1 : samples.columns;
    const int64_t frames = samples.Complex() ? 2 * samples.rows : samples.rows;
    const int32_t bytesPerSample = (file->Format().wBitsPerSample + 7) / 8;
    const int64_t framesPerBlock = kWriteBlockBytes / (channels * bytesPerSample);
    if (framesPerBlock < 1) return kNumberConversion;

    std::vector<uint8_t> buffer(kWriteBlockBytes);
    for (int64_t done = 0; done < frames;) {
        AdvanceSoundBusyCursor();
        int64_t count = std::min(framesPerBlock, frames - done);
        uint32_t bytes = ConvertSoundBlock(buffer.data(), bytesPerSample, realType, samples.data,
                                           channels, samples.rows, done, count);
        // A block that gives nothing would never end the loop.
        if (bytes == 0) return kNumberConversion;
        if (mmioWrite(file->mmio, reinterpret_cast<const char*>(buffer.data()), LONG(bytes)) != LONG(bytes))
            return kWriteFailed;
        *written += bytes;
        done += count;
    }
    return 0;
}

int32_t SaveSoundSamples(const char* path, bool append, const SoundSamples& samples) {
    // Refused before the file is made or opened, so nothing is written.
    if (!FrameFitsWriteBlock(samples.Channels(), append ? 8 : samples.bitsPerSample)) return kWaveNotSound;
    if (!append) {
        if (int32_t error = CreateSoundFile(path, PcmFormatFor(samples))) return error;
    }
    SoundFile file;
    if (int32_t error = wioFileOpen(&file, path, MMIO_READWRITE | MMIO_EXCLUSIVE))
        return error == kWioNoSuchFolder ? kNoSuchFolder : error == kWioTooLarge ? kSeekFailed : kCannotOpenSoundFile;

    const WAVEFORMATEX& format = file.Format();
    const uint64_t dataBytes = uint64_t(file.frames) * format.nBlockAlign;
    const uint64_t dataEnd = uint64_t(file.dataOffset) + dataBytes;
    // The data chunk ends with the bytes the file holds of it, a part of a
    // frame included (a file cut inside a frame), and the pad byte that
    // follows a chunk of odd size, which is no chunk. The samples appended
    // are written over both, after the whole frames.
    const uint64_t chunkEnd = uint64_t(file.dataOffset) + file.dataSize + PadBytes(file.dataSize);
    int32_t error = 0;
    if (append && file.fileSize > 0 && chunkEnd < file.fileSize)
        error = kAppendDataNotLast;
    else if (format.wFormatTag != WAVE_FORMAT_PCM ||
             (format.wBitsPerSample != 8 && format.wBitsPerSample != 16))
        error = kAppendNeedsPcm;
    else if (format.nChannels != samples.Channels())
        error = kAppendChannelsDiffer;
    else if (!FrameFitsWriteBlock(format.nChannels, format.wBitsPerSample))
        error = kWaveNotSound;
    if (error != 0) {
        CloseSoundFile(&file);
        return error;
    }

    // Past the frames already there.
    const uint64_t at = dataEnd;
    uint32_t written = 0;
    // A file the multimedia layer could not open again is not written: the
    // samples with the pad byte of an odd data chunk must end within its
    // reach.
    const uint64_t values = uint64_t(std::max<int64_t>(samples.rows, 0)) *
                            uint64_t(samples.Complex() ? 2 : std::max<int32_t>(samples.columns, 0));
    const uint64_t added = values * uint64_t((format.wBitsPerSample + 7) / 8);
    const uint64_t end = at + added + PadBytes(at - file.dataOffset + added);
    if (end > kLargestSoundFile || mmioSeek(file.mmio, LONG(at), SEEK_SET) != LONG(at)) {
        error = kSeekFailed;
    } else {
        error = WriteSoundData(&file, samples, &written);
        if (error == 0) error = PatchChunkSizes(&file, written);
    }
    CloseSoundFile(&file);
    return error;
}

}  // namespace sonel
