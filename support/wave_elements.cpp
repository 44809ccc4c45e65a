// Wave data: single points by their indices, whole waves as doubles, and
// locking several waves at once.
#include <orvik/waves.h>

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>

#include "numeric_elements.h"
#include "wave_header_access.h"

#include <cstring>

namespace {

using namespace wave_header;
namespace ne = numeric_elements;

// Request codes for the work the host does. Versions 0 and 1 of the wave layout are read and
// written here directly in the block, and the numeric requests serve as the fallback for any other
// version, including the no-header answer for a null or emptied handle. The two text requests have
// no local counterpart.
enum : int16_t {
    kRequestReadPoint = 87,
    kRequestWritePoint = 88,
    kRequestDataAsDouble = 89,
    kRequestDataFromDouble = 90,
    kRequestReadText = 91,
    kRequestWriteText = 92,
};

// One element of the real type at `p`, read or written bytewise: wave data
// need not be aligned.
template <class T>
double Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    // Each of the eight element types fits a double without rounding, 32-bit integers included, so
    // loading loses nothing.
    return static_cast<double>(v);
}

// The value is converted in a local T first, so the possibly unaligned destination is touched only
// by the byte copy. ConvertElement alone decides what a double outside T's range becomes.
template <class T>
void Store(unsigned char* p, double value) {
    T v = ne::ConvertElement<T>(value);
    std::memcpy(p, &v, sizeof v);
}

// Size and format of a real numeric type; false for text and unknown types.
bool Describe(int32_t realType, int32_t* size, int32_t* format) {
    // The complex answer is dropped: callers strip the complex bit beforehand and account for the
    // second part themselves.
    int32_t complex = 0;
    return DescribeNumType(realType, size, format, &complex) == 0;
}

// 412 for text, 190 for a type that is not one of the eight numeric ones.
int32_t CheckNumeric(int32_t numType) {
    int32_t size = 0, format = 0;
    // Text is tested before Describe, which also fails for text and would turn the answer into the
    // unknown-type error.
    if ((numType & ~kNumTypeComplexBit) == kNumTypeText) return kErrTextWave;
    if (!Describe(numType & ~kNumTypeComplexBit, &size, &format)) return kErrUnknownNumType;
    return 0;
}

// The default case reads an unsigned 32-bit integer, so an unknown type is not noticed here.
// Callers pass the type through CheckNumeric first, with the complex bit removed.
double LoadElement(int32_t realType, const unsigned char* p) {
    switch (realType) {
    case kNumTypeFloat32: return Load<float>(p);
    case kNumTypeFloat64: return Load<double>(p);
    case kNumTypeInt8: return Load<int8_t>(p);
    case kNumTypeInt16: return Load<int16_t>(p);
    case kNumTypeInt32: return Load<int32_t>(p);
    case kNumTypeUInt8: return Load<uint8_t>(p);
    case kNumTypeUInt16: return Load<uint16_t>(p);
    default: return Load<uint32_t>(p);
    }
}

// Takes the same checked real type as LoadElement; the two switches must keep matching cases, or a
// value would be written in one format and read back in another.
void StoreElement(int32_t realType, unsigned char* p, double value) {
    switch (realType) {
    case kNumTypeFloat32: Store<float>(p, value); break;
    case kNumTypeFloat64: Store<double>(p, value); break;
    case kNumTypeInt8: Store<int8_t>(p, value); break;
    case kNumTypeInt16: Store<int16_t>(p, value); break;
    case kNumTypeInt32: Store<int32_t>(p, value); break;
    case kNumTypeUInt8: Store<uint8_t>(p, value); break;
    case kNumTypeUInt16: Store<uint16_t>(p, value); break;
    default: Store<uint32_t>(p, value); break;
    }
}

// The whole-wave copy in either direction between the wave's type and
// doubles, with the block locked while it runs.
int32_t CopyWholeWave(WaveHandle wave, int16_t version, double* out, const double* in) {
    // A non-null `out` selects reading from the wave; otherwise `in` is written to it. The version
    // must be 0 or 1, which both callers check.
    int32_t numType = NumType(wave, version);
    if (numType < kNumTypeFloat32) return kErrTextWave;
    int32_t size = 0, format = 0;
    if (!Describe(numType & ~kNumTypeComplexBit, &size, &format)) return kErrUnknownNumType;
    // A complex wave converts two numbers per point: 5 points give a count of 10.
    int32_t count = PointCount(wave, version) * ((numType & kNumTypeComplexBit) ? 2 : 1);
    // LockHandleHigh may move the block before locking it, so the data address is taken only
    // afterwards.
    SignedByte state = LockHandleHigh(wave);
    void* data = *wave + DataOffset(version);
    if (out != nullptr)
        ConvertNumbers(data, out, count, size, format, 8, kNumFormatFloat);
    else
        ConvertNumbers(in, data, count, 8, kNumFormatFloat, size, format);
    // Puts back the state found on entry instead of simply unlocking, so a block the caller had
    // already locked stays locked.
    HSetState(wave, state);
    return 0;
}

}  // namespace

// Turns up to four indices into one point number, with the first dimension varying fastest. It
// reads the header directly, so the version must be 0 or 1, as ReadWavePoint and WriteWavePoint
// make sure.
int32_t LinearPointIndex(WaveHandle wave, const int32_t indices[4], int32_t* point) {
    int16_t version = Version(wave);
    int32_t sizes[4];
    Sizes(wave, version, sizes);
    // Version 0 has a single dimension, so the other three indices are not looked at.
    if (version == kVersion0) {
        if (indices[0] < 0 || indices[0] >= sizes[0]) return kErrIndexOutOfRange;
        *point = indices[0];
        return 0;
    }
    // Over the leading non-zero sizes: I0 + S0 * (I1 + S1 * (I2 + S2 * I3)).
    int dimensions = 0;
    while (dimensions < kMaxWaveDimensions && sizes[dimensions] != 0) ++dimensions;
    // No dimension means no points, so no index can be valid.
    if (dimensions == 0) return kErrIndexOutOfRange;
    int64_t linear = 0;
    // Works from the last dimension inwards, checking each index before using it. With sizes 4, 3,
    // 2 and indices 1, 2, 1 the sum goes 1, then 1 * 3 + 2 = 5, then 5 * 4 + 1 = 21.
    for (int d = dimensions - 1; d >= 0; --d) {
        if (indices[d] < 0 || indices[d] >= sizes[d]) return kErrIndexOutOfRange;
        linear = linear * sizes[d] + indices[d];
    }
    *point = int32_t(linear);
    return 0;
}

// The point number is not checked against the wave's length; that is the caller's part. For a real
// type value[1] is left untouched.
int32_t ReadPointAsDouble(int32_t numType, const void* data, int32_t point, double value[2]) {
    if (int32_t error = CheckNumeric(numType); error != 0) return error;
    int32_t realType = numType & ~kNumTypeComplexBit;
    bool complex = (numType & kNumTypeComplexBit) != 0;
    int32_t size = 0, format = 0;
    Describe(realType, &size, &format);
    // A complex point holds its real and imaginary parts side by side.
    size_t position = size_t(point) * (complex ? 2 : 1);
    // For point 3 of a complex 32-bit float wave the position is 6, so the real part starts at
    // byte 24 and the imaginary part at byte 28.
    auto* p = static_cast<const unsigned char*>(data) + position * size_t(size);
    value[0] = LoadElement(realType, p);
    if (complex) value[1] = LoadElement(realType, p + size);
    return 0;
}

// Mirrors ReadPointAsDouble, down to the unchecked point number. For a real type value[1] is not
// read.
int32_t WritePointFromDouble(int32_t numType, void* data, int32_t point, const double value[2]) {
    if (int32_t error = CheckNumeric(numType); error != 0) return error;
    int32_t realType = numType & ~kNumTypeComplexBit;
    bool complex = (numType & kNumTypeComplexBit) != 0;
    int32_t size = 0, format = 0;
    Describe(realType, &size, &format);
    size_t position = size_t(point) * (complex ? 2 : 1);
    auto* p = static_cast<unsigned char*>(data) + position * size_t(size);
    StoreElement(realType, p, value[0]);
    if (complex) StoreElement(realType, p + size, value[1]);
    return 0;
}

int32_t ReadWavePoint(WaveHandle wave, const int32_t indices[4], double value[2]) {
    int16_t version = Version(wave);
    // Leaves before LinearPointIndex and the header readers, which know only the two local
    // layouts.
    if (!IsLocal(version)) return HostCall3(kRequestReadPoint, wave, indices, value);
    int32_t point = 0;
    if (int32_t error = LinearPointIndex(wave, indices, &point); error != 0) return error;
    return ReadPointAsDouble(NumType(wave, version), *wave + DataOffset(version), point, value);
}

int32_t WriteWavePoint(WaveHandle wave, const int32_t indices[4], const double value[2]) {
    int16_t version = Version(wave);
    if (!IsLocal(version)) return HostCall3(kRequestWritePoint, wave, indices, value);
    int32_t point = 0;
    if (int32_t error = LinearPointIndex(wave, indices, &point); error != 0) return error;
    // Only the element's own bytes change on this path; the header, with its modification stamp,
    // is left as it was.
    return WritePointFromDouble(NumType(wave, version), *wave + DataOffset(version), point, value);
}

// The caller's array needs room for one double per point, or two for a complex wave, real part
// first.
int32_t GetWaveDataAsDouble(WaveHandle wave, double* values) {
    int16_t version = Version(wave);
    if (!IsLocal(version)) return HostCall2(kRequestDataAsDouble, wave, values);
    return CopyWholeWave(wave, version, values, nullptr);
}

int32_t PutDoubleDataIntoWave(WaveHandle wave, const double* values) {
    int16_t version = Version(wave);
    if (!IsLocal(version)) return HostCall2(kRequestDataFromDouble, wave, values);
    return CopyWholeWave(wave, version, nullptr, values);
}

int32_t ReadTextWaveElement(WaveHandle wave, const int32_t indices[4], Handle text) {
    return HostCall3(kRequestReadText, wave, indices, text);
}

int32_t WriteTextWaveElement(WaveHandle wave, const int32_t indices[4], Handle text) {
    return HostCall3(kRequestWriteText, wave, indices, text);
}

int32_t LockWavesAndGetInfo(const WaveHandle* waves, int32_t count, int32_t* types, int32_t* points,
                            SignedByte* states, void** data) {
    // Clearing the arrays first gives null entries a defined result: type 0, no points and a null
    // data pointer.
    std::memset(types, 0, sizeof *types * size_t(count));
    std::memset(points, 0, sizeof *points * size_t(count));
    std::memset(data, 0, sizeof *data * size_t(count));
    if (states != nullptr) std::memset(states, 0, sizeof *states * size_t(count));
    int32_t largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        WaveHandle wave = waves[i];
        if (wave == nullptr) continue;
        types[i] = GetWaveNumType(wave);
        points[i] = GetWavePointCount(wave);
        if (points[i] > largest) largest = points[i];
        // Locking must come before the data pointer is taken, since LockHandleHigh may move the
        // block. With null `states` nothing is locked, and the pointers hold only as long as the
        // blocks stay where they are.
        if (states != nullptr) states[i] = LockHandleHigh(wave);
        data[i] = GetWaveDataPointer(wave);
    }
    // The largest point count serves as a loop bound: waves of 100 and 250 points with a null
    // between them give 250. It is 0 when the list is empty or all null.
    return largest;
}

// Takes the same list and count as LockWavesAndGetInfo, with the states it filled in. Null waves
// are skipped because no state was recorded for them.
void RestoreWaveStates(const WaveHandle* waves, int32_t count, const SignedByte* states) {
    for (int32_t i = 0; i < count; ++i)
        if (waves[i] != nullptr) HSetState(waves[i], states[i]);
}
