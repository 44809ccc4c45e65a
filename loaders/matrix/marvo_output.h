// The output side both readers share: naming and making waves, text waves
// and variables, reordering wave data, tables and the history listings.
#pragma once

#include "marvo_flags.h"
#include "marvo_host.h"
#include "marvo_state.h"

#include <cstdint>
#include <string>

namespace marvo {

// Size lists hold this many sizes; a 0 ends them.
constexpr int32_t kSizeListLength = 11;
// Waves have at most four dimensions.
constexpr int32_t kMaxWaveDimensions = 4;

// Rows, columns, layers and chunks of a size list of `dimensions` sizes; a
// size beyond them is 1 when there are rows. A zero size that the array has
// stays 0, so the four multiply to the array's element count.
struct FourDimensions {
    int32_t rows = 0, columns = 0, layers = 0, chunks = 0;
};
FourDimensions GetFourDimensions(const int32_t* sizes, int32_t dimensions);

// The name of a new wave or variable of the command (kind kObjectWave,
// kObjectNumericVariable or kObjectStringVariable): the host's legal name
// for the wish, free or, with `overwrite`, of an object of that kind to be
// overwritten (*overwriting says which), but never the name of another
// object this command made or of a variable it reports in: such a wish gets
// the first number that frees it, and a note says so unless quiet.
// `suffix` is the host's unique-name counter of names made from one wish
// (null: a counter of its own). With `number` the wish is a base numbered
// from the start: the base followed by *number, then by the numbers after
// it. `name` (32 bytes) receives the name.
int32_t ClaimObjectName(MarvoState& state, int32_t kind, const std::string& wish, int32_t overwrite,
                        MarvoFlags flags, int32_t* suffix, char* name, int32_t* overwriting,
                        int32_t* number = nullptr);

// ---- waves ----

// One wave made from a matrix.
struct SplitWaveEntry {
    char name[kBaseNameSize];
    WaveHandle wave;
    int32_t points;
    int32_t existed;    // a wave of that name was there before
    SignedByte state;   // the block state saved while the wave is locked
    void* data;         // the wave's data while locked
};

// The entries of one matrix, in a block of the host's memory that is locked
// high while the matrix is loaded and disposed with this object.
class SplitWaveEntries {
public:
    SplitWaveEntries() = default;
    SplitWaveEntries(const SplitWaveEntries&) = delete;
    SplitWaveEntries& operator=(const SplitWaveEntries&) = delete;
    ~SplitWaveEntries();
    // A cleared block of `count` entries; 1 when memory is short.
    int32_t Make(int32_t count);
    SplitWaveEntry* begin() { return count_ > 0 ? reinterpret_cast<SplitWaveEntry*>(*block_) : nullptr; }
    SplitWaveEntry& operator[](int32_t i) { return begin()[i]; }
    int32_t count() const { return count_; }

private:
    Handle block_ = nullptr;
    int32_t count_ = 0;
};

// A wave's block locked for filling.
struct LockedWave {
    SignedByte state = 0;
    int32_t numType = 0;
    void* data = nullptr;
};
LockedWave LockWaveData(MarvoHost& host, WaveHandle wave);
// Puts the block state saved by LockWaveData back.
void RestoreWaveState(WaveHandle wave, const LockedWave& locked);

// Makes (or, with /O, replaces) the wave; complex when the flags say so.
int32_t MakeMarvoWave(MarvoHost& host, const char* name, WaveHandle* wave, int32_t* existed,
                      MarvoFlags flags, int32_t numType, const int32_t* sizes);

// Names and makes one wave of `points` points per entry for a matrix split
// into waves (/C, /R, /M=1) and lists their names in S_waveNames. On an
// error the waves it made new are deleted again.
int32_t MakeSplitWaves(MarvoState& state, SplitWaveEntries& entries, int32_t points,
                       const char* baseName, const char* matrixName, MarvoFlags flags,
                       int32_t outputType);
// Deletes the waves of the entries that did not exist before.
void DeleteNewWaves(MarvoHost& host, SplitWaveEntries& entries);

// Names and makes the one wave of /M=2 and /M=3 with the size list; its
// final name comes back in `name` (32 bytes).
int32_t MakeMatrixWave(MarvoState& state, const char* baseName, const char* matrixName,
                       MarvoFlags flags, int32_t outputType, const int32_t* sizes, char* name,
                       WaveHandle* wave, int32_t* existed);

// A text wave from 1-byte characters in column-major order over the size
// list: rows elements (by layers, by chunks) of columns characters each.
// `name` (32 bytes) comes back as the wave's final name.
int32_t MakeTextWave(MarvoState& state, char* name, const uint8_t* characters,
                     const int32_t* sizes, int32_t dimensions, MarvoFlags flags);

// A string matrix loaded as one text wave: named after the base name, or the
// matrix when there is none, listed in the history with its data length,
// shown in a table with /T, and counted.
int32_t LoadStringMatrixAsTextWave(MarvoState& state, MarvoCounts& counts, const char* baseName,
                                   const char* matrixName, const uint8_t* characters,
                                   const int32_t* sizes, int32_t dimensions, int32_t dataLength,
                                   MarvoFlags flags);

// ---- variables ----

int32_t MakeMarvoVariable(MarvoHost& host, const char* name, int32_t type, MarvoFlags flags);
// The final name (32 bytes) comes back for the listing.
int32_t MakeStringVariable(MarvoState& state, const char* name, char* finalName,
                           const char* text, int32_t overwrite, MarvoFlags flags);
int32_t MakeNumericVariable(MarvoState& state, const char* name, char* finalName, bool complex,
                            double real, double imaginary, int32_t overwrite, MarvoFlags flags);

// ---- reordering ----

// `count` real values followed by `count` imaginary ones become `count`
// (real, imaginary) pairs; element sizes 1, 2, 4 and 8, else 10005.
int32_t InterleaveComplex(void* data, int32_t count, int32_t elementSize);
int32_t InterleaveComplexWaves(MarvoHost& host, SplitWaveEntry* entries, int32_t count,
                               int32_t points, int32_t elementSize);
// The `count` waves hold consecutive runs of column-major data; afterwards
// wave i holds row i.
int32_t DeinterleaveRows(MarvoHost& host, SplitWaveEntry* entries, int32_t count, int32_t points,
                         int32_t elementSize, bool complex);

// ---- tables ----

// Opens a table ("Edit") for the first matrix of the command, else appends
// to it ("AppendToTable").
int32_t ShowWaveInTable(MarvoHost& host, const char* name, int32_t matricesBefore);
int32_t ShowWavesInTable(MarvoHost& host, const SplitWaveEntry* entries, int32_t count,
                         int32_t matricesBefore);

// ---- history listings ----

// A history line that collects names; prints nothing when quiet.
class HistoryListing {
public:
    HistoryListing(MarvoHost& host, MarvoFlags flags)
        : host_(host), quiet_((flags & kFlagQuiet) != 0) {}
    void Start(const std::string& text) { line_ = text; }
    // Lists the name with its index among `count` names: all of up to four
    // names, else the first and, after " through ", the last.
    void ListNameInHistory(const char* name, int32_t index, int32_t count);

private:
    void Print();
    MarvoHost& host_;
    bool quiet_;
    std::string line_;
};

void PrintWaveListing(MarvoHost& host, const SplitWaveEntry* entries, int32_t count,
                      int32_t points, MarvoFlags flags);
// "Created wave" with the sizes of a size list (kSizeListLength sizes).
void PrintCreatedWave(MarvoHost& host, const char* name, const int32_t* sizes, MarvoFlags flags);

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace marvo
