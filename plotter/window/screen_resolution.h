// The screen's physical resolution, which printing and export scale the
// plot's pane by.
#pragma once

#include <cstdint>

namespace dalvex {

// The screen's pixels per inch: horizontal resolution in pixels over the
// physical width in millimetres, times 25.4, truncated. A screen that does
// not tell its width gives its logical pixels per inch.
int32_t PhysicalScreenDpi();
// The screen's logical pixels per inch along x, which points and pixels are
// converted by.
int32_t LogicalScreenDpi();

}  // namespace dalvex
