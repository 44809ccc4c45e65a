#include "resolution_analysis.h"

#include "spread_integrals.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/sorting.h>
#include <orvik/numerics/svd.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace relaxation {

using orvik::analysis::PrintNotice;

namespace {
// Room beyond n in the eigenvalue vector and the square matrices.
constexpr int32_t kWorkRoom = 20;
// How far the area of an averaging function may stray from 1.
constexpr double kUnimodularHigh = 1.0001;
constexpr double kUnimodularLow = 0.9999;
// A maximum search starts below every sensible averaging function.
constexpr double kMaximumStart = -100.0;
}  // namespace

int32_t choose_tradeoff(double* values, double* widths, double* noise, double* estimates,
                        double* lnNoise, int32_t previous, int32_t j) {
    if (j == 1) {
        values[0] = 0.0;
        return 1;
    }
    if (j == 2) {
        lnNoise[0] = std::log(noise[0]);
        values[1] = 1.0;
        return 2;
    }
    lnNoise[previous - 1] = std::log(noise[previous - 1]);
    // Positions i and i + 1 (from 1) are memory i - 1 and i.
    int32_t best = 1;
    double largest = -1.0;
    for (int32_t i = 1; i <= j - 2; ++i) {
        const double change = std::fabs(lnNoise[i] - lnNoise[i - 1]);
        if (change > largest) {
            largest = change;
            best = i;
        }
    }
    const double midpoint = (values[best - 1] + values[best]) / 2.0;
    // Positions best + 1 ... j - 1 move up by one.
    for (int32_t q = j - 1; q >= best + 1; --q) {
        values[q] = values[q - 1];
        widths[q] = widths[q - 1];
        noise[q] = noise[q - 1];
        estimates[q] = estimates[q - 1];
        lnNoise[q] = lnNoise[q - 1];
    }
    values[best] = midpoint;
    return best + 1;
}

void add_exponential_sum(const double* c, double* a, const double* rho, const double* tau,
                         int32_t m, int32_t n) {
    for (int32_t j = 1; j <= m; ++j) {
        double sum = 0.0;
        for (int32_t i = 1; i <= n; ++i) sum += c[i] * std::exp(-tau[i] * rho[m + 1 - j]);
        a[j] = sum;
    }
}

double averaging_width(const double* a, const double* x, int32_t m) {
    if (m < 1) return 0.0;
    // A function holding values that are no numbers has no half height: its
    // width is NaN, not the 0 of a function that never falls to it.
    for (int32_t i = 1; i <= m; ++i) {
        if (std::isnan(a[i])) return std::numeric_limits<double>::quiet_NaN();
    }
    double aMax = kMaximumStart;
    int32_t iMax = 1;
    for (int32_t i = 1; i <= m; ++i) {
        if (a[i] >= aMax) {
            aMax = a[i];
            iMax = i;
        }
    }
    const double half = 0.5 * aMax;
    // The crossings are looked for beside the maximum, so that the
    // interpolation's neighbour always lies inside the table.
    int32_t iHi = 0;
    for (int32_t i = iMax + 1; i <= m && iHi == 0; ++i) {
        if (a[i] <= half) iHi = i;
    }
    int32_t iLo = 0;
    for (int32_t i = iMax - 1; i >= 1 && iLo == 0; --i) {
        if (a[i] <= half) iLo = i;
    }
    double xHi = 0.0, xLo = 0.0;
    if (iHi != 0) {
        const double l0 = std::log(x[iHi - 1]), l1 = std::log(x[iHi]);
        xHi = std::exp(l0 + (l1 - l0) * (half - a[iHi - 1]) / (a[iHi] - a[iHi - 1]));
    }
    if (iLo != 0) {
        const double l0 = std::log(x[iLo]), l1 = std::log(x[iLo + 1]);
        xLo = std::exp(l0 + (l1 - l0) * (half - a[iLo]) / (a[iLo + 1] - a[iLo]));
    }
    if (iHi != 0 && iLo != 0) return xHi / xLo;
    if (iLo != 0) return (x[iMax] / xLo) * (x[iMax] / xLo);
    if (iHi != 0) return (xHi / x[iMax]) * (xHi / x[iMax]);
    return 0.0;
}

bool ResolutionWork::Allocate(int32_t n, int32_t m, int32_t count) {
    const int32_t nw = n + kWorkRoom;
    for (DVector* v : {&g_, &b_, &p_, &q_, &a_, &c_, &tau_}) {
        if (!(*v = DVector(1, n))) return false;
    }
    if (!(w_ = DVector(1, nw))) return false;
    if (!(gMatrix_ = DMatrix(1, nw, 1, nw))) return false;
    if (!(u_ = DMatrix(1, nw, 1, nw))) return false;
    // The right vectors are not accumulated.
    if (!(v_ = DMatrix(1, 1, 1, 1))) return false;
    for (DVector* v : {&rho_, &avg_}) {
        if (!(*v = DVector(1, m))) return false;
    }
    for (DVector* v : {&processed_, &order_, &lnNoise_}) {
        if (!(*v = DVector(1, count))) return false;
    }
    functions_ = DMatrix(1, count, 1, m);
    return bool(functions_);
}

int32_t t2_sprd(const ResolutionProblem& pr, const ResolutionResults& out) {
    ResolutionWork work;
    if (!work.Allocate(pr.n, pr.m, out.count)) return 1;
    return t2_sprd(pr, out, work);
}

int32_t t2_sprd(const ResolutionProblem& pr, const ResolutionResults& out, ResolutionWork& work) {
    const int32_t n = pr.n, m = pr.m, count = out.count;
    const int32_t nw = n + kWorkRoom;
    DVector &g = work.g_, &b = work.b_, &p = work.p_, &q = work.q_, &a = work.a_, &c = work.c_;
    DVector &tau = work.tau_, &w = work.w_, &rho = work.rho_, &avg = work.avg_;
    DVector &processed = work.processed_, &order = work.order_, &lnNoise = work.lnNoise_;
    DMatrix &gMatrix = work.gMatrix_, &u = work.u_, &v = work.v_, &functions = work.functions_;

    const double lambdaA = 1.0 / pr.t2in[m - 1];
    const double lambdaB = 1.0 / pr.t2in[0];
    const double mu = 1.0 / pr.t2Target;
    // The analysis runs on deviations measured in their largest (and so on
    // amplitudes in that unit): the spread matrix, the eigenvalues and the
    // noise weight then hold numbers near those of data near 1, whatever
    // units the decay comes in, where deviations near 1e-150 would take the
    // spread matrix past the largest double. The noise weight (units of the
    // spread matrix, 1/deviation^2) comes along; the estimates and noise
    // factors (units of the amplitudes) are scaled back, the widths and the
    // averaging functions have no units.
    const double largest = LargestFiniteMagnitude(pr.stddev, 0, n - 1);
    const double unit = largest > 0.0 ? largest : 1.0;
    const auto deviation = [&](int32_t i) { return pr.stddev[i] / unit; };
    const double noiseWeight = pr.noiseWeight * unit * unit;
    for (int32_t k = 1; k <= m; ++k) rho[k] = 1.0 / pr.t2in[m - k];
    for (int32_t i = 1; i <= n; ++i) {
        tau[i] = pr.tau[i - 1];
        g[i] = KernelArea(tau[i], lambdaA, lambdaB) / deviation(i - 1);
        b[i] = pr.ampin[i - 1] / pr.stddev[i - 1];
    }
    for (int32_t i = 1; i <= n; ++i) {
        for (int32_t j = i; j <= n; ++j) {
            gMatrix[i][j] = SpreadEntry(tau[i], tau[j], deviation(i - 1), deviation(j - 1), mu,
                                        lambdaA, lambdaB);
            gMatrix[j][i] = gMatrix[i][j];
        }
    }

    const int32_t status =
        svd_decompose(nw, n, n, gMatrix.get(), u.get(), v.get(), w.get(), SvdUOnly, abort_polling);
    if (status == kSvdUserBreak) PrintNotice("\tUser break in t2_sprd!\r");
    if (status == kSvdFailed || status == kSvdUserBreak) {
        // A spread matrix holding values that are no numbers (from a time or
        // a deviation that is NaN) has no eigenvalues (the decomposition's
        // notice says so), nor has one whose decomposition the user stopped:
        // no estimate, noise, width or averaging function, never zeros that
        // would read as results.
        FillNaN(out.estimates, 0, count - 1);
        FillNaN(out.noise, 0, count - 1);
        FillNaN(out.widths, 0, count - 1);
        FillNaN(out.averagingFunctions, 0, count * m - 1);
        return 0;
    }

    if (pr.showEigenvalues) {
        PrintNotice("\tEigenvalues\r");
        for (int32_t k = 1; k <= n; ++k) PrintNotice("\t\tE[%ld] = %+-20.10g\r", long(k), w[k] / unit / unit);
    }
    const int32_t r = RANK(w.get(), pr.ratio, n);
    PrintNotice("\tUsing %ld of %ld eigenvalues\r", long(r), long(n));

    for (int32_t k = 1; k <= r; ++k) {
        double pk = 0.0, qk = 0.0;
        for (int32_t i = 1; i <= n; ++i) {
            pk += u[i][k] * g[i];
            qk += u[i][k] * b[i];
        }
        p[k] = pk;
        q[k] = qk;
    }

    int32_t index = 0;
    for (int32_t j = 1; j <= count; ++j) {
        index = out.generate ? choose_tradeoff(out.tradeoff, out.widths, out.noise, out.estimates,
                                               &lnNoise[1], index, j)
                             : j;
        const double value = out.tradeoff[index - 1];
        const double theta = value * std::numbers::pi / 2.0;

        double norm = 0.0;
        for (int32_t k = 1; k <= r; ++k) {
            const double d = w[k] * std::cos(theta) + noiseWeight * std::sin(theta);
            a[k] = d;  // the denominator for now
            norm += p[k] * p[k] / d;
        }
        double estimate = 0.0, area = 0.0, noise2 = 0.0;
        for (int32_t k = 1; k <= r; ++k) {
            a[k] = p[k] / (a[k] * norm);
            estimate += a[k] * q[k];
            area += a[k] * p[k];
            noise2 += a[k] * a[k];
        }
        out.estimates[index - 1] = estimate * unit;
        if (area > kUnimodularHigh || area < kUnimodularLow) {
            PrintNotice("\tAveraging function at X0=%+-8g is NOT unimodular\r", mu);
        }
        out.noise[index - 1] = std::sqrt(noise2) * unit;

        for (int32_t i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int32_t k = 1; k <= r; ++k) sum += u[i][k] * a[k];
            c[i] = sum / deviation(i - 1);
        }
        add_exponential_sum(c.get(), avg.get(), rho.get(), tau.get(), m, n);
        out.widths[index - 1] = averaging_width(avg.get(), rho.get(), m);

        processed[j] = value;
        order[j] = j;
        for (int32_t row = 1; row <= m; ++row) functions[j][row] = avg[row];
    }

    sort2(count, processed.get(), order.get());
    for (int32_t k = 1; k <= count; ++k) {
        if (processed[k] != out.tradeoff[k - 1]) PrintNotice("\tProblem with sorting in t2_sprd!\r");
        const int32_t from = int32_t(order[k]);
        double* column = out.averagingFunctions + int64_t(k - 1) * m;
        for (int32_t row = 1; row <= m; ++row) column[row - 1] = functions[from][row];
    }
    return 0;
}

}  // namespace relaxation
