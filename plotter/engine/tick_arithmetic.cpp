#include "tick_arithmetic.h"

#include "device_numbers.h"
#include "engine_context.h"
#include "plot_view.h"
#include "plot_window.h"

#include <algorithm>
#include <cmath>

namespace dalvex {

double EngineeringScale(double x, int32_t* exponent) {
    int32_t e = 0;
    if (x == 0.0 || std::isnan(x)) {
        *exponent = 0;
        return x;
    }
    while (std::fabs(x) < 1.0) {
        x *= 1000.0;
        e -= 3;
        if (e < -1000) {
            e = 0;
            break;
        }
    }
    while (std::fabs(x) > 999.999) {
        x /= 1000.0;
        e += 3;
        if (e > 1000) {
            e = 0;
            break;
        }
    }
    *exponent = e;
    return x;
}

double IntegerPower(double x, int32_t n) {
    double r = 1.0;
    if (n > 0) {
        for (int32_t i = 0; i < n; ++i) r *= x;
    } else {
        for (int32_t i = 0; i < -n; ++i) r /= x;
    }
    return r;
}

namespace {

// v times 10^n in factors of at most 10^300.
double ScaledInSteps(double v, int32_t n) {
    constexpr int32_t kStep = 300;
    if (v == 0 || !std::isfinite(v)) return v;
    while (n > kStep) {
        v *= 1e300;
        n -= kStep;
    }
    while (n < -kStep) {
        v /= 1e300;
        n += kStep;
    }
    return n >= 0 ? v * IntegerPower(10.0, n) : v / IntegerPower(10.0, -n);
}

}  // namespace

bool PowerOfTenIsNormal(int32_t n) { return std::isnormal(IntegerPower(10.0, n)); }

double TimesPowerOfTen(double v, int32_t n) {
    const double power = IntegerPower(10.0, n);
    return std::isnormal(power) ? v * power : ScaledInSteps(v, n);
}

double DividedByPowerOfTen(double v, int32_t n) {
    const double power = IntegerPower(10.0, n);
    return std::isnormal(power) ? v / power : ScaledInSteps(v, -n);
}

namespace {

// The finest step, relative to the largest value labelled and absolutely,
// that labels of at most 15 decimals print right and apart.
constexpr double kFinestPart = 1e-15;
constexpr double kFinestStep = 1e-15;
// Values a little above a power of ten (as the end of a range a few units
// above it) keep the step of that power.
constexpr double kLogSlack = 0.05;

// ceiling(log10 x), at least 1; a zero or non-finite logarithm counts as 1.
int32_t DigitsOf(double x) {
    const double l = std::ceil(std::log10(std::fabs(x)));
    if (!std::isfinite(l) || l < 1.0) return 1;
    return Held32(l);
}

}  // namespace

void ChooseLabelFormat(double high, double low, double a, double b, int32_t* digits, int32_t* exponent) {
    const double m = std::max(std::fabs(a), std::fabs(b));
    if (m == 0.0) {
        *exponent = 0;
        *digits = 1;
        return;
    }
    if (low < m && m <= high) {
        *exponent = 0;
        *digits = DigitsOf(m);
        return;
    }
    int32_t e = 0;
    const double x = EngineeringScale(m, &e);
    *exponent = e;
    *digits = DigitsOf(x);
}

void NiceTickStep(double count, double range, int32_t* decimals, double* step, double largest) {
    const double l = std::log10(std::fabs(range) / count);
    if (std::isnan(l) || std::fabs(l) >= 1e30) {
        *decimals = 0;
        *step = 0.0;
        return;
    }
    int32_t e = Held32(l);
    if (l < 0) e -= 1;
    const double f = l - e;
    double multiplier = 1.0;
    int32_t d = e;
    if (f > 0.875) {
        multiplier = 10.0;
        d = e + 1;
    } else if (f > 0.544) {
        multiplier = 5.0;
    } else if (f > 0.176) {
        multiplier = 2.0;
    }
    double s = multiplier * IntegerPower(10.0, e);
    // A label shows at most 15 decimals, and a number near `largest` is
    // known to about one part in 10^15: ticks finer than that would print
    // alike, or print values they are not. The step is then the finest power
    // of ten the labels still tell apart.
    const double finest =
        largest > 0 && std::isfinite(largest) ? std::max(largest * kFinestPart, kFinestStep) : 0.0;
    if (s < finest) {
        d = Held32(std::ceil(std::log10(finest) - kLogSlack));
        s = IntegerPower(10.0, d);
    }
    if (range < 0) s = -s;
    *step = s;
    *decimals = d <= 0 ? std::min(-d, 15) : 0;
}

double TickMultiple(double k, double step, int32_t decimals) {
    if (decimals > 0 && decimals <= 15) {
        // Below 2^53 the multiple in units of the last decimal is a whole
        // number the doubles hold, and 10^decimals is exact: the quotient
        // is rounded once.
        const double scale = IntegerPower(10.0, decimals);
        const double units = std::round(step * scale);
        const double whole = k * units;
        if (units != 0 && std::fabs(units / scale - step) <= std::fabs(step) * 1e-9 &&
            std::fabs(whole) <= 9007199254740992.0)
            return whole / scale;
    }
    return k * step;
}

int32_t LabelDirection(int32_t edge, int32_t quarter, bool thetaInside) {
    static const int8_t outside[4][4] = {{1, 1, 2, 2}, {1, 2, 2, 1}, {1, 1, 2, 2}, {2, 1, 1, 2}};
    static const int8_t inside[4][4] = {{1, 1, 2, 2}, {1, 2, 2, 1}, {2, 1, 1, 2}, {1, 1, 2, 2}};
    int32_t row = -1;
    switch (edge) {
        case 8: case 2048: row = 0; break;
        case 16: case 1024: row = 1; break;
        case 1: case 256: row = 2; break;
        case 2: case 512: row = 3; break;
        case 4: case 32: case 64: case 128: return 1;
        default: return -1;
    }
    const int32_t column = ((quarter % 4) + 4) % 4;
    return (thetaInside ? inside : outside)[row][column];
}

int32_t AutoLabelFontSizeFor(int32_t m) {
    static const struct {
        int32_t limit, size;
    } rows[] = {{200, 9},   {350, 10},  {500, 12},  {600, 14},  {800, 18},  {1000, 24}, {1200, 28},
                {1500, 36}, {1800, 42}, {2100, 50}, {2400, 58}, {2700, 64}, {3000, 72}};
    for (const auto& r : rows)
        if (m < r.limit) return r.size;
    return 72;
}

int32_t AutoLabelFontSize(const PlotView* view) {
    if (view == nullptr) return 72;
    const HostRect r = view->GetImageRect();
    return AutoLabelFontSizeFor(std::min(r.right - r.left, r.bottom - r.top));
}

int32_t AutoLabelFontSize() {
    PlotWindow* window = CurrentWindow();
    return AutoLabelFontSize(window != nullptr ? window->plotView : nullptr);
}

}  // namespace dalvex
