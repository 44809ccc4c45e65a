// The operations' dispatch. The port settings, the item engine's text
// operations, the binary and hexadecimal operations and the port-selection
// operations are not part of this build yet: each answers as an operation
// that nobody serves, so that a procedure calling one fails plainly.
#include "srx_operations.h"

#include "srx_errors.h"

namespace srx {

int32_t RunSrxOperation(int32_t) { return kNotServed; }

}  // namespace srx
