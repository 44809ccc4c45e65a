// The built-in reader of level-4 MAT-files, through the host's file
// routines.
#pragma once

#include "marvo_flags.h"
#include "marvo_state.h"
#include "mat4_format.h"

#include <cstdint>

namespace marvo {

// Opens a file given in colon or Windows form for reading, relative to the
// folder reference when it is not a full path; 248 for a path of 259
// characters or more, else the host's answer.
int32_t OpenFileByColonPath(MarvoState& state, const char* path, int16_t folderRef,
                            int16_t* fileRef);

// A level-4 file open for reading.
struct Mat4File {
    MarvoState& state;
    int16_t ref;
    int32_t length;
};

// One matrix as its header and name describe it.
struct Mat4Matrix {
    Mat4Header header;
    const Mat4Precision* precision = nullptr;
    bool vax = false;
    char name[kBaseNameSize] = "";
};

// Loads every matrix of the file; `baseName` (32 bytes) and the flag word
// may be changed by the per-matrix dialog.
int32_t ReadMat4File(MarvoState& state, const char* path, int16_t folderRef, char* baseName,
                     int32_t outputType, MarvoFlags* flags);
int32_t ReadMat4Matrix(Mat4File& file, MarvoCounts& counts, char* baseName, MarvoFlags* flags);
// 0, 10001 when the header is no level-4 header in the current byte order
// or its name and data do not fit in the rest of the file, or the host's
// read error.
int32_t ReadMat4Header(Mat4File& file, Mat4Header* header);
// One element as a double.
int32_t ReadMat4Element(Mat4File& file, const Mat4Matrix& matrix, double* value);

int32_t LoadMat4TextMatrix(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& matrix,
                           char* baseName, MarvoFlags* flags);
int32_t LoadMat4Scalar(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& matrix,
                       char* baseName, MarvoFlags* flags);
int32_t LoadMat4NumericMatrix(Mat4File& file, MarvoCounts& counts, const Mat4Matrix& matrix,
                              char* baseName, MarvoFlags* flags);

}  // namespace marvo
