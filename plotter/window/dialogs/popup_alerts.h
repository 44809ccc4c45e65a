// Alerts of the plot window.
#pragma once

#include <cstdint>

namespace dalvex {

// Asks whether the plot is to be cleared: IDOK (1) or IDCANCEL (2).
int32_t ConfirmClear();

}  // namespace dalvex
