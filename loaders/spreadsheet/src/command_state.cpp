// Tabrin's per-command state.
#include "command_state.h"

namespace tabrin {

CommandState& Command() {
    static CommandState state;
    return state;
}

void ResetCommandState() { Command() = CommandState{}; }

}  // namespace tabrin
