// Object names.
//
// Every step that lengthens a name (an 'X' in front, a number behind, the
// host's cleaning and unique names) works in a buffer far larger than a
// name; the result is cut to 31 characters and only then copied into the
// caller's 32-byte buffer.
#include <orvik/object_names.h>

#include <orvik/command_text.h>
#include <orvik/history.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Hosts before this version neither quote nor clean names.
constexpr int32_t kNameRequestsVersion = 300;

enum : int16_t {
    kRequestTextToLegalName = 22,
    kRequestUniqueName = 76,
    kRequestNameConflict = 150,
    kRequestQuoteName = 151,
    kRequestCleanupName = 152,
};

// Room for every intermediate name: a long wished name with a number behind
// it, or whatever a host writes for a name.
constexpr size_t kWorkBufferSize = 256;

struct KindWord {
    int32_t kind;
    const char* word;
};
constexpr KindWord kKindWords[] = {
    {kObjectWave, "Wave"},
    {kObjectNumericVariable, "Variable"},
    {kObjectStringVariable, "String"},
    {kObjectDataFolder, "Data folder"},
};

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Copies at most 31 characters and the terminator into a 32-byte buffer.
void CopyName(char* out, const char* name) {
    size_t n = strnlen(name, kMaxObjectNameLength);
    std::memmove(out, name, n);
    out[n] = '\0';
}

void CopyToWork(char (&work)[kWorkBufferSize], const char* text) {
    std::snprintf(work, sizeof work, "%s", text);
}

void PrintConflict(int32_t kind, const char* wished, const char* final) {
    std::string word;
    for (const KindWord& k : kKindWords)
        if (k.kind == kind) word = k.word;
    if (word.empty()) {
        char bug[64];
        std::snprintf(bug, sizeof bug, "BUG: CreateValidDataObjectName, objectType=%d", int(kind));
        word = bug;
    }
    std::string message = word + " '" + wished + "' changed to '" + final + "' because of a conflict.\r";
    HistoryPrint(message.c_str());
}

}  // namespace

int32_t TextToLegalName(const char* text, char* name) { return HostCall2(kRequestTextToLegalName, text, name); }

int32_t MakeUniqueName(int32_t nameSpace, const char* baseName, char* name, int32_t* suffix) {
    return HostCall4(kRequestUniqueName, nameSpace, baseName, name, suffix);
}

int32_t CheckNameConflict(DataFolderHandle folder, int32_t kind, const char* name) {
    return HostCall3(kRequestNameConflict, folder, kind, name);
}

int32_t QuoteNameIfNeeded(char* name) {
    if (HostVersion < kNameRequestsVersion) return 0;
    return HostCall1(kRequestQuoteName, name);
}

int32_t CleanupNameByHost(int32_t liberal, char* name, int32_t maximumLength) {
    if (HostVersion < kNameRequestsVersion) return kHostTooOld;
    return HostCall3(kRequestCleanupName, liberal, name, maximumLength);
}

int32_t AppendQuotedName(char* path, const char* name) {
    // A name that no path can hold is not appended, so that it cannot end a
    // quoted name early and make the rest a path of its own.
    orvik::Result<std::string> quoted = CommandObjectName(name);
    if (!quoted) return quoted.error();
    std::strcat(path, quoted->c_str());
    return 0;
}

int32_t RepairWaveName(char* name, int32_t number) {
    if (name[0] == '\0') {
        std::snprintf(name, kObjectNameBufferSize, "NoName%d", int(number));
        return 1;
    }
    std::string work = name;
    int32_t changed = 0;
    if (!IsAsciiLetter(static_cast<unsigned char>(work[0]))) {
        work.insert(work.begin(), 'X');
        changed = 1;
    }
    if (work.size() > size_t(kMaxObjectNameLength)) {
        work.resize(kMaxObjectNameLength);
        changed = 1;
    }
    for (size_t i = 1; i < work.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(work[i]);
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c)) {
            work[i] = '_';
            changed = 1;
        }
    }
    std::memcpy(name, work.c_str(), work.size() + 1);
    return changed;
}

int32_t CreateValidDataObjectName(DataFolderHandle folder, const char* name, char* nameOut,
                                  int32_t* suffix, int32_t kind, int32_t liberal,
                                  int32_t overwrite, int32_t numbering, int32_t print,
                                  int32_t* nameChanged, int32_t* willOverwrite) {
    int32_t ignoredChanged = 0, ignoredOverwrite = 0, ignoredSuffix = 0;
    if (nameChanged == nullptr) nameChanged = &ignoredChanged;
    if (willOverwrite == nullptr) willOverwrite = &ignoredOverwrite;
    if (suffix == nullptr) suffix = &ignoredSuffix;
    *nameChanged = 0;
    *willOverwrite = 0;

    // The wished name is kept apart: the output buffer may be the same one.
    char wished[kWorkBufferSize];
    CopyToWork(wished, name);
    char work[kWorkBufferSize];
    CopyToWork(work, wished);

    // Only waves and data folders may have liberal names.
    int32_t liberalForKind = (kind == kObjectWave || kind == kObjectDataFolder) ? liberal : 0;
    if (numbering != 0) {
        if (overwrite != 0) {
            // The number is what the name is: the base is made legal and
            // shortened so that the number follows it within 31 characters.
            // A name cut after the number was added would lose it, and could
            // be the base itself, an object the load was never asked to
            // overwrite; so could a base of 31 characters that ends in the
            // number's digits, shortened and numbered: that number is passed
            // over for the next.
            for (;;) {
                const std::string number = std::to_string(*suffix);
                ++*suffix;
                const int32_t room = std::max(kMaxObjectNameLength - int32_t(number.size()), int32_t(1));
                CopyToWork(work, wished);
                if (int32_t error = CleanupNameByHost(liberalForKind, work, room); error != 0) return error;
                work[room] = '\0';
                CopyToWork(work, (std::string(work) + number).c_str());
                if (CompareNoCase(work, std::string(wished).substr(0, kMaxObjectNameLength).c_str()) != 0) break;
            }
        } else {
            // The answer is not examined: on a failure the wished name goes on.
            MakeUniqueName(kNameSpaceWaves, wished, work, suffix);
            work[sizeof work - 1] = '\0';
        }
    }

    if (int32_t error = CleanupNameByHost(liberalForKind, work, kMaxObjectNameLength); error != 0) return error;
    work[kMaxObjectNameLength] = '\0';

    bool needNewName;
    int32_t existingKind = 0;
    if (LookUpFolderObject(folder, work, &existingKind, 0) == 0) {
        needNewName = !(overwrite != 0 && existingKind == kind);
        if (!needNewName) *willOverwrite = 1;
    } else {
        needNewName = CheckNameConflict(folder, kind, work) != 0;
    }

    bool message = false;
    if (needNewName) {
        char unique[kWorkBufferSize] = "";
        if (int32_t error = MakeUniqueName(kNameSpaceWaves, work, unique, suffix); error != 0) return error;
        unique[kMaxObjectNameLength] = '\0';
        CopyToWork(work, unique);
        message = print != 0;
    }

    *nameChanged = std::strcmp(work, wished) != 0 ? 1 : 0;
    if (message) PrintConflict(kind, wished, work);
    CopyName(nameOut, work);
    return 0;
}
