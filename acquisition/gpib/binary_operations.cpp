#include "gpib_items.h"

namespace busmo {

// What the host answers for an operation nobody serves: the binary
// operations are not part of this build yet.
constexpr int32_t kNotServed = 2003;

int32_t BinaryOperation(int32_t) { return kNotServed; }

}  // namespace busmo
