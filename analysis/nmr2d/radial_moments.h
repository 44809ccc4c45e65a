// Radial moment sums over a 2-D spectrum and the displays of their
// weighting. Each point is seen at its frequency pair: the point in column i
// and row j, element M(j, i), lies at a = o0 + i d0 and b = o1 + j d1 Hz,
// the column index taking dimension 0's scaling and the row index dimension
// 1's (for square spectra with equal scalings the two readings agree). Its
// weight is a power of its distance from 0 Hz times the cosine of a multiple
// of its polar angle atan2(b, a).
//
// Widths and radii are given in kHz, as the user types them.
#pragma once

#include "matrix_lines.h"

#include <cstdint>

namespace bidim {

struct Scaling {
    double delta = 1.0;
    double offset = 0.0;
};

struct Spectrum {
    Matrix m;
    Scaling dim0;  // scales the column index
    Scaling dim1;  // scales the row index
};

// The points i_lo ... i_hi, j_lo ... j_hi nearest -H ... +H Hz, held inside
// the matrix (empty when a lower end passes its upper end).
struct IndexWindow {
    int32_t iLo, iHi, jLo, jHi;
    bool Holds(int32_t i, int32_t j) const { return iLo <= i && i <= iHi && jLo <= j && j <= jHi; }
};
IndexWindow SquareWindow(const Spectrum& s, double halfWidthHz);

// Sums over the square window of half width |h| kHz (DeltaSquare) or over
// the points of that window inside the circle of radius |h| kHz
// (DeltaCircle), with radial exponent p and angular order m: the plain sum
// of the window when p and m are both 0, else -S1 / S0.
double DeltaSquare(const Spectrum& s, double halfWidthKHz, double p, double m);
double DeltaCircle(const Spectrum& s, double radiusKHz, double p, double m);

// Sums over the whole matrix with the ring weight exp(-|(r - Rc) / Wh|^q)
// of radius Rc kHz and width 2 Wh kHz: S1 / S0.
double RingDelta(const Spectrum& s, double radiusKHz, double widthKHz, double q, double m);

// The displays: every point multiplied by its weight (outside the window or
// circle set to 0).
void ShowRing(const Spectrum& s, double radiusKHz, double widthKHz, double q, double m);
void ShowSquare(const Spectrum& s, double halfWidthKHz, double p, double m);
void ShowCircle(const Spectrum& s, double radiusKHz, double p, double m);

}  // namespace bidim
