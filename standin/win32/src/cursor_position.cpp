// The mouse position as it stands, for the host's events: reading it takes
// no scripted sample.
#include "user32_state.h"

namespace standin::win32 {

POINT CursorPosition() { return U().cursor; }

}  // namespace standin::win32
