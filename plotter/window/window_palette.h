// The window's side of a colour-table choice.
#pragma once

#include <cstdint>

namespace dalvex {

// A colour table chosen by its item of the Ctab popup, with the item's name
// or none: the current window's colour-table setting becomes the item, and
// the panel is told (command 8213 with the name), so that the plot view and
// the colour bar take the new colours. On a screen of fewer than 16 bits per
// pixel the new palette changes every control's colours, and the whole
// panel is drawn again. Answers 1.
int32_t ApplyColorTableChoice(int32_t item, const char* name);

}  // namespace dalvex
