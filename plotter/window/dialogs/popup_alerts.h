// Alerts and popup choosers the panel, the dialogs and the rest of the
// plug-in share: the confirmation before a plot is cleared, the two alert
// routines for error and message texts, the colour chooser behind every
// colour swatch, and the placeholder behind the tick-label size popup's last
// choice.
#pragma once

#include "plot_settings.h"

#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

// Asks whether the plot is to be cleared: IDOK (1), or IDCANCEL (2) for
// Cancel or a closed box.
int32_t ConfirmClear();

// Errors and messages do not reach the user as alerts: both show nothing and
// answer -1, which the callers ignore.
int32_t ShowErrorMessage(const char* text, const char* caption);
int32_t ShowAlertMessage(const char* text);

// Pops up the host's colour menu at the point (local coordinates of the
// current port) with `colour` as the current choice. A chosen colour replaces
// `colour` and the host's answer for it is returned; -1 when nothing was
// chosen or no menu could be made, `colour` then unchanged. The current port
// is the same afterwards.
int32_t PopUpColorMenu(Point point, RGB16* colour);

// The Size popup's last item ("Other..."): no dialog, no change; -1.
int32_t ChooseOtherTickLabelSize();

}  // namespace dalvex
