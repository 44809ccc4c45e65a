/*
 * Checks the ACM entry points from the caller's side: which PCM format is suggested for a source,
 * the reported metric, the rules for streams and headers, and the decoded samples. Sources are
 * built as raw format blocks, because compressed and extensible formats carry extra bytes behind
 * the WAVEFORMATEX head. Suggestion tests pass such a block to acmFormatSuggest, mostly through a
 * helper that fixes tag, channels and rate. Decoding tests run a whole stream in one call, in the
 * order open, size, prepare, convert, unprepare, close, and compare output bytes or samples with
 * values worked out by hand. The tests share no state; each one builds its own formats and
 * streams.
 */
#include <msacm.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A format block as a "fmt " chunk holds it: the 18-byte head, then extra
// bytes.
struct FormatBlock {
    // Owns the head and the extra bytes as one contiguous run, since the ACM calls find the extra
    // bytes directly behind the head.
    std::vector<uint8_t> bytes;
    // The pointer leads into `bytes`, so it ends with the block or with a reallocation. Taking
    // `*Pcm(...).get()` from a temporary still works, because the head is copied before the full
    // expression ends; the extra bytes are not copied with it.
    WAVEFORMATEX* get() { return reinterpret_cast<WAVEFORMATEX*>(bytes.data()); }
};

// Builds the block from 16-bit extra words and derives cbSize from their number, so a test that
// shortens `extra` also shortens the size the block declares. Nothing is validated here, which
// lets tests build formats that must be refused.
FormatBlock Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                   std::vector<uint16_t> extra = {}) {
    FormatBlock f;
    // WAVEFORMATEX is packed to 18 bytes, so the extra words start at offset 18. One extra word,
    // as for IMA ADPCM, gives a block of 20 bytes with cbSize 2.
    f.bytes.resize(sizeof(WAVEFORMATEX) + 2 * extra.size());
    WAVEFORMATEX w{};
    w.wFormatTag = tag;
    w.nChannels = channels;
    w.nSamplesPerSec = rate;
    w.nAvgBytesPerSec = rate * blockAlign;
    w.nBlockAlign = blockAlign;
    w.wBitsPerSample = bits;
    w.cbSize = uint16_t(2 * extra.size());
    std::memcpy(f.bytes.data(), &w, sizeof w);
    for (size_t i = 0; i < extra.size(); ++i) {
        // Each word is stored low byte first: 505 (0x01F9) becomes F9 01.
        f.bytes[18 + 2 * i] = uint8_t(extra[i]);
        f.bytes[19 + 2 * i] = uint8_t(extra[i] >> 8);
    }
    return f;
}

// The extra part of a Microsoft ADPCM format: samples per block, the number of pairs, then the
// pairs themselves. That is 2 + 14 words or 32 bytes, so with the 18-byte head the block has 50
// bytes, the size the metrics test expects.
std::vector<uint16_t> StandardMsAdpcmExtra(uint16_t samplesPerBlock) {
    const int16_t pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64},
                                 {240, 0}, {460, -208}, {392, -232}};
    std::vector<uint16_t> extra = {samplesPerBlock, 7};
    for (auto& p : pairs) {
        // The cast keeps the two's complement bits, so -256 is stored as 0xFF00.
        extra.push_back(uint16_t(p[0]));
        extra.push_back(uint16_t(p[1]));
    }
    return extra;
}

FormatBlock Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    // The product is taken before the division by 8, so 2 channels of 24 bits give 48 / 8 = 6
    // bytes per block.
    return Format(WAVE_FORMAT_PCM, channels, rate, uint16_t(channels * bits / 8), bits);
}

// Suggests a PCM format the way the sound loader asks: the tag, channels and
// rate fixed, the bits left to the manager.
MMRESULT Suggest(FormatBlock& source, WAVEFORMATEX& out) {
    // Clearing first leaves wBitsPerSample at 0. That value is not read, because the call does not
    // pass the flag that would fix the bits.
    out = {};
    out.wFormatTag = WAVE_FORMAT_PCM;
    out.nChannels = source.get()->nChannels;
    out.nSamplesPerSec = source.get()->nSamplesPerSec;
    return acmFormatSuggest(nullptr, source.get(), &out, sizeof out,
                            ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS |
                                ACM_FORMATSUGGESTF_NSAMPLESPERSEC);
}

// Converts `source` bytes in one call and returns what was produced.
struct Converted {
    // The status of the open if that failed, otherwise that of the conversion. `used` counts
    // source bytes and `output` holds only the bytes produced.
    MMRESULT result;
    DWORD used;
    std::vector<uint8_t> output;
};

// Takes `to` and `source` by value because the ACM calls want non-const pointers, and the local
// copy of the source stays in place until the stream is closed.
Converted ConvertAll(FormatBlock& from, WAVEFORMATEX to, std::vector<uint8_t> source,
                     DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN) {
    HACMSTREAM stream = nullptr;
    MMRESULT r = acmStreamOpen(&stream, nullptr, from.get(), &to, nullptr, 0, 0,
                               ACM_STREAMOPENF_NONREALTIME);
    // A refused open leaves no stream to size or close, so the helper returns at once with empty
    // output.
    if (r != 0) return {r, 0, {}};
    DWORD room = 0;
    // The size is asked for the source length, which rounds up to whole blocks, so the buffer has
    // room even where a trailing partial block is not converted.
    EXPECT_EQ(acmStreamSize(stream, DWORD(source.size()), &room, ACM_STREAMSIZEF_SOURCE), 0u);
    std::vector<uint8_t> out(room);
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof h;
    h.pbSrc = source.data();
    h.cbSrcLength = DWORD(source.size());
    h.pbDst = out.data();
    h.cbDstLength = room;
    EXPECT_EQ(acmStreamPrepareHeader(stream, &h, 0), 0u);
    r = acmStreamConvert(stream, &h, flags);
    // Shrinking a vector does not move its storage, so h.pbDst still points at the prepared buffer
    // when the header is unprepared below. cbDstLength must stay as it was too.
    out.resize(h.cbDstLengthUsed);
    DWORD used = h.cbSrcLengthUsed;
    EXPECT_EQ(acmStreamUnprepareHeader(stream, &h, 0), 0u);
    EXPECT_EQ(acmStreamClose(stream, 0), 0u);
    return {r, used, out};
}

std::vector<int16_t> AsInt16(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> v(bytes.size() / 2);
    // The bytes are promoted to int, joined low byte first and narrowed to a signed value: 84 82
    // gives 0x8284, which is -32124. An odd last byte is dropped.
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return v;
}

// PCM of 8, 16 and 24 bits keeps its width, wider PCM and floats go to 24 bits, and companded and
// ADPCM sources go to 16. The ADPCM rows use full blocks: stereo IMA of 512 bytes has 8 header
// bytes and 504 bytes of 4-bit codes, so 504 codes per channel plus the header sample make 505.
// Mono Microsoft ADPCM has 7 header bytes and 505 bytes of codes, so 1010 codes plus two header
// samples make 1012.
TEST(AcmSuggestion, EachSourceGetsThePcmWidthOfTheWrittenPolicy) {
    struct Case {
        const char* name;
        FormatBlock format;
        uint16_t bits;
    } cases[] = {
        {"pcm8", Pcm(1, 8000, 8), 8},
        {"pcm16", Pcm(2, 44100, 16), 16},
        {"pcm24", Pcm(1, 48000, 24), 24},
        {"pcm32", Pcm(1, 48000, 32), 24},
        {"float32", Format(WAVE_FORMAT_IEEE_FLOAT, 2, 8000, 8, 32), 24},
        {"float64", Format(WAVE_FORMAT_IEEE_FLOAT, 1, 8000, 8, 64), 24},
        {"alaw", Format(WAVE_FORMAT_ALAW, 1, 8000, 1, 8), 16},
        {"mulaw", Format(WAVE_FORMAT_MULAW, 2, 8000, 2, 8), 16},
        {"ima", Format(WAVE_FORMAT_IMA_ADPCM, 2, 22050, 512, 4, {505}), 16},
        {"msadpcm", Format(WAVE_FORMAT_ADPCM, 1, 22050, 512, 4, StandardMsAdpcmExtra(1012)), 16},
    };
    for (Case& c : cases) {
        WAVEFORMATEX out;
        ASSERT_EQ(Suggest(c.format, out), 0u) << c.name;
        EXPECT_EQ(out.wFormatTag, WAVE_FORMAT_PCM) << c.name;
        EXPECT_EQ(out.wBitsPerSample, c.bits) << c.name;
        EXPECT_EQ(out.nChannels, c.format.get()->nChannels) << c.name;
        EXPECT_EQ(out.nSamplesPerSec, c.format.get()->nSamplesPerSec) << c.name;
        // For stereo float at 8000 Hz the suggestion is 24 bits, so the block align is 2 * 24 / 8
        // = 6 and the byte rate 48000.
        EXPECT_EQ(out.nBlockAlign, out.nChannels * c.bits / 8) << c.name;
        EXPECT_EQ(out.nAvgBytesPerSec, out.nSamplesPerSec * out.nBlockAlign) << c.name;
        EXPECT_EQ(out.cbSize, 0) << c.name;
    }
}

// The extensible form of a format: valid bits, channel mask, then the
// sub-format GUID whose first four bytes are the plain tag.
FormatBlock Extensible(uint32_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits,
                       uint16_t extraBytes = 22) {
    // The words are stored low byte first, so 0x0080 and 0xAA00 become the GUID bytes 80 00 00 AA.
    // The channel mask is left at 0.
    std::vector<uint16_t> extra = {bits, 0, 0, uint16_t(subFormat), uint16_t(subFormat >> 16),
                                   0x0000, 0x0010, 0x0080, 0xAA00, 0x3800, 0x719B};
    // With 20 extra bytes the last word falls away, and with it the final two bytes of the GUID;
    // cbSize then says 20 as well.
    extra.resize(extraBytes / 2);
    return Format(WAVE_FORMAT_EXTENSIBLE, channels, rate, uint16_t(channels * bits / 8), bits, extra);
}

// Converts the same bytes once through the extensible block and once through the plain one and
// wants equal output, so the check needs no expected samples of its own.
TEST(AcmSuggestion, TheExtensibleFormOfPcmAndFloatIsTakenAsThePlainForm) {
    for (uint16_t channels : {1, 2, 3, 6}) {
        struct Case {
            uint32_t subFormat;
            uint16_t bits;
            uint16_t suggested;
        } cases[] = {{WAVE_FORMAT_PCM, 8, 8},          {WAVE_FORMAT_PCM, 16, 16},
                     {WAVE_FORMAT_PCM, 24, 24},        {WAVE_FORMAT_PCM, 32, 24},
                     {WAVE_FORMAT_IEEE_FLOAT, 32, 24}, {WAVE_FORMAT_IEEE_FLOAT, 64, 24}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.subFormat) + " " + std::to_string(c.bits) + " bits, " +
                         std::to_string(channels) + " channels");
            FormatBlock f = Extensible(c.subFormat, channels, 8000, c.bits);
            WAVEFORMATEX out;
            ASSERT_EQ(Suggest(f, out), 0u);
            EXPECT_EQ(out.wFormatTag, WAVE_FORMAT_PCM);
            EXPECT_EQ(out.wBitsPerSample, c.suggested);
            EXPECT_EQ(out.nChannels, channels);
            // Its samples decode exactly as those of the plain form.
            std::vector<uint8_t> samples(size_t(4) * channels * c.bits / 8);
            // Since 37 is odd, the byte pattern repeats only after 256 bytes, so mixed-up channels
            // or bytes would show in the output.
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 37 + 11);
            // The mask clears bit 6 of each sample's last byte, the top bit of the exponent. The
            // exponent can then not be all ones, which rules out infinities and NaNs, and the
            // magnitude stays below 2.
            if (c.subFormat == WAVE_FORMAT_IEEE_FLOAT) {
                // Finite values only: small floats of either sign.
                for (size_t i = c.bits / 8 - 1; i < samples.size(); i += c.bits / 8) samples[i] &= 0xBF;
            }
            FormatBlock plain = Format(uint16_t(c.subFormat), channels, 8000, uint16_t(channels * c.bits / 8), c.bits);
            Converted a = ConvertAll(f, out, samples);
            Converted b = ConvertAll(plain, out, samples);
            ASSERT_EQ(a.result, 0u);
            ASSERT_EQ(b.result, 0u);
            EXPECT_EQ(a.used, samples.size());
            EXPECT_EQ(a.output, b.output);
        }
    }
}

TEST(AcmSuggestion, TheExtensibleFormOfOtherSubFormatsOrOfTooFewBytesIsNotPossible) {
    struct Case {
        const char* name;
        FormatBlock format;
    } cases[] = {
        {"a-law sub-format", Extensible(WAVE_FORMAT_ALAW, 1, 8000, 8)},
        {"unknown sub-format", Extensible(0x1234, 2, 8000, 16)},
        {"pcm of 12 bits", Extensible(WAVE_FORMAT_PCM, 1, 8000, 12)},
        {"extra bytes without the whole GUID", Extensible(WAVE_FORMAT_PCM, 2, 8000, 16, 20)},
    };
    for (Case& c : cases) {
        WAVEFORMATEX out;
        EXPECT_EQ(Suggest(c.format, out), UINT(ACMERR_NOTPOSSIBLE)) << c.name;
    }
    // A GUID whose tail is not the plain formats' is another sub-format.
    FormatBlock other = Extensible(WAVE_FORMAT_PCM, 2, 8000, 16);
    // The GUID starts 6 bytes into the extra part, after the valid bits (2) and the channel mask
    // (4), so this is its last byte, at offset 39 of 40. Flipping one bit turns 0x71 into 0x70
    // while the leading tag still says PCM.
    other.bytes[18 + 6 + 15] ^= 1;
    WAVEFORMATEX out;
    EXPECT_EQ(Suggest(other, out), UINT(ACMERR_NOTPOSSIBLE));
}

// Several rows lie just past a limit. A mono IMA block of 256 bytes holds (256 - 4) * 2 + 1 = 505
// samples, so 506 is refused; a Microsoft ADPCM block of that size holds (256 - 7) * 2 + 2 = 500,
// so 501 is refused. An IMA block of 4 bytes has room for its header only, and one row announces 7
// predictor pairs but carries a single one.
TEST(AcmSuggestion, FormatsWithoutACodecAreNotPossible) {
    struct Case {
        const char* name;
        FormatBlock format;
    } cases[] = {
        {"gsm", Format(0x31, 1, 8000, 65, 0, {320})},
        {"extensible", Format(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 4, 16, std::vector<uint16_t>(11))},
        {"unknown", Format(WAVE_FORMAT_UNKNOWN, 1, 8000, 1, 8)},
        {"pcm 12 bits", Format(WAVE_FORMAT_PCM, 1, 8000, 2, 12)},
        {"pcm bad block", Format(WAVE_FORMAT_PCM, 2, 8000, 2, 16)},
        {"no channels", Format(WAVE_FORMAT_PCM, 0, 8000, 0, 16)},
        {"no rate", Format(WAVE_FORMAT_PCM, 1, 0, 2, 16)},
        {"zero block align", Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 0, 4, {505})},
        {"ima block too small", Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4, 4, {1})},
        {"ima too many samples", Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 256, 4, {506})},
        {"ima without extra", Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 256, 4)},
        {"msadpcm few pairs", Format(WAVE_FORMAT_ADPCM, 1, 8000, 256, 4, {500, 2, 256, 0, 512, 0xFF00})},
        {"msadpcm pairs beyond extra", Format(WAVE_FORMAT_ADPCM, 1, 8000, 256, 4, {500, 7, 256, 0})},
        {"msadpcm too many samples", Format(WAVE_FORMAT_ADPCM, 1, 8000, 256, 4, StandardMsAdpcmExtra(501))},
    };
    for (Case& c : cases) {
        WAVEFORMATEX out;
        EXPECT_EQ(Suggest(c.format, out), UINT(ACMERR_NOTPOSSIBLE)) << c.name;
    }
}

// Each call fixes one field through its flag; fields without a flag are ignored on input.
TEST(AcmSuggestion, FixedFieldsTheCodecsCannotProduceAreNotPossible) {
    FormatBlock source = Format(WAVE_FORMAT_MULAW, 1, 8000, 1, 8);
    WAVEFORMATEX out{};
    out.nChannels = 2;
    EXPECT_EQ(acmFormatSuggest(nullptr, source.get(), &out, sizeof out, ACM_FORMATSUGGESTF_NCHANNELS),
              UINT(ACMERR_NOTPOSSIBLE));
    out = {};
    out.nSamplesPerSec = 16000;
    EXPECT_EQ(acmFormatSuggest(nullptr, source.get(), &out, sizeof out, ACM_FORMATSUGGESTF_NSAMPLESPERSEC),
              UINT(ACMERR_NOTPOSSIBLE));
    out = {};
    out.wFormatTag = WAVE_FORMAT_ALAW;
    EXPECT_EQ(acmFormatSuggest(nullptr, source.get(), &out, sizeof out, ACM_FORMATSUGGESTF_WFORMATTAG),
              UINT(ACMERR_NOTPOSSIBLE));
    out = {};
    out.wBitsPerSample = 8;
    // Fixing the bits overrides the 16 that mu-law would get by default, and the block align
    // follows: 1 channel of 8 bits is 1 byte.
    ASSERT_EQ(acmFormatSuggest(nullptr, source.get(), &out, sizeof out, ACM_FORMATSUGGESTF_WBITSPERSAMPLE), 0u);
    EXPECT_EQ(out.wBitsPerSample, 8);
    EXPECT_EQ(out.nBlockAlign, 1);
    // One byte less than the 16 of a PCMWAVEFORMAT, the smallest destination accepted.
    EXPECT_EQ(acmFormatSuggest(nullptr, source.get(), &out, 15, 0), UINT(MMSYSERR_INVALPARAM));
    // Bit 0 lies outside the type mask, and flags are checked before anything else.
    EXPECT_EQ(acmFormatSuggest(nullptr, source.get(), &out, sizeof out, 1), UINT(MMSYSERR_INVALFLAG));
}

TEST(AcmMetrics, TheLargestFormatIsMsAdpcmWithItsSevenPairs) {
    DWORD size = 0;
    ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size), 0u);
    EXPECT_EQ(size, 50u);
    // The pointer is valid here, so it is the metric itself that is refused.
    EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_COUNT_DRIVERS, &size), UINT(MMSYSERR_NOTSUPPORTED));
}

TEST(AcmStream, OpeningRefusesChangesOfRateOrChannelsAndNonPcmDestinations) {
    FormatBlock source = Pcm(1, 8000, 16);
    struct Case {
        const char* name;
        WAVEFORMATEX to;
    } cases[] = {
        {"rate", *Pcm(1, 16000, 16).get()},
        {"channels", *Pcm(2, 8000, 16).get()},
        {"to mu-law", *Format(WAVE_FORMAT_MULAW, 1, 8000, 1, 8).get()},
        {"to 12 bits", *Format(WAVE_FORMAT_PCM, 1, 8000, 2, 12).get()},
    };
    for (Case& c : cases) {
        // Starting from a non-null value makes the check below meaningful: the failed open must
        // have written null to the handle.
        HACMSTREAM s = reinterpret_cast<HACMSTREAM>(1);
        EXPECT_EQ(acmStreamOpen(&s, nullptr, source.get(), &c.to, nullptr, 0, 0, 0), UINT(ACMERR_NOTPOSSIBLE))
            << c.name;
        EXPECT_EQ(s, nullptr) << c.name;
    }
    WAVEFORMATEX to = *Pcm(1, 8000, 8).get();
    // A query only asks whether the conversion is possible, so it needs no place for a handle. It
    // also shows that the formats are fine, which leaves the asynchronous flag as the reason for
    // the refusal that follows.
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, source.get(), &to, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), 0u);
    HACMSTREAM s;
    EXPECT_EQ(acmStreamOpen(&s, nullptr, source.get(), &to, nullptr, 0, 0, ACM_STREAMOPENF_ASYNC),
              UINT(ACMERR_NOTPOSSIBLE));
}

TEST(AcmStream, SizesCountWholeBlocks) {
    // Each 512-byte block decodes to 505 frames of 4 bytes, or 2020 bytes of output.
    FormatBlock ima = Format(WAVE_FORMAT_IMA_ADPCM, 2, 22050, 512, 4, {505});
    WAVEFORMATEX to = *Pcm(2, 22050, 16).get();
    HACMSTREAM s;
    ASSERT_EQ(acmStreamOpen(&s, nullptr, ima.get(), &to, nullptr, 0, 0, 0), 0u);
    DWORD out = 0;
    EXPECT_EQ(acmStreamSize(s, 1024, &out, ACM_STREAMSIZEF_SOURCE), 0u);
    EXPECT_EQ(out, 2u * 505 * 4);
    // A started block needs room for all of it.
    EXPECT_EQ(acmStreamSize(s, 1025, &out, ACM_STREAMSIZEF_SOURCE), 0u);
    EXPECT_EQ(out, 3u * 505 * 4);
    // In this direction the count rounds down: 6059 bytes hold two whole decoded blocks, so 1024
    // source bytes are the answer. With 2019 bytes not even one block fits, and the call fails
    // instead of answering 0.
    EXPECT_EQ(acmStreamSize(s, 3 * 505 * 4 - 1, &out, ACM_STREAMSIZEF_DESTINATION), 0u);
    EXPECT_EQ(out, 2u * 512);
    EXPECT_EQ(acmStreamSize(s, 505 * 4 - 1, &out, ACM_STREAMSIZEF_DESTINATION), UINT(ACMERR_NOTPOSSIBLE));
    EXPECT_EQ(acmStreamSize(s, 0, &out, ACM_STREAMSIZEF_SOURCE), UINT(ACMERR_NOTPOSSIBLE));
    // Rounded up, this is 8388608 blocks of 2020 output bytes each, far more than a DWORD can
    // hold.
    EXPECT_EQ(acmStreamSize(s, 0xFFFFFFFF, &out, ACM_STREAMSIZEF_SOURCE), UINT(ACMERR_NOTPOSSIBLE));
    EXPECT_EQ(acmStreamSize(s, 1, &out, 7), UINT(MMSYSERR_INVALFLAG));
    EXPECT_EQ(acmStreamClose(s, 0), 0u);
    // A closed handle must be recognised as such, so a second close reports an error.
    EXPECT_EQ(acmStreamClose(s, 0), UINT(MMSYSERR_INVALHANDLE));
}

TEST(AcmStream, ConversionConsumesWholeSourceBlocksOnly) {
    // A mono block of 36 bytes has 4 header bytes and 64 codes, which gives 65 samples with the
    // header's own.
    FormatBlock ima = Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 36, 4, {65});
    WAVEFORMATEX to = *Pcm(1, 8000, 16).get();
    for (DWORD flags : {DWORD(ACM_STREAMCONVERTF_BLOCKALIGN), DWORD(ACM_STREAMCONVERTF_END),
                        DWORD(ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_END), DWORD(0)}) {
        // The 92 bytes are two whole blocks and 20 bytes more. With each combination of flags, the
        // end flag included, the remainder stays unconsumed: 72 bytes used, 2 * 65 * 2 = 260
        // produced.
        Converted c = ConvertAll(ima, to, std::vector<uint8_t>(36 * 2 + 20, 0x11), flags);
        EXPECT_EQ(c.result, 0u);
        EXPECT_EQ(c.used, 72u) << flags;
        EXPECT_EQ(c.output.size(), 2u * 65 * 2) << flags;
    }
    // One byte short of a block consumes and produces nothing, although the size query still
    // answers with room for the started block.
    Converted partial = ConvertAll(ima, to, std::vector<uint8_t>(35, 0x11));
    EXPECT_EQ(partial.used, 0u);
    EXPECT_TRUE(partial.output.empty());
}

// Walks one header through its states: unprepared, prepared, converted, unprepared again. The 8
// source bytes are four 16-bit samples, so 4 destination bytes are enough.
TEST(AcmStream, HeadersMustBePreparedAndRestoredBeforeUnpreparing) {
    FormatBlock from = Pcm(1, 8000, 16);
    WAVEFORMATEX to = *Pcm(1, 8000, 8).get();
    HACMSTREAM s;
    ASSERT_EQ(acmStreamOpen(&s, nullptr, from.get(), &to, nullptr, 0, 0, 0), 0u);
    uint8_t src[8] = {}, dst[4] = {};
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof h;
    h.pbSrc = src;
    h.cbSrcLength = 8;
    h.pbDst = dst;
    h.cbDstLength = 4;
    EXPECT_EQ(acmStreamConvert(s, &h, 0), UINT(ACMERR_UNPREPARED));
    EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), UINT(ACMERR_UNPREPARED));
    // The wrong size is tried on a copy, so `h` stays untouched for the real preparation. 80 bytes
    // is less than the structure needs.
    ACMSTREAMHEADER small = h;
    small.cbStruct = 80;
    EXPECT_EQ(acmStreamPrepareHeader(s, &small, 0), UINT(MMSYSERR_INVALPARAM));
    ASSERT_EQ(acmStreamPrepareHeader(s, &h, 0), 0u);
    // A conversion may use less than the prepared source length but not more: 9 is refused, while
    // 4 below converts two samples into two bytes.
    h.cbSrcLength = 9;
    EXPECT_EQ(acmStreamConvert(s, &h, 0), UINT(MMSYSERR_INVALPARAM));
    h.cbSrcLength = 4;
    EXPECT_EQ(acmStreamConvert(s, &h, 0), 0u);
    EXPECT_EQ(h.cbSrcLengthUsed, 4u);
    EXPECT_EQ(h.cbDstLengthUsed, 2u);
    EXPECT_TRUE(h.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
    // Unpreparing wants the length given at preparation, so the 4 left from the shorter conversion
    // is refused until 8 is put back.
    EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), UINT(MMSYSERR_INVALPARAM));
    h.cbSrcLength = 8;
    EXPECT_EQ(acmStreamUnprepareHeader(s, &h, 0), 0u);
    EXPECT_FALSE(h.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED);
    acmStreamClose(s, 0);
}

TEST(AcmCodecs, LinearSourcesNarrowToTheNearestStepAndClamp) {
    // 16-bit to 8-bit: halves round upward, the top clamps.
    FormatBlock from = Pcm(1, 8000, 16);
    WAVEFORMATEX to8 = *Pcm(1, 8000, 8).get();
    // The values sit around the rounding edge. 8-bit PCM is unsigned with its middle at 128, so
    // 127 stays at 128, 128 rounds up to 129, -128 is a half that rounds up to 128, and -129 goes
    // to 127. 32767 would reach 256 and is held at 255.
    std::vector<int16_t> in = {0, 127, 128, -128, -129, 32767, -32768, 256};
    std::vector<uint8_t> bytes;
    for (int16_t v : in) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
    Converted c = ConvertAll(from, to8, bytes);
    EXPECT_EQ(c.output, (std::vector<uint8_t>{128, 128, 129, 128, 127, 255, 0, 129}));

    // Float to 24-bit: full scale is 2^23, out-of-range values clamp.
    FormatBlock f = Format(WAVE_FORMAT_IEEE_FLOAT, 1, 8000, 4, 32);
    WAVEFORMATEX to24 = *Pcm(1, 8000, 24).get();
    // 0.5 becomes 2^22, or 0x400000, stored as 00 00 40. The value 2.0 is held at 0x7FFFFF, and
    // both -1.0 and -3.0 give 0x800000, the lowest 24-bit value.
    std::vector<float> fin = {0.5f, -1.0f, 2.0f, -3.0f};
    std::vector<uint8_t> fbytes(fin.size() * 4);
    std::memcpy(fbytes.data(), fin.data(), fbytes.size());
    Converted fc = ConvertAll(f, to24, fbytes);
    EXPECT_EQ(fc.output, (std::vector<uint8_t>{0, 0, 0x40, 0, 0, 0x80, 0xFF, 0xFF, 0x7F, 0, 0, 0x80}));
}

TEST(AcmCodecs, CompandedCodesExpandToTheG711Levels) {
    WAVEFORMATEX to = *Pcm(1, 8000, 16).get();
    FormatBlock mu = Format(WAVE_FORMAT_MULAW, 1, 8000, 1, 8);
    // Mu-law has two codes for zero, 0x7F and 0xFF. The code 0xEF is the first of the second
    // segment: (132 << 1) - 132 = 132.
    EXPECT_EQ(AsInt16(ConvertAll(mu, to, {0x00, 0x7F, 0x80, 0xFF, 0xEF}).output),
              (std::vector<int16_t>{-32124, 0, 32124, 0, 132}));
    FormatBlock a = Format(WAVE_FORMAT_ALAW, 1, 8000, 1, 8);
    // A-law has no zero, so its smallest levels are 8 and -8. The other two codes are the largest
    // level of either sign.
    EXPECT_EQ(AsInt16(ConvertAll(a, to, {0xD5, 0x55, 0xAA, 0x2A}).output),
              (std::vector<int16_t>{8, -8, 32256, -32256}));
}

TEST(AcmCodecs, ImaAdpcmBlockStartsFromItsHeaderSample) {
    // Header: sample 100, step number 0; then the codes 7, F, 0, 8, ...
    FormatBlock ima = Format(WAVE_FORMAT_IMA_ADPCM, 1, 8000, 8, 4, {9});
    WAVEFORMATEX to = *Pcm(1, 8000, 16).get();
    // The low half of each code byte comes first, so 0xF7 is 7 and then F, and 0x80 is 0 and then
    // 8. Four code bytes give 8 samples, 9 with the header's.
    std::vector<uint8_t> block = {100, 0, 0, 0, 0xF7, 0x80, 0x00, 0x00};
    std::vector<int16_t> out = AsInt16(ConvertAll(ima, to, block).output);
    // 7 at step 7: +11 (next step 16); F at 16: -30 (next 34); 0 at 34: +4
    // (next 31); 8 at 31: -3 (next 28); then four 0 codes at 28, 25, 23, 21.
    EXPECT_EQ(out, (std::vector<int16_t>{100, 111, 81, 85, 82, 85, 88, 90, 92}));
}

TEST(AcmCodecs, MsAdpcmBlockStartsWithItsTwoHeaderSamples) {
    // Predictor pair 0 (256, 0): each sample predicts the next one.
    FormatBlock ms = Format(WAVE_FORMAT_ADPCM, 1, 8000, 9, 4, StandardMsAdpcmExtra(6));
    WAVEFORMATEX to = *Pcm(1, 8000, 16).get();
    // The header holds the predictor number, the delta 16, then the newer sample 50 before the
    // older 40; output starts with the older one. Here the high half of a code byte comes first,
    // so 0x1F is 1 and then -1. After such small codes the delta would shrink to 14 but is kept at
    // its minimum of 16. The last code, 0, adds nothing to the prediction and repeats 162.
    std::vector<uint8_t> block = {0, 16, 0, 50, 0, 40, 0, 0x1F, 0x70};
    std::vector<int16_t> out = AsInt16(ConvertAll(ms, to, block).output);
    // Codes 1, -1, 7, 0 with delta 16: 66 (delta 16), 50 (16), 162 (16*768/256 = 48)...
    EXPECT_EQ(out, (std::vector<int16_t>{40, 50, 66, 50, 162, 162}));
}

}  // namespace
