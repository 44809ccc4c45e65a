// The names a user may give a port: the old aliases of the first two ports
// and the numbers of the SRX operation's PORT keyword.
#pragma once

#include <cstdint>

namespace srx {

// Replaces "Modem" by "COM1" and "Printer" by "COM2" (any ASCII case) in
// place; the name must have room for 32 bytes. True when it did.
bool PortFromAlias(char* name);
// The name for a port number: 0 and 1 give "COM1", 2 gives "COM2"; 10008
// for any other number, 10039 for a name that is not in the port list.
int32_t PortFromNumber(int32_t number, const char** name);

}  // namespace srx
