// What the manager reports about itself and which PCM format it suggests for
// a source (README.md).
#include "codecs.h"

#include <msacm.h>

#include <cstring>

namespace {

// The largest format block of a known codec: Microsoft ADPCM with its seven
// standard predictor pairs.
constexpr DWORD kLargestFormat = sizeof(WAVEFORMATEX) + 4 + 7 * sizeof(ADPCMCOEFSET);
static_assert(kLargestFormat == 50);

// What a PCMWAVEFORMAT holds: the head of WAVEFORMATEX without cbSize.
constexpr DWORD kPcmFormatSize = 16;

}  // namespace

extern "C" {

MMRESULT WINAPI acmMetrics(HACMOBJ object, UINT metric, LPVOID value) {
    (void)object;  // the answers are the same for the manager and its one driver
    if (value == nullptr) return MMSYSERR_INVALPARAM;
    switch (metric) {
    case ACM_METRIC_MAX_SIZE_FORMAT: *static_cast<DWORD*>(value) = kLargestFormat; return MMSYSERR_NOERROR;
    default: return MMSYSERR_NOTSUPPORTED;
    }
}

MMRESULT WINAPI acmFormatSuggest(HACMDRIVER driver, LPWAVEFORMATEX source,
                                 LPWAVEFORMATEX destination, DWORD destinationSize, DWORD flags) {
    (void)driver;
    if (flags & ~DWORD(ACM_FORMATSUGGESTF_TYPEMASK)) return MMSYSERR_INVALFLAG;
    if (source == nullptr || destination == nullptr || destinationSize < kPcmFormatSize)
        return MMSYSERR_INVALPARAM;
    std::optional<msacm::SourceFormat> from = msacm::DescribeSource(source);
    if (!from) return ACMERR_NOTPOSSIBLE;

    // Fixed fields must be ones the codecs can produce: PCM of the source's
    // channels and rate, 8, 16 or 24 bits.
    if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) && destination->wFormatTag != WAVE_FORMAT_PCM)
        return ACMERR_NOTPOSSIBLE;
    if ((flags & ACM_FORMATSUGGESTF_NCHANNELS) && destination->nChannels != from->channels)
        return ACMERR_NOTPOSSIBLE;
    if ((flags & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) &&
        destination->nSamplesPerSec != from->samplesPerSecond)
        return ACMERR_NOTPOSSIBLE;
    uint16_t bits = msacm::SuggestedPcmBits(*from);
    if (flags & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) {
        bits = destination->wBitsPerSample;
        if (bits != 8 && bits != 16 && bits != 24) return ACMERR_NOTPOSSIBLE;
    }

    // A block align that does not fit 16 bits (over 21845 channels of 24 bits)
    // has no PCM format.
    if (uint32_t(from->channels) * (bits / 8) > 0xFFFF) return ACMERR_NOTPOSSIBLE;
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = from->channels;
    pcm.nSamplesPerSec = from->samplesPerSecond;
    pcm.wBitsPerSample = bits;
    pcm.nBlockAlign = uint16_t(from->channels * (bits / 8));
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    pcm.cbSize = 0;
    std::memcpy(destination, &pcm, destinationSize < sizeof pcm ? destinationSize : sizeof pcm);
    return MMSYSERR_NOERROR;
}

}  // extern "C"
