// The ridge parameter for a target residual: the residual is tabulated on a
// fixed logarithmic grid of lambda and the grid inverted by a spline, instead
// of solving for lambda.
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

// Whether the cubic of interval i rises (a positive slope) for every d from
// d0 to d1 past its left end: S'(d) = c1 + 2 c2 d + 3 c3 d^2 is checked at
// both ends and at its turning point between them.
bool RisesOver(double** c, int32_t i, double d0, double d1) {
    const double c1 = c[1][i], c2 = c[2][i], c3 = c[3][i];
    auto slope = [&](double d) { return c1 + d * (2.0 * c2 + 3.0 * c3 * d); };
    if (!(slope(d0) > 0.0 && slope(d1) > 0.0)) return false;
    if (c3 == 0.0) return true;
    const double turn = -c2 / (3.0 * c3);
    return !(turn > std::fmin(d0, d1) && turn < std::fmax(d0, d1)) || slope(turn) > 0.0;
}

// ln lambda below the table whose residual is the target, by bisection in
// ln lambda: the residual rises with lambda, lies at or below the target at
// sqrt(target / sum_j (beta_j/s_j^2)^2) and above it at the table's first
// lambda (lnFirst).
double SolveBelowTable(const double* s, int32_t k, const double* beta, double target, double lnFirst) {
    double growth = 0.0;
    for (int32_t j = 1; j <= k; ++j) growth += (beta[j] / (s[j] * s[j])) * (beta[j] / (s[j] * s[j]));
    // Coefficients that are no numbers leave no lambda to find.
    if (std::isnan(growth)) return growth;
    if (!(growth > 0.0)) return lnFirst;
    double lo = std::fmin(0.5 * (std::log(target) - std::log(growth)), lnFirst), hi = lnFirst;
    if (!std::isfinite(lo)) return lo;  // a target or growth beyond the doubles: lambda 0
    for (int i = 0; i < kBisections && hi - lo > kLnLambdaAccuracy; ++i) {
        const double mid = 0.5 * (lo + hi);
        (KeptResidual(s, k, beta, std::exp(mid)) < target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

int32_t ridge_parameter(double* s, int32_t k, double* beta, double target, double& lambda) {
    lambda = 0.0;
    // The grid runs between s_k^2 and s_1^2 in logarithm: both must exist.
    if (k < 1 || !(s[1] > 0.0) || !(s[k] > 0.0) || std::isinf(s[1])) return 1;

    DVector lnResidual(1, kGridPoints);
    if (!lnResidual) return 1;
    DVector lnLambda(1, kGridPoints);
    if (!lnLambda) return 1;
    DMatrix c(1, 3, 1, kGridPoints);
    if (!c) return 1;
    DMatrix d(1, 3, 1, kGridPoints);
    if (!d) return 1;

    const double lnLow = 2.0 * std::log(s[k]);
    const double lnHigh = 2.0 * std::log(s[1]);
    for (int32_t i = 1; i <= kGridPoints; ++i) {
        lnLambda[i] = lnLow + (i - 1) * (lnHigh - lnLow) / (kGridPoints - 1);
        double r = KeptResidual(s, k, beta, std::exp(lnLambda[i]));
        if (r < kResidualFloor) r = kResidualFloor;
        lnResidual[i] = std::log(r);
    }
    if (cubic_spline_fit(1, kGridPoints, lnResidual.get(), lnLambda.get(), c.get(), d.get()) != 0)
        return 1;
    // Beyond the table the end interval's cubic carries the trend on, as
    // long as it keeps rising towards the target; where it would turn back
    // (a smaller target then asking for a larger lambda, whose residual lies
    // far above the target) it is not used. Below the table lambda then
    // solves the residual for the target: it lies between the table's first
    // lambda and sqrt(target / sum_j (beta_j/s_j^2)^2), since the residual
    // is never above lambda^2 times that sum. Above the table it follows the
    // tangent at the table's end, in logarithm (an end slope that rounding
    // leaves at 0 or below holds lambda there).
    const double t = std::log(target);
    double* lr = lnResidual.get();
    double lnL;
    if (t < lr[1] && RisesOver(c.get(), 1, t - lr[1], 0.0)) {
        lnL = cubic_spline_eval(1, kGridPoints, lr, lnLambda.get(), c.get(), t);
    } else if (t < lr[1]) {
        lnL = SolveBelowTable(s, k, beta, target, lnLambda[1]);
    } else if (t > lr[kGridPoints] &&
               !RisesOver(c.get(), kGridPoints - 1, lr[kGridPoints] - lr[kGridPoints - 1], t - lr[kGridPoints - 1])) {
        // A slope below 0 holds lambda; one that is no number gives none.
        const double slope = c[1][kGridPoints] < 0.0 ? 0.0 : c[1][kGridPoints];
        lnL = lnLambda[kGridPoints] + slope * (t - lr[kGridPoints]);
    } else {
        lnL = cubic_spline_eval(1, kGridPoints, lr, lnLambda.get(), c.get(), t);
    }
    lambda = std::exp(lnL);
    return 0;
}
