// Native benchmark build: the wave sizes the data source's declaration names
// (see orvik/module_window.h in this folder). No wave is read natively.
#pragma once

#include <orvik/command_line.h>

#include <cstdint>

constexpr int32_t kMaxWaveDimensions = 4;
constexpr int32_t kDimensionSizeEntries = 11;
