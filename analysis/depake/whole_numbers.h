// Numbers the user types that stand for counts, sides or switches are
// truncated toward zero. A value beyond the 32-bit range gives its nearer
// end, and a value that is not a number gives 0, so that no conversion
// overflows.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quenlo {

inline int32_t TruncateToLong(double v) {
    if (std::isnan(v)) return 0;
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

}  // namespace quenlo
