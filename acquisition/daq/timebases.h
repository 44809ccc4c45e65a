// The board's clocks as a timebase code and a 16-bit count: intervals in
// seconds become codes and counts, and the intervals actually produced
// (count x unit) replace them.
#pragma once

#include <cstdint>

namespace acqor {

enum : int32_t {
    kErrIntervalTooShort = 10004,
    kErrIntervalTooLong = 10005,
    kErrTimebaseRequired = 10025,
    kErrTimebaseConflictWithWaveform = 10026,
};

// Seconds per count of a timebase code; 0 for a code the board does not
// have.
double TimebaseUnit(int16_t code);

// One interval (in: wanted; out: produced) as a code and a count. The
// normal clock takes codes 1 to 5, the fast clock (E-series boards) -3 and 2;
// `required` above 0 insists on a code (normal clock only); `limitCheck`
// refuses intervals below the update limit. 0 or 10004, 10005, 10025.
int32_t IntervalToTimebase(double& interval, int16_t& code, int32_t& count, int16_t required, bool fast,
                           bool limitCheck);

// Both clocks of a scan with a sample interval given. With `sameTimebase`
// the scan clock counts in the sample clock's unit and the scan interval is
// kept as given.
int32_t ScanAndSampleTimebases(double& scanInterval, int16_t& scanTimebase, int32_t& scanCount,
                               double& sampleInterval, int16_t& sampleTimebase, int32_t& sampleCount,
                               int16_t required, bool fast, bool sameTimebase);

// E-series boards without a sample interval: the scan clock on the fast
// clock, the samples spread over the scan less the 15 us the board needs to
// settle, in the same unit.
int32_t ESeriesScanTimebases(double& scanInterval, int16_t& scanTimebase, int32_t& scanCount,
                             int16_t& sampleTimebase, int32_t& sampleCount, int32_t channels,
                             double& sampleInterval);

// Whether `channels` samples, one sample interval apart (a count of its
// clock), fit one scan interval (a count of the scan clock).
bool SamplesFitTheScan(int32_t channels, int16_t sampleTimebase, int32_t sampleCount, int16_t scanTimebase,
                       int32_t scanCount);

// A board of device type 263 scans 1, 2, 4, 8 or 16 positions: the list
// grows by repeating its last channel and gain. Updates the scan state; a
// list already rounded stays as it is, so that a set-up may round the list
// before it sizes its buffers and the start round it again.
void RoundScanList();

// The scan's intervals for the conversion code (3: none); 0 or an error code.
int32_t SelectScanIntervals(int16_t conversionCode);

// The intervals of the scan that started, in Acqor_Scan_Interval and
// Acqor_Sample_Interval: a start refused keeps those of the last scan.
void PublishScanIntervals();

}  // namespace acqor
