/*
 * Evaluates a distribution's decay by direct summation, one time at a time.
 */
#include "forward_model.h"

#include <cmath>

namespace relaxation {

void MultiExponentialDecay(const double* tau, int32_t nDat, const double* t2, const double* amp,
                           int32_t nt2, double* fit) {
    for (int32_t i = 0; i < nDat; ++i) {
        double sum = 0.0;
        for (int32_t j = 0; j < nt2; ++j) {
            // A NaN amplitude passes this test and makes every output NaN.
            if (amp[j] != 0.0) sum += amp[j] * std::exp(-tau[i] / t2[j]);
        }
        fit[i] = sum;
    }
}

}  // namespace relaxation
