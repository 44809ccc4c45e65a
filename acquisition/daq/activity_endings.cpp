#include "activity_endings.h"

#include "acqor_common.h"
#include "board_description.h"
#include "counter_buffers.h"
#include "error_state.h"
#include "scan_state.h"
#include "waveform_state.h"

#include <cmath>

namespace acqor {

namespace {

// Whether the board in the slot runs the activity, when a board does: the
// one acquisition or generator of the plug-in, or a counter of the board
// with a buffer. `runs` tells whether any board does (for counters: this
// one).
bool NamesRunningBoard(Activity activity, double slot, double counter, bool& runs) {
    const double whole = std::trunc(slot);
    switch (activity) {
    case Activity::Acquisition: {
        int32_t board = 0;
        runs = HeldAcquisition(board);
        return runs && whole == board;
    }
    case Activity::Generator: {
        int16_t board = 0;
        runs = HeldGenerator(board);
        return runs && whole == board;
    }
    case Activity::Counter: {
        const double which = std::trunc(counter);
        const int index = which == kCounter0 ? 0 : which == kCounter1 ? 1 : -1;
        runs = index >= 0 && whole >= INT16_MIN && whole <= INT16_MAX &&
               CounterBufferOf(int16_t(whole), index).data != nullptr;
        return runs;
    }
    }
    return false;
}

}  // namespace

bool EndingNamesItsBoard(FunctionParams& params, double failedResult) {
    Activity activity = Activity::Acquisition;
    for (const ActivityEnding& ending : kActivityEndings)
        if (Index(ending.function) == params.index()) activity = ending.activity;
    const double counter = activity == Activity::Counter ? params.Number(1) : 0;
    bool runs = false;
    if (NamesRunningBoard(activity, params.Number(0), counter, runs)) return true;
    if (!runs && IsConfiguredSlot(params.Number(0))) return true;
    SetAcqorError(kErrWrongSlot, 0);
    params.SetResult(failedResult);
    return false;
}

}  // namespace acqor
