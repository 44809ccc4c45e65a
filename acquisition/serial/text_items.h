// The gate every command-line operation passes to reach the operations port,
// the V_SRX variable, and the text operations, whose items the host's read
// and write engine parses and moves through SRX's four channel routines.
#pragma once

#include "serial_port.h"

#include <orvik/read_write_engine.h>

#include <cstdint>

namespace srx {

// The operations port, opened when it is closed: 10035 without one, or the
// opening's error (*port then none). With `detachTerminal` a terminal port
// that is the same port leaves the terminal role, so the terminal stops
// taking its characters. Errors are shown when `alert` is set.
int32_t GetOperationsPort(SerialPort** port, bool detachTerminal, bool alert);
// The operations port for an operation that reads, writes or looks at it:
// opened as above, refused with 10014 while the terminal runs a transfer on
// it (before its terminal role is taken away, which would leave the
// transfer stalled with its file open), then out of the terminal role.
int32_t GetOperationsPortForOperation(SerialPort** port);
// V_SRX takes the value; it is made (a double) when the host has none.
void SetSrxVariable(double value);
// Whether the variable an operation sets by itself can take its value: 0
// when it is free (it is made then) or a variable of the kind, else 94 for
// V_SRX and 95 for S_SRX (the name belongs to another kind of object, a
// wave or a variable of the other kind, which would be left as it is).
// Operations check theirs before they do anything.
int32_t CheckSrxVariable();
int32_t CheckSrxStringVariable();
// The engine in that mode over the operations port; V_SRX tells how many
// items were done, whatever the result.
int32_t ExchangeTextItems(ReadWriteMode mode);

}  // namespace srx
