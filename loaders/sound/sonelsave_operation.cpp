// The Sonelsave operation: flags, the wave, the file (chosen by dialog where
// needed), and the wave written as 8-bit or 16-bit PCM into a new file or
// appended to an existing one.
#include "sonel_errors.h"
#include "sonel_operations.h"
#include "sonel_rules.h"
#include "sound_samples.h"
#include "sound_writer.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace sonel {

namespace {

constexpr char kSaveFlagLetters[] = "ABIOPQ";
// Ties the letters given to GetNextFlag to kSaveFlags at compile time, so changing one alone stops
// the build. A new letter also needs a case in ParseSonelsaveFlags, or it ends as kBadFlag.
static_assert(SameFlagLetters(kSaveFlags, kSaveFlagLetters));
constexpr char kSaveTitle[] = "Saving audio file";
constexpr char kDefaultExtension[] = ".wav";
constexpr char kSaveHistoryWords[] = "Audio file save to";
constexpr char kAsKeyword[] = "as";
constexpr int32_t kMinStrictRows = 16;
constexpr int32_t kMaxStrictColumns = 16;

// Kept for the whole session and passed by address, so a filter index the dialog stores is the one
// the next save starts with.
int32_t gSaveFilterIndex = 1;

// Folds only A to Z, independent of locale. The loop stops at the shorter text, and the last
// comparison then rejects a mere prefix: "as" against "ass" compares the terminator with 's'.
bool SameTextIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Clears the bit for 8 as well as setting it for 16, so the last of several B flags wins. The
// value must match exactly: 8.5 or 24 gives kBadBitsFlag and leaves the flags untouched.
int32_t ReadBitsFlag(int32_t* flags) {
    if (PeekNextSymbol() != '=') return kEqualsExpected;
    double bits = 0;
    if (int32_t error = GetFlagNumberValue(&bits)) return error;
    if (bits == 8)
        *flags &= ~kSave16Bits;
    else if (bits == 16)
        *flags |= kSave16Bits;
    else
        return kBadBitsFlag;
    return 0;
}

// The file name after the wave: a string, or the word `as` and a string.
int32_t ReadFileArgument(char* file) {
    // An empty name with a zero result tells SonelsaveOperation that no file was given, which is
    // not an error.
    file[0] = '\0';
    if (!StringArgumentFollows(1)) {
        if (CheckEndOfCommand() == 0) return 0;  // nothing follows
        char word[kMaxNameLength + 1];
        if (GetNameArgument(word) != 0 || !SameTextIgnoringCase(word, kAsKeyword)) return kAsExpected;
    }
    return GetStringArgument(file);
}

}  // namespace

// Clears its outputs, then loops until GetNextFlag answers 0; the first error ends it, with
// whatever was gathered so far left in the outputs. bitsGiven is separate from the flags because a
// cleared kSave16Bits cannot tell an explicit 8 from no B flag at all.
int32_t ParseSonelsaveFlags(int32_t* flags, char* pathName, char* directory, bool* bitsGiven) {
    *flags = 0;
    pathName[0] = directory[0] = '\0';
    *bitsGiven = false;
    for (;;) {
        int32_t flag = GetNextFlag(kSaveFlagLetters);
        if (flag == 0) return 0;
        if (flag < 0) return kBadFlag;
        int32_t error = 0;
        switch (flag) {
        case 'A': error = GetFlagValueBit(kSaveAppend, flags); break;
        case 'I': error = GetFlagValueBit(kSaveDialog, flags); break;
        case 'O': error = GetFlagValueBit(kSaveOverwrite, flags); break;
        case 'Q': error = GetFlagValueBit(kSaveQuiet, flags); break;
        case 'B':
            *bitsGiven = true;
            error = ReadBitsFlag(flags);
            break;
        case 'P':
            if (PeekNextSymbol() != '=') return kEqualsExpected;
            TakeNextSymbol();
            if ((error = GetNameArgument(pathName)) != 0) return error;
            // An empty path name is accepted and counts as no path: kSavePath stays clear and
            // directory stays empty.
            if (pathName[0] != '\0') {
                if ((error = GetSymbolicPathDirectory(pathName, directory)) != 0) return error;
                *flags |= kSavePath;
            }
            break;
        default: return kBadFlag;
        }
        if (error != 0) return error;
    }
}

// The strict form filters the save dialog's list, while the operation itself uses the looser one.
// A wave of 10 rows is therefore left out of the filtered list but can still be saved by a typed
// command.
bool CheckSoundWave(Handle wave, bool strict) {
    double delta, offset, top, bottom;
    if (wave == nullptr || ReadWaveXScaling(wave, &delta, &offset, &top, &bottom) != 0 || !IsSoundDelta(delta))
        return false;
    int32_t type = GetWaveNumType(wave);
    int32_t dimensions = 0;
    WaveDimensionSizes sizes;
    if (type == kNumText || ReadWaveDimensions(wave, &dimensions, &sizes) != 0) return false;
    if (dimensions < 1 || dimensions > 2) return false;
    if (strict && sizes.size[0] < kMinStrictRows) return false;
    // Complex data is refused only with two dimensions; a one-dimensional complex wave passes. The
    // column limit is for strict checks alone: 16 columns pass, 17 do not.
    if (dimensions == 2 && ((type & kNumComplex) || (strict && sizes.size[1] > kMaxStrictColumns)))
        return false;
    return true;
}

int32_t SonelsaveOperation() {
    int32_t flags;
    bool bitsGiven;
    char pathName[kMaxNameLength + 1], directory[kPathBuffer];
    if (int32_t error = ParseSonelsaveFlags(&flags, pathName, directory, &bitsGiven)) return error;

    Handle wave = GetWaveArgument();
    if (wave == nullptr) return kNoWave;
    if (!CheckSoundWave(wave, false)) return kWaveNotSound;
    // The default depends on the wave's type, so it waits until the wave is read, and it must not
    // override an explicit B flag.
    if (!bitsGiven && DefaultSaveBits(GetWaveNumType(wave)) == 16) flags |= kSave16Bits;

    char file[kPathBuffer];
    if (int32_t error = ReadFileArgument(file)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;

    char folder[kPathBuffer], namePart[kPathBuffer] = "", path[kPathBuffer] = "";
    // Starts from the symbolic path's folder, so a dialog opened because no file was named begins
    // there.
    std::snprintf(folder, sizeof folder, "%s", directory);
    bool exists = false;
    if (file[0] != '\0') {
        char native[kPathBuffer];
        if (int32_t error = CopyAsNativePath(file, native)) return error;
        std::snprintf(path, sizeof path, "%s", native);
        // A path that cannot be resolved turns into a request for the dialog instead of an error.
        if ((flags & kSavePath) && ResolveFileInSymbolicPath(pathName, native, path) != 0) flags |= kSaveDialog;
        exists = FileExists(path);
        if (SplitFullPath(path, folder, namePart) != 0) {
            std::snprintf(folder, sizeof folder, "%s", directory);
            namePart[0] = '\0';
            flags |= kSaveDialog;
        } else if (folder[0] == '\0' && namePart[0] != '\0') {
            // A name without a folder is a file of the current folder, which
            // exists: it is saved there, as every loader reads it there.
            DWORD length = GetCurrentDirectoryA(DWORD(sizeof folder), folder);
            // GetCurrentDirectoryA returns 0 on failure and the size needed when the buffer is too
            // small; in neither case is the buffer usable as a folder.
            if (length == 0 || length >= sizeof folder) folder[0] = '\0';
        }
    }

    if (flags & kSaveAppend) {
        // Appending needs a file that is already there, so a missing one brings up the open
        // dialog, not the save dialog.
        if (!exists || (flags & kSaveDialog))
            if (int32_t error = ShowOpenSoundDialog(folder, path)) return error;
    } else {
        // An existing file is replaced without asking only when kSaveOverwrite is set; otherwise
        // the user has to choose in the dialog.
        if (!FolderExists(folder) || namePart[0] == '\0' || (exists && !(flags & kSaveOverwrite)))
            flags |= kSaveDialog;
        if (flags & kSaveDialog) {
            static const std::string filter = SoundFileDialogFilter();
            // The same buffer carries the suggested name in and the chosen path out, so the path
            // worked out above is replaced by the bare name first.
            std::snprintf(path, sizeof path, "%s", namePart);
            if (int32_t error = QelSaveFileDialog(kSaveTitle, filter.c_str(), &gSaveFilterIndex, folder,
                                                  kDefaultExtension, path))
                return error;
        }
    }
    return SaveSoundFile(path, flags, wave);
}

// Expects a wave that has passed CheckSoundWave, since the scaling and dimensions are read here
// without testing the results.
int32_t SaveSoundFile(const char* path, int32_t flags, Handle wave) {
    double delta = 1, offset, top, bottom;
    ReadWaveXScaling(wave, &delta, &offset, &top, &bottom);
    int32_t dimensions = 0;
    WaveDimensionSizes sizes;
    ReadWaveDimensions(wave, &dimensions, &sizes);

    SoundSamples samples;
    samples.numType = GetWaveNumType(wave);
    samples.rows = sizes.size[0];
    samples.columns = dimensions >= 2 ? sizes.size[1] : 1;
    samples.sampleRate = SampleRateFromDelta(delta);
    samples.bitsPerSample = (flags & kSave16Bits) ? 16 : 8;

    if (!(flags & kSaveQuiet)) {
        char line[kPathBuffer + 64];
        std::snprintf(line, sizeof line, "%s \"%s\"\r", kSaveHistoryWords, path);
        HistoryPrint(line);
    }
    // V_flag is 0 before the file is touched and becomes 1 only after the samples are written, so
    // a failed write leaves 0 beside the path that was tried.
    if (int32_t error = SetSaveVariables(path, 0)) return error;

    // The data pointer points into the handle's block, so the lock has to last until
    // SaveSoundSamples returns. The old state is restored before the error is tested, which covers
    // both exits.
    SignedByte state = LockHandleHigh(wave);
    samples.data = GetWaveDataPointer(wave);
    int32_t error = SaveSoundSamples(path, (flags & kSaveAppend) != 0, samples);
    HSetState(wave, state);
    if (error != 0) return error;
    return SetSaveVariables(path, 1);
}

int32_t SetSaveVariables(const char* path, int32_t value) {
    // Each is set that can be: one another kind of object holds must not
    // leave the others telling of an earlier save.
    const std::string name = FileNamePart(path).substr(0, kMaxFileNamePart);
    // The initialisers run in order and all three finish before any result is looked at; the first
    // error among them is the one returned.
    const int32_t results[] = {SetOrMakeStringVariable("S_path", DirectoryPart(path).c_str(), 0),
                               SetOrMakeStringVariable("S_filename", name.c_str(), 0),
                               SetOrMakeNumericVariable("V_flag", value, 0)};
    for (int32_t error : results)
        if (error != 0) return error;
    return 0;
}

}  // namespace sonel
