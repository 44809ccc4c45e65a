// The load flags, the load output variables and the load sequence.
#include <orvik/command_line.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/load_flags.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>
#include <orvik/waves.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kStandardLetters[] = "PQODCIAN";
// Number types of the loaded waves.
constexpr int32_t kFloat32 = 2;
constexpr int32_t kFloat64 = 4;
// The host's failures of wave making that a new name would not mend.
constexpr int32_t kHostOutOfMemory = 1;
constexpr int32_t kHostWaveFailure27 = 27;
// Messages are formatted into buffers of this size; names are 31
// characters at most.
constexpr size_t kMessageBuffer = 128;
constexpr size_t kNameBuffer = 32;

// The bit of a flag that only sets or clears its bit; 0 for the others.
int32_t SimpleFlagBit(char letter, const char* ownLetters) {
    switch (letter) {
    case 'O': return kLoadOverwrite;
    case 'D': return kLoadDouble;
    case 'C': return kLoadOwnMeaning;
    case 'I': return kLoadDialog;
    case 'Q': return kLoadQuiet;
    default: break;
    }
    const char* own = ownLetters ? std::strchr(ownLetters, letter) : nullptr;
    return own ? kLoadOwnFirst << (own - ownLetters) : 0;
}

// /A and /N: automatic names, with an optional =base.
int32_t ReadAutoName(char letter, int32_t* flags, char* baseName) {
    *flags |= kLoadAutoName;
    if (letter == 'N') *flags |= kLoadOverwrite;
    if (PeekNextSymbol() != '=') return 0;
    TakeNextSymbol();
    return GetNameArgument(baseName) == 0 ? 0 : kLoadBadBaseName;
}

// The two forms differ only in /P; `readPath` reads its value.
template <class ReadPath>
int32_t ParseFlags(const char* ownLetters, int32_t* flags, char* baseName, ReadPath readPath) {
    std::string letters = std::string(kStandardLetters) + (ownLetters ? ownLetters : "");
    for (;;) {
        int32_t letter = GetNextFlag(letters.c_str());
        if (letter == 0) return 0;
        if (letter < 0) return kLoadBadFlag;
        int32_t error = 0;
        if (letter == 'A' || letter == 'N') {
            error = ReadAutoName(char(letter), flags, baseName);
        } else if (letter == 'P') {
            error = readPath();
        } else if (int32_t bit = SimpleFlagBit(char(letter), ownLetters)) {
            error = GetFlagValueBit(bit, flags);
        } else {
            error = kLoadBadFlag;
        }
        if (error != 0) return error;
    }
}

// S_path on every load: the folder of the file the path names (a relative
// path from the current folder) in the host's syntax, or an empty text when
// that folder is not known, so that no earlier load's folder is left there.
int32_t SetFolderVariable(const char* path) {
    char full[kNativePathBuffer];
    char directory[kNativePathBuffer] = "";
    char file[kNativePathBuffer] = "";
    char native[kNativePathBuffer];
    DWORD length = 0;
    if (CopyAsNativePath(path, native) == 0) length = GetFullPathNameA(native, DWORD(sizeof full), full, nullptr);
    if (length == 0 || length >= sizeof full || SplitFullPath(full, directory, file) != 0 || !FolderExists(directory))
        directory[0] = '\0';
    // A folder whose name the host's syntax cannot spell (one holding ':')
    // keeps its Windows form, which the host reads as well: never a colon
    // path that names another folder. So does the folder of a file whose
    // name holds ':', so that the folder and the name joined read as that
    // file and not as folders of the name's parts.
    char host[kNativePathBuffer];
    std::memcpy(host, directory, sizeof host);
    if (directory[0] != '\0' && std::strchr(file, ':') == nullptr && MakeHostPathByHost(host) == 0)
        std::memcpy(directory, host, sizeof host);
    return SetOrMakeStringVariable("S_path", directory, 0);
}

}  // namespace

int32_t ParseLoadFlags(const char* ownLetters, int32_t* flags, char* baseName, char* pathName) {
    *flags = 0;
    baseName[0] = '\0';
    pathName[0] = '\0';
    return ParseFlags(ownLetters, flags, baseName, [&]() -> int32_t {
        if (PeekNextSymbol() != '=') return kLoadExpectedEquals;
        TakeNextSymbol();
        if (int32_t error = GetNameArgument(pathName)) return error;
        if (pathName[0] == '\0') return 0;
        char directory[kNativePathBuffer];
        if (int32_t error = GetSymbolicPathDirectory(pathName, directory)) return error;
        *flags |= kLoadPath;
        return 0;
    });
}

int32_t ParseLoadFlags(const char* ownLetters, int32_t* flags, char* baseName, int16_t* pathReference) {
    *flags = 0;
    baseName[0] = '\0';
    *pathReference = 0;
    return ParseFlags(ownLetters, flags, baseName, [&]() -> int32_t {
        *flags |= kLoadPath;
        int16_t reference = GetSymbolicPathArgument();
        if (reference >= 0) return reference;
        *pathReference = reference;
        return 0;
    });
}

int32_t MakeLoadedWave(int32_t number, char* name, int32_t points, int32_t flags, Handle* wave) {
    int32_t numType = (flags & kLoadDouble) ? kFloat64 : kFloat32;
    int32_t overwrite = (flags & kLoadOverwrite) ? 1 : 0;
    bool quiet = (flags & kLoadQuiet) != 0;
    int32_t result = CreateWave(wave, name, points, numType, overwrite);
    if (result != 0 && result != kHostOutOfMemory && result != kHostWaveFailure27) {
        // "X_" and a name of 31 characters, before the repair cuts it.
        char renamed[kMessageBuffer];
        std::snprintf(renamed, sizeof renamed, "X_%s", name);
        RepairWaveName(renamed, number);
        if (!quiet) {
            char line[2 * kMessageBuffer];
            std::snprintf(line, sizeof line, "Name conflict making %s, name changed to %s\r", name, renamed);
            HistoryPrint(line);
        }
        // The new name is the loader's own: a wave that holds it is not the
        // one the overwrite flag named, and stays.
        result = CreateWave(wave, renamed, points, numType, 0);
        if (result == 0) {
            size_t length = strnlen(renamed, kNameBuffer - 1);
            std::memcpy(name, renamed, length);
            name[length] = '\0';
        }
    }
    if (result != 0 && !quiet) {
        char line[kMessageBuffer];
        std::snprintf(line, sizeof line, "Error making %s\r", name);
        HistoryPrint(line);
    }
    return result;
}

int32_t SetLoadVariables(const char* path, int32_t waveCount, const char* waveNames, LoadVariablesForm form) {
    const char* fileName = FileNamePartOfPath(path);
    // Each variable is set that can be: one that another kind of object
    // holds must not leave the others telling of an earlier load.
    int32_t first = 0;
    auto note = [&first](int32_t error) {
        if (first == 0) first = error;
    };
    if (form == LoadVariablesForm::WithPath) note(SetFolderVariable(path));
    note(SetOrMakeStringVariable("S_fileName", fileName, 0));
    note(SetOrMakeStringVariable("S_waveNames", waveNames, 0));
    note(SetOrMakeNumericVariable("V_flag", waveCount, 0));
    return first;
}

int32_t CheckOutputVariable(const char* name, int32_t kind) {
    int32_t held = 0;
    if (LookUpFolderObject(nullptr, name, &held, 0) != 0) return 0;
    return held == kind ? 0 : kOutputVariableHeld;
}

int32_t BeginLoadSequence(int32_t* state) { return HostCall1(29, state); }
int32_t EndLoadSequence(int32_t* state) { return HostCall1(30, state); }
