#include "sound_loading.h"

#include "sonel_errors.h"
#include "sonel_rules.h"
#include "sound_conversion.h"

#include <algorithm>

namespace sonel {

int32_t PlanSoundLoad(SoundFile* file, int32_t flags, double start, double end, SoundLoad* load) {
    *load = SoundLoad{};
    const WAVEFORMATEX& format = file->Format();
    if (format.wFormatTag == WAVE_FORMAT_PCM) file->frames = file->dataSize / format.nBlockAlign;

    file->formatSize = format.wFormatTag == WAVE_FORMAT_PCM ? 16 : uint32_t(sizeof(WAVEFORMATEX)) + format.cbSize;

    load->pcmFormat = ChoosePcmFormat(format);
    if (load->pcmFormat.empty()) return kOutOfMemory;
    const WAVEFORMATEX& pcm = load->Pcm();
    load->bytesPerSample = pcm.wBitsPerSample == 0 ? 2 : (pcm.wBitsPerSample + 7) / 8;

    // A file that ends inside its data chunk: what its header announced, in
    // frames, for the history (the fact chunk's count for formats that have
    // one).
    if (file->dataAnnounced > file->dataSize && format.nBlockAlign != 0)
        load->framesAnnounced =
            format.wFormatTag == WAVE_FORMAT_PCM ? file->dataAnnounced / format.nBlockAlign : file->frames;

    auto noSoundData = [&] { return file->frames < 1 || format.nChannels == 0 || load->bytesPerSample < 1; };
    if (noSoundData()) return kNoSoundData;
    // A format the manager cannot convert fails before any wave is made for
    // it, and a fact chunk that promises more frames than the data chunk
    // holds loads only those that can be decoded.
    int64_t decodable = DecodableFrames(*file, pcm);
    if (decodable < 0) return kNotSoundFile;
    file->frames = std::min(file->frames, decodable);
    if (noSoundData()) return kNoSoundData;

    FrameRange range = SampleFrameRange(flags, start, end, file->frames);
    load->first = range.first;
    load->last = range.last;
    load->numType = SoundWaveNumType(flags, load->bytesPerSample, format.nChannels);
    bool complex = (load->numType & 1) != 0;
    load->channels = complex ? 1 : format.nChannels;
    load->rows = load->last - load->first + 1;
    load->columns = !complex && format.nChannels >= 2 ? format.nChannels : 0;
    return 0;
}

}  // namespace sonel
