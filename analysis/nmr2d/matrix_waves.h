// The checks Bidim's functions make on their waves before any data is
// touched: a matrix pair (real part, imaginary part) of equal sizes, and the
// scaling and units of a spectrum.
#pragma once

#include "matrix_lines.h"
#include "radial_moments.h"

#include <orvik/analysis_waves.h>

#include <cstdint>
#include <initializer_list>

namespace bidim {

using orvik::analysis::Stop;

// The real part two-dimensional (else 10003), with its sizes; then the
// imaginary part two-dimensional as well (10003) and of the same sizes (the
// notice naming `function`, and 0). A failing request gives its code.
Stop ReadMatrixSizes(WaveHandle matrix, int32_t* n0, int32_t* n1);
Stop ReadPairSizes(const char* function, WaveHandle re, WaveHandle im, int32_t* n0, int32_t* n1);

// A spectrum's scalings and units, read in the order each function reads
// them (units into 32-byte buffers); a failing request gives its code. The
// convolution reads scaling and units of dimension 0, then of dimension 1;
// the moment functions both scalings, then the units of dimension 0 only.
Stop ReadConvolutionAxes(WaveHandle wave, Scaling* dim0, Scaling* dim1, char* units0, char* units1);
Stop ReadMomentAxes(WaveHandle wave, Scaling* dim0, Scaling* dim1, char* units0);

// True for exactly "Hz".
bool IsHertz(const char* units);

// Locks the waves in order (LockedWaveData) and gives the first one, and
// the second when asked, as n0 x n1 matrices in place; a failing request's
// code. A matrix's data always lie on an 8-byte boundary (only the oldest
// header, which holds one dimension, puts them elsewhere); should a host's
// header do otherwise, a "BUG: " line is printed and the call ends with 0.
Stop LockMatrices(orvik::analysis::LockedWaveData& data, std::initializer_list<WaveHandle> waves, int32_t n0,
                  int32_t n1, Matrix* first, Matrix* second = nullptr);

}  // namespace bidim
