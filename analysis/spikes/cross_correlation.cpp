#include "cross_correlation.h"

#include <cmath>
#include <cstring>

namespace trenel {

bool CrossCorrParametersValid(double window, double binWidth) {
    // Also false for NaN; an infinite window has no bins to count in, and
    // an infinite bin width none to count with.
    return window > 0 && binWidth > 0 && std::isfinite(window) && std::isfinite(binWidth);
}

int32_t CrossCorrBinCount(double window, double binWidth) {
    if (!CrossCorrParametersValid(window, binWidth)) return 0;
    const double bins = std::trunc(window / binWidth);
    if (!(bins < 2147483647.0)) return 2147483647;
    return int32_t(bins);
}

namespace {

// For every event x of `a`, in order, the events y of `b` are taken from the
// first one on until the one after the first y >= x + h. Events of `b` whose
// difference lies below -h for one x lie below it for every later x that is
// not smaller, and they never end the search; so while x does not decrease,
// the search resumes past them. This keeps the work near linear for sorted
// trains and counts exactly the same pairs in any order.
// Value i of a train of T, read byte-wise: the oldest wave header leaves the
// data off their natural boundary.
template <class T>
class Train {
public:
    explicit Train(const void* data) : bytes_(static_cast<const unsigned char*>(data)) {}
    T operator[](int32_t i) const {
        T v;
        std::memcpy(&v, bytes_ + size_t(i) * sizeof(T), sizeof v);
        return v;
    }

private:
    const unsigned char* bytes_;
};

template <class T>
int64_t Correlate(const Train<T> a, int32_t countA, const Train<T> b, int32_t countB, double window,
                  double binWidth, WaveFloat* histogram, int32_t bins) {
    const double h = window * 0.5;
    int64_t pairs = 0;
    int32_t skipped = 0;  // events of b known to lie below the window
    bool havePrevious = false;
    T previous = 0;
    for (int32_t ia = 0; ia < countA; ++ia) {
        const T x = a[ia];
        // A NaN event pairs with nothing and never ends its search.
        if (std::isnan(x)) continue;
        if (havePrevious && x < previous) skipped = 0;
        previous = x;
        havePrevious = true;
        while (skipped < countB) {
            const T y = b[skipped];
            if (!std::isnan(y) && !(T(y - x) < -h)) break;
            ++skipped;
        }
        const double stop = double(x) + h;
        for (int32_t j = skipped; j < countB; ++j) {
            if (j >= 1 && double(b[j - 1]) >= stop) break;
            const T d = b[j] - x;
            if (-h <= d && d < h) {
                const double bin = std::trunc((double(d) + h) / binWidth);
                if (bin < double(bins)) {
                    histogram[int32_t(bin)] += 1.0f;
                    ++pairs;
                }
            }
        }
    }
    return pairs;
}

}  // namespace

int64_t CrossCorrelate(const WaveFloat* a, int32_t countA, const WaveFloat* b, int32_t countB, double window,
                       double binWidth, WaveFloat* histogram, int32_t bins) {
    return Correlate(Train<float>(a), countA, Train<float>(b), countB, window, binWidth, histogram, bins);
}

int64_t CrossCorrelate(const WaveDouble* a, int32_t countA, const WaveDouble* b, int32_t countB, double window,
                       double binWidth, WaveFloat* histogram, int32_t bins) {
    return Correlate(Train<double>(a), countA, Train<double>(b), countB, window, binWidth, histogram, bins);
}

}  // namespace trenel
