// The keywords that take waves: the source of the plot and the waves the
// plot draws besides it.
#pragma once

#include <cstdint>

namespace dalvex {

struct KeywordParse;

// Reads and applies the value of a wave keyword; false (nothing read) when
// the keyword is not one of them.
bool RunWaveKeyword(KeywordParse& parse, int32_t index, int32_t* code);
// True for the wave keywords and SRCTYPE.
bool IsWaveKeyword(int32_t index);

}  // namespace dalvex
