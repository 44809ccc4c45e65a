// Powder (Pake) patterns by summing an oriented spectrum over a grid of
// molecular orientations.
//
// The spectrum of one orientation has its lines at frequencies f (Hz, from
// the spectrum centre at 0 Hz); the orientation with cosine c scales every
// frequency by P2(c) = (3c^2 - 1)/2. The engines take n_iter orientations
// c_k = k/(n_iter - 1), move the input's area point by point into the output
// points its rescaled frequencies fall on (a slice per orientation), and sum
// the slices with the trapezoid weights (1/2 at both ends), divided by n_iter.
// Input and output share one axis: point i at x0 + i dx.
//
// All engines read the first and last input points as 0 (the caller's data
// are not changed), ask the host before every 500th orientation whether the
// user wants to stop, and answer an EngineStatus.
#pragma once

#include <cstdint>

namespace quenlo {

// What an engine answers.
enum EngineStatus : int32_t {
    kEngineDone = 0,
    // The work storage cannot be had: the allocator's notice has been
    // printed and the output is untouched.
    kEngineNoStorage = 1,
    // The user asked to stop (Ctrl-Break): the orientations summed so far
    // are no pattern, so every point of the output is NaN.
    kEngineStopped = 2,
};

// Orientations between two polls of the host.
constexpr int32_t kOrientationsPerPoll = 500;
// |P2| below this becomes +this: no orientation scales by exactly 0.
constexpr double kSmallestP2 = 1e-30;

// pattern[0 ... n-1] = powder pattern of spectrum[0 ... n-1]; n_iter >= 2.
int32_t pake_engine(int32_t n_iter, const double* spectrum, double* pattern, int32_t n, double dx,
                    double x0);

// As pake_engine, each orientation weighted by 1 - ellips P2(c_k).
int32_t pake_ellips_engine(int32_t n_iter, const double* spectrum, double* pattern, int32_t n,
                           double dx, double x0, double ellips);

// pattern2d[a n + b]: the sum over orientations of slice[a] slice[b] (the same
// orientation in both dimensions), exactly symmetric.
int32_t pake2d_engine(int32_t n_iter, const double* spectrum, double* pattern2d, int32_t n, double dx,
                      double x0);

// The frequency-domain projection of the 2-D exchange simulation: as
// pake_engine on m points, orientation k further weighted by weights[k] (the
// Legendre value of its cosine); n_iter >= 2 (the caller substitutes its
// default for fewer, with the iterations notice).
int32_t sim2d_ft_engine(int32_t n_iter, const double* spectrum, double* F, const double* weights,
                        int32_t m, double dx, double x0);

// The orientation counts a grid function takes, and the count it uses in
// place of one outside them: below 2 makes no grid, and above the most the
// sums (and their work storage) would grow without bound.
constexpr int32_t kFewestOrientations = 2;
constexpr int32_t kMostOrientations = 1000000;
constexpr int32_t kDefaultOrientations = 1000;

}  // namespace quenlo
