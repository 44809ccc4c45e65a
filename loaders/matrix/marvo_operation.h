// The operation Marvo: flags, file name, reader, result variables.
#pragma once

#include "marvo_state.h"

#include <cstdint>

namespace marvo {

// The path buffer holds 259 characters and the terminator.
constexpr int32_t kPathBufferSize = 260;

// Whether the MATLAB libraries can be used; else the level-4 reader loads.
bool Mat5LibrariesPresent();

int32_t MarvoOperation(MarvoState& state);

}  // namespace marvo
