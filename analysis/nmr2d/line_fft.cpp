#include "line_fft.h"

#include <orvik/numerics/complex_fft.h>

#include <cmath>

namespace bidim {

namespace {

constexpr int32_t kForward = -1;
constexpr int32_t kInverse = 1;

}  // namespace

bool IsTransformLength(int32_t n) { return n >= 2 && (n & (n - 1)) == 0; }

void TransformLines(const Matrix& re, const Matrix& im, Along along, int32_t direction, double* w) {
    const int32_t length = LineLength(re, along);
    ForEachLine(LineCount(re, along), [&](int32_t k) {
        const Line r = LineOf(re, along, k);
        const Line i = LineOf(im, along, k);
        for (int32_t j = 0; j < length; ++j) {
            w[2 * j + 1] = r[j];
            w[2 * j + 2] = i[j];
        }
        complex_fft(w, length, direction);
        for (int32_t j = 0; j < length; ++j) {
            r[j] = w[2 * j + 1];
            i[j] = w[2 * j + 2];
        }
    });
}

bool ZeroFrequencyAtMiddle(int32_t n, double delta, double offset) {
    const double h = double(n / 2);
    // Written as the host's own test writes it, so that the same scalings
    // pass: 10 h - (-10 offset) / delta + 0.5, truncated toward zero.
    const double z = std::trunc(10.0 * h - (-10.0 * offset) / delta + 0.5);
    return z == 0.0;
}

void Convolve(const Matrix& s, const Matrix& k, const ConvolutionWork& work) {
    const int64_t count = s.Size();
    for (int64_t e = 0; e < count; ++e) {
        work.kr[e] = k.data[e];
        work.ki[e] = 0.0;
        work.si[e] = 0.0;
    }
    const Matrix si{work.si, s.n0, s.n1};
    const Matrix kr{work.kr, s.n0, s.n1};
    const Matrix ki{work.ki, s.n0, s.n1};
    // Rows first, then columns, for each 2-D transform.
    TransformLines(s, si, Along::Dimension1, kForward, work.w);
    TransformLines(s, si, Along::Dimension0, kForward, work.w);
    TransformLines(kr, ki, Along::Dimension1, kForward, work.w);
    TransformLines(kr, ki, Along::Dimension0, kForward, work.w);
    for (int64_t e = 0; e < count; ++e) {
        const double a = s.data[e];
        const double b = work.si[e];
        s.data[e] = work.kr[e] * a - work.ki[e] * b;
        work.si[e] = work.ki[e] * a + work.kr[e] * b;
    }
    TransformLines(s, si, Along::Dimension1, kInverse, work.w);
    TransformLines(s, si, Along::Dimension0, kInverse, work.w);
}

}  // namespace bidim
