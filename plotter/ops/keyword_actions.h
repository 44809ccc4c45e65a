// The action of each keyword of the keyword table, in its flag form (the
// keyword alone) and its value form (after "=", which the parser took).
#pragma once

#include <cstdint>

namespace dalvex {

struct KeywordParse;

// A keyword without a flag form does nothing alone; one without a value form
// takes only the "=". 0, or the code that ends the parser.
int32_t RunFlagForm(KeywordParse& parse, int32_t index);
int32_t RunValueForm(KeywordParse& parse, int32_t index);

}  // namespace dalvex
