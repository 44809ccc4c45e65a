/*
 * Turns WAVE data into PCM through the Windows Audio Compression Manager and hands the wanted
 * frames to DeinterleaveSamples. ChoosePcmFormat picks the target format, DecodableFrames uses it
 * to tell how many frames the data can give, and ConvertSoundData then reads, converts and
 * delivers piece by piece. The pieces continue from the open file's position and the entry's write
 * position, so ConvertSoundData must start with the file at its first sample byte, where
 * wioFileOpen leaves it.
 */
#include "sound_conversion.h"

#include "sonel_errors.h"
#include "sound_platform.h"

#include <msacm.h>

#include <algorithm>
#include <new>

namespace sonel {

namespace {

constexpr DWORD kMinFormatBlock = sizeof(WAVEFORMATEX);

// About one second of source sound in whole blocks: at least one block, and
// no more than the data chunk holds, whatever the header claims per second.
uint32_t SourceChunkSize(const SoundFile& file) {
    // The block size must not be 0, which wioFileOpen ensures by refusing such formats. With
    // blocks of 1024 bytes, 22311 bytes per second and 5000 bytes of data, a second rounds down to
    // 21504 and the data up to 5120, so the result is 5120.
    const WAVEFORMATEX& f = file.Format();
    uint32_t block = f.nBlockAlign;
    uint64_t wholeData = (uint64_t(file.dataSize) + block - 1) / block * block;
    uint64_t second = uint64_t(f.nAvgBytesPerSec) / block * block;
    return uint32_t(std::max<uint64_t>(block, std::min(second, wholeData)));
}

HACMSTREAM OpenStream(const SoundFile& file, const WAVEFORMATEX& pcm, MMRESULT& result) {
    // The casts satisfy the manager's non-const parameters. The non-real-time flag admits
    // converters too slow for playback. The caller must close the stream returned.
    HACMSTREAM stream = nullptr;
    result = acmStreamOpen(&stream, nullptr, const_cast<LPWAVEFORMATEX>(&file.Format()),
                           const_cast<LPWAVEFORMATEX>(&pcm), nullptr, 0, 0,
                           ACM_STREAMOPENF_NONREALTIME);
    return result == 0 ? stream : nullptr;
}

// What one conversion produced, delivered: the frames before `first` are
// skipped and those after `last` dropped.
class Delivery {
public:
    Delivery(SoundWaveEntry* entry, int32_t numType, int32_t bytesPerSample, int64_t columnLength,
             int32_t channels, uint32_t blockAlign, int64_t first, int64_t last)
        : entry_(entry), numType_(numType), bytesPerSample_(bytesPerSample),
          columnLength_(columnLength), channels_(channels), blockAlign_(blockAlign), first_(first),
          last_(last) {}

    // → an error of the samples' delivery, or 0.
    int32_t Deliver(const uint8_t* bytes, uint32_t produced) {
        // Positions count from the first frame converted, across calls. With first 100, last 249
        // and 4-byte frames, a piece of 200 frames skips 400 bytes and delivers 100 frames; the
        // next 200 end at frame 399, so 150 frames are cut and 50 delivered.
        const int64_t frames = produced / blockAlign_;
        int64_t skip = 0;
        if (done_ < first_) skip = std::min<int64_t>((first_ - done_) * blockAlign_, produced);
        int64_t rest = int64_t(produced) - skip;
        if (done_ + frames - 1 > last_) rest -= (done_ + frames - 1 - last_) * blockAlign_;
        done_ += frames;
        if (rest <= 0) return 0;
        return DeinterleaveSamples(bytes + skip, uint32_t(rest), bytesPerSample_, numType_, entry_,
                                   columnLength_, channels_);
    }
    bool Finished() const { return done_ > last_; }

private:
    SoundWaveEntry* entry_;
    int32_t numType_, bytesPerSample_;
    int64_t columnLength_;
    int32_t channels_;
    uint32_t blockAlign_;
    int64_t first_, last_;
    int64_t done_ = 0;
};

}  // namespace

std::vector<uint8_t> ChoosePcmFormat(const WAVEFORMATEX& source) {
    DWORD size = 0;
    // A block smaller than WAVEFORMATEX would let the assignments below write past its end.
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) != 0 || size < kMinFormatBlock)
        size = kMinFormatBlock;
    std::vector<uint8_t> block;
    try {
        block.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    auto* pcm = reinterpret_cast<WAVEFORMATEX*>(block.data());
    pcm->wFormatTag = WAVE_FORMAT_PCM;
    pcm->nChannels = source.nChannels;
    pcm->nSamplesPerSec = source.nSamplesPerSec;
    // Without a suggestion the block keeps bits per sample 0; the conversion
    // then reports that no conversion exists.
    acmFormatSuggest(nullptr, const_cast<LPWAVEFORMATEX>(&source), pcm, size,
                     ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS |
                         ACM_FORMATSUGGESTF_NSAMPLESPERSEC);
    return block;
}

int64_t DecodableFrames(const SoundFile& file, const WAVEFORMATEX& pcm) {
    MMRESULT result;
    HACMSTREAM stream = OpenStream(file, pcm, result);
    // A PCM block size of 0 is what a missing suggestion leaves, and it would divide by zero
    // below.
    if (stream == nullptr || pcm.nBlockAlign == 0) {
        if (stream != nullptr) acmStreamClose(stream, 0);
        return -1;
    }
    uint32_t block = file.Format().nBlockAlign;
    // A cut last block is not counted: 10000 bytes in blocks of 1024 count as 9216. If the manager
    // gives no size, the result stays 0 and PlanSoundLoad reports no sound data.
    DWORD whole = file.dataSize / block * block;
    DWORD bytes = 0;
    int64_t frames = 0;
    if (whole > 0 && acmStreamSize(stream, whole, &bytes, ACM_STREAMSIZEF_SOURCE) == 0)
        frames = bytes / pcm.nBlockAlign;
    acmStreamClose(stream, 0);
    return frames;
}

int32_t ConvertSoundData(SoundFile* file, int32_t numType, const WAVEFORMATEX& pcm,
                         int32_t bytesPerSample, SoundWaveEntry* entry, int64_t columnLength,
                         int32_t channels, int64_t first, int64_t last) {
    MMRESULT opened;
    HACMSTREAM stream = OpenStream(*file, pcm, opened);
    if (stream == nullptr) return MapMultimediaError(opened);

    const uint32_t sourceSize = SourceChunkSize(*file);
    DWORD destinationSize = 0;
    if (MMRESULT r = acmStreamSize(stream, sourceSize, &destinationSize, ACM_STREAMSIZEF_SOURCE)) {
        acmStreamClose(stream, 0);
        return MapMultimediaError(r);
    }
    std::vector<uint8_t> source, destination;
    try {
        source.assign(sourceSize, 0);
        destination.assign(destinationSize, 0);
    } catch (const std::bad_alloc&) {
        acmStreamClose(stream, 0);
        return kOutOfMemory;
    }
    // The header is prepared once for the full buffers and reused for each piece, so neither
    // vector may be resized until it is unprepared.
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = source.data();
    header.cbSrcLength = sourceSize;
    header.pbDst = destination.data();
    header.cbDstLength = destinationSize;
    if (MMRESULT r = acmStreamPrepareHeader(stream, &header, 0)) {
        acmStreamClose(stream, 0);
        return MapMultimediaError(r);
    }

    Delivery delivery(entry, numType, bytesPerSample, columnLength, channels, pcm.nBlockAlign, first, last);
    HMMIO mmio = file->mmio;
    uint32_t consumed = 0;
    int32_t error = 0;
    // One conversion of the bytes read: unconsumed bytes are read again next
    // time. → the bytes produced, 0 after an error.
    auto convert = [&](LONG read, DWORD flags) -> DWORD {
        header.cbSrcLength = DWORD(read);
        header.cbDstLengthUsed = 0;
        if (MMRESULT r = acmStreamConvert(stream, &header, flags)) {
            error = MapMultimediaError(r);
            return 0;
        }
        return header.cbDstLengthUsed;
    };
    auto giveBack = [&](LONG read) {
        // The converter may take less than it was given. If 21504 bytes were read and 20480 used,
        // the file moves back 1024 bytes and the next read starts with them.
        LONG unconsumed = read - LONG(header.cbSrcLengthUsed);
        if (unconsumed > 0) mmioSeek(mmio, -unconsumed, SEEK_CUR);
        consumed += header.cbSrcLengthUsed;
    };

    bool finished = false;
    while (consumed < file->dataSize) {
        AdvanceSoundBusyCursor();
        LONG want = LONG(std::min(sourceSize, file->dataSize - consumed));
        LONG read = mmioRead(mmio, reinterpret_cast<HPSTR>(source.data()), want);
        if (read <= 0) break;
        // Whole blocks only here, so a partial block stays unconsumed instead of being decoded as
        // if the sound ended there.
        DWORD produced = convert(read, ACM_STREAMCONVERTF_BLOCKALIGN);
        if (error) break;
        giveBack(read);
        if (produced == 0) break;
        if ((error = delivery.Deliver(destination.data(), produced))) break;
        if ((finished = delivery.Finished())) break;
    }

    // Whatever the converter kept back for the end of the stream.
    if (!finished && error == 0 && file->dataSize > 0) {
        for (;;) {
            LONG read = 0;
            // With all source bytes consumed, read stays 0 and the call just asks for output still
            // held back.
            if (consumed < file->dataSize) {
                LONG want = LONG(std::min(sourceSize, file->dataSize - consumed));
                read = mmioRead(mmio, reinterpret_cast<HPSTR>(source.data()), want);
                if (read <= 0) break;
            }
            DWORD produced = convert(read, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_END);
            // A last block cut short can yield nothing under block alignment, so it is tried again
            // without it.
            if (error == 0 && produced == 0) produced = convert(read, ACM_STREAMCONVERTF_END);
            if (error || produced == 0) break;
            if ((error = delivery.Deliver(destination.data(), produced))) break;
            if (delivery.Finished()) break;
            giveBack(read);
            // Without progress in the source, another pass could repeat the same conversion
            // forever.
            if (header.cbSrcLengthUsed == 0) break;
        }
    }

    // convert changes the source length, but the manager requires the lengths the header was
    // prepared with when it is unprepared.
    header.cbSrcLength = sourceSize;
    header.cbDstLength = destinationSize;
    MMRESULT unprepared = acmStreamUnprepareHeader(stream, &header, 0);
    if (error == 0) error = MapMultimediaError(unprepared);
    acmStreamClose(stream, 0);
    return error;
}

}  // namespace sonel
