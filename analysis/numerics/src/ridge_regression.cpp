// The ridge parameter for a target residual: the residual is tabulated on a
// fixed logarithmic grid of lambda, and lambda solved for between the two
// table points (or beyond the end) that bracket the target.
#include <orvik/numerics/ridge_regression.h>

#include <orvik/numerics/one_based_arrays.h>

#include <cmath>

namespace {

constexpr int32_t kGridPoints = 90;
constexpr double kResidualFloor = 1e-20;
// Below the table lambda is solved for to this share of itself.
constexpr double kLnLambdaAccuracy = 1e-12;
constexpr int kBisections = 200;

// The squared residual of the ridge solution in the k kept components.
double KeptResidual(const double* s, int32_t k, const double* beta, double lambda) {
    double r = 0.0;
    for (int32_t j = 1; j <= k; ++j) {
        const double filtered = beta[j] * lambda / (s[j] * s[j] + lambda);
        r += filtered * filtered;
    }
    return r;
}

// ln lambda whose residual is the target, by bisection in ln lambda between
// lo and hi, where the residual (which rises with lambda) lies below and
// above the target.
double Bisect(const double* s, int32_t k, const double* beta, double target, double lo, double hi) {
    for (int i = 0; i < kBisections && hi - lo > kLnLambdaAccuracy * std::fmax(1.0, std::fabs(lo)); ++i) {
        const double mid = 0.5 * (lo + hi);
        (KeptResidual(s, k, beta, std::exp(mid)) < target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// ln lambda below the table (whose first lambda is lnFirst): the residual
// lies at or below the target at sqrt(target / sum_j (beta_j/s_j^2)^2),
// since it is never above lambda^2 times that sum. The sum is taken in
// logarithms: a kept s_j far below the others makes its terms overflow a
// double while their lambda is still one.
double SolveBelowTable(const double* s, int32_t k, const double* beta, double target, double lnFirst) {
    // ln |beta_j / s_j^2| of each term, and the largest of them.
    double largest = -HUGE_VAL;
    for (int32_t j = 1; j <= k; ++j) {
        const double lnTerm = std::log(std::fabs(beta[j])) - 2.0 * std::log(s[j]);
        // Coefficients that are no numbers leave no lambda to find.
        if (std::isnan(lnTerm)) return lnTerm;
        largest = std::fmax(largest, lnTerm);
    }
    if (largest == -HUGE_VAL) return lnFirst;  // every coefficient 0
    double share = 0.0;
    for (int32_t j = 1; j <= k; ++j) {
        share += std::exp(2.0 * (std::log(std::fabs(beta[j])) - 2.0 * std::log(s[j]) - largest));
    }
    const double lnRootGrowth = largest + 0.5 * std::log(share);
    const double lo = std::fmin(0.5 * std::log(target) - lnRootGrowth, lnFirst);
    if (!std::isfinite(lo)) return lo;  // a target of 0: lambda 0
    return Bisect(s, k, beta, target, lo, lnFirst);
}

// ln lambda above the table (whose last lambda, s_1^2, is lnLast). The
// residual rises towards the kept energy E = sum_j beta_j^2 as lambda grows
// and never reaches it: a target at or above E asks for lambda = infinity,
// the solution 0. Below E it lies above the target from s_1^2 t/(1 - t),
// t = sqrt(target/E), on, since every s_j is at most s_1.
double SolveAboveTable(const double* s, int32_t k, const double* beta, double target, double lnLast) {
    double energy = 0.0;
    for (int32_t j = 1; j <= k; ++j) energy += beta[j] * beta[j];
    if (std::isnan(energy)) return energy;
    if (!(target < energy)) return HUGE_VAL;
    const double t = std::sqrt(target / energy);
    const double hi = std::fmax(2.0 * std::log(s[1]) + std::log(t) - std::log1p(-t), lnLast);
    return Bisect(s, k, beta, target, lnLast, hi);
}

}  // namespace

int32_t ridge_parameter(double* s, int32_t k, double* beta, double target, double& lambda) {
    lambda = 0.0;
    // The grid runs between s_k^2 and s_1^2 in logarithm: both must exist.
    if (k < 1 || !(s[1] > 0.0) || !(s[k] > 0.0) || std::isinf(s[1])) return 1;
    // Coefficients of data that hold NaN or an infinity tabulate residuals
    // that no comparison orders (NaN, or infinity less infinity): no lambda
    // meets a target on them, and none is made up from the search.
    for (int32_t j = 1; j <= k; ++j) {
        if (!std::isfinite(beta[j])) {
            lambda = std::nan("");
            return 0;
        }
    }

    DVector lnResidual(1, kGridPoints);
    if (!lnResidual) return 1;
    DVector lnLambda(1, kGridPoints);
    if (!lnLambda) return 1;

    const double lnLow = 2.0 * std::log(s[k]);
    const double lnHigh = 2.0 * std::log(s[1]);
    for (int32_t i = 1; i <= kGridPoints; ++i) {
        lnLambda[i] = lnLow + (i - 1) * (lnHigh - lnLow) / (kGridPoints - 1);
        double r = KeptResidual(s, k, beta, std::exp(lnLambda[i]));
        if (r < kResidualFloor) r = kResidualFloor;
        lnResidual[i] = std::log(r);
    }
    // The residual rises with lambda: the two table points around the
    // target bracket its lambda, which is solved for there, so that the
    // solution meets the target and not an interpolation of it. Beyond the
    // table's ends lambda is solved for likewise. Residuals held at the
    // floor bracket nothing: a target below the first one above the floor
    // is solved for below it.
    const double t = std::log(target);
    int32_t first = 1;
    while (first < kGridPoints && lnResidual[first] <= std::log(kResidualFloor)) ++first;
    double lnL;
    if (std::isnan(t)) {
        lnL = t;
    } else if (t < lnResidual[first]) {
        lnL = SolveBelowTable(s, k, beta, target, lnLambda[first]);
    } else if (t > lnResidual[kGridPoints]) {
        lnL = SolveAboveTable(s, k, beta, target, lnLambda[kGridPoints]);
    } else {
        int32_t i = first;
        while (i < kGridPoints && lnResidual[i + 1] < t) ++i;
        lnL = i == kGridPoints ? lnLambda[i] : Bisect(s, k, beta, target, lnLambda[i], lnLambda[i + 1]);
    }
    lambda = std::exp(lnL);
    return 0;
}
