// The driver's 16-bit codes in an acquisition buffer, converted to volts and
// written into the held waves: one channel, whole interleaved scans, or the
// scans that arrived since the last call.
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace acqor {

constexpr int32_t kErrNoScanBuffer = 10018;

struct ScanWaveEntry;

// Checks the entry's wave as the set-up checked it, since the user may have
// made it again while the scan held it: 10014 when it no longer holds
// single- or double-precision numbers, 10016 when it is complex, 10015 when
// it no longer has ScanPoints points (unless `anyLength`), else 0 with the
// entry's type brought up to date.
int32_t CheckScanWave(ScanWaveEntry& entry, bool anyLength);

// Each transfer checks every wave it would write first, and writes nothing
// when one fails the check; it then answers that check's code. The entries
// the current set-up did not list are skipped (ListedWave).

// ScanPoints samples of WhichChan into its wave.
int32_t TransferScanData(Handle buffer);
// ScanPoints interleaved scans of NumChans positions into their waves.
int32_t TransferScans(Handle buffer);
// `scans` more interleaved scans, from the sample after the last one
// transferred into the point after the last one written.
int32_t TransferNewScans(int32_t scans, Handle buffer);

}  // namespace acqor
