// Native benchmark build: the analysis plug-ins' shell as the measured line
// transforms see it (see orvik_host.h in this folder): polling is on, and
// the poll answers "go on".
#pragma once

#include <cstdint>

constexpr int32_t abort_polling = 1;

namespace orvik::analysis {
// A notice goes to the history (kept, see history.h); no function runs by
// name in a benchmark.
void PrintNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* RunningFunctionName();
}  // namespace orvik::analysis
