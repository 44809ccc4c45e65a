#include "line_fft.h"

#include <orvik/numerics/complex_fft.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bidim {

namespace {

constexpr int32_t kForward = -1;
constexpr int32_t kInverse = 1;

}  // namespace

bool IsTransformLength(int32_t n) { return n >= 2 && (n & (n - 1)) == 0; }

namespace {

// Rows (lines along dimension 1) are gathered this many at a time: each
// cache line of the matrix read for one row holds the neighbouring rows'
// points too.
constexpr int32_t kRowsPerBlock = 8;
static_assert(kLinesPerPoll % kRowsPerBlock == 0, "blocks must not straddle a poll point");

// The work lines of a block of rows, each one-based like the caller's line;
// without them the caller's single line serves, one row at a time.
class LineBlock {
public:
    LineBlock(int32_t length) : lineDoubles_(2 * int64_t(length) + 1) {
        const int64_t bytes = lineDoubles_ * kRowsPerBlock * int64_t(sizeof(double));
        if (bytes <= std::numeric_limits<Size>::max()) storage_ = NewPtr(Size(bytes));
    }
    ~LineBlock() {
        if (storage_ != nullptr) DisposePtr(storage_);
    }
    LineBlock(const LineBlock&) = delete;
    LineBlock& operator=(const LineBlock&) = delete;
    explicit operator bool() const { return storage_ != nullptr; }
    // Line b, one-based: w[1] is the real part of point 0.
    double* Line(int32_t b) const { return reinterpret_cast<double*>(storage_) + b * lineDoubles_; }

private:
    const int64_t lineDoubles_;
    Ptr storage_ = nullptr;
};

}  // namespace

PassDone TransformLines(const Matrix& re, const Matrix& im, Along along, int32_t direction, double* w) {
    const int32_t length = LineLength(re, along);
    const int32_t count = LineCount(re, along);
    // One set of factors for every line.
    ComplexFftPlan plan;
    const bool planned = plan.Prepare(length, direction);
    auto transform = [&](double* line) {
        if (planned) plan.Transform(line);
        else complex_fft(line, length, direction);
    };
    LineBlock block(along == Along::Dimension1 ? length : 0);
    if (along == Along::Dimension1 && block) {
        // Rows: element (r, c) at r + c N0, so rows r ... r + 7 share the
        // memory they are read from and written to.
        const ptrdiff_t n0 = re.n0;
        for (int32_t first = 0; first < count; first += kRowsPerBlock) {
            if (StopRequested(first, kLinesPerPoll)) return {first, count};
            const int32_t rows = std::min(kRowsPerBlock, count - first);
            for (int32_t c = 0; c < length; ++c) {
                const double* r = re.data + first + c * n0;
                const double* i = im.data + first + c * n0;
                for (int32_t b = 0; b < rows; ++b) {
                    double* line = block.Line(b);
                    line[2 * c + 1] = r[b];
                    line[2 * c + 2] = i[b];
                }
            }
            for (int32_t b = 0; b < rows; ++b) transform(block.Line(b));
            for (int32_t c = 0; c < length; ++c) {
                double* r = re.data + first + c * n0;
                double* i = im.data + first + c * n0;
                for (int32_t b = 0; b < rows; ++b) {
                    const double* line = block.Line(b);
                    r[b] = line[2 * c + 1];
                    i[b] = line[2 * c + 2];
                }
            }
        }
        return {count, count};
    }
    return ForEachLine(count, [&](int32_t k) {
        const Line r = LineOf(re, along, k);
        const Line i = LineOf(im, along, k);
        for (int32_t j = 0; j < length; ++j) {
            w[2 * j + 1] = r[j];
            w[2 * j + 2] = i[j];
        }
        transform(w);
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

bool Convolve(const Matrix& s, const Matrix& k, const ConvolutionWork& work) {
    const int64_t count = s.Size();
    for (int64_t e = 0; e < count; ++e) {
        work.kr[e] = k.data[e];
        work.ki[e] = 0.0;
        work.si[e] = 0.0;
    }
    const Matrix si{work.si, s.n0, s.n1};
    const Matrix kr{work.kr, s.n0, s.n1};
    const Matrix ki{work.ki, s.n0, s.n1};
    const auto stopped = [&] {
        for (int64_t e = 0; e < count; ++e) s.data[e] = std::numeric_limits<double>::quiet_NaN();
        return true;
    };
    const auto whole = [&](const Matrix& re, const Matrix& im, Along along, int32_t direction) {
        return TransformLines(re, im, along, direction, work.w).Whole();
    };
    // Rows first, then columns, for each 2-D transform.
    if (!whole(s, si, Along::Dimension1, kForward) || !whole(s, si, Along::Dimension0, kForward) ||
        !whole(kr, ki, Along::Dimension1, kForward) || !whole(kr, ki, Along::Dimension0, kForward)) {
        return stopped();
    }
    for (int64_t e = 0; e < count; ++e) {
        const double a = s.data[e];
        const double b = work.si[e];
        s.data[e] = work.kr[e] * a - work.ki[e] * b;
        work.si[e] = work.ki[e] * a + work.kr[e] * b;
    }
    if (!whole(s, si, Along::Dimension1, kInverse) || !whole(s, si, Along::Dimension0, kInverse)) return stopped();
    return false;
}

}  // namespace bidim
