// The records of the Pulse stimulus and recording trees that Kedra reads,
// with their fields by name. Each holds a record's kept bytes after the
// byte-order step, so every field is read little-endian at its offset.
#pragma once

#include <loaders/record_fields.h>
#include <loaders/tree_file.h>
#include <loaders/tree_maps.h>

#include <cstdint>
#include <span>

// Segment classes.
enum SegmentClass : uint8_t {
    // The values are those of the class byte in the file, so they must not be renumbered. The
    // lock-in analysis works on classes 4 and 5; other classes only take up time in its outputs.
    kSegmentConstant = 0,
    kSegmentRamp = 1,
    kSegmentSetLevel = 2,
    kSegmentConstantToo = 3,
    kSegmentSine = 4,
    kSegmentSquare = 5,
};

// The fields Kedra reads of each record, by record: every accessor below
// reads its field through these tables.
namespace stimulation_fields {
// The spacing of samples, in the same unit as the durations: cycle duration divided by this gives
// the points per cycle.
inline constexpr RecordField kSampleInterval{"sample interval", 28, FieldType::F64, FieldRole::Count};
inline constexpr RecordField kSweepCount{"sweep count", 52, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kFirstSegmentTrim{"first segment trim", 122, FieldType::F64, FieldRole::Count};
inline constexpr RecordField kSubRecordCount{"sub-record count", 204, FieldType::I16, FieldRole::Count};
// The channel lies 26 bytes into each sub-record, whose start comes from
// kStimulationSubRecordOffsets. The array has three entries, and lock_in.cpp limits its loop to
// the same number.
inline constexpr RecordField kSubRecordChannels[3] = {
    {"sub-record 1 channel", uint32_t(kStimulationSubRecordOffsets[0]) + 26, FieldType::I16, FieldRole::Code},
    {"sub-record 2 channel", uint32_t(kStimulationSubRecordOffsets[1]) + 26, FieldType::I16, FieldRole::Code},
    {"sub-record 3 channel", uint32_t(kStimulationSubRecordOffsets[2]) + 26, FieldType::I16, FieldRole::Code}};
inline constexpr RecordField kSweepOrderMode{"sweep order mode", 211, FieldType::I8, FieldRole::Code, 5};
inline constexpr RecordField kOwnPointCount{"own point count", 212, FieldType::I32, FieldRole::Count};
// Signed and taken from the file as it is. AmplifierPhaseGain refuses 0 because its sampling terms
// divide by it.
inline constexpr RecordField kDelayDivisor{"delay divisor", 220, FieldType::I16, FieldRole::Count};
inline constexpr RecordField kUsesOwnPointCount{"own point count switch", 224, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kIncrementBySum{"increment mode", 225, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kCycleDuration{"cycle duration", 244, FieldType::F64, FieldRole::Count};
inline constexpr RecordField kHasFuraTraces{"Fura switch", 260, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kLevelSourceMode{"level source mode", 262, FieldType::I32, FieldRole::Code, 7};
inline constexpr RecordField kFuraInterval{"Fura interval", 266, FieldType::F64, FieldRole::Count};
inline constexpr RecordField kFuraPoints{"Fura point count", 322, FieldType::I16, FieldRole::Count};
// Signed, so a file can hold a negative count; the analysis refuses one before using it.
inline constexpr RecordField kSkippedCycles{"skipped cycles", 324, FieldType::I32, FieldRole::Count};
// The list that kStimulusTreeLevels hands on. A field declared above but left out here is readable
// through its accessor yet absent from the level table, so a new field needs both entries.
inline constexpr RecordField kAll[] = {
    kSampleInterval, kSweepCount,       kFirstSegmentTrim,     kSubRecordCount,  kSubRecordChannels[0],
    kSubRecordChannels[1], kSubRecordChannels[2], kSweepOrderMode, kOwnPointCount, kDelayDivisor,
    kUsesOwnPointCount, kIncrementBySum, kCycleDuration,       kHasFuraTraces,   kLevelSourceMode,
    kFuraInterval,      kFuraPoints,     kSkippedCycles};
}  // namespace stimulation_fields

namespace segment_fields {
// The byte is read as a number and may lie outside SegmentClass; the analysis treats such a
// segment like any other that is neither sine nor square.
inline constexpr RecordField kClass{"class", 0, FieldType::U8, FieldRole::Code, 6};
inline constexpr RecordField kLevelSource{"level source", 1, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kDuration{"duration", 10, FieldType::F64, FieldRole::Count};
inline constexpr RecordField kDurationFactor{"duration factor", 34, FieldType::F64, FieldRole::Count};
inline constexpr RecordField kDurationStep{"duration step", 42, FieldType::F64, FieldRole::Count};
// Holds the class, level source and duration fields. The level values are read by plain offset in
// SegmentRecord and do not appear in the list.
inline constexpr RecordField kAll[] = {kClass, kLevelSource, kDuration, kDurationFactor, kDurationStep};
}  // namespace segment_fields

namespace series_fields {
inline constexpr RecordField kClampMode{"clamp mode", 120, FieldType::U8, FieldRole::Code};
// Chooses among three per-hertz phase corrections, 0 to 2; larger values mean no correction.
inline constexpr RecordField kPhaseSelector{"phase selector", 203, FieldType::U8, FieldRole::Code, 3};
// Used as an index into the amplifier constants. A value without a row there ends the analysis
// with kUnknownAmplifierRange.
inline constexpr RecordField kAmplifierRange{"amplifier range", 205, FieldType::U8, FieldRole::Code, 7};
inline constexpr RecordField kFilterType{"filter type", 207, FieldType::U8, FieldRole::Code};
// Has an effect in the lock-in analysis only while the compensation switch at 238 is on too.
inline constexpr RecordField kUsesCompensationFraction{"compensation fraction switch", 212, FieldType::U8,
                                                       FieldRole::Code};
inline constexpr RecordField kAddsCompensation{"compensation switch", 238, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kFirstOrderStage{"first-order stage switch", 252, FieldType::U8, FieldRole::Code};
// A 32-bit float, unlike the 64-bit times of the stimulation.
inline constexpr RecordField kFilterCorner{"filter corner", 282, FieldType::F32, FieldRole::Count};
inline constexpr RecordField kAll[] = {kClampMode,        kPhaseSelector,   kAmplifierRange, kFilterType,
                                       kUsesCompensationFraction, kAddsCompensation, kFirstOrderStage,
                                       kFilterCorner};
}  // namespace series_fields

namespace sweep_fields {
// A stimulation the stimulus tree of the fixtures lacks.
inline constexpr RecordField kStimulation{"stimulation", 8, FieldType::I32, FieldRole::Reference, 99};
// Run compares this with the result of MapSweepOrder and stops at a segment whose mapped sweep is
// larger.
inline constexpr RecordField kProtocolSweep{"protocol sweep", 12, FieldType::I32, FieldRole::Reference, 99};
inline constexpr RecordField kHasLeakTrace{"leak trace switch", 20, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kHasSecondTrace{"second trace switch", 21, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kPointCount{"point count", 36, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kDataOffset{"data offset", 40, FieldType::I32, FieldRole::Reference};
inline constexpr RecordField kFlags{"flag word", 128, FieldType::U16, FieldRole::Code};
// To be read together with the flag word: the byte counts only when both bits of kSweepFormatValid
// are set there.
inline constexpr RecordField kFormat{"sample format", 174, FieldType::U8, FieldRole::Code, 7};
inline constexpr RecordField kAll[] = {kStimulation, kProtocolSweep, kHasLeakTrace, kHasSecondTrace,
                                       kPointCount,  kDataOffset,    kFlags,        kFormat};
}  // namespace sweep_fields

// One stimulation (a stimulus protocol). In memory its last four bytes hold
// the stimulation's segment count instead of the file's bytes.
struct StimulationEntry : KeptRecord<kStimulationKept> {
    // The count takes bytes 396 to 399. It is not data from the file at that place: whoever fills
    // the record has to store it there, in the little-endian form that I32 reads, before
    // SegmentCount is called.
    static constexpr size_t kSegmentCountOffset = 396;

    double SampleInterval() const { return F64(stimulation_fields::kSampleInterval); }
    int32_t SweepCount() const { return I32(stimulation_fields::kSweepCount); }
    // Subtracted from the first segment's duration.
    double FirstSegmentTrim() const { return F64(stimulation_fields::kFirstSegmentTrim); }
    // Not limited to the three sub-records that have a channel field; callers must clamp it before
    // using it as a loop bound.
    int16_t SubRecordCount() const { return I16(stimulation_fields::kSubRecordCount); }
    // `i` is not checked and must be 0, 1 or 2.
    int16_t SubRecordChannel(int i) const { return I16(stimulation_fields::kSubRecordChannels[i]); }
    // Signed, and passed to MapSweepOrder as it is.
    int8_t SweepOrderMode() const { return I8(stimulation_fields::kSweepOrderMode); }
    int32_t OwnPointCount() const { return I32(stimulation_fields::kOwnPointCount); }
    int16_t DelayDivisor() const { return I16(stimulation_fields::kDelayDivisor); }
    bool UsesOwnPointCount() const { return U8(stimulation_fields::kUsesOwnPointCount) != 0; }
    bool IncrementBySum() const { return U8(stimulation_fields::kIncrementBySum) != 0; }
    // Unit texts of the main and leak traces and of the second trace: two
    // bytes each, at most two characters.
    void MainUnit(char (&out)[3]) const { Text(232, out); }
    // Bytes 234 and 235, directly behind the main unit and directly before the float at 236. The
    // third char of `out` leaves room for the terminator.
    void SecondUnit(char (&out)[3]) const { Text(234, out); }
    float HoldingStep() const { return F32(236); }
    // The period of the stimulus. The analysis takes its frequency as 1 / T, so 0.001 s means 1000
    // Hz, and uses the same value as the x step of the output waves.
    double CycleDuration() const { return F64(stimulation_fields::kCycleDuration); }
    // Multiplied by the gain from AmplifierPhaseGain to give the divisor of the reference sine and
    // cosine, where a product of 0 is replaced by 1.
    double Amplitude() const { return F64(252); }
    // Fura traces count as one more channel in the sampling delay.
    bool HasFuraTraces() const { return U8(stimulation_fields::kHasFuraTraces) != 0; }
    // Stored in the recorder's own order in every file.
    int32_t LevelSourceMode() const { return I32(stimulation_fields::kLevelSourceMode); }
    double FuraInterval() const { return F64(stimulation_fields::kFuraInterval); }
    double FuraOffset() const { return F64(274); }
    int16_t FuraPoints() const { return I16(stimulation_fields::kFuraPoints); }
    // Cycles at the start of each sine or square segment that are stored as NaN. A segment must
    // hold at least one more cycle than this.
    int32_t SkippedCycles() const { return I32(stimulation_fields::kSkippedCycles); }
    // Subtracted from the segment's level to get the voltage step behind the steady conductance;
    // the two being equal leaves that conductance without a finite value.
    double ReferenceLevel() const { return F64(328); }
    // Reads the count placed in memory, not a field of the file. Segment numbers run from 1 up to
    // and including it.
    int32_t SegmentCount() const { return I32(kSegmentCountOffset); }
};

// The doubles start at offsets such as 2, 10 and 18, which are not multiples of eight. Read them
// through these accessors; a plain struct laid over the bytes would have its members elsewhere.
struct SegmentRecord : KeptRecord<kSegmentKept> {
    uint8_t Class() const { return U8(segment_fields::kClass); }
    uint8_t LevelSource() const { return U8(segment_fields::kLevelSource); }
    double Level() const { return F64(2); }
    // The stored duration, before SegmentDuration works out the one for a given sweep. Run uses
    // this value to move the start time along and the worked-out one for the segment's point
    // count.
    double Duration() const { return F64(segment_fields::kDuration); }
    double LevelFactor() const { return F64(18); }
    double LevelStep() const { return F64(26); }
    double DurationFactor() const { return F64(segment_fields::kDurationFactor); }
    double DurationStep() const { return F64(segment_fields::kDurationStep); }
};

struct RecordingRoot : KeptRecord<kRecordingRootKept> {
    double StartTime() const { return F64(430); }
};

// A group with its place in the tree. The links are numbers, not pointers, so they do not depend
// on where the entries lie in memory. They start at -1, since 0 could name a real entry.
struct GroupEntry {
    KeptRecord<kGroupKept> record;
    int32_t number = 0;
    int32_t seriesCount = 0;
    int32_t firstSeries = -1;
    int32_t nextGroup = -1;
};

// Series record byte 120: the series was recorded in current clamp.
constexpr uint8_t kCurrentClamp = 5;

// The switches are single bytes of which any nonzero value means on. The clamp mode is the
// exception: it is compared with one code.
struct SeriesRecord : KeptRecord<kSeriesKept> {
    double HoldingLevel() const { return F64(16); }
    // True for the code 5 alone; every other mode byte counts as not current clamp.
    bool CurrentClamp() const { return U8(series_fields::kClampMode) == kCurrentClamp; }
    uint8_t PhaseSelector() const { return U8(series_fields::kPhaseSelector); }
    uint8_t AmplifierRange() const { return U8(series_fields::kAmplifierRange); }
    // 0 stands for the Bessel filter in the phase and gain corrections, and anything else for the
    // Butterworth.
    uint8_t FilterType() const { return U8(series_fields::kFilterType); }
    bool UsesCompensationFraction() const { return U8(series_fields::kUsesCompensationFraction) != 0; }
    float CompensationFraction() const { return F32(218); }
    // Adds the admittance of the sweep's Ccomp to the measured values, and is also the condition
    // for the series-resistance correction.
    bool AddsCompensation() const { return U8(series_fields::kAddsCompensation) != 0; }
    // Adds a first-order stage with a time constant of 10 microseconds to the corrections.
    bool FirstOrderStage() const { return U8(series_fields::kFirstOrderStage) != 0; }
    // Only the integer part is used as the corner: 0.9 becomes 0 and skips the filter formulas.
    float FilterCorner() const { return F32(series_fields::kFilterCorner); }
    double FuraKEff() const { return F64(326); }
    double FuraRMin() const { return F64(334); }
    double FuraRMax() const { return F64(342); }
};

// A series, linked by number to the next series and to its first sweep, with the same -1 start as
// GroupEntry. Following nextSeries, then firstSweep and nextSweep, visits the sweeps below.
struct SeriesEntry {
    SeriesRecord record;
    int32_t group = 0;
    int32_t number = 0;
    int32_t sweepCount = 0;
    int32_t firstSweep = -1;
    int32_t nextSeries = -1;
};

// Sweep flag word bits.
constexpr uint16_t kSweepFormatValid = 0x0009;  // both bits: the format byte is valid
// A bit of its own, outside the 0x0009 mask. That mask has two bits, so a test has to compare
// (flags & mask) with the mask; a test for nonzero would pass with only one of them set.
constexpr uint16_t kSweepLittleEndian = 0x0010;

// Samples take 2 bytes in the first format and 4 in the other two. The format byte can hold values
// beyond these three, so a cast to this type needs a range check.
enum SampleFormat : int32_t { kSampleInt16 = 0, kSampleInt32 = 1, kSampleFloat32 = 2 };

// One sweep's record. Stimulation and ProtocolSweep together say which stimulus it was recorded
// under: the first picks the stimulation whose segments are looked up, the second the sweep within
// that protocol.
struct SweepRecord : KeptRecord<kSweepKept> {
    double Time() const { return F64(0); }
    int32_t Stimulation() const { return I32(sweep_fields::kStimulation); }
    int32_t ProtocolSweep() const { return I32(sweep_fields::kProtocolSweep); }
    bool HasLeakTrace() const { return U8(sweep_fields::kHasLeakTrace) != 0; }
    bool HasSecondTrace() const { return U8(sweep_fields::kHasSecondTrace) != 0; }
    int32_t PointCount() const { return I32(sweep_fields::kPointCount); }
    int32_t DataOffset() const { return I32(sweep_fields::kDataOffset); }
    double Scale() const { return F64(48); }
    double SecondScale() const { return F64(56); }
    // In farads, as the analysis multiplies it by the angular frequency to get an admittance in
    // siemens.
    double Ccomp() const { return F64(64); }
    // In siemens. The analysis raises values below 1e-15, and NaN, to 1e-15 before dividing by it.
    double Gcomp() const { return F64(72); }
    uint16_t Flags() const { return U16(sweep_fields::kFlags); }
    // Returned without a look at the flags; the caller checks Flags() first.
    uint8_t FormatByte() const { return U8(sweep_fields::kFormat); }
};

// The records of each level of the two trees, root first, with the fields
// read of them (the roots and groups hold none that a count or kind hangs
// on).
inline constexpr TreeLevelFields kStimulusTreeLevels[] = {
    {"stimulus root", {}}, {"stimulation", stimulation_fields::kAll}, {"segment", segment_fields::kAll}};
// The position in the array is the depth in the tree, so the order must stay root, group, series,
// sweep. This tree has one level more than the stimulus tree.
inline constexpr TreeLevelFields kRecordingTreeLevels[] = {
    {"recording root", {}}, {"group", {}}, {"series", series_fields::kAll}, {"sweep", sweep_fields::kAll}};

// The lowest level of the recording tree: it has a link to the next sweep but none downwards, and
// carries its group and series numbers itself, so its place is known without going back up.
struct SweepEntry {
    SweepRecord record;
    int32_t group = 0;
    int32_t series = 0;
    int32_t number = 0;
    int32_t nextSweep = -1;
};
