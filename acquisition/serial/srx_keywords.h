// The SRX operation: port settings and the operations port by keyword.
#pragma once

#include <cstdint>

namespace srx {

// SRX [/P=portName] keyword[=value] ...
int32_t SRXOperation();
// Its keywords, in table order, ended by an empty one.
const char* const* SrxKeywords();

}  // namespace srx
