#include "spread_integrals.h"

#include <orvik/numerics/special_functions.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace relaxation {

namespace {

// The spread weight is (max(lambda/mu, mu/lambda))^8.
constexpr int32_t kSpreadOrder = 8;
// Below this value of s lambda_b (and s mu) the high-rate integral is summed
// as a series: there the closed form subtracts two values near 8! = 40320
// whose difference is far smaller.
constexpr double kHighRateSeriesLimit = 9.0;
// The series stops once a term no longer changes the sum.
constexpr double kSeriesEpsilon = 1e-17;

// P(x) = x^8 + 8x^7 + ... + 40320 = 8! sum x^k/k!, so that P(x) exp(-x) is
// the upper incomplete gamma function Gamma(9, x).
double UpperGammaPolynomial(double x) {
    static constexpr double kCoefficients[] = {1.0,    8.0,     56.0,    336.0,  1680.0,
                                               6720.0, 20160.0, 40320.0, 40320.0};
    double p = 0.0;
    for (double c : kCoefficients) p = p * x + c;
    return p;
}

// S(x) = sum over k >= 0 of x^k / (9 10 ... (9 + k)), so that the lower
// incomplete gamma function gamma(9, x) = x^9 exp(-x) S(x). All terms are
// positive: nothing cancels.
double LowerGammaSeries(double x) {
    double term = 1.0 / (kSpreadOrder + 1);
    double sum = term;
    for (int k = 1; term > kSeriesEpsilon * sum; ++k) {
        term *= x / (kSpreadOrder + 1 + k);
        sum += term;
    }
    return sum;
}

}  // namespace

double KernelArea(double tau, double lambdaA, double lambdaB) {
    // At tau = 0 the kernel is 1 and both exponential integrals are infinite.
    if (tau == 0.0) return std::log10(lambdaB / lambdaA);
    return (exp_integral_ei(-tau * lambdaB) - exp_integral_ei(-tau * lambdaA)) / std::log(10.0);
}

double LowRateSpread(double s, double mu, double lambdaA) {
    // With t = s lambda the integral is (a^8/s) times the integral of
    // t^-8 exp(-t) from b = s lambda_a to a = s mu, and the integral of
    // t^-8 exp(-t) from x to infinity is x^-7 E_8(x). So
    //   T_low = mu ((mu/lambda_a)^7 E_8(b) - E_8(a)),
    // the same value as the closed form with the exponential integral,
    // mu (e^-a lambda_a^7 Q(a) + e^-b mu^7 R(b)) / (5040 lambda_a^7) with
    // R(b) = ((Ei(-b) - Ei(-a)) / e^-b) b^7 + b^6 - ... + 720, but without
    // its alternating sum, which cancels for large b, or its division by
    // e^-b, which underflows. At s = 0 it gives mu ((mu/lambda_a)^7 - 1)/7.
    const double a = s * mu;
    const double b = s * lambdaA;
    return mu * (std::pow(mu / lambdaA, kSpreadOrder - 1) * expint(kSpreadOrder, b) -
                 expint(kSpreadOrder, a));
}

double HighRateSpread(double s, double mu, double lambdaB) {
    const double a = s * mu;
    const double c = s * lambdaB;
    if (std::max(a, c) < kHighRateSeriesLimit) {
        // (gamma(9, c) - gamma(9, a)) / (a^8 s), each gamma by its series:
        // lambda_b (lambda_b/mu)^8 e^-c S(c) - mu e^-a S(a). At s = 0 it is
        // (lambda_b (lambda_b/mu)^8 - mu)/9.
        return lambdaB * std::pow(lambdaB / mu, kSpreadOrder) * std::exp(-c) * LowerGammaSeries(c) -
               mu * std::exp(-a) * LowerGammaSeries(a);
    }
    // (Gamma(9, a) - Gamma(9, c)) / (a^8 s).
    return (UpperGammaPolynomial(a) * std::exp(-a) - UpperGammaPolynomial(c) * std::exp(-c)) /
           (std::pow(a, kSpreadOrder) * s);
}

double SpreadEntry(double tauI, double tauJ, double sdI, double sdJ, double mu, double lambdaA,
                   double lambdaB) {
    const double s = tauI + tauJ;
    return (LowRateSpread(s, mu, lambdaA) + HighRateSpread(s, mu, lambdaB)) / (sdI * sdJ);
}

}  // namespace relaxation
