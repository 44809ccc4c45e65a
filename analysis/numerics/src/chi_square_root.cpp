// The chi-square value for a lower-tail probability: Ridders' method on the
// root of P(nu/2, x/2) = p, measured in logarithms.
#include <orvik/numerics/special_functions.h>

#include <orvik/numerics/one_based_arrays.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMaxIterations = 60;
// Absolute for values of 1 and above, relative below: the chi-square value
// of a small probability lies far below any fixed accuracy (1 degree of
// freedom and 1e-10 give 1.57e-20), and an absolute one would end the search
// with the bracket's first estimates.
constexpr double kXAccuracy = 3e-6;
// The relative accuracy holds among the subnormal doubles too, whose steps
// are 4.9e-324 wherever they lie: a value near 1e-310 still has 13 digits.
// Only where 3e-6 of the value is less than one such step is the search
// ended at that step, the precision the value itself holds.
double Accuracy(double x) {
    return std::fmax(kXAccuracy * (std::fabs(x) < 1.0 ? std::fabs(x) : 1.0),
                     std::numeric_limits<double>::denorm_min());
}
// The estimate before the first Ridders step.
constexpr double kUnusedEstimate = -1.11e30;

// The search's function of x, rising through 0 at the root: ln P(nu/2, x/2)
// - ln p for a probability up to 1/2, and ln(1 - p) - ln Q(nu/2, x/2) above
// it. The same root as P - p, but each side measured where it is small: P -
// p can tell no probability below about 1e-162 from its neighbours (its
// squares in Ridders' step underflow) and none near 1 from 1; logarithms
// keep full relative precision down to the smallest double and up to 1
// minus the smallest step below 1. 1 when the incomplete gamma failed.
class ChiSquareSearch {
public:
    ChiSquareSearch(double nu, double p) : a_(0.5 * nu), lower_(p <= 0.5) {
        target_ = lower_ ? std::log(p) : std::log1p(-p);
    }
    int32_t operator()(double x, double& f) const {
        double lnP, lnQ;
        if (log_gamma_tails(a_, 0.5 * x, lnP, lnQ) != 0) return 1;
        f = lower_ ? lnP - target_ : target_ - lnQ;
        // At x = 0 (ln P = -infinity) the function lies below every root.
        if (f == -HUGE_VAL) f = -std::numeric_limits<double>::max();
        return 0;
    }

private:
    double a_;
    bool lower_;
    double target_ = 0.0;
};

// Ridders' square root of fm^2 - f1 f2 without squares that underflow or
// overflow: the three values are scaled by the largest first.
double RiddersRoot(double fm, double f1, double f2) {
    const double scale = std::fmax(std::fabs(fm), std::fmax(std::fabs(f1), std::fabs(f2)));
    if (scale == 0.0 || std::isinf(scale)) return scale;
    const double m = fm / scale, a = f1 / scale, b = f2 / scale;
    return scale * std::sqrt(m * m - a * b);
}

bool SignsDiffer(double a, double b) { return copy_sign(a, b) != a; }

}  // namespace

int32_t zriddr(double nu, double p, double& x) {
    if (!(nu > 0.0)) {
        numerics_error_notice("Invalid arguments in routine gammp");
        return 1;
    }
    // No x has a probability outside 0 ... 1; 0 and 1 are the ends of the
    // range of x.
    if (!(p >= 0.0 && p <= 1.0)) {
        numerics_error_notice("root must be bracketed in zriddr.");
        return 1;
    }
    if (p == 0.0 || p == 1.0) {
        double lnP, lnQ;
        if (log_gamma_tails(0.5 * nu, 0.0, lnP, lnQ) != 0) return 1;
        x = p == 0.0 ? 0.0 : HUGE_VAL;
        return 0;
    }
    const ChiSquareSearch Evaluate(nu, p);
    double x1 = 0.0, f1;
    if (Evaluate(x1, f1) != 0) return 1;
    double x2 = 5.0 * nu, f2;
    // A bracket past the doubles holds no root to find.
    if (!(x2 < HUGE_VAL)) {
        numerics_error_notice("root must be bracketed in zriddr.");
        return 1;
    }
    if (Evaluate(x2, f2) != 0) return 1;
    // Widen the bracket until the probability reaches p; a probability that
    // no longer grows ends the widening.
    while (f2 < 0.0) {
        double previous = f2;
        x1 = x2;
        f1 = f2;
        x2 *= 2.0;
        if (Evaluate(x2, f2) != 0) return 1;
        if (f2 == previous) break;
    }

    // Narrow a bracket from 0 towards 0, by a sixteenth at a time, while the
    // root lies below a sixteenth of its upper end: the root of a small
    // probability lies many decades below 5 nu (P grows as x^(nu/2) there),
    // too far for the iterations below to reach from 0 ... 5 nu. A root
    // below the smallest double is 0.
    if (x1 == 0.0 && f1 < 0.0 && f2 > 0.0) {
        for (;;) {
            const double lower = x2 / 16.0;
            if (lower == 0.0) {
                x = 0.0;
                return 0;
            }
            double fl;
            if (Evaluate(lower, fl) != 0) return 1;
            if (fl == 0.0) {
                x = lower;
                return 0;
            }
            if (fl < 0.0) {
                x1 = lower;
                f1 = fl;
                break;
            }
            x2 = lower;
            f2 = fl;
        }
    }

    if ((f1 > 0.0 && f2 < 0.0) || (f1 < 0.0 && f2 > 0.0)) {
        double ans = kUnusedEstimate;
        for (int32_t j = 1; j <= kMaxIterations; ++j) {
            double xm = 0.5 * (x1 + x2), fm;
            if (Evaluate(xm, fm) != 0) return 1;
            double s = RiddersRoot(fm, f1, f2);
            if (s == 0.0) {
                // Only an exact root at the midpoint (fm = 0 with f1*f2
                // underflowing) gets here; before the first estimate that
                // midpoint is the answer, not the start value.
                x = ans == kUnusedEstimate ? xm : ans;
                return 0;
            }
            double xnew = xm + (xm - x1) * ((f1 >= f2 ? 1.0 : -1.0) * fm / s);
            // The step lies inside the bracket; when rounding puts it on an
            // end (a probability far below the midpoint's, whose fm is all
            // of f2), it would repeat there and pass for converged: halve
            // the bracket instead.
            if (!(xnew > std::fmin(x1, x2) && xnew < std::fmax(x1, x2))) xnew = xm;
            // Only the bracket tells that the root is found: with a
            // probability far below the midpoint's, two estimates next to
            // the bracket's low end agree long before they near the root.
            // The bracket at least halves at every step.
            ans = xnew;
            double fnew;
            if (Evaluate(ans, fnew) != 0) return 1;
            if (fnew == 0.0) {
                x = ans;
                return 0;
            }
            if (SignsDiffer(fm, fnew)) {
                x1 = xm;
                f1 = fm;
                x2 = ans;
                f2 = fnew;
            } else if (SignsDiffer(f1, fnew)) {
                x2 = ans;
                f2 = fnew;
            } else if (SignsDiffer(f2, fnew)) {
                x1 = ans;
                f1 = fnew;
            } else {
                numerics_error_notice("never get here.");
                return 1;
            }
            if (std::fabs(x2 - x1) <= Accuracy(ans)) {
                x = ans;
                return 0;
            }
        }
        numerics_error_notice("zriddr exceed maximum iterations");
        return 1;
    }

    if (f1 == 0.0) {
        x = x1;
        return 0;
    }
    if (f2 == 0.0) {
        x = x2;
        return 0;
    }
    numerics_error_notice("root must be bracketed in zriddr.");
    return 1;
}
