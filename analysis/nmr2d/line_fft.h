// Line transforms of a matrix pair and the 2-D convolution of two spectra,
// through the shared radix-2 complex FFT (direction -1 forward with the
// origin of the input in the middle, +1 inverse with the zero frequency put
// back at point L/2).
#pragma once

#include "matrix_lines.h"

#include <cstdint>

namespace bidim {

// The radix-2 transform needs a power of two; a single point is refused as
// well, since the transform's half swap would exchange its real and
// imaginary parts.
bool IsTransformLength(int32_t n);

// Transforms every line of the pair along one dimension in place. `w` is an
// interleaved work line, one-based, of 2 * LineLength doubles (w[1] the real
// part of point 0). How far the pass got: when the user stopped it, the
// lines before the stop are done.
PassDone TransformLines(const Matrix& re, const Matrix& im, Along along, int32_t direction, double* w);

// Whether 0 Hz lies at point N div 2 of a dimension of N points with that
// scaling: the truncated 10 h + 10 offset / delta + 0.5 must be 0, i.e. the
// index -offset / delta lies strictly between h - 0.05 and h + 0.15.
bool ZeroFrequencyAtMiddle(int32_t n, double delta, double offset);

// Work storage of the convolution: three matrices' worth of doubles in the
// matrices' layout and one interleaved line (one-based, 2 max(N0, N1)).
struct ConvolutionWork {
    double* si;  // the spectrum's imaginary part
    double* kr;  // the convolution matrix's real part
    double* ki;  // and its imaginary part
    double* w;
};

// The spectrum s becomes the real part of the inverse 2-D transform of the
// product of the forward 2-D transforms of s and k (k is only read): the
// circular convolution about k's zero-frequency point, divided by N0 N1.
// A stop in any pass ends the convolution with s all NaN: what the passes
// left would read as a spectrum. True when it was stopped so.
bool Convolve(const Matrix& s, const Matrix& k, const ConvolutionWork& work);

}  // namespace bidim
