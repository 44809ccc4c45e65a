// The byte-order maps of the tree records: the multi-byte fields reversed in
// each record of a big-endian ("Tree") file right after it is read. Fields
// absent from a map (single bytes, text, and a few numbers the recorders
// wrote in their own order) are used as stored.
#pragma once

#include <cstdint>

// Bytes of each record that the readers keep.
constexpr int32_t kStimulusRootKept = 66;
constexpr int32_t kStimulationKept = 400;
constexpr int32_t kSegmentKept = 66;
constexpr int32_t kRecordingRootKept = 490;
constexpr int32_t kGroupKept = 154;
constexpr int32_t kSeriesKept = 442;
constexpr int32_t kSweepKept = 206;
constexpr int32_t kChartHeaderBlock = 1756;
constexpr int32_t kChartGroupBlock = 1138;
constexpr int32_t kChartTraceRecord = 88;
constexpr int32_t kChartTraceBlock = 92;  // the record and its child count

// Where the stimulation record's three 28-byte sub-records start, and where
// the series record's amplifier sub-record starts.
constexpr int32_t kStimulationSubRecordOffsets[3] = {120, 148, 176};
constexpr int32_t kStimulationSubRecordSize = 28;
constexpr int32_t kAmplifierRecordOffset = 202;

// Pulse records (each pointer holds at least the record's kept bytes).
void SwapStimulusRoot(uint8_t* record);
void SwapStimulationRecord(uint8_t* record);
void SwapStimulationSubRecord(uint8_t* subRecord);
void SwapSegmentRecord(uint8_t* record);
void SwapRecordingRoot(uint8_t* record);
void SwapGroupRecord(uint8_t* record);
void SwapSeriesRecord(uint8_t* record);
void SwapAmplifierRecord(uint8_t* subRecord);
void SwapSweepRecord(uint8_t* record);

// Chart records. SwapChartHeader tests the magic of the header block, sets
// the chart swap flag (true for "Tree"), reverses the three record sizes and
// the root's mapped fields when it is set, and answers the flag. The group
// and trace routines do nothing and answer false while the flag is clear.
bool SwapChartHeader(uint8_t* block);
bool SwapChartGroup(uint8_t* block);
bool SwapChartTrace(uint8_t* block);
bool ChartTreeSwapped();
