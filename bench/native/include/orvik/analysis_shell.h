// Native benchmark build: the analysis plug-ins' shell as the measured line
// transforms see it (see orvik_host.h in this folder): polling is on, and
// the poll answers "go on".
#pragma once

#include <cstdint>

constexpr int32_t abort_polling = 1;
