/*
 * Scores a finished distribution by rebuilding its decay point by point and accumulating the
 * weighted residuals.
 */
#include "decay.h"

namespace relaxation {

Misfit DistributionMisfit(const Decay& decay, const double* t2, const double* amplitudes,
                          int32_t nt2, double offset) {
    Misfit misfit;
    for (int32_t k = 0; k < decay.count; ++k) {
        double model = 0.0;
        for (int32_t j = 1; j <= nt2; ++j) {
            // Without the test, tau and T2 both 0 would give NaN despite a zero amplitude.
            if (amplitudes[j] != 0.0) model += std::exp(-decay.tau[k] / t2[j]) * amplitudes[j];
        }
        misfit.Add((decay.ampin[k] - (model + offset)) / decay.stdDev[k]);
    }
    return misfit;
}

}  // namespace relaxation
