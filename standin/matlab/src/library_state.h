// What the stand-in keeps behind the file and array handles it hands out.
#pragma once

#include "file_survey.h"

#include <mat.h>
#include <matio.h>

#include <cstdint>
#include <string>
#include <vector>

struct MATFile_tag {
    mat_t* mat = nullptr;
    standin::matlab::FileSurvey survey;
    size_t delivered = 0;
    int error = 0;
};

struct mxArray_tag {
    matvar_t* var = nullptr;
    std::string name;
    mxClassID classID = mxUNKNOWN_CLASS;
    bool complex = false;
    std::vector<int32_t> dimensions;
    // Character arrays: the characters as 2-byte units, column-major.
    std::vector<uint16_t> characters;
    void* real = nullptr;
    void* imaginary = nullptr;
};

namespace standin::matlab {

// Builds the array for a variable the file library read, taking it over;
// null (the variable freed) when its data do not match its class and sizes.
mxArray* WrapVariable(matvar_t* var);

}  // namespace standin::matlab
