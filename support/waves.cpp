// Waves: finding, making, resizing and deleting them, and their header
// fields, scaling, units, labels and notes.
#include <orvik/waves.h>

#include <orvik/numeric_conversion.h>

#include "wave_header_access.h"

#include <cmath>
#include <cstring>

namespace {

using namespace wave_header;

// Request codes for the host. Header fields of layout versions 0 and 1 are mostly read straight
// from the block, and a request is sent for other versions, for null or emptied handles, and for
// work that is the host's own, such as making waves. Several jobs have an older one-dimensional
// request and a later one for several dimensions; the host version or the wave's layout version
// picks between them.
enum : int16_t {
    kRequestMarkModified = 1,
    kRequestFindWave = 7,
    kRequestNumType = 34,
    kRequestPointCount = 35,
    kRequestWaveName = 36,
    kRequestDataPointer = 37,
    kRequestCreateWave = 42,
    kRequestResizeWave = 43,
    kRequestDeleteWave = 44,
    kRequestReadXScaling = 50,
    kRequestWriteXScaling = 51,
    kRequestReadUnits = 52,
    kRequestWriteUnits = 53,
    kRequestReadNote = 54,
    kRequestReplaceNote = 55,
    kRequestCreateWithDimensions = 77,
    kRequestReadDimensions = 78,
    kRequestResizeDimensions = 79,
    kRequestReadDimensionScaling = 80,
    kRequestWriteDimensionScaling = 81,
    kRequestReadDimensionUnits = 82,
    kRequestWriteDimensionUnits = 83,
    kRequestReadLabel = 84,
    kRequestWriteLabel = 85,
    kRequestDataOffset = 86,
    kRequestStamp = 93,
    kRequestFindWaveInFolder = 157,
};

// Host versions that limit which waves can be made.
constexpr int32_t kEveryTypeVersion = 300;    // every type, more than one dimension
constexpr int32_t kIntegerTypesVersion = 200;  // every numeric type

// A unit the caller does not want lands here (units hold at most 31
// characters; the room is generous).
constexpr size_t kUnitsScratch = 256;

bool IsText(int32_t numType) { return (numType & ~kNumTypeComplexBit) == kNumTypeText; }
bool IsUnsigned(int32_t numType) { return (numType & kNumTypeUnsignedBit) != 0; }
// True if any of the three integer bits is set, whatever the complex bit says.
bool IsInteger(int32_t numType) { return (numType & (kNumTypeInt8 | kNumTypeInt16 | kNumTypeInt32)) != 0; }

// The types a host of the running version makes with requests 42 and 43.
bool HostMakesType(int32_t numType) {
    // The gates run from newest to oldest. Host 250 accepts any code above 1, while host 150
    // accepts only the codes from single float through complex double.
    if (HostVersion >= kEveryTypeVersion) return true;
    if (HostVersion >= kIntegerTypesVersion) return numType > 1;
    return numType >= kNumTypeFloat32 && numType <= (kNumTypeFloat64 | kNumTypeComplexBit);
}

// The types an older host gets through the one-dimensional requests.
bool OneDimensionalType(int32_t numType) {
    // Text and unsigned types are refused whatever the version; signed integers pass from version
    // 200 on. The two callers ask only when the host is older than 300.
    if (IsText(numType) || IsUnsigned(numType)) return false;
    return HostVersion >= kIntegerTypesVersion || !IsInteger(numType);
}

}  // namespace

// ---- finding, making, deleting ---------------------------------------------------

WaveHandle FindWave(const char* name) {
    // The answer is a 32-bit number. Going through uint32_t keeps its top bit from being
    // sign-extended where pointers are wider: 0x80001000 stays that value instead of gaining
    // leading ones.
    return reinterpret_cast<WaveHandle>(uintptr_t(uint32_t(HostCall1(kRequestFindWave, name))));
}

WaveHandle FindWaveInFolder(DataFolderHandle folder, const char* name) {
    // Before version 300 the folder is ignored and the name alone is looked up.
    if (HostVersion < kEveryTypeVersion) return FindWave(name);
    return reinterpret_cast<WaveHandle>(uintptr_t(uint32_t(HostCall2(kRequestFindWaveInFolder, folder, name))));
}

int32_t GetWaveName(WaveHandle wave, char* name) { return HostCall2(kRequestWaveName, wave, name); }

int32_t MarkWaveModified(WaveHandle wave) { return HostCall1(kRequestMarkModified, wave); }

int32_t MarkWaveModifiedByName(const char* name) { return MarkWaveModified(FindWave(name)); }

int32_t CreateWave(WaveHandle* wave, const char* name, int32_t points, int32_t numType, int32_t overwrite) {
    *wave = nullptr;
    // The type is judged before any request goes out. As the handle was already cleared, a refusal
    // leaves the caller with null and not with an old value.
    if (!HostMakesType(numType)) return kHostTooOld;
    return HostCall5(kRequestCreateWave, wave, name, points, numType, overwrite);
}

int32_t ResizeWave(WaveHandle wave, int32_t points, int32_t numType) {
    // Same gate as CreateWave, so a type the host cannot make is refused with the wave unchanged.
    if (!HostMakesType(numType)) return kHostTooOld;
    return HostCall3(kRequestResizeWave, wave, points, numType);
}

int32_t DeleteWave(WaveHandle wave) { return HostCall1(kRequestDeleteWave, wave); }

int32_t CreateWaveWithDimensions(WaveHandle* wave, const char* name, DataFolderHandle folder,
                                 const int32_t sizes[4], int32_t numType, int32_t overwrite) {
    *wave = nullptr;
    // From version 300 on the host gets all four sizes and the folder as they are, and no type
    // check is made here.
    if (HostVersion >= kEveryTypeVersion)
        return HostCall6(kRequestCreateWithDimensions, wave, name, folder, sizes, numType, overwrite);
    // Older hosts know one dimension and no data folders.
    if (sizes[1] != 0 || !OneDimensionalType(numType)) return kHostTooOld;
    // The folder plays no part on this path, and only the first size is used. CreateWave applies
    // its own type gate as well.
    return CreateWave(wave, name, sizes[0], numType, overwrite);
}

int32_t ResizeWaveDimensions(WaveHandle wave, int32_t numType, const int32_t sizes[4]) {
    if (HostVersion >= kEveryTypeVersion) return HostCall3(kRequestResizeDimensions, wave, numType, sizes);
    // A zero second size marks a one-dimensional request, the only kind the older resize request
    // can express.
    if (sizes[1] != 0) return kHostTooOld;
    // This minimum holds only on the older path; from version 300 on the sizes go to the host
    // unchecked.
    if (sizes[0] < 2) return kErrTooFewPoints;
    // "Keep the type" is the wave's own type, which the gate then judges.
    if (numType == kKeepNumType) numType = GetWaveNumType(wave);
    // Judges the type after "keep" has been resolved. On host 250, keeping the type of an unsigned
    // wave therefore ends in kHostTooOld.
    if (!OneDimensionalType(numType)) return kHostTooOld;
    return ResizeWave(wave, sizes[0], numType);
}

// ---- header fields ---------------------------------------------------------------

int32_t GetWaveNumType(WaveHandle wave) {
    // The pattern of the header getters: Version answers kNoHeader for a null or emptied handle,
    // so such a wave goes to the host and is never dereferenced here.
    int16_t version = Version(wave);
    if (IsLocal(version)) return NumType(wave, version);
    return HostCall1(kRequestNumType, wave);
}

int32_t GetWavePointCount(WaveHandle wave) {
    int16_t version = Version(wave);
    if (IsLocal(version)) return PointCount(wave, version);
    return HostCall1(kRequestPointCount, wave);
}

void* GetWaveDataPointer(WaveHandle wave) {
    int16_t version = Version(wave);
    // The address points into a block that can move, so it holds only until then. Lock the handle
    // first to keep it, as LockWavesAndGetInfo does.
    if (IsLocal(version)) return *wave + DataOffset(version);
    return reinterpret_cast<void*>(uintptr_t(uint32_t(HostCall1(kRequestDataPointer, wave))));
}

int32_t WaveModificationStamp(WaveHandle wave) {
    int16_t version = Version(wave);
    // The stamp sits at a different offset in each layout, so each version needs its own read.
    if (version == kVersion0) return Read<int32_t>(wave, v0::kStamp);
    if (version == kVersion1) return Read<int32_t>(wave, v1::kStamp);
    return HostCall1(kRequestStamp, wave);
}

int32_t ReadWaveDimensions(WaveHandle wave, int32_t* count, WaveDimensionSizes* sizes) {
    int32_t ignored = 0;
    // Both outputs are optional. A null count is pointed at a local, so the code below and the
    // host request can use it without a test.
    if (count == nullptr) count = &ignored;
    // Cleared before anything else, so dimensions that are not filled in below read as 0.
    if (sizes != nullptr) std::memset(sizes, 0, sizeof *sizes);
    int16_t version = Version(wave);
    if (!IsLocal(version)) return HostCall3(kRequestReadDimensions, wave, count, sizes ? sizes->size : nullptr);
    int32_t header[4];
    Sizes(wave, version, header);
    // Version 0 reports one dimension even when it has no points, whereas a version 1 wave whose
    // first size is 0 reports none.
    if (version == kVersion0) {
        *count = 1;
        if (sizes != nullptr) sizes->size[0] = header[0];
        return 0;
    }
    int32_t n = 0;
    // Counting stops at the first zero size: 10, 5, 0, 0 gives 2.
    while (n < kMaxWaveDimensions && header[n] != 0) {
        if (sizes != nullptr) sizes->size[n] = header[n];
        ++n;
    }
    *count = n;
    return 0;
}

// The offset counts from the start of the wave's block. Mode 0 is answered here for the two local
// layouts; other modes and other layouts are left to the host.
int32_t GetWaveDataOffset(WaveHandle wave, int32_t mode, int32_t* offset) {
    int16_t version = Version(wave);
    if (mode == 0 && version == kVersion0) {
        *offset = kWaveDataOffsetV0;
        return 0;
    }
    if (mode == 0 && version == kVersion1) {
        // A text wave has no numeric data to point to.
        if (NumType(wave, version) == kNumTypeText) return kErrTextWave;
        *offset = kWaveDataOffsetV1;
        return 0;
    }
    // Only a non-zero mode gets a version 0 wave this far, and that layout is refused without
    // asking the host.
    if (version == kVersion0) return kHostTooOld;
    return HostCall3(kRequestDataOffset, wave, mode, offset);
}

// ---- scaling, units, labels, notes ----------------------------------------------------

int32_t ReadWaveXScaling(WaveHandle wave, double* delta, double* offset, double* top, double* bottom) {
    return HostCall5(kRequestReadXScaling, wave, delta, offset, top, bottom);
}

int32_t WriteWaveXScaling(WaveHandle wave, const double* delta, const double* offset, const double* top,
                          const double* bottom) {
    return HostCall5(kRequestWriteXScaling, wave, delta, offset, top, bottom);
}

int32_t ReadWaveUnits(WaveHandle wave, char* xUnits, char* dataUnits) {
    return HostCall3(kRequestReadUnits, wave, xUnits, dataUnits);
}

int32_t WriteWaveUnits(WaveHandle wave, const char* xUnits, const char* dataUnits) {
    return HostCall3(kRequestWriteUnits, wave, xUnits, dataUnits);
}

// What the two values mean depends on the dimension: top and bottom of the full scale for
// kDataDimension, spacing and offset otherwise.
int32_t ReadDimensionScaling(WaveHandle wave, int32_t dimension, double* first, double* second) {
    int16_t version = Version(wave);
    if (!IsLocal(version)) return HostCall4(kRequestReadDimensionScaling, wave, dimension, first, second);
    size_t a, b;
    if (dimension == kDataDimension) {
        a = version == kVersion0 ? v0::kFullScaleTop : v1::kFullScaleTop;
        b = version == kVersion0 ? v0::kFullScaleBottom : v1::kFullScaleBottom;
    } else if (version == kVersion0 && dimension == 0) {
        // Version 0 keeps a single spacing and offset, so any dimension other than 0 or the data
        // dimension ends in kErrBadDimension.
        a = v0::kXDelta;
        b = v0::kXOffset;
    } else if (version == kVersion1 && dimension >= 0 && dimension < kMaxWaveDimensions) {
        // Each entry is an 8-byte double, so dimension 2 lies 16 bytes into the array.
        a = v1::kDeltas + 8 * size_t(dimension);
        b = v1::kOffsets + 8 * size_t(dimension);
    } else {
        return kErrBadDimension;
    }
    // Either result may be null when the caller wants just the other one.
    if (first != nullptr) *first = Read<double>(wave, a);
    if (second != nullptr) *second = Read<double>(wave, b);
    return 0;
}

int32_t WriteDimensionScaling(WaveHandle wave, int32_t dimension, double first, double second) {
    int16_t version = Version(wave);
    // The host receives the addresses of the two parameters with their values as given; the
    // replacement of a zero spacing further down applies to local layouts only.
    if (!IsLocal(version)) return HostCall4(kRequestWriteDimensionScaling, wave, dimension, &first, &second);
    if (dimension == kDataDimension) {
        // Write takes its width from the argument's type, so both values must remain doubles to
        // fill the 8-byte fields. This branch returns before the spacing rule, so a full scale top
        // of 0 is stored as 0.
        Write(wave, version == kVersion0 ? v0::kFullScaleTop : v1::kFullScaleTop, first);
        Write(wave, version == kVersion0 ? v0::kFullScaleBottom : v1::kFullScaleBottom, second);
        return 0;
    }
    size_t a, b;
    if (version == kVersion0 && dimension == 0) {
        a = v0::kXDelta;
        b = v0::kXOffset;
    } else if (version == kVersion1 && dimension >= 0 && dimension < kMaxWaveDimensions) {
        a = v1::kDeltas + 8 * size_t(dimension);
        b = v1::kOffsets + 8 * size_t(dimension);
    } else {
        // Returned before anything is written, so a bad dimension leaves the header as it was.
        return kErrBadDimension;
    }
    // A spacing of zero would put every point at one place.
    if (first == 0 || std::isnan(first)) first = 1.0;
    // Only the spacing is corrected; the offset is stored as given, 0 included.
    Write(wave, a, first);
    Write(wave, b, second);
    return 0;
}

int32_t ReadDimensionUnits(WaveHandle wave, int32_t dimension, char* units) {
    // Emptied first, so a dimension that version 0 does not have gives an empty unit along with
    // success.
    units[0] = '\0';
    if (Version(wave) != kVersion0) return HostCall3(kRequestReadDimensionUnits, wave, dimension, units);
    char other[kUnitsScratch] = "";
    // The older request delivers both units at once, so the unwanted one needs a buffer of its
    // own.
    if (dimension == 0) return ReadWaveUnits(wave, units, other);
    if (dimension == kDataDimension) return ReadWaveUnits(wave, other, units);
    // Unlike ReadDimensionScaling, which answers kErrBadDimension here, units of a missing
    // dimension count as empty and not as an error.
    return 0;
}

int32_t WriteDimensionUnits(WaveHandle wave, int32_t dimension, const char* units) {
    if (Version(wave) != kVersion0) return HostCall3(kRequestWriteDimensionUnits, wave, dimension, units);
    // Only one unit is given, so null stands in the place of the other.
    if (dimension == 0) return WriteWaveUnits(wave, units, nullptr);
    if (dimension == kDataDimension) return WriteWaveUnits(wave, nullptr, units);
    // For other dimensions of a version 0 wave nothing is stored, and the answer is still 0.
    return 0;
}

int32_t ReadDimensionLabel(WaveHandle wave, int32_t dimension, int32_t element, char* label) {
    // Version 0 waves are treated as having no labels: any dimension and element reads as an empty
    // string with success, without a request.
    if (Version(wave) == kVersion0) {
        label[0] = '\0';
        return 0;
    }
    return HostCall4(kRequestReadLabel, wave, dimension, element, label);
}

int32_t WriteDimensionLabel(WaveHandle wave, int32_t dimension, int32_t element, const char* label) {
    // The counterpart of the empty read: the label is dropped and 0 returned, so success does not
    // mean that it was stored.
    if (Version(wave) == kVersion0) return 0;
    return HostCall4(kRequestWriteLabel, wave, dimension, element, label);
}

Handle ReadWaveNote(WaveHandle wave) {
    // Widened through uint32_t for the same reason as the handle in FindWave.
    return reinterpret_cast<Handle>(uintptr_t(uint32_t(HostCall1(kRequestReadNote, wave))));
}

int32_t ReplaceWaveNote(WaveHandle wave, Handle note) { return HostCall2(kRequestReplaceNote, wave, note); }
