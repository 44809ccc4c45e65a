/*
 * Answers one status query on the operations port: the arguments are checked in order, then the
 * port is asked, and the value is stored only when no step failed.
 */
#include "port_status.h"

#include "serial_port.h"
#include "srx_errors.h"
#include "text_items.h"

#include <orvik/command_line.h>

namespace srx {

int32_t SRXGetStatus() {
    if (int32_t error = CheckSrxVariable()) return error;
    SerialPort* port = nullptr;
    if (int32_t error = GetOperationsPortForOperation(&port)) return error;
    int32_t channel = 0;
    int32_t code = 0;
    int32_t clear = 0;
    if (int32_t error = GetLongArgument(&channel)) return error;
    if (channel != 0 && channel != 1) return kBadChannel;
    if (int32_t error = GetLongArgument(&code)) return error;
    if (code < kStatusCharsAvailable || code > kStatusSpare) return kBadStatusCode;
    if (int32_t error = GetLongArgument(&clear)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    int32_t values[kStatusSpare + 1] = {};
    if (code != kStatusCharsAvailable) {
        int32_t bits = 0;
        if (int32_t error = GetPortStatus(port, &bits, &values[kStatusInputState], &values[kStatusOutputState],
                                          &values[kStatusWriting], &values[kStatusCts], &values[kStatusSpare]))
            return error;
        // GetPortStatus clears the device's error flags as it reads them, so the bits are gathered
        // here whatever code was asked, until a clear or PurgePort: 0x8, then 0x20 on a later
        // call, gives 0x28.
        port->errorWords[channel] |= bits;
    }
    double value = 0;
    switch (code) {
    case kStatusCharsAvailable: {
        // A read of the device that failed is no count of characters.
        int32_t error = 0;
        value = CharsAvailable(port, &error);
        if (error != 0) return error;
        break;
    }
    case kStatusErrorWord:
        value = port->errorWords[channel];
        // Only a clear argument of exactly 1 counts; it zeroes both channels' words, after the
        // value was taken.
        if (clear == 1) port->errorWords[0] = port->errorWords[1] = 0;
        break;
    default: value = values[code]; break;
    }
    SetSrxVariable(value);
    return 0;
}

}  // namespace srx
