// The level-4 reader: byte order by trial, one matrix at a time, each into
// string variables, a text wave, a numeric variable or waves.
#include "mat4_reader.h"

#include "host_memory.h"
#include "marvo_errors.h"
#include "marvo_numbers.h"
#include "marvo_output.h"

#include <loaders/colon_paths.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace marvo {
namespace {

constexpr int32_t kMaxPathLength = 259;
// Offsets passed with this mode count from where the file stands, so they may be negative, as in
// the header retry of ReadMat4Matrix.
constexpr int16_t kFromCurrentPosition = 1;

// The machine is little-endian: items of a file in the other order are
// reversed before use.
orvik::ByteOrder FileOrder(const MarvoState& state) {
    return state.machineByteOrder ? orvik::ByteOrder::Little : orvik::ByteOrder::Big;
}

// The count goes to the host by pointer and comes back as the bytes read, so a short read that the
// host does not report as an error is still caught by the comparison.
int32_t ReadExactly(Mat4File& file, void* buffer, int32_t count) {
    int32_t read = count;
    if (int32_t error = file.state.host.FSRead(file.ref, &read, buffer)) return error;
    // A file that ends early can only mean a header that lied about it.
    return read == count ? 0 : kNotMat4File;
}

// The narrowing to 32 bits relies on ReadMat4Header having found that the name and data fit in the
// file.
int32_t Skip(Mat4File& file, int64_t bytes) {
    if (bytes == 0) return 0;
    return file.state.host.SetFPos(file.ref, kFromCurrentPosition, int32_t(bytes));
}

// Bytes of one part (real or imaginary) of the matrix's data.
int64_t PartBytes(const Mat4Matrix& m) {
    // The first factor is widened so that the product is formed in 64 bits. Callers that skip a
    // complex matrix double the result themselves.
    return int64_t(m.header.rows) * m.header.columns * m.precision->size;
}

// Reverses bytes and converts VAX numbers of elements just read.
void PrepareElements(Mat4File& file, const Mat4Matrix& m, void* data, int32_t count) {
    // The reversal has to come first, because the VAX conversions look for the sign and exponent
    // in the last bytes of an element.
    if (!file.state.machineByteOrder) ReverseItemBytes(data, m.precision->size, count);
    if (!m.vax) return;
    // Integer precisions of a VAX file need no conversion beyond the byte order, so they fall
    // through unchanged.
    if (m.header.precision == 0) ConvertVaxDoubles(data, count);
    else if (m.header.precision == 1) ConvertVaxFloats(data, count);
}

bool Quiet(MarvoFlags flags) { return (flags & kFlagQuiet) != 0; }

// The per-matrix dialog of /Z; true when the matrix is to be skipped.
bool SkippedByDialog(Mat4File& file, const Mat4Matrix& m, char* baseName,
                     MarvoFlags* operationFlags, MarvoFlags* flags, int32_t rows,
                     int32_t columns, const char* kind) {
    // The base name and both flag sets are handed over as writable pointers, so a caller must test
    // its flags after this call, not rely on values taken before it.
    int32_t sizes[kSizeListLength] = {rows, columns};
    return file.state.host.RunPerMatrixDialog(m.name, baseName, operationFlags, flags, sizes,
                                              kind) == 1;
}

// Reads the file front to back without seeking: the real part for the waves in turn, then the
// imaginary part in the same order. A complex matrix of 3 rows and 2 columns split by columns
// takes four reads of 3 elements: wave 0 real, wave 1 real, wave 0 imaginary, wave 1 imaginary.
int32_t ReadMat4SplitData(Mat4File& file, const Mat4Matrix& m, SplitWaveEntries& entries,
                          int32_t points, MarvoFlags flags, int32_t outputType) {
    MarvoHost& host = file.state.host;
    int32_t outSize = 0, outKind = 0;
    int32_t error = OutputTypeInfo(outputType, &outSize, &outKind);
    const int32_t fileSize = m.precision->size;
    const bool complex = (flags & kFlagComplex) != 0;

    // A file element larger than the wave's is read aside; otherwise the
    // wave's own data take the read and are converted in place.
    ScratchBlock scratch(fileSize > outSize ? uint64_t(points) * uint64_t(fileSize) : 0);
    if (error == 0 && fileSize > outSize && !scratch) error = kOutOfMemory;

    // The loop conditions test the error, so a failed type lookup or allocation reads nothing and
    // falls through to the return below.
    for (int32_t part = 0; error == 0 && part < (complex ? 2 : 1); ++part) {
        for (int32_t i = 0; error == 0 && i < entries.count(); ++i) {
            LockedWave locked = LockWaveData(host, entries[i].wave);
            // Until the parts are interleaved, a complex wave holds its real points first and its
            // imaginary points after them. With 3 points of 8 bytes the imaginary part starts at
            // byte 24.
            uint8_t* destination = static_cast<uint8_t*>(locked.data) +
                                   (part == 1 ? size_t(points) * size_t(outSize) : 0);
            uint8_t* buffer = fileSize > outSize ? scratch.data() : destination;
            error = ReadExactly(file, buffer, points * fileSize);
            if (error == 0) {
                PrepareElements(file, m, buffer, points);
                if (ConversionFailed(ConvertNumbers(buffer, destination, points, fileSize,
                                                    m.precision->kind, outSize, outKind)))
                    error = kBadDataType;
            }
            // Reached after a failed read or conversion too, so that each lock is paired with a
            // restore.
            RestoreWaveState(entries[i].wave, locked);
        }
    }
    // Has to wait until both passes are done, since the imaginary part of the first wave comes
    // after the real part of the last one.
    if (error == 0 && complex)
        error = InterleaveComplexWaves(host, entries.begin(), entries.count(), points, outSize);
    // The reads above filled the waves with consecutive file elements, which run down the columns.
    // For 2 rows and 3 columns, wave 0 holds elements 0, 1 and 2, but row 0 is made of elements 0,
    // 2 and 4, so the points must be redistributed across the waves.
    if (error == 0 && (flags & kFlagRows))
        error = DeinterleaveRows(host, entries.begin(), entries.count(), points, outSize, complex);
    PrintWaveListing(host, entries.begin(), entries.count(), points, flags);
    return error;
}

int32_t LoadMat4SplitWaves(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& m,
                           const char* baseName, MarvoFlags flags, int32_t waves,
                           int32_t points) {
    SplitWaveEntries entries;
    if (int32_t error = entries.Make(waves)) return error;
    if (int32_t error = MakeSplitWaves(file.state, entries, points, baseName, m.name, flags,
                                       counts.outputType))
        return error;
    if (int32_t error = ReadMat4SplitData(file, m, entries, points, flags, counts.outputType))
        return error;
    // Counted after the data are in, so a matrix that fails to load does not add to the totals.
    counts.wavesMade += waves;
    // Keeps the number of matrices loaded before this one, 0 for the first, which the table call
    // takes.
    int32_t before = counts.matricesLoaded++;
    if (flags & kFlagTable)
        return ShowWavesInTable(file.state.host, entries.begin(), entries.count(), before);
    return 0;
}

// Element e of a part in the file's column order into the wave's data, as
// point `stride` * w + part: the same order for /M=2, the transpose for /M=3
// (file element (i, j) at i + j rows becomes wave point (j, i) at
// j + i columns), in tiles that keep both sides in the cache.
template <class T>
void PlaceElements(uint8_t* wave, const uint8_t* part, int32_t rows, int32_t columns, bool transposed,
                   int32_t stride, int32_t partIndex) {
    // T is an unsigned integer that merely carries the bits, so floats pass through unchanged, and
    // memcpy avoids any demand on alignment. With stride 2 and part 1, the imaginary value of
    // point 5 lands in slot 5 * 2 + 1 = 11.
    auto copy = [&](int64_t from, int64_t to) {
        T value;
        std::memcpy(&value, part + from * int64_t(sizeof(T)), sizeof(T));
        std::memcpy(wave + (to * stride + partIndex) * int64_t(sizeof(T)), &value, sizeof(T));
    };
    if (!transposed) {
        const int64_t n = int64_t(rows) * columns;
        for (int64_t e = 0; e < n; ++e) copy(e, e);
        return;
    }
    // The min calls cut the last tile at the edge: 40 rows give tiles 0 to 31 and 32 to 39. With 2
    // rows and 3 columns, file element (0, 1) is read at 0 + 1 * 2 = 2 and written at 1 + 0 * 3 =
    // 1.
    constexpr int32_t kTile = 32;
    for (int32_t j0 = 0; j0 < columns; j0 += kTile) {
        const int32_t j1 = std::min(columns, j0 + kTile);
        for (int32_t i0 = 0; i0 < rows; i0 += kTile) {
            const int32_t i1 = std::min(rows, i0 + kTile);
            for (int32_t i = i0; i < i1; ++i)
                for (int32_t j = j0; j < j1; ++j) copy(i + int64_t(j) * rows, j + int64_t(i) * columns);
        }
    }
}

int32_t PlacePart(uint8_t* wave, const uint8_t* part, int32_t size, int32_t rows, int32_t columns,
                  bool transposed, int32_t stride, int32_t partIndex) {
    // The width alone picks the copy. By now the values are in the wave's type, so their sign or
    // float format does not matter.
    switch (size) {
    case 1: PlaceElements<uint8_t>(wave, part, rows, columns, transposed, stride, partIndex); return 0;
    case 2: PlaceElements<uint16_t>(wave, part, rows, columns, transposed, stride, partIndex); return 0;
    case 4: PlaceElements<uint32_t>(wave, part, rows, columns, transposed, stride, partIndex); return 0;
    case 8: PlaceElements<uint64_t>(wave, part, rows, columns, transposed, stride, partIndex); return 0;
    default: return kBadDataType;
    }
}

// The matrix's data straight into the locked wave: its column order is the
// wave's layout for /M=2, read in place as the column path does; /M=3 and
// complex matrices go through one part at a time.
int32_t ReadMat4MatrixData(Mat4File& file, const Mat4Matrix& m, WaveHandle wave,
                           const char* waveName, int32_t waveRows, int32_t waveColumns,
                           MarvoFlags flags, int32_t outputType) {
    MarvoHost& host = file.state.host;
    const bool complex = (flags & kFlagComplex) != 0;
    const bool transposed = (flags & kFlagTransposedWave) != 0;
    const int32_t rows = m.header.rows, columns = m.header.columns;
    const int64_t n = int64_t(rows) * columns;
    const int32_t fileSize = m.precision->size;
    int32_t outSize = 0, outKind = 0;
    if (int32_t error = OutputTypeInfo(outputType, &outSize, &outKind)) return error;
    // True when the file's element order is already the wave's, so no placing step is needed.
    const bool direct = !transposed && !complex;
    // Sized by the larger element because the indirect path converts within this block: 100
    // one-byte elements bound for an 8-byte wave need 800 bytes, not 100.
    ScratchBlock scratch(direct && fileSize <= outSize ? 0 : uint64_t(n) * uint64_t(std::max(fileSize, outSize)));
    if (!scratch) return kOutOfMemory;

    // Locked after the steps that can return early, so none of those returns has to restore the
    // wave.
    LockedWave locked = LockWaveData(host, wave);
    uint8_t* destination = static_cast<uint8_t*>(locked.data);
    int32_t error = 0;
    for (int32_t part = 0; error == 0 && part < (complex ? 2 : 1); ++part) {
        // One scratch block serves both parts of a complex matrix, since the real part has been
        // placed in the wave before the imaginary part is read over it.
        uint8_t* buffer = direct && fileSize <= outSize ? destination : scratch.data();
        error = ReadExactly(file, buffer, int32_t(n * fileSize));
        if (error != 0) break;
        PrepareElements(file, m, buffer, int32_t(n));
        // There are three routes. A direct load with small enough elements converts inside the
        // wave, a direct load with larger ones converts from scratch into the wave, and the others
        // convert inside scratch and leave the placing to PlacePart.
        uint8_t* converted = direct ? destination : buffer;
        if (ConversionFailed(ConvertNumbers(buffer, converted, int32_t(n), fileSize, m.precision->kind,
                                            outSize, outKind))) {
            error = kBadDataType;
            break;
        }
        if (!direct)
            error = PlacePart(destination, converted, outSize, rows, columns, transposed, complex ? 2 : 1, part);
    }
    // Errors in the loop break out instead of returning, so that this restore is reached before
    // the error goes back.
    RestoreWaveState(wave, locked);
    if (error != 0) return error;
    if (!Quiet(flags))
        host.HistoryPrint(Format("Created wave %s, data length: (%ld,%ld)\r", waveName,
                                 long(waveRows), long(waveColumns)).c_str());
    return 0;
}

int32_t LoadMat4MatrixWave(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& m,
                           const char* baseName, MarvoFlags flags) {
    const bool transposed = (flags & kFlagTransposedWave) != 0;
    // These are the wave's dimensions, swapped for a transposed wave; the reader still takes the
    // file's own from the header.
    int32_t rows = transposed ? m.header.columns : m.header.rows;
    int32_t columns = transposed ? m.header.rows : m.header.columns;
    // A matrix with one zero dimension becomes 0 by 0, so 0 rows and 5 columns do not leave a wave
    // with 5 empty columns.
    if (int64_t(rows) * columns == 0) rows = columns = 0;
    const int32_t sizes[kSizeListLength] = {rows, columns};
    char name[kBaseNameSize];
    WaveHandle wave = nullptr;
    int32_t existed = 0;
    if (int32_t error = MakeMatrixWave(file.state, baseName, m.name, flags, counts.outputType,
                                       sizes, name, &wave, &existed))
        return error;
    if (int32_t error = ReadMat4MatrixData(file, m, wave, name, rows, columns, flags, counts.outputType)) {
        // A wave made for this matrix is removed when its data cannot be read, while one that
        // MakeMatrixWave reports as existing is left in place.
        if (!existed) file.state.host.DeleteWave(wave);
        return error;
    }
    counts.wavesMade += 1;
    int32_t before = counts.matricesLoaded++;
    if (flags & kFlagTable) return ShowWaveInTable(file.state.host, name, before);
    return 0;
}

}  // namespace

int32_t OpenFileByColonPath(MarvoState& state, const char* path, int16_t folderRef,
                            int16_t* fileRef) {
    char windowsPath[kMaxPathLength + 1];
    if (int32_t error = GetWinPathLocal(path, windowsPath, kMaxPathLength)) return error;
    return state.host.WinFSOpen(windowsPath, folderRef, uint32_t(GENERIC_READ), fileRef);
}

// Leaves the file just past the 20 header bytes, both on success and when the fields are rejected.
// The retry in ReadMat4Matrix steps back by exactly that much.
int32_t ReadMat4Header(Mat4File& file, Mat4Header* header) {
    MarvoHost& host = file.state.host;
    int32_t position = 0;
    // Taken before the read, which is why the header's own size is subtracted again when the
    // remaining bytes are worked out.
    if (int32_t error = host.GetFPos(file.ref, &position)) return error;
    uint8_t bytes[kMat4HeaderSize];
    int32_t count = kMat4HeaderSize;
    if (int32_t error = host.FSRead(file.ref, &count, bytes)) return error;
    if (count != kMat4HeaderSize) return kNotMat4File;
    *header = Mat4Header::Read(bytes, FileOrder(file.state));
    if (!header->Valid()) return kNotMat4File;
    // The name and the data must lie inside the file before anything is
    // made or allocated for them.
    // The element count of two 31-bit sizes fits 62 bits, but its bytes may
    // not fit 64: the bytes left for the data are divided instead, so that a
    // header no file could hold is never taken for a small or empty matrix.
    int64_t remaining = int64_t(file.length) - position - kMat4HeaderSize - header->nameLength;
    if (remaining < 0) return kNotMat4File;
    // A text matrix counts as one part even with its imaginary flag set, which matches
    // LoadMat4TextMatrix: it reads or skips a single part.
    int64_t parts = header->kind == kMat4Text || header->imaginary == 0 ? 1 : 2;
    // The pointer needs no test here, because Valid() has already refused a digit without a table
    // row.
    int64_t size = Mat4PrecisionToType(header->precision)->size;
    int64_t elements = int64_t(header->rows) * int64_t(header->columns);
    // In a 100-byte file with the header at 0 and a 2-byte name, 78 bytes remain. Real doubles
    // give 78 / 8 = 9, so 3 by 3 passes and 4 by 3 is refused. The later 32-bit element counts
    // depend on this test.
    if (elements > remaining / (size * parts)) return kNotMat4File;
    return 0;
}

int32_t ReadMat4Element(Mat4File& file, const Mat4Matrix& m, double* value) {
    // Eight bytes hold the largest element in the precision table.
    uint8_t element[8];
    if (int32_t error = ReadExactly(file, element, m.precision->size)) return error;
    PrepareElements(file, m, element, 1);
    // A 64-bit float is already a double once PrepareElements has run, so its bits are copied as
    // they are; other types are widened by ConvertNumbers.
    if (m.precision->kind == kKindFloat && m.precision->size == 8) {
        std::memcpy(value, element, 8);
        return 0;
    }
    ConvertNumbers(element, value, 1, m.precision->size, m.precision->kind, 8, kKindFloat);
    return 0;
}

// Reads the header and the name, then hands the data to one of three loaders. On success the file
// must stand exactly at the next header, because the loop in ReadMat4File goes on from there
// without seeking, so a loader that skips a matrix still has to step over its data.
int32_t ReadMat4Matrix(Mat4File& file, MarvoCounts& counts, char* baseName, MarvoFlags* flags) {
    MarvoState& state = file.state;
    Mat4Matrix m;
    int32_t error = ReadMat4Header(file, &m.header);
    // Host errors are not retried; the other order is tried just for a header that does not make
    // sense.
    if (error == kNotMat4File) {
        // The other byte order; a success keeps it for the rest of the file.
        if (int32_t moved = state.host.SetFPos(file.ref, kFromCurrentPosition, -kMat4HeaderSize))
            return moved;
        // FileOrder and PrepareElements both read this flag, so the switch changes how the header
        // and the elements are decoded together.
        state.machineByteOrder = !state.machineByteOrder;
        error = ReadMat4Header(file, &m.header);
        // Neither order worked, so the flag goes back to what it was before the trial.
        if (error == kNotMat4File) state.machineByteOrder = !state.machineByteOrder;
    }
    if (error != 0) return error;
    // Tested on the header alone, before the name or any data are read.
    if (m.header.machine == kMat4VaxD) return kVaxDFormat;
    m.vax = m.header.machine == kMat4VaxG;
    m.precision = Mat4PrecisionToType(m.header.precision);
    if (m.precision == nullptr) return kNotMat4File;

    // The name's length counts its terminating zero: a name that does not
    // end there is a header whose length is not the name's, and the data
    // read after it would be taken from the wrong place.
    if (m.header.nameLength < 1) return kNotMat4File;
    // One byte short of kBaseNameSize, which leaves room for the zero stored after the name below.
    int32_t nameBytes = std::min(m.header.nameLength, kBaseNameSize - 1);
    if (int32_t error = ReadExactly(file, m.name, nameBytes)) return error;
    char last = m.name[nameBytes - 1];
    m.name[nameBytes] = '\0';
    if (m.header.nameLength > nameBytes) {
        // Steps to the last byte of a name too long for the buffer, so that its terminator can be
        // checked. With 18 bytes in the file and 10 kept, it skips 7 and reads 1, and the data
        // follow.
        if (int32_t error = Skip(file, m.header.nameLength - nameBytes - 1)) return error;
        if (int32_t error = ReadExactly(file, &last, 1)) return error;
    }
    if (last != '\0') return kNotMat4File;

    // Tested before the element count, so that a text matrix of one character is loaded as text
    // and not as a numeric variable.
    if (m.header.kind == kMat4Text) return LoadMat4TextMatrix(file, counts, m, baseName, flags);
    if (int64_t(m.header.rows) * m.header.columns == 1)
        return LoadMat4Scalar(file, counts, m, baseName, flags);
    return LoadMat4NumericMatrix(file, counts, m, baseName, flags);
}

int32_t LoadMat4TextMatrix(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& m,
                           char* baseName, MarvoFlags* operationFlags) {
    MarvoHost& host = file.state.host;
    // The local copy holds the choices for this matrix. The caller's set is shared by the matrices
    // that follow, so changes meant for one matrix belong in the copy.
    MarvoFlags flags = *operationFlags;
    const int32_t rows = m.header.rows, columns = m.header.columns;
    const int32_t n = rows * columns;  // the data fit in the file
    const char* note = nullptr;
    if (n == 0) note = "Skipping empty string matrix %s\r";
    // Comes second so that its message replaces the first one when an empty matrix is met with
    // strings switched off.
    if (flags & kFlagSkipStrings) note = "Skipping string matrix %s\r";
    if (note != nullptr) {
        if (!Quiet(flags)) host.HistoryPrint(Format(note, m.name).c_str());
        // For an empty matrix this is zero bytes, and the file stays where it is.
        return Skip(file, PartBytes(m));
    }
    if (!Quiet(flags))
        host.HistoryPrint(Format("Loading string matrix %s; rows: %ld; columns: %ld\r", m.name,
                                 long(rows), long(columns)).c_str());
    if (flags & kFlagInteractive) {
        host.SetNormalCursor();
        if (SkippedByDialog(file, m, baseName, operationFlags, &flags, rows, columns, "string"))
            return Skip(file, PartBytes(m));
        host.SetBusyCursor();
    }

    // The characters, then room for one row and its terminator.
    ScratchBlock buffer(uint64_t(n) + uint64_t(columns) + 1);
    if (!buffer) return kOutOfMemory;
    uint8_t* characters = buffer.data();
    // Characters may be stored in any precision of the table, so they go through double one at a
    // time; 72.0 stored as a float becomes the character code 72.
    for (int32_t i = 0; i < n; ++i) {
        double value = 0;
        if (int32_t error = ReadMat4Element(file, m, &value)) return error;
        // The fraction is dropped and the low byte kept: 321 becomes 65.
        characters[i] = uint8_t(uint32_t(TruncateToInt32(value)) & 0xFF);
    }

    if (flags & kFlagStringVariables) {
        HistoryListing listing(host, flags);
        listing.Start(Format("Data length: %ld, strings: ", long(rows)));
        // The row being assembled sits right after the characters, in the extra columns + 1 bytes
        // of the allocation, and is reused for each row.
        char* text = reinterpret_cast<char*>(characters + n);
        for (int32_t r = 0; r < rows; ++r) {
            // A single row takes the matrix name as it is; several rows are numbered from 0.
            std::string name = rows < 2 ? std::string(m.name) : NumberedName(m.name, std::to_string(r));
            // Characters of a row lie `rows` apart: with 2 rows and 3 columns, row 1 is made of
            // elements 1, 3 and 5.
            for (int32_t c = 0; c < columns; ++c) text[c] = char(characters[int64_t(c) * rows + r]);
            text[columns] = '\0';
            char finalName[kBaseNameSize];
            if (int32_t error = MakeStringVariable(file.state, name.c_str(), finalName, text,
                                                   flags & kFlagOverwrite, flags))
                return error;
            // Counted one by one, so strings made before a failure still show in the totals.
            ++counts.stringVariables;
            listing.ListNameInHistory(finalName, r, rows);
        }
        return 0;
    }

    const int32_t sizes[kSizeListLength] = {rows, columns};
    // The characters are passed on in the file's column order, with the matrix's own rows and
    // columns.
    return LoadStringMatrixAsTextWave(file.state, counts, baseName, m.name, characters, sizes, 2,
                                      rows, flags);
}

int32_t LoadMat4Scalar(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& m,
                       char* baseName, MarvoFlags* operationFlags) {
    MarvoHost& host = file.state.host;
    MarvoFlags flags = *operationFlags;
    const bool complex = m.header.imaginary == 1;
    // The bytes to step over when the variable is skipped: one element, or two for a complex
    // number.
    const int64_t dataBytes = int64_t(m.precision->size) * (complex ? 2 : 1);
    if (flags & kFlagSkipVariables) {
        if (!Quiet(flags)) host.HistoryPrint(Format("Skipping variable %s\r", m.name).c_str());
        return Skip(file, dataBytes);
    }
    if (!Quiet(flags))
        host.HistoryPrint(
            Format("Loading %svariable %s\r", complex ? "complex " : "", m.name).c_str());
    if ((flags & kFlagInteractive) &&
        SkippedByDialog(file, m, baseName, operationFlags, &flags, 1, 1, "numeric"))
        return Skip(file, dataBytes);

    double real = 0, imaginary = 0;
    // Each part has a single element, so the imaginary value follows the real one directly.
    if (int32_t error = ReadMat4Element(file, m, &real)) return error;
    if (complex) {
        if (int32_t error = ReadMat4Element(file, m, &imaginary)) return error;
    }
    char finalName[kBaseNameSize];
    int32_t error = MakeNumericVariable(file.state, m.name, finalName, complex, real, imaginary,
                                        flags & kFlagOverwrite, flags);
    if (error == 0) ++counts.numericVariables;
    return error;
}

int32_t LoadMat4NumericMatrix(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& m,
                              char* baseName, MarvoFlags* operationFlags) {
    MarvoHost& host = file.state.host;
    MarvoFlags flags = *operationFlags;
    const int32_t rows = m.header.rows, columns = m.header.columns;
    const int32_t n = rows * columns;  // the data fit in the file
    const bool complex = m.header.imaginary == 1;
    // An empty matrix has no data bytes, so returning without a skip already leaves the file at
    // the next header.
    if (n == 0 && (flags & kFlagSkipEmpty)) {
        if (!Quiet(flags)) host.HistoryPrint(Format("Skipping empty matrix %s\r", m.name).c_str());
        return 0;
    }
    if ((flags & kFlagInteractive) &&
        SkippedByDialog(file, m, baseName, operationFlags, &flags, rows, columns, "numeric"))
        return Skip(file, PartBytes(m) * (complex ? 2 : 1));
    if (!Quiet(flags))
        host.HistoryPrint(Format("Loading %smatrix %s; rows: %ld; columns: %ld\r",
                                 complex ? "complex " : "", m.name, long(rows), long(columns))
                              .c_str());
    // Set in the local copy and after the dialog, so it describes this matrix and does not carry
    // over to the next. The wave loaders test this flag and not the header.
    if (complex) flags |= kFlagComplex;

    if (flags & (kFlagMatrixWave | kFlagTransposedWave))
        return LoadMat4MatrixWave(file, counts, m, baseName, flags);
    // A matrix of 3 rows and 4 columns gives 4 waves of 3 points here, 3 waves of 4 points by
    // rows, or 1 wave of 12 points as a whole.
    int32_t waves = columns, points = rows;  // /C
    if (flags & kFlagRows) {
        waves = rows;
        points = columns;
    } else if (flags & kFlagWholeMatrix) {
        waves = 1;
        points = n;
    }
    // Overrides the split chosen above: without it, 0 rows and 5 columns would ask for five empty
    // waves, and 5 rows and 0 columns for none.
    if (n == 0) {
        waves = 1;
        points = 0;
    }
    return LoadMat4SplitWaves(file, counts, m, baseName, flags, waves, points);
}

int32_t ReadMat4File(MarvoState& state, const char* path, int16_t folderRef, char* baseName,
                     int32_t outputType, MarvoFlags* flags) {
    MarvoHost& host = state.host;
    MarvoCounts counts;
    counts.outputType = outputType;
    int16_t ref = 0;
    if (int32_t error = OpenFileByColonPath(state, path, folderRef, &ref)) return error;
    Mat4File file{state, ref, 0};
    if (int32_t error = host.GetEOF(ref, &file.length)) {
        // The shared cleanup after the loop is not reached from here, so the file is closed on the
        // spot.
        host.FSClose(ref);
        return error;
    }
    host.SetBusyCursor();
    int32_t sequence = 0;
    host.BeginLoadSequence(&sequence);
    int32_t error = 0;
    for (;;) {
        int32_t position = 0;
        if ((error = host.GetFPos(ref, &position)) != 0) break;
        // Fewer bytes than a header after the last matrix are ignored; a
        // file that holds no header at all is no level-4 file.
        if (position >= file.length || file.length - position < kMat4HeaderSize) {
            // Position 0 means that nothing has been loaded. A 10-byte file is refused, while 10
            // bytes left after a matrix end the load without an error.
            if (position == 0) error = kNotMat4File;
            break;
        }
        // The first matrix that fails ends the load; those before it stay loaded and counted.
        if ((error = ReadMat4Matrix(file, counts, baseName, flags)) != 0) break;
    }
    // Every way out of the loop is a break, so the sequence is ended, the file closed and the
    // cursor reset after errors as well.
    host.EndLoadSequence(&sequence);
    host.FSClose(ref);
    host.SetNormalCursor();
    // Set after a failed load too, so the variables tell how much was loaded before the error. A
    // load error takes precedence over a failure to set them.
    const int32_t unset = SetMarvoResultVariables(host, counts);
    return error != 0 ? error : unset;
}

}  // namespace marvo
