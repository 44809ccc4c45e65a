// The records of the Pulse stimulus and recording trees that Kedra reads,
// with their fields by name. Each holds a record's kept bytes after the
// byte-order step, so every field is read little-endian at its offset.
#pragma once

#include <loaders/record_fields.h>
#include <loaders/tree_maps.h>

#include <cstdint>

// Segment classes.
enum SegmentClass : uint8_t {
    kSegmentConstant = 0,
    kSegmentRamp = 1,
    kSegmentSetLevel = 2,
    kSegmentConstantToo = 3,
    kSegmentSine = 4,
    kSegmentSquare = 5,
};

// One stimulation (a stimulus protocol). In memory its last four bytes hold
// the stimulation's segment count instead of the file's bytes.
struct StimulationEntry : KeptRecord<kStimulationKept> {
    static constexpr size_t kSegmentCountOffset = 396;

    double SampleInterval() const { return F64(28); }
    int32_t SweepCount() const { return I32(52); }
    // Subtracted from the first segment's duration.
    double FirstSegmentTrim() const { return F64(122); }
    int16_t SubRecordCount() const { return I16(204); }
    int16_t SubRecordChannel(int i) const { return I16(size_t(kStimulationSubRecordOffsets[i]) + 26); }
    int8_t SweepOrderMode() const { return I8(211); }
    int32_t OwnPointCount() const { return I32(212); }
    int16_t DelayDivisor() const { return I16(220); }
    bool UsesOwnPointCount() const { return U8(224) != 0; }
    bool IncrementBySum() const { return U8(225) != 0; }
    // Unit texts of the main and leak traces and of the second trace: two
    // bytes each, at most two characters.
    void MainUnit(char (&out)[3]) const { Text(232, out); }
    void SecondUnit(char (&out)[3]) const { Text(234, out); }
    float HoldingStep() const { return F32(236); }
    double CycleDuration() const { return F64(244); }
    double Amplitude() const { return F64(252); }
    bool HasFuraTraces() const { return U8(260) != 0; }
    // Stored in the recorder's own order in every file.
    int32_t LevelSourceMode() const { return I32(262); }
    double FuraInterval() const { return F64(266); }
    double FuraOffset() const { return F64(274); }
    int16_t FuraPoints() const { return I16(322); }
    int32_t SkippedCycles() const { return I32(324); }
    double ReferenceLevel() const { return F64(328); }
    int32_t SegmentCount() const { return I32(kSegmentCountOffset); }
};

struct SegmentRecord : KeptRecord<kSegmentKept> {
    uint8_t Class() const { return U8(0); }
    uint8_t LevelSource() const { return U8(1); }
    double Level() const { return F64(2); }
    double Duration() const { return F64(10); }
    double LevelFactor() const { return F64(18); }
    double LevelStep() const { return F64(26); }
    double DurationFactor() const { return F64(34); }
    double DurationStep() const { return F64(42); }
};

struct RecordingRoot : KeptRecord<kRecordingRootKept> {
    double StartTime() const { return F64(430); }
};

struct GroupEntry {
    KeptRecord<kGroupKept> record;
    int32_t number = 0;
    int32_t seriesCount = 0;
    int32_t firstSeries = -1;
    int32_t nextGroup = -1;
};

// Series record byte 120: the series was recorded in current clamp.
constexpr uint8_t kCurrentClamp = 5;

struct SeriesRecord : KeptRecord<kSeriesKept> {
    double HoldingLevel() const { return F64(16); }
    bool CurrentClamp() const { return U8(120) == kCurrentClamp; }
    uint8_t PhaseSelector() const { return U8(203); }
    uint8_t AmplifierRange() const { return U8(205); }
    uint8_t FilterType() const { return U8(207); }
    bool UsesCompensationFraction() const { return U8(212) != 0; }
    float CompensationFraction() const { return F32(218); }
    bool AddsCompensation() const { return U8(238) != 0; }
    bool FirstOrderStage() const { return U8(252) != 0; }
    float FilterCorner() const { return F32(282); }
    double FuraKEff() const { return F64(326); }
    double FuraRMin() const { return F64(334); }
    double FuraRMax() const { return F64(342); }
};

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
constexpr uint16_t kSweepLittleEndian = 0x0010;

enum SampleFormat : int32_t { kSampleInt16 = 0, kSampleInt32 = 1, kSampleFloat32 = 2 };

struct SweepRecord : KeptRecord<kSweepKept> {
    double Time() const { return F64(0); }
    int32_t Stimulation() const { return I32(8); }
    int32_t ProtocolSweep() const { return I32(12); }
    bool HasLeakTrace() const { return U8(20) != 0; }
    bool HasSecondTrace() const { return U8(21) != 0; }
    int32_t PointCount() const { return I32(36); }
    int32_t DataOffset() const { return I32(40); }
    double Scale() const { return F64(48); }
    double SecondScale() const { return F64(56); }
    double Ccomp() const { return F64(64); }
    double Gcomp() const { return F64(72); }
    uint16_t Flags() const { return U16(128); }
    uint8_t FormatByte() const { return U8(174); }
};

struct SweepEntry {
    SweepRecord record;
    int32_t group = 0;
    int32_t series = 0;
    int32_t number = 0;
    int32_t nextSweep = -1;
};
