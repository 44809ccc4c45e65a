// The keywords that store one value into one field of the window's settings,
// with the field's range and what a stored value sets off after the loop.
#pragma once

#include <cstdint>

namespace dalvex {

struct KeywordParse;

// Reads and applies the value of a plain settings keyword; false (nothing
// read) when the keyword is not one of them. `code` is the reader's code.
bool RunPlainSetting(KeywordParse& parse, int32_t index, int32_t* code);

}  // namespace dalvex
