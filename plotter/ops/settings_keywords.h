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

// Holds every field that a keyword keeps within a range to that range, as
// the keyword would (a switch above 0 is 1, a step below 1 is 1, a count
// below 0 is 0, a depth none of 1, 8 and 32 is 8, a plot type or colour
// table that names no item the factory one): settings read from a
// block (an experiment's window record, the preferences) may hold any
// number, and the panel and the engine count on the ranges. Run after
// KeepSettingsFinite, whose finite numbers it expects.
void HoldSettingsToRanges(PlotSettings& settings);

// A number as every number keyword takes it: the host reader's code for a
// value of the wrong form, 3 for NaN or an infinity, which no setting may
// hold and no recreation macro could write back.
int32_t ReadFiniteNumber(double* value);
// The same for a number of a list, read up to one of the delimiters.
int32_t ReadFiniteDelimitedNumber(double* value, int32_t delimiters);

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
