// Radix-2 Danielson-Lanczos FFT with bit-reversal reordering; twiddle factors
// by the trigonometric recurrence w <- w + w (-2 sin^2(theta/2), sin theta).
#include <orvik/numerics/complex_fft.h>

#include <cmath>
#include <utility>

namespace {

// The angle constant the transform has always used (2 pi to 15 digits).
constexpr double kTwoPi = 6.28318530717959;

// Exchanges data[i] and data[i + nn], i = 1 ... nn: the two halves of the
// 2 nn doubles, which for nn > 1 are the two halves of the complex points.
void SwapHalves(double* data, int32_t nn) {
    for (int32_t i = 1; i <= nn; ++i) std::swap(data[i], data[i + nn]);
}

void Transform(double* data, int32_t nn, int32_t dir) {
    const int32_t n = nn << 1;
    int32_t j = 1;
    for (int32_t i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        int32_t m = nn;
        while (m >= 2 && j > m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    int32_t mmax = 2;
    while (n > mmax) {
        const int32_t istep = mmax << 1;
        const double theta = dir * (kTwoPi / mmax);
        double wtemp = std::sin(0.5 * theta);
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int32_t m = 1; m < mmax; m += 2) {
            for (int32_t i = m; i <= n; i += istep) {
                const int32_t k = i + mmax;
                const double tempr = wr * data[k] - wi * data[k + 1];
                const double tempi = wr * data[k + 1] + wi * data[k];
                data[k] = data[i] - tempr;
                data[k + 1] = data[i + 1] - tempi;
                data[i] += tempr;
                data[i + 1] += tempi;
            }
            wtemp = wr;
            wr = wtemp * wpr - wi * wpi + wr;
            wi = wi * wpr + wtemp * wpi + wi;
        }
        mmax = istep;
    }
}

}  // namespace

void complex_fft(double* data, int32_t nn, int32_t dir) {
    // The bit reversal walks out of the array for other lengths.
    if (nn < 1 || (nn & (nn - 1)) != 0 || nn > (1 << 29)) return;
    if (dir == -1) SwapHalves(data, nn);
    Transform(data, nn, dir);
    if (dir == 1) SwapHalves(data, nn);
    if (dir == -1) {
        for (int32_t i = 1; i <= 2 * nn; ++i) data[i] /= nn;
    }
}
