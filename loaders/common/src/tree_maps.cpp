// The byte-order maps of the Pulse and chart tree records, as tables of
// field offsets grouped by width.
#include <loaders/tree_file.h>
#include <loaders/tree_maps.h>

#include <cstring>
#include <initializer_list>

namespace {

// Reverses the multi-byte fields of records in place, each kind of record having a table of byte
// offsets grouped by field width. The stimulus and recording functions swap whenever they are
// called, so their caller must know the file's byte order. The chart functions share one flag
// instead: the header sets it, and groups and traces are swapped only while it is set. Swapping a
// record a second time restores it.
struct SwapMap {
    std::initializer_list<uint16_t> two;
    std::initializer_list<uint16_t> four;
    std::initializer_list<uint16_t> eight;
};

void Apply(uint8_t* record, const SwapMap& map) {
    if (record == nullptr) return;
    // Offset 2 in the eight-byte list reverses bytes 2 to 9. Fields needn't be aligned, as the
    // swaps work byte by byte.
    for (uint16_t offset : map.two) Swap2(record + offset);
    for (uint16_t offset : map.four) Swap4(record + offset);
    for (uint16_t offset : map.eight) Swap8(record + offset);
}

const SwapMap kStimulusRootMap{{0}, {}, {}};
const SwapMap kStimulationMap{
    {204, 206, 208, 220, 226, 228, 230, 242, 322, 372, 374, 376, 378},
    {52, 56, 90, 212, 216, 236, 324},
    {28, 36, 44, 60, 82, 94, 102, 112, 244, 252, 266, 274, 282, 290, 298, 306, 314, 328}};
// Offsets count from the start of the sub-record, not of the stimulation record around it.
const SwapMap kStimulationSubRecordMap{{0, 26}, {}, {2, 10, 18}};
const SwapMap kSegmentMap{{}, {}, {2, 10, 18, 26, 34, 42}};
const SwapMap kRecordingRootMap{{0}, {}, {430}};
const SwapMap kGroupMap{{}, {94}, {98}};
const SwapMap kSeriesMap{
    {},
    {306, 310},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 96, 318, 326, 334, 342, 350, 366, 374, 382, 390, 398}};
// Relative to the amplifier sub-record; SwapSeriesRecord adds its place within the series record.
const SwapMap kAmplifierMap{
    {88}, {6, 12, 16, 20, 24, 28, 32, 38, 42, 46, 54, 58, 62, 68, 72, 80, 90, 94}, {}};
const SwapMap kSweepMap{{128},
                        {8, 12, 16, 36, 40, 44, 120, 124, 130, 134, 138},
                        {0, 48, 56, 64, 72, 80, 88, 96, 104, 112, 142, 150}};
// The header's three record sizes and the root's fields, as file offsets.
const SwapMap kChartHeaderMap{{550, 552}, {8, 12, 16}, {134}};
const SwapMap kChartGroupMap{
    {672, 682, 684, 686, 1090, 1116},
    {640, 644, 648, 652, 656, 660, 664, 668, 674, 678, 688, 822, 826, 830, 834, 838, 842, 846,
     850, 854, 1068, 1072, 1076, 1080, 1084, 1108, 1112},
    {1092, 1100}};
const SwapMap kChartTraceMap{{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 48, 66, 68, 70, 72}, {74, 80}, {50, 58}};

constexpr char kBigEndianMagic[4] = {'T', 'r', 'e', 'e'};

// One flag serves the whole program, so a chart's groups and traces must be swapped before another
// chart's header is.
bool gChartSwapped = false;

}  // namespace

void SwapStimulusRoot(uint8_t* record) { Apply(record, kStimulusRootMap); }

void SwapStimulationRecord(uint8_t* record) {
    // Apply accepts null, but the sub-record addresses below are computed from the pointer and
    // need a real record.
    if (record == nullptr) return;
    Apply(record, kStimulationMap);
    for (int32_t offset : kStimulationSubRecordOffsets) SwapStimulationSubRecord(record + offset);
}

void SwapStimulationSubRecord(uint8_t* subRecord) { Apply(subRecord, kStimulationSubRecordMap); }
void SwapSegmentRecord(uint8_t* record) { Apply(record, kSegmentMap); }
void SwapRecordingRoot(uint8_t* record) { Apply(record, kRecordingRootMap); }
void SwapGroupRecord(uint8_t* record) { Apply(record, kGroupMap); }

void SwapSeriesRecord(uint8_t* record) {
    if (record == nullptr) return;
    Apply(record, kSeriesMap);
    SwapAmplifierRecord(record + kAmplifierRecordOffset);
}

void SwapAmplifierRecord(uint8_t* subRecord) { Apply(subRecord, kAmplifierMap); }
void SwapSweepRecord(uint8_t* record) { Apply(record, kSweepMap); }

bool SwapChartHeader(uint8_t* block) {
    // A null block clears the flag, so an earlier chart's byte order doesn't linger. The map
    // leaves the four magic bytes alone, so a second call on the same block would match again and
    // swap its fields back.
    gChartSwapped = block != nullptr && std::memcmp(block, kBigEndianMagic, 4) == 0;
    if (gChartSwapped) Apply(block, kChartHeaderMap);
    return gChartSwapped;
}

bool SwapChartGroup(uint8_t* block) {
    // The result tells whether the chart is swapped, not whether the block was valid: a null block
    // still gives true when the flag is set.
    if (!gChartSwapped) return false;
    Apply(block, kChartGroupMap);
    return true;
}

bool SwapChartTrace(uint8_t* block) {
    if (!gChartSwapped) return false;
    Apply(block, kChartTraceMap);
    return true;
}

bool ChartTreeSwapped() { return gChartSwapped; }
