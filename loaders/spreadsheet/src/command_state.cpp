// Tabrin's per-command state.
#include "command_state.h"

#include "host_services.h"

namespace tabrin {

CommandState& Command() {
    static CommandState state;
    return state;
}

void ResetCommandState() { Command() = CommandState{}; }

HostServices& Services() {
    static HostServices services;
    return services;
}

}  // namespace tabrin
