// A measured relaxation decay as the T2 fits read it, and the weighted
// kernel they fit it with: every data row is divided by its standard
// deviation, so the fits work on weighted residuals.
#pragma once

#include <cmath>
#include <cstdint>

namespace relaxation {

// The data of the three input waves, indexed from 0 like the waves.
struct Decay {
    const double* tau = nullptr;     // s
    const double* ampin = nullptr;
    const double* stdDev = nullptr;
    int32_t count = 0;

    // b_k = ampin_k / std_dev_k.
    double Weighted(int32_t k) const { return ampin[k] / stdDev[k]; }
    // K[k][j] = exp(-tau_k / T2_j) / std_dev_k.
    double Kernel(int32_t k, double t2) const { return std::exp(-tau[k] / t2) / stdDev[k]; }

    // The unit the L1 fits measure amplitudes in: the largest deviation (1
    // when none is a finite number above 0). An amplitude is in the units
    // of the data and its deviations, so the weighted problem in this unit
    // is the same whatever units the data come in, and the solver's
    // tolerance means the same in all of them.
    double AmplitudeUnit() const {
        double largest = 0.0;
        for (int32_t k = 0; k < count; ++k)
            if (std::isfinite(stdDev[k]) && std::fabs(stdDev[k]) > largest) largest = std::fabs(stdDev[k]);
        return largest > 0.0 ? largest : 1.0;
    }
    // K[k][j] times that unit: exp(-tau_k / T2_j) unit / std_dev_k.
    double UnitKernel(int32_t k, double t2, double unit) const {
        return std::exp(-tau[k] / t2) * (unit / stdDev[k]);
    }
};

// chi1 = sum |r_k| and chi2 = sum r_k^2 over weighted residuals.
struct Misfit {
    double chi1 = 0.0;
    double chi2 = 0.0;
    void Add(double r) {
        chi1 += std::fabs(r);
        chi2 += r * r;
    }
};

// The misfit of a distribution on a grid (both one-based, nt2 values) and an
// offset: model_k = sum over non-zero a_j of exp(-tau_k/T2_j) a_j + offset,
// r_k = (ampin_k - model_k) / std_dev_k. Zero amplitudes are skipped, so
// their T2 values never enter the exponential.
Misfit DistributionMisfit(const Decay& decay, const double* t2, const double* amplitudes,
                          int32_t nt2, double offset);

}  // namespace relaxation
