// The scatter settings' own dialogs besides the opener: the drop-line
// tweaks and the marker chooser behind the marker preview.
#pragma once

#include <orvik_host.h>

#include <windows.h>

#include <cstdint>

namespace dalvex {

// "DropLine Tweaks" over `owner` on the drop-line bits: after "Do It" the
// window's drop-line settings and *bits hold the boxes' choice at once;
// after Cancel *bits is the same. *bits is untouched when the dialog cannot
// be made. Answers 0.
int32_t OpenDropLineDialog(int32_t* bits, HWND owner);

// The host's marker menu at the point (local coordinates of the current
// port) with `current` marked: the chosen marker, or `current` when none
// was chosen or no menu could be made. The current port is the same
// afterwards.
int32_t PopUpMarkerMenu(Point point, int32_t current);

}  // namespace dalvex
