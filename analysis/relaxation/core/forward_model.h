// qel_t2_amptau's forward model: the decay a T2 distribution gives, with the
// unweighted kernel and no offset, so that a fit can be compared with its
// data.
#pragma once

#include <cstdint>

namespace relaxation {

// fit_i = sum over j with amp_j != 0 of amp_j exp(-tau_i / T2_j); zero
// amplitudes are skipped, so their T2 values never enter the exponential.
// All arrays 0-based.
void MultiExponentialDecay(const double* tau, int32_t nDat, const double* t2, const double* amp,
                           int32_t nt2, double* fit);

}  // namespace relaxation
