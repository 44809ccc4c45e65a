// Iterative de-Pake-ing: the oriented spectrum (orientation cosine 1, where
// P2 = 1) from a symmetric region of a powder spectrum.
//
// A powder doublet of a line at offset 2q (powder-spectrum points from the
// centre c) has its maximum at -q, so the oriented spectrum is solved for from
// the outermost line inward: each line's estimate is the powder spectrum at -q
// less the known contributions of all lines with larger splittings. One such
// triangular pass from one side, then correcting sweeps that alternate
// between the sides. The weights are closed-form logarithms of square-root
// expressions in the point offsets.
#pragma once

#include <cstdint>

namespace quenlo {

// Number of correcting sweeps allowed, and what replaces a count outside.
constexpr int32_t kFewestSweeps = 2;
constexpr int32_t kMostSweeps = 100;
constexpr int32_t kDefaultSweeps = 4;

// ln |(sqrt|(i+1)(i+1+2k)| + i+k+1) / (sqrt|(i-1)(i-1+2k)| + i+k-1)|: how a
// line at offset i weighs on the estimate at k.
double depake_weight(int32_t i, int32_t k);
// The weight of a line's own point.
double depake_self_weight(int32_t k);
// The weight between a point and its mirror.
double depake_cross_weight(int32_t k);

// Divides values[0 ... count-1] by their largest absolute value (the search
// starts at -1.0 and takes strictly larger values) and returns that value.
double normalize_to_max(double* values, int32_t count);

// The largest absolute value of values[0 ... count-1], as normalize_to_max
// finds it, without dividing.
double LargestMagnitude(const double* values, int32_t count);

// The region of a powder spectrum of n points (point i at x0 + i dx) that
// de-Pake-ing uses, from its two ends given in Hz.
struct DepakeRegion {
    enum Status {
        Usable,
        StartBelowAxis,     // dep_start maps below point 0
        EndBeyondAxis,      // dep_end maps to point n or beyond
        TooWide,            // 2H + 1 not below n/2
        OutsideSpectrum,    // c - 2H ... c + 2H does not lie within 0 ... n-1
    } status = Usable;
    int32_t centre = 0;     // c, the point nearest 0 Hz
    int32_t halfWidth = 0;  // H, even
};
DepakeRegion FindDepakeRegion(double startHz, double endHz, int32_t n, double dx, double x0);

// out[0 ... 2H] from the powder spectrum in[0 ... n-1] around centre c with
// half width H (c - 2H ... c + 2H must lie within the spectrum, and the
// spectrum must not be all zero); side s > 0 solves the positive offsets
// first. Asks the host before each sweep whether to stop (when abortSwitch is
// on), and inside the first pass and the sweeps after every 4194304 terms of
// their sums. Answers a DepakeIterStatus.
enum DepakeIterStatus : int32_t {
    kDepakeIterDone = 0,
    // The work arrays cannot be had (after the allocator's notice): out
    // untouched.
    kDepakeIterNoStorage = 1,
    // The spectrum is all zero: out untouched.
    kDepakeIterAllZero = 2,
    // The user asked to stop: the estimates reached are no spectrum (a
    // sweep may have stopped half way), so every point of out is NaN.
    kDepakeIterStopped = 3,
};
int32_t depake_iter_engine(const double* in, double* out, int32_t n, int32_t c, int32_t H,
                           int32_t s, int32_t n_iter, int32_t abortSwitch);

}  // namespace quenlo
