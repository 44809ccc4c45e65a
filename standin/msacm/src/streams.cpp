// Conversion streams: a source format decoded block by block into PCM.
// Source bytes are taken in whole blocks only, with or without
// ACM_STREAMCONVERTF_BLOCKALIGN, and no state is carried between calls, so
// the start and end flags change nothing.
#include "codecs.h"

#include <msacm.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

// Runs conversions from open to close, with each stream holding its two formats and a scratch
// buffer. Opening validates the formats and enters the stream in a process-wide set, against which
// the other calls check the handle first. Preparing a header records its stream, buffers and
// lengths in the reserved slots; converting and unpreparing compare the header with that record. A
// conversion decodes whole blocks into the scratch buffer as 32-bit samples, then writes them out
// as PCM. Since the scratch buffer belongs to the stream, two conversions must not run on one
// stream at once.
struct HACMSTREAM__ {
    msacm::SourceFormat source;
    msacm::PcmFormat destination;
    std::vector<int32_t> samples;  // one call's decoded blocks
};

namespace {

// Slots of a prepared header's dwReservedDriver: what it was prepared with.
enum PreparedSlot { SlotStream, SlotSource, SlotSourceLength, SlotDestination, SlotDestinationLength };

std::unordered_set<HACMSTREAM>& Streams() {
    static std::unordered_set<HACMSTREAM> streams;
    return streams;
}

// Compares the pointer value without following it, so a closed or made-up handle is refused rather
// than read.
bool Known(HACMSTREAM stream) { return stream != nullptr && Streams().count(stream) != 0; }

// Never zero, since a described format has at least one frame per block and one byte per frame;
// the divisions by it rely on that. Mono IMA ADPCM with 505 frames per block gives 505 * 2 = 1010
// bytes as 16-bit PCM.
uint32_t DestinationBytesPerBlock(HACMSTREAM s) {
    return s->source.framesPerBlock * s->destination.blockAlign;
}

// Fits a reserved slot without loss because the header's asserted layout already requires
// four-byte pointers.
DWORD Address(const void* p) { return DWORD(reinterpret_cast<uintptr_t>(p)); }

bool IsPrepared(const ACMSTREAMHEADER* h) { return (h->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0; }

// The header still names the buffers it was prepared with, and lengths no
// larger than those.
bool MatchesPreparation(HACMSTREAM stream, const ACMSTREAMHEADER* h, bool exactLengths) {
    const DWORD* r = h->dwReservedDriver;
    if (r[SlotStream] != Address(stream) || r[SlotSource] != Address(h->pbSrc) ||
        r[SlotDestination] != Address(h->pbDst))
        return false;
    // Unpreparing asks for the exact lengths; converting accepts shorter ones, so a header
    // prepared for full buffers can also carry a short last piece.
    if (exactLengths)
        return h->cbSrcLength == r[SlotSourceLength] && h->cbDstLength == r[SlotDestinationLength];
    return h->cbSrcLength <= r[SlotSourceLength] && h->cbDstLength <= r[SlotDestinationLength];
}

}  // namespace

extern "C" {

MMRESULT WINAPI acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER driver, LPWAVEFORMATEX source,
                              LPWAVEFORMATEX destination, LPWAVEFILTER filter, DWORD_PTR callback,
                              DWORD_PTR instance, DWORD flags) {
    (void)driver;  // one built-in driver serves every conversion
    (void)callback;
    (void)instance;
    // Cleared before any check, so the caller holds a null handle after every failure.
    if (stream != nullptr) *stream = nullptr;
    constexpr DWORD known = ACM_STREAMOPENF_QUERY | ACM_STREAMOPENF_ASYNC |
                            ACM_STREAMOPENF_NONREALTIME | CALLBACK_TYPEMASK;
    if (flags & ~known) return MMSYSERR_INVALFLAG;
    bool query = (flags & ACM_STREAMOPENF_QUERY) != 0;
    // A query creates nothing and may therefore leave out the place for the handle.
    if (source == nullptr || destination == nullptr || (stream == nullptr && !query))
        return MMSYSERR_INVALPARAM;
    // Conversions run at once, in the caller's thread, without filters.
    if (filter != nullptr || (flags & ACM_STREAMOPENF_ASYNC)) return ACMERR_NOTPOSSIBLE;
    std::optional<msacm::SourceFormat> from = msacm::DescribeSource(source);
    std::optional<msacm::PcmFormat> to = msacm::DescribePcmDestination(destination);
    // Only the encoding and sample width can change; there is no resampling or channel mixing, so
    // 44100 Hz stereo must stay 44100 Hz stereo.
    if (!from || !to || to->channels != from->channels ||
        to->samplesPerSecond != from->samplesPerSecond)
        return ACMERR_NOTPOSSIBLE;
    // Answered after all the format checks, so a successful query means the same formats pass them
    // in a real open.
    if (query) return MMSYSERR_NOERROR;
    // The stream lives until acmStreamClose deletes it. Its scratch buffer starts empty and gets
    // its size from the first conversion.
    auto* s = new HACMSTREAM__{std::move(*from), *to, {}};
    Streams().insert(s);
    *stream = s;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamClose(HACMSTREAM stream, DWORD flags) {
    if (!Known(stream)) return MMSYSERR_INVALHANDLE;
    if (flags != 0) return MMSYSERR_INVALFLAG;
    // Leaves the set before it is freed, so a second close of the same handle gets
    // MMSYSERR_INVALHANDLE.
    Streams().erase(stream);
    delete stream;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamSize(HACMSTREAM stream, DWORD inputBytes, LPDWORD outputBytes,
                              DWORD flags) {
    if (!Known(stream)) return MMSYSERR_INVALHANDLE;
    if (outputBytes == nullptr) return MMSYSERR_INVALPARAM;
    *outputBytes = 0;
    uint64_t result;
    switch (flags) {
    case ACM_STREAMSIZEF_SOURCE: {
        // Room for every block the source bytes start, the last one whole.
        uint64_t blocks = (uint64_t(inputBytes) + stream->source.blockAlign - 1) / stream->source.blockAlign;
        // With 256-byte blocks that decode to 1010 bytes, 257 source bytes start two blocks and
        // need 2020 bytes.
        result = blocks * DestinationBytesPerBlock(stream);
        break;
    }
    case ACM_STREAMSIZEF_DESTINATION:
        // Rounds down, since a block that does not fit whole is not converted: 2000 destination
        // bytes hold one 1010-byte block, so the answer is 256 source bytes.
        result = uint64_t(inputBytes / DestinationBytesPerBlock(stream)) * stream->source.blockAlign;
        break;
    default: return MMSYSERR_INVALFLAG;
    }
    // Zero means no block was started or none fits. The 64-bit result is checked before it is
    // narrowed, and on failure the output stays 0.
    if (result == 0 || result > 0xFFFFFFFFu) return ACMERR_NOTPOSSIBLE;
    *outputBytes = DWORD(result);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamPrepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
    if (!Known(stream)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER) || header->pbSrc == nullptr ||
        header->pbDst == nullptr)
        return MMSYSERR_INVALPARAM;
    if (flags != 0) return MMSYSERR_INVALFLAG;
    // A second preparation succeeds but records nothing new. To use other buffers or larger
    // lengths, unprepare the header first.
    if (IsPrepared(header)) return MMSYSERR_NOERROR;
    DWORD* r = header->dwReservedDriver;
    r[SlotStream] = Address(stream);
    r[SlotSource] = Address(header->pbSrc);
    r[SlotSourceLength] = header->cbSrcLength;
    r[SlotDestination] = Address(header->pbDst);
    r[SlotDestinationLength] = header->cbDstLength;
    // Assigned rather than or-ed in, so status bits left from earlier use are dropped.
    header->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamUnprepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
    if (!Known(stream)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (flags != 0) return MMSYSERR_INVALFLAG;
    if (!IsPrepared(header)) return ACMERR_UNPREPARED;
    // The buffers and their lengths must be those the header was prepared
    // with: the caller restores them after conversions that used less.
    if (!MatchesPreparation(stream, header, true)) return MMSYSERR_INVALPARAM;
    // DONE goes together with PREPARED, and the slots are zeroed so that no old record remains in
    // the header.
    header->fdwStatus &= ~DWORD(ACMSTREAMHEADER_STATUSF_PREPARED | ACMSTREAMHEADER_STATUSF_DONE);
    for (DWORD& slot : header->dwReservedDriver) slot = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmStreamConvert(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
    if (!Known(stream)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    constexpr DWORD known =
        ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END;
    if (flags & ~known) return MMSYSERR_INVALFLAG;
    if (!IsPrepared(header)) return ACMERR_UNPREPARED;
    if (!MatchesPreparation(stream, header, false)) return MMSYSERR_INVALPARAM;

    const msacm::SourceFormat& from = stream->source;
    // The tighter buffer decides. With 256-byte blocks that decode to 1010 bytes, 1000 source
    // bytes hold three blocks but 2500 destination bytes only two, so 512 bytes are used and 2020
    // written.
    uint32_t blocks = std::min(header->cbSrcLength / from.blockAlign,
                               header->cbDstLength / DestinationBytesPerBlock(stream));
    size_t samples = size_t(blocks) * from.framesPerBlock * from.channels;
    // Only ever grows, so later calls of the same size or smaller allocate nothing.
    if (stream->samples.size() < samples) stream->samples.resize(samples);
    if (blocks > 0) {
        // All source blocks are decoded before the first destination byte is written, so the two
        // buffers may overlap.
        from.decode(from, header->pbSrc, blocks, stream->samples.data());
        msacm::WritePcm(stream->samples.data(), samples, stream->destination.bitsPerSample,
                        header->pbDst);
    }
    // Less than one block on either side still succeeds, with both used lengths 0. Source bytes
    // beyond the used length are not kept; the caller has to pass them again.
    header->cbSrcLengthUsed = blocks * from.blockAlign;
    header->cbDstLengthUsed = blocks * DestinationBytesPerBlock(stream);
    // PREPARED stays set, so the same header can be converted again without another preparation.
    header->fdwStatus = (header->fdwStatus & ~DWORD(ACMSTREAMHEADER_STATUSF_INQUEUE)) |
                        ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}

}  // extern "C"
