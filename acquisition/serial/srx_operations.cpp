// The operations' dispatch. The text operations hand their items to the
// host's engine; the binary and
// hexadecimal operations are not part of this build yet: each
// answers as an operation that nobody serves, so that a procedure calling
// one fails plainly.
#include "srx_operations.h"

#include "port_operations.h"
#include "port_status.h"
#include "srx_errors.h"
#include "srx_keywords.h"
#include "text_items.h"

namespace srx {

int32_t RunSrxOperation(int32_t index) {
    switch (index) {
    case kSrxOperation: return SRXOperation();
    case kSrxRead: return ExchangeTextItems(kReadItemsIntoVariables);
    case kSrxReadWave: return ExchangeTextItems(kReadItemsIntoWaves);
    case kSrxWrite: return ExchangeTextItems(kWriteItems);
    case kSrxWriteWave: return ExchangeTextItems(kWriteWaves);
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
