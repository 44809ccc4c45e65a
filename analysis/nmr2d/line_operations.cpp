/*
 * Edits a matrix pair in place: baseline subtraction, weighting by a vector, filling from the
 * middle, left shift and phase turn. The line operations go through ForEachLinePair, which hands
 * each step the matching real and imaginary lines, while the phase turn walks the flat storage.
 * The loops index without checks, so the range predicates must hold beforehand.
 */
#include "line_operations.h"

#include <cmath>
#include <initializer_list>

namespace bidim {

namespace {

// Which `ends` values ask for both ends of a line, by direction.
constexpr int32_t kBothEnds = 3;
constexpr int32_t kDimension1Ends = 1;
constexpr int32_t kDimension0Ends = 2;

// Calls step(line of re, line of im) for every line of the pass.
template <class Step>
PassDone ForEachLinePair(const Matrix& re, const Matrix& im, Along along, Step&& step) {
    return ForEachLine(LineCount(re, along),
                       [&](int32_t k) { step(LineOf(re, along, k), LineOf(im, along, k)); });
}

// With both ends, the range is mirrored about the line's middle: length 8 and range 0 to 1 add
// points 6 and 7, divisor 4. Where the two ranges overlap, points count twice in sum and divisor
// alike.
double BaselineMean(const Line& x, int32_t first, int32_t last, bool bothEnds) {
    double sum = 0.0;
    for (int32_t j = first; j <= last; ++j) sum += x[j];
    double divisor = double(last - first + 1);
    if (bothEnds) {
        const int32_t far = x.length - 1;
        for (int32_t j = far - last; j <= far - first; ++j) sum += x[j];
        divisor *= 2.0;
    }
    return sum / divisor;
}

}  // namespace

// An end choice counts only for its own dimension: 2 gives false for lines along dimension 1.
bool BothEndsUsed(Along along, int32_t ends) {
    if (along == Along::Dimension1) return ends == kDimension1Ends || ends == kBothEnds;
    if (along == Along::Dimension0) return ends == kDimension0Ends || ends == kBothEnds;
    return false;
}

bool BaselineRangeFits(int32_t first, int32_t last, int32_t length) {
    return 0 <= first && first <= last && last < length;
}

PassDone CorrectBaseline(const Matrix& re, const Matrix& im, Along along, int32_t first, int32_t last,
                     bool bothEnds) {
    return ForEachLinePair(re, im, along, [&](const Line& r, const Line& i) {
        for (const Line* x : {&r, &i}) {
            // Taken before the line changes, and separately for each part.
            const double mean = BaselineMean(*x, first, last, bothEnds);
            for (int32_t j = 0; j < x->length; ++j) (*x)[j] -= mean;
        }
    });
}

PassDone Broaden(const Matrix& re, const Matrix& im, Along along, const double* v) {
    return ForEachLinePair(re, im, along, [&](const Line& r, const Line& i) {
        for (int32_t j = 0; j < r.length; ++j) {
            r[j] *= v[j];
            i[j] *= v[j];
        }
    });
}

// Keeps h - n at or above 0 and the divisor nonzero.
bool FillCountFits(int32_t n, int32_t length) { return 1 <= n && n <= length / 2; }

// Length 8 with n = 2 puts the mean of points 2 and 3 into points 4 to 7.
PassDone FillFromMiddle(const Matrix& re, const Matrix& im, Along along, int32_t n) {
    return ForEachLinePair(re, im, along, [&](const Line& r, const Line& i) {
        const int32_t h = r.length / 2;
        for (const Line* x : {&r, &i}) {
            double sum = 0.0;
            for (int32_t j = h - n; j < h; ++j) sum += (*x)[j];
            const double mean = sum / n;
            for (int32_t j = h; j < x->length; ++j) (*x)[j] = mean;
        }
    });
}

bool ShiftFits(int32_t k, int32_t length) { return 0 <= k && k <= length; }

PassDone ShiftLeft(const Matrix& re, const Matrix& im, Along along, int32_t k) {
    if (k == 0) return {LineCount(re, along), LineCount(re, along)};
    return ForEachLinePair(re, im, along, [&](const Line& r, const Line& i) {
        for (const Line* x : {&r, &i}) {
            const int32_t kept = x->length - k;
            // Ascending order reads each point before it is overwritten; k equal to the length
            // just clears the line.
            for (int32_t j = 0; j < kept; ++j) (*x)[j] = (*x)[j + k];
            for (int32_t j = kept; j < x->length; ++j) (*x)[j] = 0.0;
        }
    });
}

// Multiplies each point by exp(-i phi): a quarter turn takes (1, 0) to (0, -1).
PassDone CorrectPhase(const Matrix& re, const Matrix& im, double phi) {
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const int64_t count = re.Size();
    for (int64_t k = 0; k < count; ++k) {
        if (StopRequested(k, kElementsPerPoll)) return {k, count};
        // Both old values are needed after re is overwritten.
        const double a = re.data[k];
        const double b = im.data[k];
        re.data[k] = a * c + b * s;
        im.data[k] = -a * s + b * c;
    }
    return {count, count};
}

}  // namespace bidim
