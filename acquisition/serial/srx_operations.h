// SRX's command-line operations, by their index in the operation list.
#pragma once

#include <cstdint>

namespace srx {

enum SrxOperationIndex : int32_t {
    kSrxOperation = 0,
    kSrxRead,
    kSrxWrite,
    kSrxReadWave,
    kSrxWriteWave,
    kSrxReadBinary,
    kSrxWriteBinary,
    kSrxReadBinaryWave,
    kSrxWriteBinaryWave,
    kSrxReadHex,
    kSrxWriteHex,
    kSrxReadHexWave,
    kSrxWriteHexWave,
    kSrxGetStatus,
    kSrxOpenPort,
    kSrxClosePort,
    kSrxTerminalPort,
    kSrxOperationsPort,
    kSrxGetPortList,
    kSrxOperationCount,
};

// Runs operation `index` on the command being parsed; its result.
int32_t RunSrxOperation(int32_t index);

}  // namespace srx
