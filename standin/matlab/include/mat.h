// The file library's side of MAT-file loading (LIBMAT): opening a MAT-file
// of level 4 or 5 and delivering its arrays one by one.
#pragma once

#include <matrix.h>

extern "C" {

typedef struct MATFile_tag MATFile;

// Opens the file named by a full Windows path; mode "r" reads. Null when the
// file cannot be opened or is no MAT-file of level 4 or 5.
MATFile* matOpen(const char* filename, const char* mode);
// The next array of the file, which the caller destroys with mxDestroyArray;
// null after the last one, and also when the file ends inside an array or an
// array cannot be read: matGetErrno tells the two apart.
mxArray* matGetNextArray(MATFile* file);
// 0 while every array so far was read and the file ended where an array
// ended; non-zero once reading stopped at damage in the file.
int matGetErrno(MATFile* file);
// 0 when the file was closed; the handle is gone either way.
int matClose(MATFile* file);

}  // extern "C"
