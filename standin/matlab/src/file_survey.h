// A walk over the structure of a MAT-file that counts the arrays it holds
// before matio reads them: each level-4 header with its name and data, and
// each level-5 data element with everything nested in it, must lie wholly
// inside the file, and every array's sizes must agree with the data it
// holds. The file library reads arrays one at a time and answers "no more"
// both at the end of the file and at damage; the count tells the two
// apart, and matio is never handed sizes the file does not back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace standin::matlab {

struct FileSurvey {
    // Arrays that lie wholly and soundly inside the file, in order.
    size_t arrays = 0;
    // True when something follows them that is not a sound array.
    bool damaged = false;
};

// Whether the file starts with a level-5 header: 128 bytes ending in the
// byte-order indicator "IM" or "MI".
bool HasLevel5Header(FILE* file);

// Level 5: the 128-byte header (byte order from its indicator), then data
// elements of the matrix or compressed type.
FileSurvey SurveyLevel5File(FILE* file);

// Level 4: matrices with 20-byte headers in either byte order, each with its
// name and data inside the file; fewer than 20 bytes after the last one are
// ignored, as level-4 readers do.
FileSurvey SurveyLevel4File(FILE* file);

}  // namespace standin::matlab
