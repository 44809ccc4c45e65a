#include "transfers.h"

#include "acqor_common.h"
#include "board_description.h"
#include "scan_state.h"

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <algorithm>

namespace acqor {

namespace {

// Volts per code at a gain; gain -1 stands for 0.5.
double Factor(int32_t gain) { return Scan.Codes.InputFactor / (gain == -1 ? 0.5 : double(gain)); }

// Writes `count` values into the entry's wave from point `first` on, the
// value of point first + j being factor x sample(start + j x stride), in
// the wave's type as checked last. The buffer bounds what is read, and the
// wave what is written.
void WriteWave(ScanWaveEntry& entry, const int16_t* samples, size_t sampleCount, size_t start, size_t stride,
               int32_t first, int32_t count, double factor) {
    Handle wave = ListedWave(entry);
    if (wave == nullptr || count <= 0 || first < 0) return;
    entry.savedState = LockHandleHigh(wave);
    const int32_t points = GetWavePointCount(wave);
    // The values both bounds allow: points first .. points - 1 of the wave,
    // samples start, start + stride, ... below sampleCount.
    size_t n = first < points ? size_t(std::min(count, points - first)) : 0;
    if (start >= sampleCount) n = 0;
    else n = std::min(n, (sampleCount - start + stride - 1) / stride);
    // A unipolar 16-bit converter gives codes 0 to 65535; every other one
    // signed codes.
    const bool isUnsigned = Scan.Codes.UnsignedCodes;
    void* data = GetWaveDataPointer(wave);
    const int16_t* from = samples + start;
    if (entry.numberType == kNumTypeFloat32) {
        float* to = static_cast<float*>(data) + first;
        if (isUnsigned)
            for (size_t j = 0; j < n; ++j) to[j] = float(factor * double(uint16_t(from[j * stride])));
        else
            for (size_t j = 0; j < n; ++j) to[j] = float(factor * double(from[j * stride]));
    } else {
        double* to = static_cast<double*>(data) + first;
        if (isUnsigned)
            for (size_t j = 0; j < n; ++j) to[j] = factor * double(uint16_t(from[j * stride]));
        else
            for (size_t j = 0; j < n; ++j) to[j] = factor * double(from[j * stride]);
    }
    HSetState(wave, SignedByte(entry.savedState));
    MarkWaveModified(wave);
}

// The table entry of scan-list position q, or null for a channel outside
// the table.
ScanWaveEntry* PositionEntry(int32_t q) {
    const int32_t channel = Scan.DoMIO != 0 ? Scan.MIO_ChanList[q] : Scan.FinalScanOrder[q];
    if (channel < 0 || channel >= kScanTableSize) return nullptr;
    return &Scan.ScanWaveTable[channel];
}

// The positions a transfer of interleaved scans covers.
int32_t PositionCount() { return std::min<int32_t>(Scan.NumChans, kScanTableSize); }

// Checks a listed entry's wave as the set-up checked it, since the user may
// have made it again while the scan held it: 10014 when it no longer holds
// single- or double-precision numbers, 10016 when it is complex, 10015 when
// it no longer has ScanPoints points, else 0 with the entry's type brought up
// to date. An entry the current set-up did not list passes: it is never
// written.
int32_t CheckListedWave(ScanWaveEntry& entry) {
    if (ListedWave(entry) == nullptr) return 0;
    const int32_t type = GetWaveNumType(entry.wave);
    if ((type & (kNumTypeFloat32 | kNumTypeFloat64)) == 0) return kErrNotFloat;
    if ((type & kNumTypeComplexBit) != 0) return kErrComplex;
    if (GetWavePointCount(entry.wave) != Scan.ScanPoints) return kErrPointsDiffer;
    entry.numberType = type;
    return 0;
}

// The interleaved transfer behind TransferScans and TransferNewScans.
int32_t TransferInterleaved(Handle buffer, int32_t firstPoint, uint32_t firstSample, int32_t scans) {
    if (buffer == nullptr) return kErrNoScanBuffer;
    for (int32_t q = 0; q < PositionCount(); ++q)
        if (ScanWaveEntry* entry = PositionEntry(q))
            if (int32_t err = CheckListedWave(*entry)) return err;
    const SignedByte state = LockHandleHigh(buffer);
    const int16_t* samples = reinterpret_cast<const int16_t*>(*buffer);
    const size_t sampleCount = size_t(GetHandleSize(buffer)) / sizeof(int16_t);
    for (int32_t q = 0; q < PositionCount(); ++q) {
        ScanWaveEntry* entry = PositionEntry(q);
        if (entry == nullptr) continue;
        const double factor = Factor(Scan.DoMIO != 0 ? Scan.MIO_GainList[q] : Scan.Gain);
        WriteWave(*entry, samples, sampleCount, firstSample + size_t(q), size_t(Scan.NumChans), firstPoint, scans,
                  factor);
    }
    HSetState(buffer, state);
    return 0;
}

}  // namespace

int32_t TransferScanData(Handle buffer) {
    if (buffer == nullptr) return kErrNoScanBuffer;
    if (Scan.WhichChan < 0 || Scan.WhichChan >= kScanTableSize) return 0;
    ScanWaveEntry& entry = Scan.ScanWaveTable[Scan.WhichChan];
    if (int32_t err = CheckListedWave(entry)) return err;
    const SignedByte state = LockHandleHigh(buffer);
    const size_t sampleCount = size_t(GetHandleSize(buffer)) / sizeof(int16_t);
    WriteWave(entry, reinterpret_cast<const int16_t*>(*buffer), sampleCount, 0, 1, 0,
              Scan.ScanPoints, Factor(Scan.Gain));
    HSetState(buffer, state);
    return 0;
}

int32_t TransferScans(Handle buffer) { return TransferInterleaved(buffer, 0, 0, Scan.ScanPoints); }

int32_t TransferNewScans(int32_t scans, Handle buffer) {
    if (int32_t err = TransferInterleaved(buffer, Scan.ScansTransferred, Scan.SamplesConsumed, scans)) return err;
    Scan.ScansTransferred += scans;
    Scan.SamplesConsumed += uint32_t(scans) * uint32_t(Scan.NumChans);
    return 0;
}

}  // namespace acqor
