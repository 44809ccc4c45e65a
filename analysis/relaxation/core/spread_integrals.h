// The integrals behind the resolution analysis of qel_t2_sprd. Rates lambda
// run from lambda_a (the grid's longest T2) to lambda_b (its shortest); mu is
// the target rate and s = tau_i + tau_j the sum of two decay times.
#pragma once

namespace relaxation {

// The weighted kernel's area over log10 lambda: the integral of
// exp(-tau lambda) d(log10 lambda) from lambda_a to lambda_b,
// (Ei(-tau lambda_b) - Ei(-tau lambda_a)) / ln 10.
double KernelArea(double tau, double lambdaA, double lambdaB);

// T_low = integral from lambda_a to mu of (mu/lambda)^8 exp(-s lambda).
double LowRateSpread(double s, double mu, double lambdaA);

// T_high = integral from mu to lambda_b of (lambda/mu)^8 exp(-s lambda).
double HighRateSpread(double s, double mu, double lambdaB);

// G_ij = (T_low + T_high) / (stddev_i stddev_j) with s = tau_i + tau_j.
double SpreadEntry(double tauI, double tauJ, double sdI, double sdJ, double mu, double lambdaA,
                   double lambdaB);

}  // namespace relaxation
