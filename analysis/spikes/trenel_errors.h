// Trenel's result codes: its own errors (item n of its error list 1100 for
// 10000 + n) and the host's codes it returns itself.
#pragma once

#include <cstdint>

namespace trenel {

constexpr int32_t kHostTooOldForFunctions = 10001;     // "External functions require ..."
constexpr int32_t kNotEnoughRoomForEvents = 10002;     // kept in the list, never returned
constexpr int32_t kCrossCorrNeedsFloatTrains = 10003;  // both single or both double precision
constexpr int32_t kCrossCorrNeedsPositiveBins = 10004; // window and bin width above 0
constexpr int32_t kDiscrNeedsNumbers = 10005;          // WindowDiscr's levels, range and mode
constexpr int32_t kDiscrNeedsFloatTimes = 10006;       // WindowDiscr's x axis within a float's range
constexpr int32_t kCycleTimesNeedFloats = 10007;       // MakeCycleWave's cycle times within a float's range

constexpr int32_t kErrNoWave = 2;            // the host's "missing wave"
constexpr int32_t kErrWrongNumType = 17;     // the host's "invalid number type"
constexpr int32_t kErrNoSuchFunction = 2003; // an index outside the function list
constexpr int32_t kErrOutOfMemory = 1;       // the host's "out of memory"

constexpr int32_t kMinimumHostVersion = 200;

}  // namespace trenel
