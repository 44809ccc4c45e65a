#include "timebases.h"

#include "board_description.h"
#include "acqor_common.h"
#include "error_state.h"
#include "scan_state.h"
#include "single_point.h"
#include "waveform_state.h"

#include <cmath>

namespace acqor {

namespace {

constexpr int32_t kMaxCount = 65535;
// The device type whose scan lists hold only 1, 2, 4, 8 or 16 positions.
constexpr int16_t kPowerOfTwoListDevice = 263;
// What an E-series board needs between scans before its first sample.
constexpr double kESeriesSettling = 15e-6;

struct Timebase {
    int16_t code;
    double unit;
};
constexpr Timebase kTimebases[] = {
    {-3, 50e-9}, {-1, 200e-9}, {1, 1e-6}, {2, 10e-6}, {3, 100e-6}, {4, 1e-3}, {5, 10e-3},
};

}  // namespace

double TimebaseUnit(int16_t code) {
    for (const Timebase& t : kTimebases)
        if (t.code == code) return t.unit;
    return 0;
}

int32_t IntervalToTimebase(double& interval, int16_t& code, int32_t& count, int16_t required, bool fast,
                           bool limitCheck) {
    const double slowest = kMaxCount * (fast ? 10e-6 : 10e-3);
    if (interval > slowest) return kErrIntervalTooLong;
    // No number is no interval the board can make.
    if (std::isnan(interval)) return kErrIntervalTooShort;
    if (limitCheck && interval < UpdateLimit) return kErrIntervalTooShort;
    const double u = interval / kMaxCount;
    if (fast) {
        code = u >= 50e-9 ? 2 : -3;
    } else if (u < 1e-6) {
        code = 1;
    } else if (u < 10e-6) {
        code = 2;
    } else if (u < 100e-6) {
        code = 3;
    } else if (u < 1e-3) {
        code = 4;
    } else {
        code = 5;
    }
    const double unit = TimebaseUnit(code);
    const double rounded = interval / unit + 0.5;
    if (rounded < 1) return kErrIntervalTooShort;
    count = int32_t(rounded);
    if (!fast && required > 0 && required != code) return kErrTimebaseRequired;
    interval = count * unit;
    return 0;
}

int32_t ScanAndSampleTimebases(double& scanInterval, int16_t& scanTimebase, int32_t& scanCount,
                               double& sampleInterval, int16_t& sampleTimebase, int32_t& sampleCount,
                               int16_t required, bool fast, bool sameTimebase) {
    if (int32_t err = IntervalToTimebase(sampleInterval, sampleTimebase, sampleCount, required, fast, false))
        return err;
    if (!sameTimebase) return IntervalToTimebase(scanInterval, scanTimebase, scanCount, required, fast, false);
    scanTimebase = sampleTimebase;
    const double counts = sampleCount * (scanInterval / sampleInterval);
    // The driver takes the count as 16 bits: a longer scan would wrap.
    if (!(counts < kMaxCount + 1.0)) return kErrIntervalTooLong;
    if (counts < 1) return kErrIntervalTooShort;
    scanCount = int32_t(counts);
    return 0;
}

int32_t ESeriesScanTimebases(double& scanInterval, int16_t& scanTimebase, int32_t& scanCount,
                             int16_t& sampleTimebase, int32_t& sampleCount, int32_t channels,
                             double& sampleInterval) {
    if (int32_t err = IntervalToTimebase(scanInterval, scanTimebase, scanCount, 0, true, false)) return err;
    sampleTimebase = scanTimebase;
    const double unit = TimebaseUnit(scanTimebase);
    const double counts = (scanInterval - kESeriesSettling) / channels / unit;
    // A scan shorter than the settling time leaves no time for a sample.
    if (!(counts >= 1)) return kErrIntervalTooShort;
    sampleCount = counts > kMaxCount ? kMaxCount : int32_t(counts);
    sampleInterval = sampleCount * unit;
    return 0;
}

bool SamplesFitTheScan(int32_t channels, int16_t sampleTimebase, int32_t sampleCount, int16_t scanTimebase,
                       int32_t scanCount) {
    // In counts of the finer clock, so that no rounding decides.
    const double sample = sampleCount * TimebaseUnit(sampleTimebase);
    const double scan = scanCount * TimebaseUnit(scanTimebase);
    return channels * sample <= scan * (1 + 1e-12);
}

void RoundScanList() {
    if (Board.deviceType != kPowerOfTwoListDevice) return;
    const int16_t n = Scan.NumChans;
    // Lists longer than the board's 16 positions are left as they are, never
    // cut short.
    const int16_t rounded = n == 3 ? 4 : n >= 5 && n <= 7 ? 8 : n > 8 && n < 16 ? 16 : n;
    for (int16_t i = n; i < rounded && i < kScanTableSize; ++i) {
        Scan.MIO_ChanList[i] = Scan.MIO_ChanList[i - 1];
        Scan.MIO_GainList[i] = Scan.MIO_GainList[i - 1];
    }
    Scan.NumChans = rounded;
}

int32_t SelectScanIntervals(int16_t conversionCode) {
    // A SAMPLEINTERVAL whose number did not read is no interval at all.
    if (std::isnan(Scan.SampleInterval)) return kErrBadValue;
    int32_t err = 0;
    if (conversionCode == 3) {
        Scan.ScanInterval = 0;
    } else {
        const int16_t required = GeneratorRunsOn(Scan.Device) && Board.AI_GainPerChan == 0 ? Waveform.timebase : 0;
        if (Scan.SampleInterval != 0) {
            err = ScanAndSampleTimebases(Scan.ScanInterval, Scan.ScanTimebase, Scan.ScanCount, Scan.SampleInterval,
                                         Scan.SampleTimebase, Scan.SampleCount, required, Board.ESeries != 0,
                                         Board.AI_GainPerChan == 0);
        } else if (Board.ESeries != 0) {
            err = ESeriesScanTimebases(Scan.ScanInterval, Scan.ScanTimebase, Scan.ScanCount, Scan.SampleTimebase,
                                       Scan.SampleCount, Scan.NumChans, Scan.SampleInterval);
        } else if (conversionCode == 0 || conversionCode == 2) {
            double sample = Scan.ScanInterval / Scan.NumChans;
            err = IntervalToTimebase(sample, Scan.ScanTimebase, Scan.ScanCount, required, false, true);
            if (err == 0) Scan.ScanInterval = Scan.NumChans * sample;
        }
        if (err == kErrTimebaseRequired) err = kErrTimebaseConflictWithWaveform;
        if (err != 0) return err;
        // The channels of one scan are sampled one SAMPLEINTERVAL apart, and
        // all of them within the scan: a scan interval shorter than that
        // can never be kept.
        if (Scan.SampleInterval != 0 && Scan.NumChans > 1 &&
            !SamplesFitTheScan(Scan.NumChans, Scan.SampleTimebase, Scan.SampleCount, Scan.ScanTimebase, Scan.ScanCount))
            return kErrIntervalTooShort;
    }
    return 0;
}

void PublishScanIntervals() {
    SetAcqorNumber("Acqor_Scan_Interval", Scan.ScanInterval);
    SetAcqorNumber("Acqor_Sample_Interval",
                   Scan.SampleInterval != 0 ? Scan.SampleInterval : Scan.ScanInterval / Scan.NumChans);
}

}  // namespace acqor
