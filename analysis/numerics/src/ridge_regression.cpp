// The ridge parameter for a target residual: the residual is tabulated on a
// fixed logarithmic grid of lambda and the grid inverted by a spline, instead
// of solving for lambda.
#include <orvik/numerics/ridge_regression.h>

#include <orvik/numerics/one_based_arrays.h>

#include <cmath>

namespace {

constexpr int32_t kGridPoints = 90;
constexpr double kResidualFloor = 1e-20;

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
        const double l = std::exp(lnLambda[i]);
        double r = 0.0;
        for (int32_t j = 1; j <= k; ++j) {
            const double filtered = beta[j] * l / (s[j] * s[j] + l);
            r += filtered * filtered;
        }
        if (r < kResidualFloor) r = kResidualFloor;
        lnResidual[i] = std::log(r);
    }
    if (cubic_spline_fit(1, kGridPoints, lnResidual.get(), lnLambda.get(), c.get(), d.get()) != 0)
        return 1;
    // Beyond the table the spline's end cubic may turn back (a smaller
    // target then asks for a larger lambda, whose residual is far above the
    // target). Below the table (lambda under s_k^2) the residual is
    // lambda^2 sum_j (beta_j/s_j^2)^2 in the limit and never above it, so
    // lambda = sqrt(target / that sum) meets the target from below, closer
    // the smaller the target, and lies under the table's first lambda. Above
    // the table lambda follows the tangent at the table's end, in logarithm;
    // an end slope that rounding leaves at 0 or below holds lambda there.
    // Neither turns back.
    const double t = std::log(target);
    double lnL;
    if (t < lnResidual[1]) {
        double growth = 0.0;  // sum_j (beta_j/s_j^2)^2
        for (int32_t j = 1; j <= k; ++j) growth += (beta[j] / (s[j] * s[j])) * (beta[j] / (s[j] * s[j]));
        lnL = growth > 0.0 ? 0.5 * (t - std::log(growth)) : lnLambda[1];
    } else if (t > lnResidual[kGridPoints]) {
        lnL = lnLambda[kGridPoints] + std::fmax(c[1][kGridPoints], 0.0) * (t - lnResidual[kGridPoints]);
    } else {
        lnL = cubic_spline_eval(1, kGridPoints, lnResidual.get(), lnLambda.get(), c.get(), t);
    }
    lambda = std::exp(lnL);
    return 0;
}
