// What the engine and the data source reach outside themselves: the current
// plot window with its settings, and the one float-to-integer truncation all
// their arithmetic uses.
#pragma once

#include "plot_settings.h"

#include <orvik/numeric_conversion.h>

#include <cmath>
#include <cstdint>

namespace dalvex {

class PlotWindow;

// The current plot window; the code 10004 is thrown when there is none.
PlotWindow& EngineWindow();
// The current window's settings, or the factory defaults when there is no
// window (reads only).
const PlotSettings& EngineSettings();

// Truncation toward zero, keeping the low 32 bits: NaN gives 0 and values
// beyond the range wrap, as every conversion of the library does.
inline int32_t Truncate(double x) { return TruncateToInt32(x); }
// The same, kept in 16 bits (colour components).
inline uint16_t TruncateTo16(double x) { return uint16_t(TruncateToInt32(x)); }

// A user limit counts when its bit is in the mask and its value is a finite
// number: an infinite limit is no more an end of a range than a NaN.
inline bool LimitCounts(int32_t mask, int32_t bit, double value) { return (mask & bit) != 0 && std::isfinite(value); }

}  // namespace dalvex
