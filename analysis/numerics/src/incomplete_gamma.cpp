// ln Gamma by the Lanczos approximation and the regularised incomplete gamma
// function by series and by continued fraction (modified Lentz method).
#include <orvik/numerics/special_functions.h>

#include <orvik/numerics/one_based_arrays.h>

#include <cfloat>
#include <cmath>

namespace {

constexpr int32_t kMaxIterations = 1000;
constexpr double kEps = 3e-7;
constexpr double kFpMin = 1e-30;

constexpr double kLanczosCoefficients[6] = {76.18009172947146,     -86.50532032941678,
                                            24.01409824083091,     -1.231739572450155,
                                            0.1208650973866179e-2, -0.5395239384953e-5};
constexpr double kLanczosLeading = 1.000000000190015;
constexpr double kLanczosScale = 2.5066282746310005;

// The series of P(a, x) without its prefix exp(-x) x^a / Gamma(a): false
// when maxTerms terms do not bring a term below eps of the sum.
bool SeriesSum(double a, double x, int32_t maxTerms, double eps, double& sum) {
    double ap = a, del = 1.0 / a;
    sum = del;
    for (int32_t n = 1; n <= maxTerms; ++n) {
        ap += 1.0;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * eps) return true;
    }
    return false;
}

// The continued fraction of Q(a, x) without its prefix, by the modified
// Lentz method: false when maxTerms steps do not settle it to eps.
bool ContinuedFraction(double a, double x, int32_t maxTerms, double eps, double& h) {
    double b = x + 1.0 - a, c = 1.0 / kFpMin, d = 1.0 / b;
    h = d;
    for (int32_t i = 1; i <= maxTerms; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kFpMin) d = kFpMin;
        c = b + an / c;
        if (std::fabs(c) < kFpMin) c = kFpMin;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < eps) return true;
    }
    return false;
}

}  // namespace

double log_gamma(double x) {
    double tmp = x + 5.5;
    tmp -= (x + 0.5) * std::log(tmp);
    double ser = kLanczosLeading;
    double y = x;
    for (double c : kLanczosCoefficients) ser += c / ++y;
    return -tmp + std::log(kLanczosScale * ser / x);
}

int32_t gser(double& gamser, double a, double x, double& gln) {
    gln = log_gamma(a);
    if (x < 0.0) {
        numerics_error_notice("x less than 0 in routine gser");
        return 1;
    }
    if (x == 0.0) {
        gamser = 0.0;
        return 0;
    }
    double sum = 0.0;
    if (SeriesSum(a, x, kMaxIterations, kEps, sum)) {
        gamser = sum * std::exp(-x + a * std::log(x) - gln);
        return 0;
    }
    numerics_error_notice("a too large, ITMAX too small in routine gser");
    return 1;
}

int32_t gcf(double& gammcf, double a, double x, double& gln) {
    gln = log_gamma(a);
    double h = 0.0;
    if (ContinuedFraction(a, x, kMaxIterations, kEps, h)) {
        gammcf = std::exp(-x + a * std::log(x) - gln) * h;
        return 0;
    }
    numerics_error_notice("a too large, ITMAX too small in gcf");
    return 1;
}

int32_t gammp(double a, double x, double& p) {
    if (x < 0.0 || a <= 0.0) {
        numerics_error_notice("Invalid arguments in routine gammp");
        return 1;
    }
    double gln;
    if (x < a + 1.0) return gser(p, a, x, gln);
    double q;
    if (gcf(q, a, x, gln) != 0) return 1;
    p = 1.0 - q;
    return 0;
}

namespace {

// The tails for the chi-square search converge to a double's precision, and
// a tail near 0 is never 1 minus a number near 1: that is what lets the
// search find the value of a probability near the smallest double or near
// 1. The terms a series or fraction needs grow as the square root of a; the
// limit serves a up to about 10^6 (10^6 terms take a few milliseconds).
constexpr double kTailEps = DBL_EPSILON;
constexpr int32_t kTailMaxTerms = 100000;

}  // namespace

int32_t log_gamma_tails(double a, double x, double& lnP, double& lnQ) {
    if (!(x >= 0.0) || !(a > 0.0)) {
        numerics_error_notice("Invalid arguments in routine gammp");
        return 1;
    }
    if (x == 0.0) {
        lnP = -HUGE_VAL;
        lnQ = 0.0;
        return 0;
    }
    if (std::isinf(x)) {
        lnP = 0.0;
        lnQ = -HUGE_VAL;
        return 0;
    }
    // exp of this times the sum or fraction is the tail; in logarithms no
    // tail underflows.
    const double lnPrefix = -x + a * std::log(x) - log_gamma(a);
    if (x < a + 1.0) {
        double sum = 0.0;
        if (!SeriesSum(a, x, kTailMaxTerms, kTailEps, sum)) {
            numerics_error_notice("a too large, ITMAX too small in routine gser");
            return 1;
        }
        lnP = std::log(sum) + lnPrefix;
        lnQ = std::log1p(-std::exp(lnP));
        return 0;
    }
    double h = 0.0;
    if (!ContinuedFraction(a, x, kTailMaxTerms, kTailEps, h)) {
        numerics_error_notice("a too large, ITMAX too small in gcf");
        return 1;
    }
    lnQ = std::log(h) + lnPrefix;
    lnP = std::log1p(-std::exp(lnQ));
    return 0;
}
