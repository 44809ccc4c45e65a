// The chart recorder's files: the tree ("tree") with a header, a root and
// groups of 17 traces, and the sample file ("grp"); the tables of the last
// command and the load of one group's traces into waves.
#pragma once

#include "chart_options.h"

#include <loaders/loader_host.h>
#include <loaders/record_fields.h>
#include <loaders/tree_maps.h>

#include <cstdint>
#include <ctime>
#include <string>

constexpr int kChartTraces = 17;
// The recorder's "no data" sample, 9.99999e30.
constexpr uint32_t kNoDataPattern = 0x72FC6F6C;

struct ChartHeader : KeptRecord<kChartHeaderBlock> {
    int32_t RootSize() const { return I32(8); }
    int32_t GroupSize() const { return I32(12); }
    int32_t TraceSize() const { return I32(16); }
    // The root's title text at root offset 34, bounded by the block.
    std::string RootText() const;
};

struct ChartGroup : KeptRecord<kChartGroupBlock> {
    int32_t PointsPerTrace() const { return I32(1076); }
    int32_t SampleOffset() const { return I32(1080); }
    bool LittleEndianSamples() const { return U8(1089) == 1; }
    double Time() const { return F64(1092); }
};

struct ChartTrace : KeptRecord<kChartTraceBlock> {
    bool Active() const { return I8(0) > 0; }
    void Name(char (&out)[13]) const { Text(22, out); }
    void Unit(char (&out)[13]) const { Text(34, out); }
    uint8_t Style() const { return U8(46); }
    int16_t Ticks() const { return I16(48); }
    double AxisMin() const { return F64(50); }
    double AxisMax() const { return F64(58); }
    int16_t Axis() const { return I16(66); }
    int16_t Weight() const { return I16(68); }
    int16_t Colour() const { return I16(70); }
    bool AutoZeroed() const { return U8(78) != 0; }
    float AutoZero() const { return F32(80); }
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
int32_t ReadChartGroup(LoaderHost& host, const ChartOptions& options, const char* path, int32_t k);
int32_t ReadChartTraces(LoaderHost& host, const ChartOptions& options, const char* path, int32_t k,
                        bool* tracesRead = nullptr);
