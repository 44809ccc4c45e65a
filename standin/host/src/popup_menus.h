// The popup every popup routine of the host shows: the menu offered, the
// next scripted answer taken, both recorded.
#pragma once

#include <standin/host.h>

namespace standin {

// The item chosen (from 1), 0 when nothing was; the popup is recorded in
// Toolbox().popups.shown.
int32_t OfferPopup(HostMenu& menu, const char* routine, int16_t top, int16_t left, int32_t markedItem);

}  // namespace standin
