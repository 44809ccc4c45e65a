#include "lang/environment.h"

namespace standin::lang {

int WaveShape::DimensionCount() const {
    int count = 0;
    while (count < 4 && dims[size_t(count)] > 0) ++count;
    return count;
}

int32_t WaveShape::Points() const {
    int count = DimensionCount();
    if (count == 0) return 0;
    int64_t points = 1;
    for (int d = 0; d < count; ++d) points *= dims[size_t(d)];
    return int32_t(points);
}

}  // namespace standin::lang
