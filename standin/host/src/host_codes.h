// The host's answers that more than one request family gives, named once.
#pragma once

#include <cstdint>

namespace standin {

// Requests 3 to 6: no variable of that name (and kind).
constexpr int32_t kNoSuchVariable = -1;
constexpr int32_t kHostOutOfMemory = 1;
constexpr int32_t kHostInvalidNumType = 17;
constexpr int32_t kHostIndexOutOfRange = 414;
// Another kind of object already has the name (the command language's code
// for the same answer).
constexpr int32_t kHostNameInUse = 730;
// The stand-in's own codes where the host's are not known.
constexpr int32_t kHostBadName = 2011;
constexpr int32_t kHostNoSuchColorTable = 2012;

}  // namespace standin
