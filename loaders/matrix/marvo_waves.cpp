// Naming and making waves and text waves.
#include "bounded_text.h"
#include "marvo_errors.h"
#include "marvo_numbers.h"
#include "marvo_output.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace marvo {
namespace {

constexpr int32_t kMaxNameLength = kBaseNameSize - 1;

void CopyName(char* out, const char* name) {
    size_t length = std::min(std::strlen(name), size_t(kMaxNameLength));
    std::memcpy(out, name, length);
    out[length] = '\0';
}

// The base of a matrix's wave names: the base name when given, else the
// matrix name, made legal by the host.
int32_t WaveNameBase(MarvoHost& host, const char* baseName, const char* matrixName, char* base) {
    CopyName(base, baseName[0] != '\0' ? baseName : matrixName);
    return host.CleanupNameByHost(0, base, kMaxNameLength);
}

// The host's legal name for an object of the kind, free or (with overwrite)
// of an object of that kind, in place. `suffix` is the counter the host's
// unique names start from: the waves of one matrix that all start from one
// name share it, so that each asks the host from the number after the last
// one taken instead of from 0 again.
int32_t ValidName(MarvoHost& host, char* name, int32_t kind, int32_t overwrite, MarvoFlags flags,
                  int32_t* suffix, int32_t* overwriting) {
    int32_t changed = 0;
    return host.CreateValidDataObjectName(nullptr, name, suffix, kind, 0, overwrite, 0,
                                          (flags & kFlagQuiet) ? 0 : 1, &changed, overwriting);
}

// The load's name for a wave wished under `wish` (see ClaimObjectName);
// `number`, when given, numbers it from the start (the base followed by
// it, then by the numbers after it).
int32_t ClaimWaveName(MarvoState& state, const std::string& wish, MarvoFlags flags, int32_t* suffix,
                      char* name, int32_t* number = nullptr) {
    int32_t overwriting = 0;
    return ClaimObjectName(state, kObjectWave, wish, (flags & kFlagOverwrite) ? 1 : 0, flags, suffix, name,
                           &overwriting, number);
}

}  // namespace

FourDimensions GetFourDimensions(const int32_t* sizes, int32_t dimensions) {
    FourDimensions d;
    d.rows = dimensions > 0 ? sizes[0] : 0;
    int32_t missing = d.rows > 0 ? 1 : 0;
    d.columns = dimensions > 1 ? sizes[1] : missing;
    d.layers = dimensions > 2 ? sizes[2] : missing;
    d.chunks = dimensions > 3 ? sizes[3] : missing;
    return d;
}

int32_t ClaimObjectName(MarvoState& state, int32_t kind, const std::string& wish, int32_t overwrite,
                        MarvoFlags flags, int32_t* suffix, char* name, int32_t* overwriting, int32_t* number) {
    int32_t ownSuffix = 0;
    if (suffix == nullptr) suffix = &ownSuffix;
    LoadNames::Settle settle = [&](const std::string& candidate, std::string& settled) {
        char buffer[kBaseNameSize];
        CopyName(buffer, candidate.c_str());
        const int32_t error = ValidName(state.host, buffer, kind, overwrite, flags, suffix, overwriting);
        settled = buffer;
        return error;
    };
    std::string claimed;
    bool renamed = false;
    const int32_t error = number != nullptr ? state.names.ClaimNumbered(wish, *number, settle, claimed)
                                            : state.names.Claim(wish, settle, claimed, &renamed);
    if (error != 0) return error;
    if (renamed && !(flags & kFlagQuiet)) {
        const char* word = kind == kObjectWave ? "Wave" : kind == kObjectStringVariable ? "String" : "Variable";
        state.host.HistoryPrint(Format("%s '%s' changed to '%s' because of a conflict.\r", word, wish.c_str(),
                                       claimed.c_str()).c_str());
    }
    CopyName(name, claimed.c_str());
    return 0;
}

SplitWaveEntries::~SplitWaveEntries() {
    if (block_ != nullptr) DisposeHandle(block_);
}

int32_t SplitWaveEntries::Make(int32_t count) {
    if (count < 0 || uint64_t(count) * sizeof(SplitWaveEntry) >
                         uint64_t(std::numeric_limits<Size>::max()))
        return kOutOfMemory;
    Size bytes = Size(count * int32_t(sizeof(SplitWaveEntry)));
    block_ = NewHandle(bytes);
    if (block_ == nullptr) return kOutOfMemory;
    MoveHHi(block_);
    HLock(block_);
    std::memset(*block_, 0, size_t(bytes));
    count_ = count;
    return 0;
}

LockedWave LockWaveData(MarvoHost& host, WaveHandle wave) {
    LockedWave locked;
    MoveHHi(wave);
    locked.state = HGetState(wave);
    HLock(wave);
    locked.numType = host.GetWaveNumType(wave);
    locked.data = host.GetWaveDataPointer(wave);
    return locked;
}

void RestoreWaveState(WaveHandle wave, const LockedWave& locked) { HSetState(wave, locked.state); }

int32_t MakeMarvoWave(MarvoHost& host, const char* name, WaveHandle* wave, int32_t* existed,
                      MarvoFlags flags, int32_t numType, const int32_t* sizes) {
    *existed = host.FindWave(name) != nullptr ? 1 : 0;
    int32_t type = numType | ((flags & kFlagComplex) ? kNumTypeComplexBit : 0);
    return host.CreateWaveWithDimensions(wave, name, nullptr, sizes, type,
                                         (flags & kFlagOverwrite) ? 1 : 0);
}

void DeleteNewWaves(MarvoHost& host, SplitWaveEntries& entries) {
    for (int32_t i = 0; i < entries.count(); ++i) {
        SplitWaveEntry& e = entries[i];
        if (e.wave != nullptr && !e.existed) host.DeleteWave(e.wave);
        e.wave = nullptr;
    }
}

int32_t MakeSplitWaves(MarvoState& state, SplitWaveEntries& entries, int32_t points,
                       const char* baseName, const char* matrixName, MarvoFlags flags,
                       int32_t outputType) {
    MarvoHost& host = state.host;
    int32_t count = entries.count();
    char base[kBaseNameSize];
    if (int32_t error = WaveNameBase(host, baseName, matrixName, base)) return error;
    const int32_t sizes[kMaxWaveDimensions] = {points, 0, 0, 0};

    // Without /O every wave starts from the same legal name and the host's
    // conflict handling picks the free ones; with it the waves are numbered
    // from the base, past the names this command gave already (another
    // matrix's waves of the same base).
    char legal[kBaseNameSize] = "";
    if (count > 1 && !(flags & kFlagOverwrite)) {
        if (int32_t error = host.TextToLegalName(base, legal)) return error;
        legal[kMaxNameLength] = '\0';
        // The host freed the name without a word: the first wave takes the
        // freed name, and the user is told of it as of the later ones.
        if (std::strcmp(legal, base) != 0 && !(flags & kFlagQuiet))
            host.HistoryPrint(
                Format("Wave '%s' changed to '%s' because of a conflict.\r", base, legal).c_str());
    }

    int32_t number = 0;
    int32_t sharedSuffix = 0;
    const bool numbered = count > 1 && (flags & kFlagOverwrite);
    for (int32_t i = 0; i < count; ++i) {
        SplitWaveEntry& e = entries[i];
        int32_t error = numbered ? ClaimWaveName(state, base, flags, nullptr, e.name, &number)
                                 : ClaimWaveName(state, count == 1 ? base : legal, flags,
                                                 count > 1 ? &sharedSuffix : nullptr, e.name);
        if (error == 0) error = MakeMarvoWave(host, e.name, &e.wave, &e.existed, flags, outputType, sizes);
        if (error != 0) {
            e.wave = nullptr;
            DeleteNewWaves(host, entries);
            return error;
        }
        e.points = points;
        // A name the list has no room for is only left out of S_waveNames.
        AppendWaveName(state, e.name);
    }
    return 0;
}

int32_t MakeMatrixWave(MarvoState& state, const char* baseName, const char* matrixName,
                       MarvoFlags flags, int32_t outputType, const int32_t* sizes, char* name,
                       WaveHandle* wave, int32_t* existed) {
    MarvoHost& host = state.host;
    *wave = nullptr;
    char base[kBaseNameSize];
    if (int32_t error = WaveNameBase(host, baseName, matrixName, base)) return error;
    if (int32_t error = ClaimWaveName(state, base, flags, nullptr, name)) return error;
    if (int32_t error = MakeMarvoWave(host, name, wave, existed, flags, outputType, sizes)) {
        *wave = nullptr;
        return error;
    }
    if (AppendWaveName(state, name) != 0) {
        if (!*existed) host.DeleteWave(*wave);
        *wave = nullptr;
        return kOutOfMemory;
    }
    return 0;
}

int32_t MakeTextWave(MarvoState& state, char* name, const uint8_t* characters,
                     const int32_t* sizes, int32_t dimensions, MarvoFlags flags) {
    MarvoHost& host = state.host;
    FourDimensions d = GetFourDimensions(sizes, dimensions);
    int32_t waveSizes[kMaxWaveDimensions] = {d.rows, 0, 0, 0};
    int32_t waveDimensions = 1;
    if (dimensions > 2 && sizes[2] > 0) waveSizes[waveDimensions++] = d.layers;
    if (dimensions > 3 && sizes[3] > 0) waveSizes[waveDimensions++] = d.chunks;

    if (int32_t error = ClaimWaveName(state, name, flags, nullptr, name)) return error;
    WaveHandle wave = nullptr;
    int32_t existed = 0;
    MarvoFlags textFlags = flags & ~kFlagComplex;
    if (int32_t error = MakeMarvoWave(host, name, &wave, &existed, textFlags, kNumTypeText, waveSizes))
        return error;
    if (AppendWaveName(state, name) != 0) {
        if (!existed) host.DeleteWave(wave);
        return kOutOfMemory;
    }

    Handle element = NewHandle(d.columns);
    int32_t error = element == nullptr ? kOutOfMemory : 0;
    const int64_t layerSize = int64_t(d.rows) * d.columns;
    for (int32_t chunk = 0; error == 0 && chunk < d.chunks; ++chunk) {
        for (int32_t layer = 0; error == 0 && layer < d.layers; ++layer) {
            const uint8_t* source = characters + (int64_t(chunk) * d.layers + layer) * layerSize;
            for (int32_t row = 0; error == 0 && row < d.rows; ++row) {
                for (int32_t c = 0; c < d.columns; ++c)
                    (*element)[c] = char(source[int64_t(c) * d.rows + row]);
                const int32_t all[kMaxWaveDimensions] = {row, layer, chunk, 0};
                int32_t indices[kMaxWaveDimensions] = {row, 0, 0, 0};
                for (int32_t i = 1; i < waveDimensions; ++i) indices[i] = all[i];
                error = host.WriteTextWaveElement(wave, indices, element);
            }
        }
    }
    if (element != nullptr) DisposeHandle(element);
    if (error != 0 && !existed) host.DeleteWave(wave);
    return error;
}

int32_t LoadStringMatrixAsTextWave(MarvoState& state, MarvoCounts& counts, const char* baseName,
                                   const char* matrixName, const uint8_t* characters,
                                   const int32_t* sizes, int32_t dimensions, int32_t dataLength,
                                   MarvoFlags flags) {
    HistoryListing listing(state.host, flags);
    listing.Start(Format("Data length: %ld, text wave: ", long(dataLength)));
    char name[kBaseNameSize];
    CopyText(name, kBaseNameSize, baseName[0] != '\0' ? baseName : matrixName);
    if (int32_t error = MakeTextWave(state, name, characters, sizes, dimensions, flags))
        return error;
    listing.ListNameInHistory(name, 0, 1);
    int32_t error = 0;
    if (flags & kFlagTable) error = ShowWaveInTable(state.host, name, counts.matricesLoaded);
    ++counts.wavesMade;
    ++counts.matricesLoaded;
    return error;
}

}  // namespace marvo
