// Streaming into one of the host's named FIFOs: a double-buffered
// acquisition whose newest scans the idle message moves into the FIFO,
// each value in its FIFO channel's number type.
//
//     myFifo; 0, {1, 10}, 2 : SAMPLEINTERVAL = 1e-4
#pragma once

#include "function_table.h"

#include <orvik_host.h>

#include <cstddef>
#include <cstdint>

namespace acqor {

// One channel entry of the channel text as ParseFifoChannel reads it.
struct FifoChannelEntry {
    int32_t channel = 0;
    int32_t gain = 0;
    bool listEnded = false;
    size_t next = 0;  // where the next entry (or the options after ':') begins
};

// Reads the entry at `position` (blanks skipped everywhere); 0 or an error
// code. Channel numbers have at most 3 digits, gains at most 6 characters.
int32_t ParseFifoChannel(const char* text, size_t position, int32_t defaultGain, FifoChannelEntry& entry);

// The running FIFO of that name with a channel description Acqor can feed,
// into `fifo`; 0 or an error code.
int32_t OpenScanFifo(const char* name, Handle& fifo);

// The whole channel text into the scan state's FIFO channel lists (and the
// per-channel lists on boards with a gain per channel); the FIFO in `fifo`.
// 0 or an error code.
int32_t ParseFifoSpec(char* text, Handle& fifo);

// One idle message's transfers into the FIFO; 0, or 10049 when a channel
// has a type that cannot be stored (the acquisition is then stopped).
int32_t IdleFIFO(int16_t slot);

int32_t fAcqor_ScanFIFO(FunctionParams& params);
int32_t fAcqor_ScanFIFOStop(FunctionParams& params);

}  // namespace acqor
