// Starting an acquisition on the board once the scan state holds its list:
// the scan list rounded, the intervals chosen and published, the buffer
// made, the driver configured and started, the waves' x scaling set to the
// intervals produced.
#pragma once

#include <cstdint>

namespace acqor {

// Whether the scan's PRETRIGGER is one a board can keep: the driver counts
// it in samples of 32 bits, so a number of scans that is negative, no
// number or infinite, or that makes more samples than 32 bits hold, is not.
bool PretriggerFits();

// Into AcquisitionBuffer (NumChans x ScanPoints samples). 0, 1 (no memory),
// 10055, an interval error, or 10009 with the driver's status in `status`
// and the failing routine named in the error context.
int32_t StartSingleBufferScan(int16_t slot, int32_t& status, int16_t startTrigger, int16_t conversionCode,
                              int16_t perChannel);

// Double-buffered into DriverBuffer (`bufferCount` samples, written round
// and round by the driver). Also 10053 and 10054 for external options the
// board cannot take together or at all.
int32_t StartDoubleBufferScan(int16_t slot, int32_t& status, uint32_t bufferCount, int16_t startTrigger,
                              int16_t conversionCode, int16_t externalGate, int16_t perChannel);

}  // namespace acqor
