// The keywords of drawing objects and annotations (DRAWLINE to
// TRIANGLENAMELIST), which read their own "(name)" and "=" parts.
#pragma once

#include <cstdint>

namespace dalvex {

struct KeywordParse;

// Reads the keyword's name part and value and hands them to the current
// window: 0, or the code that ends the command (3 a missing "=" or ")",
// 150 a list without "{", 1004 a new object's name without ")", 83 a report
// outside GetVelmar, the host readers' codes and the lists' own codes).
int32_t RunObjectKeyword(KeywordParse& parse, int32_t index);

}  // namespace dalvex
