// In-place radix-2 complex FFT of a one-based interleaved vector:
// data[2k - 1] and data[2k] are the real and imaginary parts of point k,
// k = 1 ... nn, nn a power of two.
//
// dir = -1 first swaps the two halves (the input has its origin in the
// middle), then gives X_k = (1/nn) sum_j y_j exp(-2 pi i jk/nn).
// dir = +1 gives sum_j x_j exp(+2 pi i jk/nn) and then swaps the halves, so
// -1 followed by +1 returns the input. Any other dir transforms with that
// factor in the angle and neither swaps nor scales. An nn that is not a
// power of two leaves the data untouched.
#pragma once

#include <cstdint>

void complex_fft(double* data, int32_t nn, int32_t dir);
