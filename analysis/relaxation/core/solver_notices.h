// The notices the T2 fits print for the solvers' result codes.
#pragma once

#include <cstdint>

namespace relaxation {

// Codes 1 to 4 of the constrained L1 solver; nothing for 0.
void PrintDcl1Failure(int32_t kode);
// Codes 1 and 2 of non-negative least squares; nothing for 0.
void PrintNnlsFailure(int32_t code);
// The iteration line of the L1 fits: iterations used and the limit.
void PrintDcl1Iterations(int32_t used, int32_t limit);

}  // namespace relaxation
