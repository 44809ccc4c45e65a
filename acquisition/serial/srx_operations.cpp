// The operations' dispatch. The text operations hand their items to the
// host's engine; the binary and hexadecimal operations move their bytes
// themselves.
#include "srx_operations.h"

#include "binary_items.h"
#include "port_operations.h"
#include "port_status.h"
#include "srx_errors.h"
#include "srx_keywords.h"
#include "text_items.h"

namespace srx {

// Routes an operation's index to the function that carries it out and returns that function's
// result, which SrxMessageEntry puts into the host's record. The four text operations share
// ExchangeTextItems and differ only in the mode passed; the others each have a function of their
// own. An index outside the list answers kNotServed, 2003, so a new operation needs its case here
// before the host can run it.
int32_t RunSrxOperation(int32_t index) {
    switch (index) {
    case kSrxOperation: return SRXOperation();
    case kSrxRead: return ExchangeTextItems(kReadItemsIntoVariables);
    case kSrxReadWave: return ExchangeTextItems(kReadItemsIntoWaves);
    case kSrxWrite: return ExchangeTextItems(kWriteItems);
    case kSrxWriteWave: return ExchangeTextItems(kWriteWaves);
    case kSrxReadBinary: return SRXReadBinary();
    case kSrxWriteBinary: return SRXWriteBinary();
    case kSrxReadBinaryWave: return SRXReadBinaryWave();
    case kSrxWriteBinaryWave: return SRXWriteBinaryWave();
    case kSrxReadHex: return SRXReadHex();
    case kSrxWriteHex: return SRXWriteHex();
    case kSrxReadHexWave: return SRXReadHexWave();
    case kSrxWriteHexWave: return SRXWriteHexWave();
    case kSrxGetStatus: return SRXGetStatus();
    case kSrxOpenPort: return SRXOpenPort();
    case kSrxClosePort: return SRXClosePort();
    case kSrxTerminalPort: return SRXTerminalPort();
    case kSrxOperationsPort: return SRXOperationsPort();
    case kSrxGetPortList: return SRXGetPortList();
    default: return kNotServed;
    }
}

}  // namespace srx
