// The level-5 reader: the MATLAB libraries deliver each array; this decides
// whether it is skipped or becomes string variables, a text wave, a numeric
// variable or waves.
#include "mat5_reader.h"

#include "bounded_text.h"
#include "host_memory.h"
#include "marvo_errors.h"
#include "marvo_numbers.h"
#include "marvo_output.h"

#include <loaders/colon_paths.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace marvo {
namespace {

// Counts characters without the terminator; the path buffers in ReadMat5File are one byte longer
// to hold it.
constexpr int32_t kMaxPathLength = 259;
constexpr int32_t kMaxArrayDimensions = 4;

struct ClassEntry {
    int32_t classID;
    Mat5ClassType type;
};
// A size of 0 marks a class the reader skips, and its description then ends up in the skip note.
// The other rows give the element size and kind handed to ConvertNumbers; class 10, for example,
// is read as 2-byte signed numbers.
constexpr ClassEntry kClasses[] = {
    {1, {0, 0, "cell data"}},
    {2, {0, 0, "structure data"}},
    {3, {0, 0, "object data"}},
    {4, {2, kKindUnsigned, "string character data"}},
    {5, {0, 0, "sparse data"}},
    {6, {8, kKindFloat, "double-precision data"}},
    {7, {4, kKindFloat, "single-precision data"}},
    {8, {1, kKindSigned, "8 bit signed integer data"}},
    {9, {1, kKindUnsigned, "8 bit unsigned integer data"}},
    {10, {2, kKindSigned, "16 bit signed integer data"}},
    {11, {2, kKindUnsigned, "16 bit unsigned integer data"}},
    {12, {4, kKindSigned, "32 bit signed integer data"}},
    {13, {4, kKindUnsigned, "32 bit unsigned integer data"}},
    {14, {0, 0, "64 bit signed integer data"}},
    {15, {0, 0, "64 bit unsigned integer data"}},
};
constexpr Mat5ClassType kUnknownClass = {0, 0, "unknown type of data"};

// One array as the libraries describe it.
struct Mat5Array {
    // Borrowed: ReadMat5File destroys the array as soon as LoadMat5Array returns, so neither this
    // pointer nor the data behind it may be kept.
    const mxArray* array = nullptr;
    char name[kBaseNameSize] = "";
    Mat5ClassType type;
    bool complex = false;
    int32_t dimensions = 0;
    // Entries past `dimensions` stay zero, and PrintMat5LoadingNote relies on that to see where
    // the list ends.
    int32_t sizes[kSizeListLength] = {};
    // The product of the sizes, which CountElements has shown to fit in 32 bits; 0 for an empty
    // array.
    int32_t n = 0;
};

bool Quiet(MarvoFlags flags) { return (flags & kFlagQuiet) != 0; }

// The real part, and the imaginary part of a complex array.
int32_t GetArrayData(const Mat5Array& a, const uint8_t** real, const uint8_t** imaginary) {
    *real = static_cast<const uint8_t*>(mxGetData(a.array));
    if (*real == nullptr) return kGetDataReturnedNull;
    *imaginary = nullptr;
    // For a real array the imaginary pointer comes back null, so a caller must check that the
    // array is complex before reading through it.
    if (a.complex) {
        *imaginary = static_cast<const uint8_t*>(mxGetImagData(a.array));
        if (*imaginary == nullptr) return kGetImagDataReturnedNull;
    }
    return 0;
}

// The dimension count in the note comes from the sizes, not from a.dimensions: counting stops at
// the first size that is not positive. Sizes 2, 3, 4, 0 print as 3D with rows, columns and layers,
// while a 4 x 0 array prints as 1D but still lists its 0 columns.
void PrintMat5LoadingNote(MarvoHost& host, const Mat5Array& a, bool string) {
    const int32_t* s = a.sizes;
    int32_t shown = 1;
    if (s[1] > 0) {
        shown = 2;
        if (s[2] > 0) {
            shown = 3;
            if (s[3] > 0) shown = 4;
        }
    }
    std::string note = Format("Loading %dD %s%sdata %s", int(shown), a.complex ? "complex " : "",
                              string ? "string " : "", a.name);
    note += Format("; rows: %ld", long(s[0]));
    note += Format("; columns: %ld", long(s[1]));
    if (s[2] > 0) note += Format("; layers: %ld", long(s[2]));
    if (s[3] > 0) note += Format("; chunks: %ld", long(s[3]));
    note += "\r";
    host.HistoryPrint(note.c_str());
}

// The per-matrix dialog of /Z; true when the array is to be skipped.
bool SkippedByDialog(MarvoHost& host, const Mat5Array& a, char* baseName,
                     MarvoFlags* operationFlags, MarvoFlags* flags, const char* kind) {
    // Answer 1 means skip; the load goes on after other answers. The dialog gets both the
    // operation's flag word and the caller's working copy, so callers must test `flags` again
    // afterwards rather than rely on what they read before.
    return host.RunPerMatrixDialog(a.name, baseName, operationFlags, flags, a.sizes, kind) == 1;
}

// Makes one string variable for each row of each layer, or hands the characters to
// LoadStringMatrixAsTextWave. The choice between the two is made after the dialog, because the
// dialog may change the flags.
int32_t LoadMat5CharArray(MarvoState& state, const Mat5Array& a, MarvoCounts& counts,
                          char* baseName, MarvoFlags* operationFlags) {
    MarvoHost& host = state.host;
    MarvoFlags flags = *operationFlags;
    FourDimensions d = GetFourDimensions(a.sizes, a.dimensions);
    // Characters have no imaginary part to ask for.
    const void* real = mxGetData(a.array);
    if (real == nullptr) return kGetDataReturnedNull;
    const int64_t layerSize = int64_t(d.rows) * d.columns;
    const int32_t total = a.n;

    const char* note = nullptr;
    if (total == 0) note = "Skipping empty string matrix %s\r";
    // Tested second so that it replaces the note for empty matrices: an empty array under this
    // flag is reported as a skipped string matrix.
    if (flags & kFlagSkipStrings) note = "Skipping string matrix %s\r";
    if (note != nullptr) {
        if (!Quiet(flags)) host.HistoryPrint(Format(note, a.name).c_str());
        return 0;
    }
    if (!Quiet(flags)) PrintMat5LoadingNote(host, a, true);
    if (flags & kFlagInteractive) {
        host.SetNormalCursor();
        if (SkippedByDialog(host, a, baseName, operationFlags, &flags, "string")) return 0;
        host.SetBusyCursor();
    }

    // The characters as bytes, then room for one row and its terminator.
    ScratchBlock buffer(uint64_t(total) + uint64_t(d.columns) + 1);
    if (!buffer) return kOutOfMemory;
    uint8_t* characters = buffer.data();
    // The source holds 2-byte characters and the rest of this function works on single bytes. For
    // a 3 x 4 matrix the buffer has 12 + 4 + 1 = 17 bytes: the characters take the first 12 and
    // the row being assembled starts at byte 12.
    ConvertNumbers(real, characters, total, 2, kKindUnsigned, 1, kKindUnsigned);

    if (flags & kFlagStringVariables) {
        HistoryListing listing(host, flags);
        const int32_t strings = d.rows * d.layers * d.chunks;
        listing.Start(Format("Data length: %ld, strings: ", long(strings)));
        char* text = reinterpret_cast<char*>(characters + total);
        int32_t index = 0;
        for (int32_t k = 0; k < d.chunks; ++k) {
            for (int32_t l = 0; l < d.layers; ++l) {
                // Layers lie one after another, with the layers of a chunk together. With 2
                // layers, layer 1 of chunk 1 is number 1 * 2 + 1 = 3, so it starts 3 * layerSize
                // characters in.
                const uint8_t* layer = characters + (int64_t(k) * d.layers + l) * layerSize;
                for (int32_t r = 0; r < d.rows; ++r) {
                    // The suffix keeps the names of one array apart and names just the dimensions
                    // that need it. Row 1 of a plain matrix gets "1", row 1 in layer 0 of a
                    // layered one "1_0", and the same row in chunk 2 "1_0_2". A single row in a
                    // single layer gets no suffix.
                    std::string suffix = d.rows < 2 ? "" : std::to_string(r);
                    if (d.layers > 1 || d.chunks > 1) suffix += "_" + std::to_string(l);
                    if (d.chunks > 1) suffix += "_" + std::to_string(k);
                    std::string name = NumberedName(a.name, suffix);
                    // Characters are stored column by column, so neighbours in a row are d.rows
                    // apart: row 1 of a 2 x 3 matrix is gathered from positions 1, 3 and 5.
                    for (int32_t c = 0; c < d.columns; ++c)
                        text[c] = char(layer[int64_t(c) * d.rows + r]);
                    text[d.columns] = '\0';
                    char finalName[kBaseNameSize];
                    if (int32_t error = MakeStringVariable(state, name.c_str(), finalName, text,
                                                           flags & kFlagOverwrite, flags))
                        return error;
                    ++counts.stringVariables;
                    listing.ListNameInHistory(finalName, index++, strings);
                }
            }
        }
        return 0;
    }

    return LoadStringMatrixAsTextWave(state, counts, baseName, a.name, characters, a.sizes,
                                      a.dimensions, d.rows, flags);
}

// Loads an array of exactly one element as a numeric variable, whatever its number of dimensions.
// The value passes through double precision whatever its class.
int32_t LoadMat5Scalar(MarvoState& state, const Mat5Array& a, MarvoCounts& counts,
                       char* baseName, MarvoFlags* operationFlags) {
    MarvoHost& host = state.host;
    MarvoFlags flags = *operationFlags;
    const uint8_t *real, *imaginary;
    if (int32_t error = GetArrayData(a, &real, &imaginary)) return error;
    if (flags & kFlagSkipVariables) {
        if (!Quiet(flags)) host.HistoryPrint(Format("Skipping variable %s\r", a.name).c_str());
        return 0;
    }
    if (!Quiet(flags))
        host.HistoryPrint(
            Format("Loading %svariable %s\r", a.complex ? "complex " : "", a.name).c_str());
    if ((flags & kFlagInteractive) &&
        SkippedByDialog(host, a, baseName, operationFlags, &flags, "numeric"))
        return 0;
    // The imaginary value stays 0 for a real array, whose `imaginary` pointer is null and must not
    // be read.
    double re = 0, im = 0;
    ConvertNumbers(real, &re, 1, a.type.size, a.type.kind, 8, kKindFloat);
    if (a.complex) ConvertNumbers(imaginary, &im, 1, a.type.size, a.type.kind, 8, kKindFloat);
    char finalName[kBaseNameSize];
    int32_t error = MakeNumericVariable(state, a.name, finalName, a.complex, re, im,
                                        flags & kFlagOverwrite, flags);
    if (error == 0) ++counts.numericVariables;
    return error;
}

// Fills the waves that MakeSplitWaves made, layer by layer. Each layer takes up to three steps in
// a fixed order: copy the runs of elements, pair real with imaginary values, then sort the
// elements into rows. The first error stops the loops, since each of them tests `error`.
int32_t FillMat5SplitWaves(MarvoHost& host, const Mat5Array& a, SplitWaveEntries& entries,
                           const FourDimensions& d, int32_t wavesPerLayer, int32_t points,
                           MarvoFlags flags, int32_t outputType) {
    int32_t outSize = 0, outKind = 0;
    int32_t error = OutputTypeInfo(outputType, &outSize, &outKind);
    const uint8_t *real = nullptr, *imaginary = nullptr;
    if (error == 0) error = GetArrayData(a, &real, &imaginary);
    const bool complex = (flags & kFlagComplex) != 0;
    const int64_t layerBytes = int64_t(d.rows) * d.columns * a.type.size;
    const int64_t waveBytes = int64_t(points) * a.type.size;

    for (int32_t chunk = 0; error == 0 && chunk < d.chunks; ++chunk) {
        for (int32_t layer = 0; error == 0 && layer < d.layers; ++layer) {
            const int64_t layerIndex = int64_t(chunk) * d.layers + layer;
            // The entries are grouped by layer in the same order as the data. With 4 waves per
            // layer, layer number 3 owns entries 12 to 15.
            SplitWaveEntry* layerWaves = entries.begin() + layerIndex * wavesPerLayer;
            for (int32_t part = 0; error == 0 && part < (complex ? 2 : 1); ++part) {
                const uint8_t* source = (part == 0 ? real : imaginary) + layerIndex * layerBytes;
                for (int32_t w = 0; error == 0 && w < wavesPerLayer; ++w) {
                    LockedWave locked = LockWaveData(host, layerWaves[w].wave);
                    // The imaginary values first go in one block behind the real ones: with 3
                    // points of 4 bytes they start at byte 12. InterleaveComplexWaves turns the
                    // two blocks into pairs afterwards, so the wave must already have room for
                    // both parts.
                    uint8_t* destination = static_cast<uint8_t*>(locked.data) +
                                           (part == 1 ? size_t(points) * size_t(outSize) : 0);
                    if (ConversionFailed(ConvertNumbers(source + w * waveBytes, destination,
                                                        points, a.type.size, a.type.kind,
                                                        outSize, outKind)))
                        error = kBadDataType;
                    // Runs after a failed conversion too, so that each LockWaveData is matched
                    // before the loops stop.
                    RestoreWaveState(layerWaves[w].wave, locked);
                }
            }
            if (error == 0 && complex)
                error = InterleaveComplexWaves(host, layerWaves, wavesPerLayer, points, outSize);
            // Up to here each wave holds a run of the column-ordered data, not a row. For a 2 x 3
            // array stored as 1 2 3 4 5 6, the waves hold 1 2 3 and 4 5 6, where the rows are 1 3
            // 5 and 2 4 6. This step must follow the pairing, because it moves complex values as
            // whole pairs.
            if (error == 0 && (flags & kFlagRows))
                error = DeinterleaveRows(host, layerWaves, wavesPerLayer, points, outSize, complex);
        }
    }
    PrintWaveListing(host, entries.begin(), entries.count(), points, flags);
    return error;
}

int32_t LoadMat5SplitWaves(MarvoState& state, const Mat5Array& a, MarvoCounts& counts,
                           const char* baseName, MarvoFlags flags) {
    FourDimensions d = GetFourDimensions(a.sizes, a.dimensions);
    // A 3 x 4 x 2 array gives 4 waves of 3 points per layer by columns, 3 waves of 4 by rows, or 1
    // wave of 12 as a whole matrix: 8, 6 or 2 waves in total. The rows flag wins if the
    // whole-matrix flag is set as well.
    int32_t wavesPerLayer = d.columns, points = d.rows;  // /C
    if (flags & kFlagRows) {
        wavesPerLayer = d.rows;
        points = d.columns;
    } else if (flags & kFlagWholeMatrix) {
        wavesPerLayer = 1;
        points = d.rows * d.columns;
    }
    int64_t waves = int64_t(wavesPerLayer) * d.layers * d.chunks;
    // An empty array is one wave of no points, as at level 4, however its
    // sizes would multiply out.
    if (a.n == 0) {
        waves = 1;
        points = 0;
        d.chunks = 0;  // nothing to fill
    }
    // The count is kept in 64 bits up to this test because the entries and the host calls take
    // 32-bit counts.
    if (waves > std::numeric_limits<int32_t>::max()) return kOutOfMemory;
    SplitWaveEntries entries;
    if (int32_t error = entries.Make(int32_t(waves))) return error;
    if (int32_t error = MakeSplitWaves(state, entries, points, baseName, a.name, flags,
                                       counts.outputType))
        return error;
    if (int32_t error = FillMat5SplitWaves(state.host, a, entries, d, wavesPerLayer, points,
                                           flags, counts.outputType))
        return error;
    counts.wavesMade += int32_t(waves);
    // `before` is the number of matrices loaded ahead of this one, 0 for the first; the table
    // routine receives that, not the new count.
    int32_t before = counts.matricesLoaded++;
    if (flags & kFlagTable)
        return ShowWavesInTable(state.host, entries.begin(), entries.count(), before);
    return 0;
}

// Fills one wave with the whole array, either in stored order or with rows and columns exchanged.
// `waveSizes` serves just for the printed note; the transposing branch takes its sizes from the
// array itself.
int32_t FillMat5MatrixWave(MarvoHost& host, const Mat5Array& a, WaveHandle wave,
                           const char* waveName, const int32_t* waveSizes, MarvoFlags flags,
                           int32_t outputType) {
    int32_t outSize = 0, outKind = 0;
    if (int32_t error = OutputTypeInfo(outputType, &outSize, &outKind)) return error;
    const uint8_t *real, *imaginary;
    if (int32_t error = GetArrayData(a, &real, &imaginary)) return error;
    const bool complex = (flags & kFlagComplex) != 0;
    const int32_t n = a.n;
    const int32_t inSize = a.type.size, inKind = a.type.kind;

    LockedWave locked = LockWaveData(host, wave);
    uint8_t* data = static_cast<uint8_t*>(locked.data);
    int32_t error = 0;
    if (flags & kFlagMatrixWave) {
        if (ConversionFailed(ConvertNumbers(real, data, n, inSize, inKind, outSize, outKind)))
            error = kBadDataType;
        if (error == 0 && complex) {
            // The imaginary values go behind all n real ones, then InterleaveComplex pairs them up
            // in place. For 6 values of 8 bytes the second block starts at byte 48.
            if (ConversionFailed(ConvertNumbers(imaginary, data + size_t(n) * size_t(outSize), n,
                                                inSize, inKind, outSize, outKind)))
                error = kBadDataType;
            if (error == 0) error = InterleaveComplex(data, n, outSize);
        }
    } else {
        // Element (r, c) of each layer goes to (c, r) of the wave.
        FourDimensions d = GetFourDimensions(a.sizes, a.dimensions);
        // Bytes per wave element. Here the two parts of a complex value are written next to each
        // other at once, so this branch needs no interleaving step.
        const size_t pair = size_t(outSize) * (complex ? 2 : 1);
        // Counts source elements in stored order, with rows running fastest, and is not reset
        // between layers. The loops below must therefore keep their nesting: chunk, layer, column,
        // row.
        int64_t s = 0;
        for (int32_t chunk = 0; error == 0 && chunk < d.chunks; ++chunk) {
            for (int32_t layer = 0; error == 0 && layer < d.layers; ++layer) {
                const int64_t base = (int64_t(chunk) * d.layers + layer) * d.rows * d.columns;
                for (int32_t c = 0; error == 0 && c < d.columns; ++c) {
                    for (int32_t r = 0; error == 0 && r < d.rows; ++r, ++s) {
                        // In a 2 x 3 layer, source element 1 is (1, 0) and goes to position 1 * 3
                        // + 0 = 3. In the 3 x 2 wave that position is row 0, column 1.
                        uint8_t* out = data + size_t(base + int64_t(r) * d.columns + c) * pair;
                        if (ConversionFailed(ConvertNumbers(real + s * inSize, out, 1, inSize,
                                                            inKind, outSize, outKind)) ||
                            (complex &&
                             ConversionFailed(ConvertNumbers(imaginary + s * inSize,
                                                             out + outSize, 1, inSize, inKind,
                                                             outSize, outKind))))
                            error = kBadDataType;
                    }
                }
            }
        }
    }
    RestoreWaveState(wave, locked);
    PrintCreatedWave(host, waveName, waveSizes, flags);
    return error;
}

int32_t LoadMat5MatrixWave(MarvoState& state, const Mat5Array& a, MarvoCounts& counts,
                           const char* baseName, MarvoFlags flags) {
    int32_t waveSizes[kSizeListLength];
    // A copy, because the fill still needs the array's own rows and columns in a.sizes after these
    // are swapped for the wave.
    std::memcpy(waveSizes, a.sizes, sizeof waveSizes);
    if (flags & kFlagTransposedWave) std::swap(waveSizes[0], waveSizes[1]);
    // The host reads a size list only up to its first zero: a 4 x 0 array
    // would make a wave of 4 points. An empty array is a wave of none, as at
    // level 4, whichever of its sizes is the zero.
    if (a.n == 0) std::fill(std::begin(waveSizes), std::end(waveSizes), 0);
    char name[kBaseNameSize];
    WaveHandle wave = nullptr;
    int32_t existed = 0;
    if (int32_t error = MakeMatrixWave(state, baseName, a.name, flags, counts.outputType,
                                       waveSizes, name, &wave, &existed))
        return error;
    if (int32_t error = FillMat5MatrixWave(state.host, a, wave, name, waveSizes, flags,
                                           counts.outputType)) {
        // A wave made by this load is removed when filling it fails. One that was there before is
        // kept.
        if (!existed) state.host.DeleteWave(wave);
        return error;
    }
    counts.wavesMade += 1;
    int32_t before = counts.matricesLoaded++;
    if (flags & kFlagTable) return ShowWaveInTable(state.host, name, before);
    return 0;
}

int32_t LoadMat5NumericArray(MarvoState& state, const Mat5Array& a, MarvoCounts& counts,
                             char* baseName, MarvoFlags* operationFlags) {
    MarvoHost& host = state.host;
    MarvoFlags flags = *operationFlags;
    // Tested ahead of the dialog, so the user is not asked about an array that will be skipped
    // anyway.
    if (a.n == 0 && (flags & kFlagSkipEmpty)) {
        if (!Quiet(flags)) host.HistoryPrint(Format("Skipping empty matrix %s\r", a.name).c_str());
        return 0;
    }
    if ((flags & kFlagInteractive) &&
        SkippedByDialog(host, a, baseName, operationFlags, &flags, "numeric"))
        return 0;
    if (!Quiet(flags)) PrintMat5LoadingNote(host, a, false);
    // Set in the local copy, not in the operation's flag word, so one complex array does not make
    // the next one complex. The wave routines look at this flag to decide whether there is an
    // imaginary part to store.
    if (a.complex) flags |= kFlagComplex;
    if (flags & (kFlagMatrixWave | kFlagTransposedWave))
        return LoadMat5MatrixWave(state, a, counts, baseName, flags);
    return LoadMat5SplitWaves(state, a, counts, baseName, flags);
}

}  // namespace

// A class missing from the table gets size 0 as well, so LoadMat5Array passes over it with a note
// instead of failing the load.
Mat5ClassType Mat5ClassToType(int32_t classID) {
    for (const ClassEntry& c : kClasses)
        if (c.classID == classID) return c.type;
    return kUnknownClass;
}

// Checking after each factor keeps the running product below 2^31, so the next 64-bit
// multiplication cannot overflow. 65536 x 65536 gives -1, and it still does when a zero size
// follows; 0 x 3 gives 0, and an empty list gives 1.
int64_t CountElements(const int32_t* sizes, int32_t dimensions) {
    int64_t n = 1;
    for (int32_t i = 0; i < dimensions; ++i) {
        if (sizes[i] < 0) return -1;
        n *= sizes[i];
        if (n > std::numeric_limits<int32_t>::max()) return -1;
    }
    return n;
}

// Describes the array, rejects what cannot be loaded, then picks a loader. Skipping answers 0 so
// that ReadMat5File goes on to the next array, while a nonzero answer ends the whole load.
int32_t LoadMat5Array(MarvoState& state, const mxArray* array, MarvoCounts& counts,
                      char* baseName, MarvoFlags* operationFlags) {
    MarvoHost& host = state.host;
    MarvoFlags flags = *operationFlags;
    Mat5Array a;
    a.array = array;
    int32_t classID = mxGetClassID(array);
    mxGetM(array);
    mxGetN(array);
    a.complex = mxIsComplex(array) != 0;
    const char* name = mxGetName(array);
    CopyText(a.name, kBaseNameSize, name != nullptr ? name : "");
    const bool isChar = mxIsChar(array) != 0;

    a.dimensions = mxGetNumberOfDimensions(array);
    // Must come before the sizes are copied: it keeps that copy within the four sizes this reader
    // handles.
    if (a.dimensions < 1 || a.dimensions > kMaxArrayDimensions) {
        if (!Quiet(flags))
            host.HistoryPrint(Format("Skipping %s, unsupported number of dimensions (%d)\r",
                                     a.name, int(a.dimensions)).c_str());
        return 0;
    }
    const int32_t* dims = mxGetDimensions(array);
    for (int32_t i = 0; i < a.dimensions; ++i) a.sizes[i] = dims[i];

    a.type = Mat5ClassToType(classID);
    if (a.type.size == 0) {
        if (!Quiet(flags))
            host.HistoryPrint(Format("Skipping %s, unsupported data type (%s)\r", a.name,
                                     a.type.description).c_str());
        return 0;
    }
    // Sizes no intact file holds.
    int64_t n = CountElements(a.sizes, a.dimensions);
    if (n < 0) return kGetNextArrayFailed;
    a.n = int32_t(n);

    // Characters are tested first, so a single character becomes text rather than a numeric
    // variable.
    if (isChar) return LoadMat5CharArray(state, a, counts, baseName, operationFlags);
    if (a.n == 1) return LoadMat5Scalar(state, a, counts, baseName, operationFlags);
    return LoadMat5NumericArray(state, a, counts, baseName, operationFlags);
}

// Builds a full Windows path, opens the file and passes each array to LoadMat5Array. Once the file
// is open, errors leave through the loop's end and not by a return, so the load sequence, the file
// and the cursor are put back in each case.
int32_t ReadMat5File(MarvoState& state, const char* path, int16_t folderRef, char* baseName,
                     int32_t outputType, MarvoFlags* flags) {
    MarvoHost& host = state.host;
    MarvoCounts counts;
    counts.outputType = outputType;

    char fullPath[kMaxPathLength + 1];
    if (folderRef != 0) {
        char name[kMaxPathLength + 1];
        CopyText(name, sizeof name, path);
        WinPathToColonPath(name);
        int32_t nameLength = int32_t(std::strlen(name));
        // Leaves at least one character for the folder. A name of 20 characters lets the folder
        // take up to 239, which keeps the joined path within 259.
        if (nameLength >= kMaxPathLength) return kPathTooLong;
        char directory[kMaxPathLength + 1] = "";
        if (int32_t error = host.GetFullMacPathToDirectory(folderRef, 0, directory,
                                                           kMaxPathLength - nameLength))
            return error;
        directory[kMaxPathLength - nameLength] = '\0';
        // A leading colon marks the name as relative and is dropped, since the folder's path goes
        // in front of it.
        std::string joined = std::string(directory) + (name[0] == ':' ? name + 1 : name);
        if (joined.size() > size_t(kMaxPathLength)) return kPathTooLong;
        std::memcpy(fullPath, joined.c_str(), joined.size() + 1);
    } else {
        CopyText(fullPath, sizeof fullPath, path);
    }
    char windowsPath[kMaxPathLength + 1];
    if (int32_t error = GetWinPathLocal(fullPath, windowsPath, kMaxPathLength)) return error;

    MATFile* file = matOpen(windowsPath, "r");
    if (file == nullptr) return kMatOpenReturnedNull;
    host.SetBusyCursor();
    int32_t sequence = 0;
    host.BeginLoadSequence(&sequence);
    int32_t error = 0;
    for (;;) {
        mxArray* array = matGetNextArray(file);
        if (array == nullptr) {
            // No more arrays: the end of the file, or damage the library
            // stopped at.
            if (matGetErrno(file) != 0) error = kGetNextArrayFailed;
            break;
        }
        error = LoadMat5Array(state, array, counts, baseName, flags);
        // Done before the error test, so the array is freed on failure too.
        mxDestroyArray(array);
        if (error != 0) break;
    }
    host.EndLoadSequence(&sequence);
    // A failure to close is reported just when the load itself went well; an earlier error is
    // kept.
    if (matClose(file) != 0 && error == 0) error = kMatCloseFailed;
    host.SetNormalCursor();
    // The result variables are set after a failed load as well, from the counts reached by then.
    // The load's own error takes precedence over one from setting them.
    const int32_t unset = SetMarvoResultVariables(host, counts);
    return error != 0 ? error : unset;
}

}  // namespace marvo
