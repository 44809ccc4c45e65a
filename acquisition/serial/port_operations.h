// The operations that open and close ports by name, read and set the two
// port roles, and list the ports.
#pragma once

#include <cstdint>

namespace srx {

int32_t SRXOpenPort();
int32_t SRXClosePort();
int32_t SRXTerminalPort();
int32_t SRXOperationsPort();
int32_t SRXGetPortList();

}  // namespace srx
