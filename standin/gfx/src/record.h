// The record of drawing calls, shared by every canvas of the process.
#pragma once

#include <string>

namespace gfx::detail {

bool Recording();
void Record(std::string line);

}  // namespace gfx::detail
