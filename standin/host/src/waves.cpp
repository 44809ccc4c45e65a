// The host's waves: the block with its header and data, and what the host
// keeps beside it.
#include <standin/data_folder.h>
#include <standin/host.h>
#include <standin/waves.h>

#include "host_codes.h"
#include "wave_header_v2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace standin {

namespace {

// Where each header version keeps its fields: a table rather than three
// copies of every accessor.
struct HeaderLayout {
    // The members from numType on are byte offsets from the start of the block, apart from
    // numTypeWidth and scaledDimensions. Accessors look the row up by the wave's version and need
    // no cases of their own.
    int16_t version;
    int32_t size;  // the data start here
    int32_t numType;
    int32_t numTypeWidth;  // 2 or 4 bytes
    int32_t pointCount;
    int32_t stamp;
    int32_t sizes;             // -1: one dimension, sized by the point count
    // Where the first delta is; the others follow 8 bytes apart, and the offsets are stored the
    // same way.
    int32_t deltas;
    int32_t offsets;
    int scaledDimensions;      // dimensions with a delta and an offset
    int32_t top;
    int32_t bottom;
};

// The position of the rows matters: LayoutOf falls back to kLayouts[1], which must stay the row of
// version 1.
constexpr HeaderLayout kLayouts[] = {
    {0, sizeof(WaveHeaderV0), offsetof(WaveHeaderV0, numType), 2, offsetof(WaveHeaderV0, pointCount),
     offsetof(WaveHeaderV0, modificationStamp), -1, offsetof(WaveHeaderV0, xDelta),
     offsetof(WaveHeaderV0, xOffset), 1, offsetof(WaveHeaderV0, fullScaleTop),
     offsetof(WaveHeaderV0, fullScaleBottom)},
    {1, sizeof(WaveHeaderV1), offsetof(WaveHeaderV1, numType), 2, offsetof(WaveHeaderV1, pointCount),
     offsetof(WaveHeaderV1, modificationStamp), offsetof(WaveHeaderV1, dimensionSizes),
     offsetof(WaveHeaderV1, dimensionDeltas), offsetof(WaveHeaderV1, dimensionOffsets), 4,
     offsetof(WaveHeaderV1, fullScaleTop), offsetof(WaveHeaderV1, fullScaleBottom)},
    {2, sizeof(WaveHeaderV2), offsetof(WaveHeaderV2, numType), 4, offsetof(WaveHeaderV2, pointCount),
     offsetof(WaveHeaderV2, modificationStamp), offsetof(WaveHeaderV2, dimensionSizes),
     offsetof(WaveHeaderV2, dimensionDeltas), offsetof(WaveHeaderV2, dimensionOffsets), 4,
     offsetof(WaveHeaderV2, fullScaleTop), offsetof(WaveHeaderV2, fullScaleBottom)},
};

// An unknown version gets the version 1 layout and not an error. Layout compares the version of
// the returned row with the one it asked for to notice this.
const HeaderLayout& LayoutOf(int16_t version) {
    for (const HeaderLayout& l : kLayouts)
        if (l.version == version) return l;
    return kLayouts[1];
}

// Copying bytes avoids any demand on the alignment of the field. The handle is dereferenced on
// each call, so a block that has moved is still read correctly. T must have the width of the
// stored field.
template <class T>
T Get(Handle block, int32_t offset) {
    T value;
    std::memcpy(&value, *block + offset, sizeof value);
    return value;
}

// The type of the value decides how many bytes are written, so where it is deduced from the
// argument it must match the field.
template <class T>
void Put(Handle block, int32_t offset, T value) {
    std::memcpy(*block + offset, &value, sizeof value);
}

// Truncation toward zero into 64 bits; NaN and values beyond the 64-bit
// range give -2^63, whose low bits are all 0. Tested first so that the cast
// is always defined.
int64_t TruncateToInt64(double x) {
    if (x >= -0x1p63 && x < 0x1p63) return static_cast<int64_t>(x);
    return std::numeric_limits<int64_t>::min();
}

float RoundToFloat32(double x) {
    // This is halfway between the largest float and 2^128, and a tie there rounds up to infinity.
    // NaN fails both comparisons and goes through the cast as NaN.
    constexpr double kOverflow = 0x1.ffffffp127;  // from here on the nearest float is infinite
    if (x >= kOverflow) return std::numeric_limits<float>::infinity();
    if (x <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// One element of a real type at p.
double ReadElement(int32_t realType, const char* p) {
    switch (realType) {
    case num_type::kFloat32: { float v; std::memcpy(&v, p, 4); return v; }
    case num_type::kFloat64: { double v; std::memcpy(&v, p, 8); return v; }
    case num_type::kInt8: return static_cast<int8_t>(*p);
    case num_type::kInt16: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case num_type::kInt32: { int32_t v; std::memcpy(&v, p, 4); return v; }
    case num_type::kUInt8: return static_cast<uint8_t>(*p);
    case num_type::kUInt16: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case num_type::kUInt32: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    default: return 0;
    }
}

void WriteElement(int32_t realType, char* p, double value) {
    if (realType == num_type::kFloat64) {
        std::memcpy(p, &value, 8);
    } else if (realType == num_type::kFloat32) {
        float v = RoundToFloat32(value);
        std::memcpy(p, &v, 4);
    } else {
        // Integer types keep the low bits of the truncated value.
        uint64_t bits = static_cast<uint64_t>(TruncateToInt64(value));
        // For an 8-bit type 300 is 0x12C and keeps 0x2C, which is 44; -1 in an unsigned byte
        // becomes 255; NaN and huge values become 0.
        std::memcpy(p, &bits, size_t(num_type::ElementSize(realType)));  // little-endian: low bytes first
    }
}

// What one point of a text wave costs against the host's limit: the record
// of its string, kept beside the block.
constexpr int64_t kTextPointBytes = int64_t(sizeof(std::string));

// Sizes end at the first zero, and whatever follows it is cleared: 5, 0, 7, 0 becomes 5, 0, 0, 0.
// Code that indexes a normalized array can rely on unused dimensions being 0.
WaveSizes Normalized(const WaveSizes& sizes) {
    WaveSizes n{};
    for (int d = 0; d < kMaxWaveDimensions && sizes[d] != 0; ++d) n[d] = sizes[d];
    return n;
}

int64_t PointsOf(const WaveSizes& sizes) {
    // Without this test the loop would not run and an empty wave would count as one point.
    if (sizes[0] == 0) return 0;
    int64_t points = 1;
    for (int d = 0; d < kMaxWaveDimensions && sizes[d] != 0; ++d) {
        points *= sizes[d];
        if (points > kMaxWaveBytes) return points;  // refused anyway; no overflow
    }
    return points;
}

int DimensionsOf(const WaveSizes& sizes) {
    int count = 0;
    while (count < kMaxWaveDimensions && sizes[count] != 0) ++count;
    // An empty wave still counts as one-dimensional.
    return count == 0 ? 1 : count;
}

// The distance from one point to the next: a complex 32-bit float takes 8 bytes, its real part
// first.
int32_t ElementBytes(int32_t numType) {
    return num_type::ElementSize(numType) * ((numType & num_type::kComplex) ? 2 : 1);
}

}  // namespace

// The size of one part, so the complex bit is ignored. 0 marks a type that is not numeric or not
// known.
int32_t num_type::ElementSize(int32_t numType) {
    switch (numType & ~kComplex) {
    case kFloat32: return 4;
    case kFloat64: return 8;
    case kInt8: case kUInt8: return 1;
    case kInt16: case kUInt16: return 2;
    case kInt32: case kUInt32: return 4;
    default: return 0;
    }
}

// Text must match as a whole value; for the other types the complex bit may be added.
bool num_type::IsValid(int32_t numType) { return numType == kText || ElementSize(numType) != 0; }

int32_t CheckWaveShape(int32_t numType, const WaveSizes& sizes) {
    if (!num_type::IsValid(numType)) return kHostInvalidNumType;
    // Must come before PointsOf, where two negative sizes would multiply to a positive count: -2
    // by -3 would pass as 6 points.
    for (int d = 0; d < kMaxWaveDimensions && sizes[d] != 0; ++d)
        if (sizes[d] < 0) return kHostBadDimension;
    // A text point costs the host the record of its string, whatever the
    // text holds; counting it as one byte would let a text wave through that
    // the host cannot keep.
    const int64_t pointBytes = numType == num_type::kText ? kTextPointBytes : ElementBytes(numType);
    int64_t bytes = PointsOf(sizes) * pointBytes;
    if (bytes > kMaxWaveBytes) return kHostOutOfMemory;
    return 0;
}

// ---- the wave ----------------------------------------------------------------

Wave::Wave(DataFolder& folder, std::string name) : folder_(&folder), name_(std::move(name)) {}

Wave::~Wave() {
    MemoryManager& memory = TheHost().Memory();
    // After a reset of the memory manager the blocks are gone already.
    if (memory.IsHandle(block_)) memory.DisposeHandle(block_);
    // The wave owns its note as well as its block, so both go with it.
    if (memory.IsHandle(note_)) memory.DisposeHandle(note_);
}

int16_t Wave::HeaderVersion() const { return version_; }

// The data follow directly after the header, so its size is also their offset.
int32_t Wave::DataOffset() const { return LayoutOf(version_).size; }

int32_t Wave::NumType() const {
    const HeaderLayout& l = LayoutOf(version_);
    // The older headers keep the type in 2 bytes; reading 4 there would mix in the field that
    // follows.
    return l.numTypeWidth == 2 ? Get<int16_t>(block_, l.numType) : Get<int32_t>(block_, l.numType);
}

WaveSizes Wave::Sizes() const {
    const HeaderLayout& l = LayoutOf(version_);
    WaveSizes sizes{};
    if (l.sizes < 0) {
        // Version 0 stores no sizes, so its point count serves as the first one.
        sizes[0] = PointCount();
    } else {
        for (int d = 0; d < kMaxWaveDimensions; ++d) sizes[d] = Get<int32_t>(block_, l.sizes + 4 * d);
    }
    return Normalized(sizes);
}

// At least 1, also for an empty wave.
int Wave::DimensionCount() const { return DimensionsOf(Sizes()); }

int32_t Wave::PointCount() const { return Get<int32_t>(block_, LayoutOf(version_).pointCount); }

double Wave::Delta(int dimension) const {
    const HeaderLayout& l = LayoutOf(version_);
    // A dimension the header does not store reads as delta 1, and as offset 0 below. Layout
    // depends on these defaults when a version 0 wave moves to a header with more dimensions.
    if (dimension < 0 || dimension >= l.scaledDimensions) return 1.0;
    return Get<double>(block_, l.deltas + 8 * dimension);
}

double Wave::Offset(int dimension) const {
    const HeaderLayout& l = LayoutOf(version_);
    if (dimension < 0 || dimension >= l.scaledDimensions) return 0.0;
    return Get<double>(block_, l.offsets + 8 * dimension);
}

void Wave::SetScaling(int dimension, double delta, double offset) {
    const HeaderLayout& l = LayoutOf(version_);
    // Ignored without a sign to the caller, so a request has to check the dimension first.
    if (dimension < 0 || dimension >= l.scaledDimensions) return;
    // A point spacing of zero would put every point at one place.
    if (delta == 0 || std::isnan(delta)) delta = 1.0;
    Put(block_, l.deltas + 8 * dimension, delta);
    Put(block_, l.offsets + 8 * dimension, offset);
}

double Wave::FullScaleTop() const { return Get<double>(block_, LayoutOf(version_).top); }
double Wave::FullScaleBottom() const { return Get<double>(block_, LayoutOf(version_).bottom); }

void Wave::SetFullScale(double top, double bottom) {
    const HeaderLayout& l = LayoutOf(version_);
    Put(block_, l.top, top);
    Put(block_, l.bottom, bottom);
}

int32_t Wave::ModificationStamp() const { return Get<int32_t>(block_, LayoutOf(version_).stamp); }

void Wave::MarkModified() {
    WaveSettings& settings = TheHost().Waves();
    // The counter belongs to the host and not to the wave, so stamps show the order of changes
    // across waves too.
    Put(block_, LayoutOf(version_).stamp, settings.nextStamp++);
}

// Units are kept in a map beside the block, with -1 as the key of the data units. Units never set
// read as empty.
std::string Wave::Units(int dimension) const {
    auto it = units_.find(dimension);
    return it == units_.end() ? std::string() : it->second;
}

void Wave::SetUnits(int dimension, std::string_view units) {
    // Longer units are cut without an error.
    units_[dimension] = std::string(units.substr(0, kMaxUnitsLength));
}

std::string Wave::Label(int dimension, int32_t element) const {
    auto it = labels_.find({dimension, element});
    return it == labels_.end() ? std::string() : it->second;
}

void Wave::SetLabel(int dimension, int32_t element, std::string_view label) {
    // Label gives an empty text for a missing entry, so erasing reads the same as storing an empty
    // label and keeps the map small.
    if (label.empty()) {
        labels_.erase({dimension, element});
        return;
    }
    labels_[{dimension, element}] = std::string(label.substr(0, kMaxLabelLength));
}

std::string Wave::Note() const {
    if (note_ == nullptr) return {};
    // The length comes from the size of the block; no terminator is expected.
    return std::string(*note_, size_t(TheHost().Memory().HandleSize(note_)));
}

// An empty note leaves the wave with no note block at all, not with a block of size 0.
void Wave::SetNote(std::string_view note) {
    Handle h = nullptr;
    if (!note.empty()) {
        h = TheHost().Memory().NewHandle(int32_t(note.size()), /*injectable=*/false);
        std::memcpy(*h, note.data(), note.size());
    }
    TakeNoteHandle(h);
}

void Wave::TakeNoteHandle(Handle note) {
    // Without this test, giving the wave the note it already has would dispose of that block and
    // then keep the dead handle.
    if (note == note_) return;
    MemoryManager& memory = TheHost().Memory();
    // The old note is disposed of here, so handles to it held elsewhere are stale afterwards.
    if (memory.IsHandle(note_)) memory.DisposeHandle(note_);
    note_ = note;
}

// Returns the storage position of a point, with the first dimension running fastest, or -1 when
// there is none. In a 3 by 4 by 2 wave the indices 2, 1, 1 give 2 + 1 * 3 + 1 * 12 = 17. Indices
// for dimensions not in use are ignored.
int32_t Wave::PointAt(const WaveIndices& indices) const {
    WaveSizes sizes = Sizes();
    if (sizes[0] == 0) return -1;
    int64_t point = 0;
    int64_t stride = 1;
    for (int d = 0; d < kMaxWaveDimensions && sizes[d] != 0; ++d) {
        if (indices[d] < 0 || indices[d] >= sizes[d]) return -1;
        point += indices[d] * stride;
        stride *= sizes[d];
    }
    return int32_t(point);
}

// Points into the block and must be fetched again after a resize. In a text wave it is the end of
// the block, with nothing to read there.
char* Wave::Data() const { return *block_ + DataOffset(); }

double Wave::Real(int32_t point) const {
    int32_t type = NumType();
    // Text waves and points out of range read as 0, so callers that need an error must check
    // beforehand.
    if (type == num_type::kText || point < 0 || point >= PointCount()) return 0;
    return ReadElement(type & ~num_type::kComplex, Data() + size_t(point) * ElementBytes(type));
}

double Wave::Imaginary(int32_t point) const {
    int32_t type = NumType();
    if (!(type & num_type::kComplex) || point < 0 || point >= PointCount()) return 0;
    int32_t size = num_type::ElementSize(type);
    // The imaginary part lies one element after the real one: with 32-bit floats point 3 has its
    // parts at bytes 24 and 28 of the data.
    return ReadElement(type & ~num_type::kComplex, Data() + size_t(point) * 2 * size + size);
}

void Wave::SetPoint(int32_t point, double real, double imaginary) {
    int32_t type = NumType();
    // A point out of range is dropped silently, and so is the imaginary value when the wave is
    // real.
    if (type == num_type::kText || point < 0 || point >= PointCount()) return;
    int32_t size = num_type::ElementSize(type);
    char* p = Data() + size_t(point) * ElementBytes(type);
    WriteElement(type & ~num_type::kComplex, p, real);
    if (type & num_type::kComplex) WriteElement(type & ~num_type::kComplex, p + size, imaginary);
}

std::vector<double> Wave::Values() const {
    std::vector<double> values(static_cast<size_t>(PointCount()));
    for (int32_t i = 0; i < int32_t(values.size()); ++i) values[i] = Real(i);
    return values;
}

// A real wave gives zeros, as many as it has points, so Layout can walk this list and that of
// Values with one index.
std::vector<double> Wave::ImaginaryValues() const {
    std::vector<double> values(static_cast<size_t>(PointCount()));
    for (int32_t i = 0; i < int32_t(values.size()); ++i) values[i] = Imaginary(i);
    return values;
}

std::string Wave::Text(int32_t point) const {
    if (point < 0 || point >= int32_t(texts_.size())) return {};
    return texts_[size_t(point)];
}

void Wave::SetText(int32_t point, std::string_view text) {
    // The bound is the number of strings kept, not the header's point count. A numeric wave has no
    // strings, so nothing is stored in it.
    if (point < 0 || point >= int32_t(texts_.size())) return;
    texts_[size_t(point)] = std::string(text);
}

int32_t Wave::Redimension(int32_t numType, const WaveSizes& sizes) {
    return Layout(numType == -1 ? NumType() : numType, sizes, /*keep=*/true);
}

// Builds the block for a new shape, for a new wave and for a resized one alike. It reads what
// should survive, prepares whatever can fail, and only then rewrites the header and the values.
// The error returns all come before the version and the contents change, so a refused wave still
// reads as before.
int32_t Wave::Layout(int32_t numType, const WaveSizes& requested, bool keep) {
    if (int32_t error = CheckWaveShape(numType, requested); error != 0) return error;
    WaveSizes sizes = Normalized(requested);
    int32_t points = int32_t(PointsOf(sizes));
    bool text = numType == num_type::kText;

    // What survives, read before the block changes.
    struct Kept {
        // These starting values also serve a new wave and one whose old contents are not kept.
        double delta[4] = {1, 1, 1, 1};
        double offset[4] = {0, 0, 0, 0};
        double top = 0, bottom = 0;
        std::vector<double> real, imaginary;
    } kept;
    bool hadBlock = block_ != nullptr;
    // The order of the tests matters: the wave's kind may be asked for only once there is a block.
    bool keepTexts = keep && hadBlock && text && IsText();
    if (keep && hadBlock) {
        for (int d = 0; d < kMaxWaveDimensions; ++d) {
            kept.delta[d] = Delta(d);
            kept.offset[d] = Offset(d);
        }
        kept.top = FullScaleTop();
        kept.bottom = FullScaleBottom();
        // Numbers and texts are not converted into each other: changing between them leaves zeros
        // or empty strings.
        if (!text && !IsText()) {
            kept.real = Values();
            kept.imaginary = ImaginaryValues();
        }
    }

    // A resized wave stays with the header version it has, while a new one takes the version set
    // in the host.
    int16_t version = keep && hadBlock ? version_ : TheHost().Waves().newHeaderVersion;
    if (LayoutOf(version).version != version) version = 1;
    // Version 0 holds one dimension only.
    if (version == 0 && DimensionsOf(sizes) > 1) version = 1;
    const HeaderLayout& l = LayoutOf(version);
    // The block of a text wave is the header alone. Five complex 64-bit points need the header and
    // 5 * 16 = 80 bytes.
    int32_t total = l.size + (text ? 0 : points * ElementBytes(numType));

    // The texts' records are made before the block changes, so that a text
    // wave the machine cannot hold leaves the wave as it was.
    if (text) {
        try {
            texts_.reserve(size_t(points));
        } catch (const std::bad_alloc&) {
            return kHostOutOfMemory;
        } catch (const std::length_error&) {
            return kHostOutOfMemory;
        }
    }

    MemoryManager& memory = TheHost().Memory();
    if (!hadBlock) {
        block_ = memory.NewHandle(total, /*injectable=*/false);
        if (block_ == nullptr) return kHostOutOfMemory;
    } else if (!memory.ResizeHandle(block_, total, /*injectable=*/false)) {
        // A locked block cannot grow: the wave stays as it was.
        return memFullErr;
    }
    // Set before the calls below, since SetScaling, SetFullScale and MarkModified find their
    // fields through it.
    version_ = version;
    // The old bytes may lie at other offsets or have another type, so everything is cleared and
    // written again. Points that were added therefore start as 0.
    std::memset(*block_, 0, size_t(total));
    // The version goes to the same offset whatever the layout.
    Put<int16_t>(block_, kWaveHeaderVersionOffset, version);
    if (l.numTypeWidth == 2)
        Put<int16_t>(block_, l.numType, int16_t(numType));
    else
        Put<int32_t>(block_, l.numType, numType);
    Put<int32_t>(block_, l.pointCount, points);
    if (l.sizes >= 0)
        for (int d = 0; d < kMaxWaveDimensions; ++d) Put<int32_t>(block_, l.sizes + 4 * d, sizes[d]);
    // Goes up to the dimensions this header stores, which is one for version 0.
    for (int d = 0; d < l.scaledDimensions; ++d) SetScaling(d, kept.delta[d], kept.offset[d]);
    SetFullScale(kept.top, kept.bottom);
    MarkModified();

    if (text) {
        if (!keepTexts) texts_.clear();
        // Room was reserved above, so this does not have to allocate for the vector. Texts that
        // remain keep their point numbers; new points are empty.
        texts_.resize(size_t(points));
    } else {
        texts_.clear();
        // Values are kept by storage position and not by index: when a 2 by 3 wave becomes 3 by 3,
        // the value at 0, 1 is point 2 and turns up at 2, 0. A smaller wave drops the values at
        // the end.
        int32_t n = std::min<int32_t>(points, int32_t(kept.real.size()));
        for (int32_t i = 0; i < n; ++i) SetPoint(i, kept.real[size_t(i)], kept.imaginary[size_t(i)]);
    }

    if (!keep) {
        units_.clear();
        labels_.clear();
        // Disposes of the old note as well.
        TakeNoteHandle(nullptr);
    } else {
        std::erase_if(labels_, [&](const auto& entry) {
            auto [dimension, element] = entry.first;
            // The label of a dimension itself, element -1, stays even when the dimension goes.
            // Element labels go when their element does; a dropped dimension has size 0, so it
            // loses them all.
            return element >= 0 && (dimension >= kMaxWaveDimensions || element >= sizes[size_t(dimension)]);
        });
    }
    return 0;
}

// ---- for tests ------------------------------------------------------------

namespace {

// The functions below throw where the requests would answer a code.
[[noreturn]] void Refused(std::string_view what, std::string_view path, int32_t code) {
    throw std::runtime_error(std::string(what) + " " + std::string(path) + ": host code " +
                             std::to_string(code));
}

// Splits the path into the folder, which is returned, and the name of the wave to be made in it.
// The path is resolved from the current folder.
DataFolder& FolderForNew(std::string_view path, std::string& name) {
    auto target = ResolveObjectPath(TheHost().CurrentFolder(), path);
    if (!target) Refused("MakeWave", path, target.error());
    name = target->second;
    return *target->first;
}

}  // namespace

Wave& MakeWave(std::string_view path, int32_t numType, const WaveSizes& sizes) {
    std::string name;
    DataFolder& folder = FolderForNew(path, name);
    // A wave of the same name is replaced, not refused.
    auto wave = folder.MakeWave(name, numType, sizes, /*overwrite=*/true);
    if (!wave) Refused("MakeWave", path, wave.error());
    return **wave;
}

Wave& MakeWave(std::string_view path, const std::vector<double>& values, int32_t numType, WaveSizes sizes) {
    bool complex = (numType & num_type::kComplex) != 0;
    // A first size of 0 asks for one dimension that fits the values: six values make six real
    // points or three complex ones. Seven values for a complex wave also give three points and are
    // then refused below, as six are expected.
    if (sizes[0] == 0) sizes = {int32_t(values.size() / (complex ? 2 : 1)), 0, 0, 0};
    Wave& wave = MakeWave(path, numType, sizes);
    size_t expected = size_t(wave.PointCount()) * (complex ? 2 : 1);
    if (values.size() != expected)
        throw std::invalid_argument("MakeWave " + std::string(path) + ": " + std::to_string(values.size()) +
                                    " values for " + std::to_string(expected));
    for (int32_t i = 0; i < wave.PointCount(); ++i) {
        if (complex)
            wave.SetPoint(i, values[2 * size_t(i)], values[2 * size_t(i) + 1]);
        else
            wave.SetPoint(i, values[size_t(i)]);
    }
    return wave;
}

Wave& MakeTextWave(std::string_view path, const std::vector<std::string>& texts, WaveSizes sizes) {
    // As with numbers, a first size of 0 means one dimension with a point per text.
    if (sizes[0] == 0) sizes = {int32_t(texts.size()), 0, 0, 0};
    Wave& wave = MakeWave(path, num_type::kText, sizes);
    if (texts.size() != size_t(wave.PointCount()))
        throw std::invalid_argument("MakeTextWave " + std::string(path) + ": wrong number of texts");
    for (int32_t i = 0; i < wave.PointCount(); ++i) wave.SetText(i, texts[size_t(i)]);
    return wave;
}

Wave* LookUpWave(std::string_view path) {
    auto target = ResolveObjectPath(TheHost().CurrentFolder(), path);
    // A path that cannot be resolved is answered like a wave that does not exist.
    if (!target) return nullptr;
    return target->first->FindWave(target->second);
}

Wave* WaveOfHandle(Handle wave) { return TheHost().FindWave(wave); }

}  // namespace standin
