// Number types and element kinds as Marvo uses them, over the support
// library's conversion routines.
#pragma once

#include <orvik/numeric_conversion.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace marvo {

// Element kinds of ConvertNumbers.
enum : int32_t {
    kKindSigned = kNumFormatSigned,
    kKindUnsigned = kNumFormatUnsigned,
    kKindFloat = kNumFormatFloat,
};

// A double truncated toward zero; NaN and values beyond 32 bits give the
// smallest 32-bit integer, which no flag accepts.
inline int32_t TruncateToInt32(double value) {
    if (!(value > double(std::numeric_limits<int32_t>::min()) - 1.0 &&
          value < double(std::numeric_limits<int32_t>::max()) + 1.0))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// ConvertNumbers answers -1 for a plain copy between equal types; only 1 is
// a failure.
inline bool ConversionFailed(int32_t answer) { return answer == 1; }

}  // namespace marvo
