// Quenlo's long loops ask the host, while the module's abort switch is on,
// whether the user wants to stop.
#pragma once

#include <orvik/analysis_shell.h>
#include <orvik/text_utilities.h>

#include <cstdint>

namespace quenlo {

// True when the switch is on and the host answers that the user has asked to
// stop.
inline bool UserAsksToStop(int32_t abortSwitch = abort_polling) {
    return abortSwitch != 0 && PollHostAbort() != 0;
}

}  // namespace quenlo
