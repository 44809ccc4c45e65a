// The default reader: level-5 (and level-4) MAT-files read by the MATLAB
// libraries, one array at a time.
#pragma once

#include "marvo_flags.h"
#include "marvo_state.h"
#include "mat5_format.h"

#include <mat.h>

#include <cstdint>

namespace marvo {

// What an array class becomes: its element for ConvertNumbers, or skipped
// (size 0) with the description its skip note names.
struct Mat5ClassType {
    int32_t size;
    int32_t kind;
    const char* description;
};
Mat5ClassType Mat5ClassToType(int32_t classID);

// The number of elements of a size list of `dimensions` sizes; -1 when the
// list holds a negative size or the count passes 32 bits.
int64_t CountElements(const int32_t* sizes, int32_t dimensions);

// Loads every array of the file; `baseName` (32 bytes) and the flag word may
// be changed by the per-matrix dialog.
int32_t ReadMat5File(MarvoState& state, const char* path, int16_t folderRef, char* baseName,
                     int32_t outputType, MarvoFlags* flags);
// One array; arrays that are skipped answer 0.
int32_t LoadMat5Array(MarvoState& state, const mxArray* array, MarvoCounts& counts,
                      char* baseName, MarvoFlags* flags);

}  // namespace marvo
