// Scattered points for the native engine benchmarks: a data source holding
// N points (x, then y, then z values, as a source of three waves holds them
// after the normalisation into -1..1).
#pragma once

#include "data_source.h"

#include <orvik_host.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvik_bench {

// The source's working values made from `xyz` (x block, y block, z block);
// false without memory.
inline bool FillPointSource(dalvex::DataSource* source, const std::vector<double>& xyz) {
    const int32_t count = int32_t(xyz.size());
    if (source->values == nullptr || source->valueCount != count) {
        if (source->values != nullptr) DisposePtr(reinterpret_cast<Ptr>(source->values));
        source->values = reinterpret_cast<double*>(NewPtr(Size(count) * Size(sizeof(double))));
        source->valueCount = source->values != nullptr ? count : 0;
        if (source->values == nullptr) return false;
    }
    std::copy(xyz.begin(), xyz.end(), source->values);
    source->pointCount = count / 3;
    source->sourceType = dalvex::kSourceThreeWaves;
    return true;
}

}  // namespace orvik_bench
