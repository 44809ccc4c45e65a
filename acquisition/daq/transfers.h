// The driver's 16-bit codes in an acquisition buffer, converted to volts and
// written into the held waves: one channel, whole interleaved scans, or the
// scans that arrived since the last call.
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace acqor {

constexpr int32_t kErrNoScanBuffer = 10018;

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
