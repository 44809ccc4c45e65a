// The Sonel operation: flags, the file, and a WAVE file loaded into one wave
// with the load variables, S_path, S_info and the history lines.
#include "sonel_errors.h"
#include "sonel_operations.h"
#include "sonel_rules.h"
#include "sound_conversion.h"
#include "sound_loading.h"

#include <loaders/load_names.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace sonel {

namespace {

constexpr char kLoadFlagLetters[] = "ACDFINOPQRS";
static_assert(SameFlagLetters(kLoadFlags, kLoadFlagLetters));
constexpr char kOpenTitle[] = "Open an audio file";
// Each '%' is a zero in the filter the dialog gets, which ends with a second
// zero.
constexpr char kSoundFilter[] = "Sound Files (*.wav)%*.wav%All Files (*.*)%*.*";
constexpr char kDefaultBaseName[] = "wave";
constexpr char kLoadHistoryWords[] = "Audio file load from";
// The variables a load reports in (kSonelOutputVariables) beside the load
// variables: the wave takes none of their names.
constexpr char kInfoVariable[] = "S_info";
constexpr char kPathVariable[] = "S_path";

// Delimiter flags of GetDelimitedNumber.
constexpr int32_t kDelimitComma = 1;
constexpr int32_t kDelimitParenthesis = 2;
constexpr int32_t kDelimitBracket = 8;

// The open dialog's filter choice, kept between uses.
int32_t gFilterIndex = 1;
// The /R range of the command being run, in seconds or frames.
double gRangeStart = -1;
double gRangeEnd = -1;

void PrintHistory(const std::string& text) { HistoryPrint(text.c_str()); }

int32_t ParseRange(int32_t* flags, double* start, double* end) {
    if (PeekNextSymbol() != '=') return kEqualsExpected;
    TakeNextSymbol();
    int32_t open = TakeNextSymbol();
    if (open != '(' && open != '[') return kDelimiterExpected;
    if (int32_t error = GetDelimitedNumber(start, kDelimitComma)) return error;
    if (int32_t error = GetDelimitedNumber(end, open == '(' ? kDelimitParenthesis : kDelimitBracket))
        return error;
    if (std::isnan(*start) || std::isnan(*end)) return kNanRangeLimit;
    if (*end < *start) std::swap(*start, *end);
    *flags |= open == '(' ? kLoadRangeSeconds : kLoadRangeFrames;
    return 0;
}

// The names of the waves made, each followed by ';' only when there is more
// than one: the first name gets its ';' when the second comes.
int32_t AppendWaveName(Handle list, const char* name, int32_t waveCount) {
    if (waveCount == 2 && PtrAndHand(";", list, 1) != noErr) return kOutOfMemory;
    if (PtrAndHand(name, list, Size(std::strlen(name))) != noErr) return kOutOfMemory;
    if (waveCount > 1 && PtrAndHand(";", list, 1) != noErr) return kOutOfMemory;
    return 0;
}

std::string HandleText(Handle h) {
    return h == nullptr ? std::string() : std::string(*h, size_t(GetHandleSize(h)));
}

// Bytes of one value of a real number type of the sound waves.
size_t ValueBytes(int32_t realNumType) {
    switch (realNumType & ~kNumUnsigned) {
    case kNumInt8: return 1;
    case kNumInt16: return 2;
    case kNumFloat64: return 8;
    default: return 4;
    }
}

// The samples of the load, converted before any wave is made; the first
// `frames` rows of each column hold what the conversion delivered.
struct ConvertedSound {
    std::vector<uint8_t> data;  // columns of load.rows values each
    int64_t frames = 0;
};

int32_t ConvertSound(SoundFile* file, const SoundLoad& load, ConvertedSound* sound) {
    const bool complex = (load.numType & kNumComplex) != 0;
    const size_t columns = size_t(std::max(load.columns, 1));
    const size_t values = size_t(load.rows) * columns * (complex ? 2 : 1);
    try {
        sound->data.assign(values * ValueBytes(load.RealNumType()), 0);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    SoundWaveEntry entry;
    entry.data = sound->data.data();
    entry.capacity = load.rows * (complex ? 2 : 1);
    int32_t error = ConvertSoundData(file, load.RealNumType(), load.Pcm(), load.bytesPerSample, &entry, load.rows,
                                     load.channels, load.first, load.last);
    sound->frames = entry.writePosition / (complex ? 2 : 1);
    return error;
}

// Makes the wave from the converted samples, of the frames the conversion
// delivered, and gives it its x scaling → 0 or the error of making or
// scaling it; a wave that did not exist before is deleted again on an error.
// The samples are converted first so that a file whose samples cannot be
// had leaves a wave of that name as it was.
int32_t MakeSoundWave(SoundFile* file, const SoundLoad& load, const char* name, int32_t flags,
                      Handle* made) {
    *made = nullptr;
    ConvertedSound sound;
    if (int32_t error = ConvertSound(file, load, &sound)) return error;
    if (sound.frames < 1) return kNoSoundData;

    const bool existed = FindWave(name) != nullptr;
    const int32_t sizes[4] = {int32_t(sound.frames), load.columns, 0, 0};
    Handle wave = nullptr;
    int32_t error = CreateWaveWithDimensions(&wave, name, nullptr, sizes, load.numType, flags & kLoadOverwrite);
    if (error == 0) {
        // Each column keeps the frames delivered, one after the other.
        const size_t rowBytes = ValueBytes(load.RealNumType()) * ((load.numType & kNumComplex) ? 2 : 1);
        const size_t kept = size_t(sound.frames) * rowBytes, stride = size_t(load.rows) * rowBytes;
        SignedByte state = LockHandleHigh(wave);
        char* data = static_cast<char*>(GetWaveDataPointer(wave));
        for (size_t column = 0; column < size_t(std::max(load.columns, 1)); ++column)
            std::memcpy(data + column * kept, sound.data.data() + column * stride, kept);
        HSetState(wave, state);
        const double delta = 1.0 / load.Pcm().nSamplesPerSec;
        error = WriteDimensionScaling(wave, 0, delta, double(load.first) * delta);
    }
    if (error != 0 && wave != nullptr && !existed) DeleteWave(wave);
    *made = error == 0 ? wave : nullptr;
    return error;
}

int32_t LoadSoundData(SoundFile* file, const char* path, const char* baseName, int32_t flags,
                      int32_t* wavesMade, Handle names) {
    *wavesMade = 0;
    double start = gRangeStart, end = gRangeEnd;
    if (flags & kLoadRangeSeconds) {
        start *= file->Format().nSamplesPerSec;
        end *= file->Format().nSamplesPerSec;
    }
    SoundLoad load;
    int32_t error = PlanSoundLoad(file, flags, start, end, &load);
    if (error == kOutOfMemory) return error;

    if (error == 0) {
        std::string base = (flags & kLoadNameFromFile) ? SoundWaveNameFromFile(path) : std::string(baseName);
        int32_t suffix = 0;
        auto valid = [&](const std::string& wish, std::string& settled) {
            char legal[kMaxNameLength + 1] = "";
            int32_t changed = 0, overwrite = 0;
            const int32_t error = CreateValidDataObjectName(nullptr, wish.c_str(), legal, &suffix, kObjectWave, 1,
                                                            flags & kLoadOverwrite,
                                                            (flags & kLoadNameFromFile) ? 0 : 1, 0, &changed,
                                                            &overwrite);
            settled = legal;
            return error;
        };
        LoadNames loadNames(kSonelOutputVariables);
        std::string claimed;
        error = loadNames.Claim(base, valid, claimed);
        if (error != 0) return error;
        const char* name = claimed.c_str();
        Handle wave = nullptr;
        error = MakeSoundWave(file, load, name, flags, &wave);
        if (error == 0) {
            MarkWaveModified(wave);
            if (!(flags & kLoadQuiet) && load.framesAnnounced > file->frames) {
                char line[128];
                std::snprintf(line, sizeof line, "The file ends inside its sound data: %lld of %lld frames are there\r",
                              static_cast<long long>(file->frames), static_cast<long long>(load.framesAnnounced));
                HistoryPrint(line);
            }
            if (!(flags & kLoadQuiet)) {
                char line[128];
                std::snprintf(line, sizeof line, "%s loaded, %ld points\r", name, long(GetWavePointCount(wave)));
                HistoryPrint(line);
            }
            *wavesMade = 1;
            error = AppendWaveName(names, name, *wavesMade);
        }
    }

    const WAVEFORMATEX& format = file->Format();
    std::string info = FormatSoundInfo(path, format.nChannels, format.wBitsPerSample, std::max<int64_t>(file->frames, 0),
                                       format.nSamplesPerSec, format.wFormatTag);
    int32_t variables = SetOrMakeStringVariable(kPathVariable, DirectoryPart(path).c_str(), 0);
    if (variables == 0) variables = SetOrMakeStringVariable(kInfoVariable, info.c_str(), 0);
    if (!(flags & kLoadQuiet)) PrintHistory(info + "\r");
    return error != 0 ? error : variables;
}

}  // namespace

std::string SoundFileDialogFilter() {
    std::string filter = kSoundFilter;
    for (char& c : filter)
        if (c == '%') c = '\0';
    filter.push_back('\0');  // with the string's own terminator, the double zero
    return filter;
}

void ResetSonelCommandState() {
    gRangeStart = -1;
    gRangeEnd = -1;
}

int32_t ShowOpenSoundDialog(const char* startDirectory, char* path) {
    static const std::string filter = SoundFileDialogFilter();
    return QelOpenFileDialog(kOpenTitle, filter.c_str(), &gFilterIndex, startDirectory, path);
}

int32_t ParseSonelFlags(int32_t* flags, char* baseName, char* pathName, double* rangeStart,
                        double* rangeEnd) {
    *flags = 0;
    baseName[0] = pathName[0] = '\0';
    *rangeStart = *rangeEnd = -1;
    bool fileNameFlag = false;
    for (;;) {
        int32_t flag = GetNextFlag(kLoadFlagLetters);
        if (flag == 0) break;
        if (flag < 0) return kBadFlag;
        int32_t error = 0;
        switch (flag) {
        case 'A':
        case 'N':
            *flags |= kLoadBaseName | (flag == 'N' ? kLoadOverwrite : 0);
            if (PeekNextSymbol() == '=') {
                TakeNextSymbol();
                if (GetNameArgument(baseName) != 0) return kBaseNameExpected;
            }
            break;
        case 'C': error = GetFlagValueBit(kLoadComplex, flags); break;
        case 'D': error = GetFlagValueBit(kLoadDouble, flags); break;
        case 'F':
            error = GetFlagValueBit(kLoadNameFromFile, flags);
            fileNameFlag = true;
            break;
        case 'I': error = GetFlagValueBit(kLoadDialog, flags); break;
        case 'O': error = GetFlagValueBit(kLoadOverwrite, flags); break;
        case 'Q': error = GetFlagValueBit(kLoadQuiet, flags); break;
        case 'S': error = GetFlagValueBit(kLoadSingle, flags); break;
        case 'P': {
            if (PeekNextSymbol() != '=') return kEqualsExpected;
            TakeNextSymbol();
            if ((error = GetNameArgument(pathName)) != 0) return error;
            if (pathName[0] != '\0') {
                char directory[kPathBuffer];
                if ((error = GetSymbolicPathDirectory(pathName, directory)) != 0) return error;
                *flags |= kLoadPath;
            }
            break;
        }
        case 'R': error = ParseRange(flags, rangeStart, rangeEnd); break;
        default: return kBadFlag;
        }
        if (error != 0) return error;
    }
    if (!fileNameFlag && !(*flags & kLoadBaseName)) *flags |= kLoadNameFromFile;
    return 0;
}

int32_t SonelOperation() {
    int32_t flags;
    char baseName[kMaxNameLength + 1], pathName[kMaxNameLength + 1];
    if (int32_t error = ParseSonelFlags(&flags, baseName, pathName, &gRangeStart, &gRangeEnd)) return error;

    char directory[kPathBuffer] = "";
    if (pathName[0] != '\0')
        if (int32_t error = GetSymbolicPathDirectory(pathName, directory)) return error;
    // A string argument holds at most 255 characters.
    char file[kPathBuffer] = "", native[kPathBuffer] = "";
    if (StringArgumentFollows(1)) {
        if (int32_t error = GetStringArgument(file)) return error;
        if (int32_t error = CopyAsNativePath(file, native)) return error;
    }
    if (int32_t error = CheckEndOfCommand()) return error;

    char path[kPathBuffer] = "";
    if (ResolveFileInSymbolicPath(pathName, native, path) != 0) flags |= kLoadDialog;
    if (!FileExists(path)) flags |= kLoadDialog;
    if (flags & kLoadDialog)
        if (int32_t error = ShowOpenSoundDialog(directory, path)) return error;
    if (baseName[0] == '\0') std::snprintf(baseName, sizeof baseName, "%s", kDefaultBaseName);
    return LoadSoundFile(path, flags, baseName);
}

int32_t LoadSoundFile(const char* path, int32_t flags, const char* baseName) {
    if (!(flags & kLoadQuiet)) {
        char line[kPathBuffer + 64];
        std::snprintf(line, sizeof line, "%s \"%s\"\r", kLoadHistoryWords, path);
        HistoryPrint(line);
    }
    // Every variable says "nothing loaded" of this file first, S_path and
    // S_info too, so that a load that fails or is refused leaves none of
    // them telling of an earlier one; one that another kind of object holds
    // refuses the load, which then reads nothing.
    int32_t held = SetLoadVariables(path, 0, "");
    const std::pair<const char*, std::string> late[] = {{kPathVariable, DirectoryPart(path)}, {kInfoVariable, ""}};
    for (const auto& [name, text] : late)
        if (int32_t error = SetOrMakeStringVariable(name, text.c_str(), 0); error != 0 && held == 0) held = error;
    if (held != 0) return held;
    SoundFile file;
    if (int32_t error = wioFileOpen(&file, path, 0))
        return error == kWioNoSuchFolder ? kNoSuchFolder
               : error == kWioTooLarge   ? kSeekFailed
               : error == kWioRefused    ? kCannotOpenSoundFile
                                         : kNotSoundFile;

    Handle names = NewHandle(0);
    int32_t error = kOutOfMemory;
    int32_t wavesMade = 0;
    if (names != nullptr) {
        SetBusyCursor();
        error = LoadSoundData(&file, path, baseName, flags, &wavesMade, names);
        SetNormalCursor();
        if (error == 0) error = SetLoadVariables(path, wavesMade, HandleText(names).c_str());
        DisposeHandle(names);
    }
    CloseSoundFile(&file);
    return error;
}

}  // namespace sonel
