// The closed-form powder doublet of single lines.
//
// A line at frequency f, seen over all orientations, covers f P2 for P2 from
// -0.5 to 1; the fraction of orientations with P2 <= v is
// sqrt(2/3) sqrt(v + 0.5), which reaches 1 at v = 1. The builders integrate
// this over each output point, visiting only the points between -f/2 and f
// (plus one of margin on each side). A line within 1e-16 of the output's
// point spacing of 0 Hz (1e-15 Hz on an axis of 10 Hz points) stays whole at
// the output point nearest 0 Hz: its doublet would lie inside that point
// anyway, and the spacing, not a number of Hz, says what is near 0 whatever
// units the frequencies come in. Axes: input point k at x0_in + k dx_in,
// output point j at x0_out + j dx_out.
#pragma once

#include <cstdint>

namespace quenlo {

// Lines closer to 0 Hz than this share of the output's point spacing are
// not spread.
constexpr double kZeroLineShare = 1e-16;

// pattern[0 ... n_out-1] = the sum of the doublets of spectrum[0 ... n_in-1].
void pake_kernel_vector(const double* spectrum, int32_t n_in, double dx_in, double x0_in,
                        double* pattern, int32_t n_out, double dx_out, double x0_out);

// One-based K[1 ... n_rows][1 ... n_cols]: K[j][k] = the doublet of a unit
// line at input point k - 1, sampled at output point j - 1, divided by
// std_dev[j].
void pake_kernel_matrix(double** K, int32_t n_cols, double dx_in, double x0_in, int32_t n_rows,
                        double dx_out, double x0_out, const double* std_dev);

// The same values transposed: Kt[k][j] = K[j][k].
void pake_kernel_matrix_transposed(double** Kt, int32_t n_cols, double dx_in, double x0_in,
                                   int32_t n_rows, double dx_out, double x0_out,
                                   const double* std_dev);

}  // namespace quenlo
