// ln Gamma by the Lanczos approximation and the regularised incomplete gamma
// function by series and by continued fraction (modified Lentz method).
#include <orvik/numerics/special_functions.h>

#include <orvik/numerics/one_based_arrays.h>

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
    double ap = a;
    double del = 1.0 / a;
    double sum = del;
    for (int32_t n = 1; n <= kMaxIterations; ++n) {
        ap += 1.0;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * kEps) {
            gamser = sum * std::exp(-x + a * std::log(x) - gln);
            return 0;
        }
    }
    numerics_error_notice("a too large, ITMAX too small in routine gser");
    return 1;
}

int32_t gcf(double& gammcf, double a, double x, double& gln) {
    gln = log_gamma(a);
    double b = x + 1.0 - a;
    double c = 1.0 / kFpMin;
    double d = 1.0 / b;
    double h = d;
    for (int32_t i = 1; i <= kMaxIterations; ++i) {
        double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kFpMin) d = kFpMin;
        c = b + an / c;
        if (std::fabs(c) < kFpMin) c = kFpMin;
        d = 1.0 / d;
        double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < kEps) {
            gammcf = std::exp(-x + a * std::log(x) - gln) * h;
            return 0;
        }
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
