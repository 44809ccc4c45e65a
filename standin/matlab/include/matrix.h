// The array library's side of MAT-file loading (LIBMX): questions about one
// array that the file library delivered. Sizes are 32-bit values; character
// arrays hold 2-byte character units; real and imaginary parts are separate
// blocks of the class's element size, column-major.
#pragma once

#include <cstdint>

extern "C" {

typedef struct mxArray_tag mxArray;

// The class of an array, as the MAT-file numbers it.
typedef enum {
    mxUNKNOWN_CLASS = 0,
    mxCELL_CLASS = 1,
    mxSTRUCT_CLASS = 2,
    mxOBJECT_CLASS = 3,
    mxCHAR_CLASS = 4,
    mxSPARSE_CLASS = 5,
    mxDOUBLE_CLASS = 6,
    mxSINGLE_CLASS = 7,
    mxINT8_CLASS = 8,
    mxUINT8_CLASS = 9,
    mxINT16_CLASS = 10,
    mxUINT16_CLASS = 11,
    mxINT32_CLASS = 12,
    mxUINT32_CLASS = 13,
    mxINT64_CLASS = 14,
    mxUINT64_CLASS = 15,
} mxClassID;

// The array's name, zero-terminated.
const char* mxGetName(const mxArray* array);
mxClassID mxGetClassID(const mxArray* array);
// Rows, and columns counted over every dimension after the first.
int32_t mxGetM(const mxArray* array);
int32_t mxGetN(const mxArray* array);
// Non-zero when the array has an imaginary part.
int mxIsComplex(const mxArray* array);
// Non-zero for a character array.
int mxIsChar(const mxArray* array);
int32_t mxGetNumberOfDimensions(const mxArray* array);
// That many sizes.
const int32_t* mxGetDimensions(const mxArray* array);
// The real part, and the imaginary part of a complex array (null for a real
// one); null for an array whose class holds no plain elements (cells,
// structures, sparse arrays...).
void* mxGetData(const mxArray* array);
void* mxGetImagData(const mxArray* array);
// Frees an array the file library delivered.
void mxDestroyArray(mxArray* array);

}  // extern "C"
