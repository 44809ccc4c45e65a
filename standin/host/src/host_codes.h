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

// Waves, data folders and names (the language's codes where it has one).
constexpr int32_t kHostNoSuchObject = 703;       // no object of that name
constexpr int32_t kHostNoSuchFolder = 731;
constexpr int32_t kHostFolderExists = 732;
constexpr int32_t kHostWaveInUse = 733;          // a plug-in holds the wave
constexpr int32_t kHostBadDimension = 380;       // a dimension number or size
constexpr int32_t kHostFolderPathTooLong = 394;
constexpr int32_t kHostTextWave = 412;           // numbers asked of a text wave
constexpr int32_t kHostNotAWave = 2013;          // a handle that is no wave of the host
constexpr int32_t kHostNotATextWave = 2014;      // text asked of a numeric wave
constexpr int32_t kHostBadArgument = 2015;       // an unknown kind or mode, a missing address
constexpr int32_t kHostNotATextWindow = 2016;    // no text window of the asking plug-in

}  // namespace standin
