// Exponential integrals E_n(x) and Ei(x): continued fractions by the modified
// Lentz method, power and asymptotic series.
#include <orvik/numerics/special_functions.h>

#include <orvik/numerics/one_based_arrays.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kEuler = 0.5772156649015329;
constexpr double kFpMin = 2.2250738585072014e-308;  // smallest normal double
constexpr double kEps = 2.220446049250313e-16;      // double precision epsilon
constexpr int32_t kMaxIterations = 500;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double exp_integral_ei(double x) {
    // Negative x goes through Ei(x) = -E_1(-x). Magnitudes up to kFpMin fall past both tests and,
    // like 0 itself, give the limit, minus infinity.
    if (x > kFpMin) return ei(x);
    if (-x > kFpMin) return -expint(1, -x);
    // NaN lies in neither range and is no number near 0 either.
    if (std::isnan(x)) return x;
    return -std::numeric_limits<double>::infinity();
}

double expint(int32_t n, double x) {
    // NaN is no argument the series or the fraction can converge on: it
    // stays NaN, as in Ei. E_n falls to 0 as x grows without bound.
    if (std::isnan(x)) return x;
    // Left to the fraction below, an infinite x would make d 0 and c infinite, so del would be NaN
    // and the loop could never converge.
    if (n >= 0 && x == std::numeric_limits<double>::infinity()) return 0.0;
    const int32_t nm1 = n - 1;
    if (n < 0 || x < 0.0 || (x == 0.0 && (n == 0 || n == 1))) {
        numerics_error_notice("bad arguments in expint");
        return kNotANumber;
    }
    if (n == 0) return std::exp(-x) / x;
    // The check above has rejected n = 0 and n = 1 for this x, so nm1 is at least 1; E_3(0) gives
    // 0.5.
    if (x == 0.0) return 1.0 / nm1;

    if (x > 1.0) {
        double b = x + n;
        // A start this large makes an / c negligible in the first pass, so c begins as b.
        double c = 1.0 / kFpMin;
        double d = 1.0 / b;
        double h = d;
        for (int32_t i = 1; i <= kMaxIterations; ++i) {
            double an = -double(i) * (nm1 + i);
            b += 2.0;
            d = 1.0 / (an * d + b);
            c = b + an / c;
            double del = c * d;
            h *= del;
            if (std::fabs(del - 1.0) < kEps) return h * std::exp(-x);
        }
        numerics_error_notice("continued fraction failed in expint");
        return kNotANumber;
    }

    // For n = 1 the logarithm is already in this starting term, and the psi branch below never
    // runs because i starts at 1.
    double ans = nm1 != 0 ? 1.0 / nm1 : -std::log(x) - kEuler;
    double fact = 1.0;
    for (int32_t i = 1; i <= kMaxIterations; ++i) {
        fact *= -x / i;
        double del;
        // fact is (-x)^i / i!. At i = n - 1 the ordinary term would divide by zero, so a
        // logarithmic term replaces it; for n = 3 its psi is -kEuler + 1 + 1/2.
        if (i != nm1) {
            del = -fact / (i - nm1);
        } else {
            double psi = -kEuler;
            for (int32_t k = 1; k <= nm1; ++k) psi += 1.0 / k;
            del = fact * (-std::log(x) + psi);
        }
        ans += del;
        if (std::fabs(del) < std::fabs(ans) * kEps) return ans;
    }
    numerics_error_notice("series failed in expint");
    return ans;
}

double ei(double x) {
    if (x <= 0.0) numerics_error_notice("Bad argument in ei");
    if (x < kFpMin) return std::log(x) + kEuler;

    // The limit is about 36.04; beyond it the smallest terms k!/x^k of the asymptotic series are
    // near rounding level.
    if (x <= -std::log(kEps)) {
        double sum = 0.0;
        double fact = 1.0;
        int32_t k = 1;
        for (; k <= kMaxIterations; ++k) {
            fact *= x / k;
            double term = fact / k;
            sum += term;
            if (term < kEps * sum) break;
        }
        if (k > kMaxIterations) numerics_error_notice("Series failed in ei");
        return sum + std::log(x) + kEuler;
    }

    double sum = 0.0;
    double term = 1.0;
    for (int32_t k = 1; k <= kMaxIterations; ++k) {
        double prev = term;
        term *= k / x;
        if (term < kEps) break;
        if (term < prev) {
            sum += term;
        } else {
            // The terms grow once k passes x, so the last one added is taken back and the sum ends
            // there.
            sum -= prev;
            break;
        }
    }
    return std::exp(x) * (1.0 + sum) / x;
}
