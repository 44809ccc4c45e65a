// The host's waves: numeric and text arrays of up to four dimensions that
// live in data folders. Each wave is a relocatable block of the host's memory
// (the handle plug-ins receive) that begins with a header and holds the
// numeric data after it. The header comes in three versions: 0 and 1 are the
// layouts plug-ins read in the block themselves (orvik/wave_headers.h); 2 is
// the host's own, which plug-ins can only read through the requests. What no
// header holds (the name, units, dimension labels, the note and the texts of
// a text wave) the host keeps beside the block.
//
// The block is the only copy of what the header holds and of the numeric
// data: a plug-in that writes the block directly is seen at once by every
// reader here. The block moves like any unlocked block (at every request in
// scramble mode), so its address is read anew at each use.
#pragma once

#include <orvik_host.h>
#include <orvik/result.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

class DataFolder;

// Sizes of dimensions 0 to 3; the first 0 ends the list. All zero is a wave
// of one dimension with no points.
using WaveSizes = std::array<int32_t, 4>;
// One index per dimension.
using WaveIndices = std::array<int32_t, 4>;

constexpr int kMaxWaveDimensions = 4;
// Units and dimension labels hold at most 31 characters (32-byte buffers);
// longer texts are cut.
constexpr size_t kMaxUnitsLength = 31;
constexpr size_t kMaxLabelLength = 31;
// A wave of more bytes than this is refused as out of memory (answer 1).
constexpr int64_t kMaxWaveBytes = 256 << 20;

// NumType codes, as the host knows them.
namespace num_type {
constexpr int32_t kText = 0;
constexpr int32_t kComplex = 1;  // added to a numeric type
constexpr int32_t kFloat32 = 2;
constexpr int32_t kFloat64 = 4;
constexpr int32_t kInt8 = 8;
constexpr int32_t kInt16 = 16;
constexpr int32_t kInt32 = 32;
constexpr int32_t kUnsigned = 0x40;  // added to an integer type
constexpr int32_t kUInt8 = 72;
constexpr int32_t kUInt16 = 80;
constexpr int32_t kUInt32 = 96;
// Bytes of one real element of the type, 0 for text and for codes the host
// does not know.
int32_t ElementSize(int32_t numType);
// Text, or one of the eight numeric types with or without the complex bit.
bool IsValid(int32_t numType);
}  // namespace num_type

// The host's wave settings.
struct WaveSettings {
    // The header version of a new wave (0, 1 or 2). A wave of more than one
    // dimension gets version 1 while this is 0, since version 0 holds one.
    int16_t newHeaderVersion = 1;
    // Every change of any wave takes the next stamp, so a stamp never comes
    // back, not even for a new wave of an old name.
    int32_t nextStamp = 1;
};

class Wave {
public:
    ~Wave();
    Wave(const Wave&) = delete;
    Wave& operator=(const Wave&) = delete;

    // The handle plug-ins receive.
    Handle Block() const { return block_; }
    const std::string& Name() const { return name_; }
    DataFolder& Folder() const { return *folder_; }
    int16_t HeaderVersion() const;
    // Bytes before the data: 110, 320 or the host's own version's size.
    int32_t DataOffset() const;

    // ---- what the header holds ----
    int32_t NumType() const;
    bool IsText() const { return NumType() == num_type::kText; }
    bool IsComplex() const { return (NumType() & num_type::kComplex) != 0; }
    WaveSizes Sizes() const;
    // Leading non-zero sizes; 1 for a wave without points.
    int DimensionCount() const;
    int32_t PointCount() const;
    // Dimensions 0 to 3 (a version-0 wave keeps delta 1 and offset 0 for
    // dimensions 1 to 3).
    double Delta(int dimension) const;
    double Offset(int dimension) const;
    // A delta of 0 or NaN is stored as 1. Version 0 ignores dimensions 1-3.
    void SetScaling(int dimension, double delta, double offset);
    double FullScaleTop() const;
    double FullScaleBottom() const;
    void SetFullScale(double top, double bottom);
    int32_t ModificationStamp() const;
    // Gives the wave the host's next stamp.
    void MarkModified();

    // ---- what the host keeps beside the block ----
    // Dimension -1 stands for the data units.
    std::string Units(int dimension) const;
    void SetUnits(int dimension, std::string_view units);
    // Element -1 stands for the dimension's own label.
    std::string Label(int dimension, int32_t element) const;
    void SetLabel(int dimension, int32_t element, std::string_view label);
    // The note: text without terminator in a block the wave owns (null when
    // there is no note).
    std::string Note() const;
    void SetNote(std::string_view note);
    Handle NoteHandle() const { return note_; }
    // The wave takes over the block (null: no note) and frees its old note.
    void TakeNoteHandle(Handle note);

    // ---- points, numbered over all dimensions, dimension 0 fastest ----
    // The point of four indices (indices of dimensions beyond the last are
    // ignored), or -1 when one is negative or not below its size.
    int32_t PointAt(const WaveIndices& indices) const;
    // Numeric waves: the value converted to double (the real part, and the
    // imaginary part of a complex wave, else 0). Text waves read 0.
    double Real(int32_t point) const;
    double Imaginary(int32_t point) const;
    // Stored by the host's conversion rules: floats round to nearest, integer
    // types take the low bits of the value truncated toward zero (NaN gives
    // 0). Nothing is stored in a text wave.
    void SetPoint(int32_t point, double real, double imaginary = 0);
    // Every point's real part (imaginary parts with ImaginaryValues).
    std::vector<double> Values() const;
    std::vector<double> ImaginaryValues() const;
    // Text waves ("" for a numeric wave).
    std::string Text(int32_t point) const;
    void SetText(int32_t point, std::string_view text);
    const std::vector<std::string>& Texts() const { return texts_; }
    // The first data byte inside the block (moves with the block).
    char* Data() const;

    // New type (-1 keeps it) and sizes, keeping the points that remain by
    // their number and converting their values; new points are zero. Between
    // text and numbers nothing is kept. Labels of elements that are gone are
    // dropped. 0, or the host's code: 17 bad type, 380 bad size, 1 too
    // large, -108 when the block is locked and would have to grow.
    int32_t Redimension(int32_t numType, const WaveSizes& sizes);

private:
    friend class DataFolder;
    Wave(DataFolder& folder, std::string name);
    // Lays the block out anew for the type and sizes; `keep` keeps the
    // values, scaling, units, labels and note, else everything starts as in
    // a new wave.
    int32_t Layout(int32_t numType, const WaveSizes& sizes, bool keep);

    DataFolder* folder_;
    std::string name_;
    Handle block_ = nullptr;
    int16_t version_ = 1;  // the host's own record: a plug-in may scribble on the block
    Handle note_ = nullptr;
    std::map<int, std::string> units_;                        // by dimension
    std::map<std::pair<int, int32_t>, std::string> labels_;  // by dimension, element
    std::vector<std::string> texts_;                          // text waves only
};

// Checks a type and sizes as the host does when it makes or resizes a wave:
// 0, 17 for a type it does not know, 380 for a negative size, 1 when the
// wave would be too large.
int32_t CheckWaveShape(int32_t numType, const WaveSizes& sizes);

// ---- for tests ------------------------------------------------------------
//
// Paths as the host reads them (request 108): "w" or ":sub:w" from the
// current folder, "root:sub:w" from the root; names in single quotes or
// plain. These throw std::runtime_error when the host refuses.

// A wave of that type and sizes (zero, delta 1, offset 0) in the folder the
// path names; an existing wave of that name is replaced.
Wave& MakeWave(std::string_view path, int32_t numType, const WaveSizes& sizes);
// The same, holding `values` in point order (sizes {n} when none are given;
// complex waves take real and imaginary parts in turn).
Wave& MakeWave(std::string_view path, const std::vector<double>& values,
               int32_t numType = num_type::kFloat64, WaveSizes sizes = {});
Wave& MakeTextWave(std::string_view path, const std::vector<std::string>& texts,
                   WaveSizes sizes = {});
// The wave the path names, or null.
Wave* LookUpWave(std::string_view path);
// The wave a plug-in's handle stands for, or null.
Wave* WaveOfHandle(Handle wave);

}  // namespace standin
