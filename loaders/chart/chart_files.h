// The chart recorder's files: the tree ("tree") with a header, a root and
// groups of 17 traces, and the sample file ("grp"); the tables of the last
// command and the load of one group's traces into waves.
#pragma once

#include "chart_options.h"

#include <loaders/loader_host.h>
#include <loaders/record_fields.h>
#include <loaders/tree_file.h>
#include <loaders/tree_maps.h>

#include <cstdint>
#include <ctime>
#include <string>

constexpr int kChartTraces = 17;
// The recorder's "no data" sample, 9.99999e30.
constexpr uint32_t kNoDataPattern = 0x72FC6F6C;

// The fields Tavrin reads of each block, by block: every accessor below
// reads its field through these tables. Offsets count from the block's first
// byte (the header block's from the start of the file).
namespace chart_header_fields {
inline constexpr RecordField kRootSize{"root size", 8, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kGroupSize{"group size", 12, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kTraceSize{"trace size", 16, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kAll[] = {kRootSize, kGroupSize, kTraceSize};
}  // namespace chart_header_fields

namespace chart_group_fields {
inline constexpr RecordField kPointsPerTrace{"points per trace", 1076, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kSampleOffset{"sample offset", 1080, FieldType::I32, FieldRole::Reference};
inline constexpr RecordField kSampleOrder{"sample byte order", 1089, FieldType::U8, FieldRole::Code, 2};
inline constexpr RecordField kAll[] = {kPointsPerTrace, kSampleOffset, kSampleOrder};
}  // namespace chart_group_fields

namespace chart_trace_fields {
inline constexpr RecordField kActive{"active switch", 0, FieldType::I8, FieldRole::Code};
inline constexpr RecordField kStyle{"display style", 46, FieldType::U8, FieldRole::Code, 9};
inline constexpr RecordField kTicks{"tick count", 48, FieldType::I16, FieldRole::Count};
inline constexpr RecordField kAxis{"axis", 66, FieldType::I16, FieldRole::Reference, 99};
inline constexpr RecordField kWeight{"axis weight", 68, FieldType::I16, FieldRole::Count};
inline constexpr RecordField kColour{"colour", 70, FieldType::I16, FieldRole::Code, 99};
inline constexpr RecordField kAutoZeroed{"autozero switch", 78, FieldType::U8, FieldRole::Code};
inline constexpr RecordField kAll[] = {kActive, kStyle, kTicks, kAxis, kWeight, kColour, kAutoZeroed};
}  // namespace chart_trace_fields

// Where the fields read of a group record end (with its time), and of a
// trace record (with its autozero value): a record shorter than that cannot
// be read.
constexpr int32_t kChartGroupFieldsEnd = 1100;
constexpr int32_t kChartTraceFieldsEnd = 84;

// The tree's levels as a container: the header block holds the three
// record sizes, the root follows it; each group record comes with its 17
// trace records.
inline constexpr TreeLevelFields kChartTreeLevels[] = {
    {"chart root", {}}, {"chart group", chart_group_fields::kAll}, {"chart trace", chart_trace_fields::kAll}};

struct ChartHeader : KeptRecord<kChartHeaderBlock> {
    int32_t RootSize() const { return I32(chart_header_fields::kRootSize); }
    int32_t GroupSize() const { return I32(chart_header_fields::kGroupSize); }
    int32_t TraceSize() const { return I32(chart_header_fields::kTraceSize); }
    // The root's title text at root offset 34, bounded by the block.
    std::string RootText() const;
};

struct ChartGroup : KeptRecord<kChartGroupBlock> {
    int32_t PointsPerTrace() const { return I32(chart_group_fields::kPointsPerTrace); }
    int32_t SampleOffset() const { return I32(chart_group_fields::kSampleOffset); }
    bool LittleEndianSamples() const { return U8(chart_group_fields::kSampleOrder) == 1; }
    double Time() const { return F64(1092); }
};

struct ChartTrace : KeptRecord<kChartTraceBlock> {
    bool Active() const { return I8(chart_trace_fields::kActive) > 0; }
    void Name(char (&out)[13]) const { Text(22, out); }
    void Unit(char (&out)[13]) const { Text(34, out); }
    uint8_t Style() const { return U8(chart_trace_fields::kStyle); }
    int16_t Ticks() const { return I16(chart_trace_fields::kTicks); }
    double AxisMin() const { return F64(50); }
    double AxisMax() const { return F64(58); }
    int16_t Axis() const { return I16(chart_trace_fields::kAxis); }
    int16_t Weight() const { return I16(chart_trace_fields::kWeight); }
    int16_t Colour() const { return I16(chart_trace_fields::kColour); }
    bool AutoZeroed() const { return U8(chart_trace_fields::kAutoZeroed) != 0; }
    float AutoZero() const { return F32(80); }

    // The wave the last load made of the trace, empty when it made none.
    std::string wave;
};

// The tables of the last command.
extern ChartHeader gChartHeader;
extern ChartGroup gChartGroup;
extern ChartTrace gChartTraces[kChartTraces];

struct ChartOffsets {
    int64_t group;
    int64_t firstTrace;
};
ChartOffsets ChartGroupOffsets(int32_t k);
// Where trace record i (from 0) of group k starts: each trace record is
// followed by its child count.
int64_t ChartTraceOffset(int32_t k, int i);

// The group time as local date and time; false when it is not a time.
bool ChartGroupTime(struct tm& out);
// "Www Mmm dd hh:mm:ss yyyy" and "Www, Month dd, yyyy hh:mm", in English.
std::string ChartAscTime(const struct tm& t);
std::string ChartHeaderDate(const struct tm& t);

std::string MakeChartWaveName(const ChartOptions& options, const char* traceName);

// The SI prefix of a unit text: its factor and the unit without it.
double UnitPrefixFactor(const char* unit, const char** rest);

// The three reads of a load: 0, the host's code for a file that cannot be
// opened (fnfErr for a path that names none), or 610 for a file that ends
// before what it promises, each after its history line. The traces read
// whole before the end stay; a trace the file cuts short makes no wave and
// leaves the wave of its name as it was. The traces also answer the host's
// error for a wave it would not make, after "Unable to create wave", and
// tell through `tracesRead` whether the trace loop ran (its note and total
// written), so that the graph follows.
int32_t ReadChartHeader(LoaderHost& host, const char* path);
int32_t ReadChartGroup(LoaderHost& host, const ChartOptions& options, const char* path, int32_t k,
                       int32_t* variableError = nullptr);
int32_t ReadChartTraces(LoaderHost& host, const ChartOptions& options, const char* path, int32_t k,
                        bool* tracesRead = nullptr);
