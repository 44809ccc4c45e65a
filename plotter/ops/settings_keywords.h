// The keywords that store one value into one field of the window's settings,
// with the field's range and what a stored value sets off after the loop.
#pragma once

#include "plot_settings.h"

#include <cstdint>

namespace dalvex {

struct KeywordParse;

// Reads and applies the value of a plain settings keyword; false (nothing
// read) when the keyword is not one of them. `code` is the reader's code.
bool RunPlainSetting(KeywordParse& parse, int32_t index, int32_t* code);

// The settings keywords with their own rules (limits, frame segments, light
// source, colours ...): false when the keyword is not one of them.
bool RunSpecialSetting(KeywordParse& parse, int32_t index, int32_t* code);

// True for the keywords of either kind above.
bool IsSettingsKeyword(int32_t index);

// A colour component as keywords give it: the low 16 bits of the number's
// integer part (0 for NaN and numbers beyond 64 bits).
uint16_t ColorComponent(double value);

// An RGB value: "(" or "{", three numbers separated by commas, ")" or "}";
// each number keeps the low 16 bits of its integer part. A following comma
// is taken. 98 when the first symbol is neither opening.
int32_t ReadRGB(RGB16* color);

// A string argument into a buffer of kTitleBufferSize bytes, its backslash
// escapes turned into characters (UnescapeText): titles and font names, which
// the recreation macro writes escaped so that a quote cannot end the string.
int32_t ReadEscapedText(char* text);

}  // namespace dalvex
