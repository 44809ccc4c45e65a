// The line operations on a matrix pair (real part, imaginary part of one
// complex data set, both N0 x N1): baseline correction, broadening, filling
// from the middle, left shift and zero-order phase correction. Each applies
// the same step to both matrices; the ranges are checked by the caller with
// the *Fits tests below before any data is touched. Each answers how far its
// pass got (PassDone): all its lines unless the user stopped it.
#pragma once

#include "matrix_lines.h"

#include <cstdint>

namespace bidim {

// Baseline from points first ... last of each line (and, with both ends, as
// many points counted from the line's far end): the mean is subtracted from
// the whole line, each part with its own mean.
bool BothEndsUsed(Along along, int32_t ends);
bool BaselineRangeFits(int32_t first, int32_t last, int32_t length);
PassDone CorrectBaseline(const Matrix& re, const Matrix& im, Along along, int32_t first, int32_t last,
                         bool bothEnds);

// Every line multiplied element by element by v (one value per point of a
// line).
PassDone Broaden(const Matrix& re, const Matrix& im, Along along, const double* v);

// The second half of each line, from point L div 2 on, set to the mean of
// the n points before it.
bool FillCountFits(int32_t n, int32_t length);
PassDone FillFromMiddle(const Matrix& re, const Matrix& im, Along along, int32_t n);

// Each line moved k points to the left, zeros coming in at the end.
bool ShiftFits(int32_t k, int32_t length);
PassDone ShiftLeft(const Matrix& re, const Matrix& im, Along along, int32_t k);

// Every element multiplied by e^(-i phi); the host is asked before elements
// 0, 4096, 8192...
PassDone CorrectPhase(const Matrix& re, const Matrix& im, double phi);

}  // namespace bidim
