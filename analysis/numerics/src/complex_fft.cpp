// The complex FFT: bit-reversal reordering and radix-2 butterflies, taken two
// levels at a time (the butterflies of block lengths L and 2L of the radix-2
// algorithm done together in registers), with the twiddle factors from
// tables, the blocks of the short passes taken a cache-sized piece of the
// array at a time, and the half swap and the scaling done inside the first
// and the last pass.
#include <orvik/numerics/complex_fft.h>

#include <emmintrin.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The angle constant the transform has always used (2 pi to 15 digits).
constexpr double kTwoPi = 6.28318530717959;

// ---- any direction: the plain radix-2 loops ----------------------------------

// Exchanges data[i] and data[i + nn], i = 1 ... nn: the two halves of the
// 2 nn doubles, which for nn > 1 are the two halves of the complex points.
void SwapHalves(double* data, int32_t nn) {
    for (int32_t i = 1; i <= nn; ++i) std::swap(data[i], data[i + nn]);
}

// Twiddle factors by the recurrence w <- w + w (-2 sin^2(theta/2), sin theta).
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

void PlainFft(double* data, int32_t nn, int32_t dir) {
    if (dir == -1) SwapHalves(data, nn);
    Transform(data, nn, dir);
    if (dir == 1) SwapHalves(data, nn);
    if (dir == -1) {
        for (int32_t i = 1; i <= 2 * nn; ++i) data[i] /= nn;
    }
}

// ---- directions -1 and +1: the planned transform ------------------------------

// Shorter transforms are served by the plain loops.
constexpr int32_t kShortestPlanned = 16;
// Passes whose quarter blocks hold at most this many points read their
// factors from a table made with the plan; longer ones form them from the
// two-level table as they go (each factor then serves a single block).
constexpr int32_t kTabledQuarter = 16384;
// Points per piece: the passes whose blocks fit into a piece run piece by
// piece, so that the piece stays in the cache between them.
constexpr int32_t kPiecePoints = 16384;
// complex_fft keeps the plan of the last transform up to this length in each
// direction, whose tables fit into kKeptPlanDoubles.
constexpr int32_t kKeptPlanPoints = 4096;
constexpr int64_t kKeptPlanDoubles = 2 * 32 + 2 * 64 + 4 * (4 + 16 + 64 + 256 + 1024);

// (re, im) <- (re, im) (wr, wi)
inline void Multiply(double& re, double& im, double wr, double wi) {
    const double r = wr * re - wi * im;
    im = wr * im + wi * re;
    re = r;
}

// What the last pass does besides its butterflies.
enum class Finish { None, Scale, SwapHalves };

// A complex number in one register: (re, im). The products are formed as
// the scalar formulas form them, each rounded once, so the results are
// those of plain scalar arithmetic.
inline __m128d Load(const double* p) { return _mm_loadu_pd(p); }
inline void Store(double* p, __m128d v) { _mm_storeu_pd(p, v); }
inline __m128d Swap(__m128d v) { return _mm_shuffle_pd(v, v, 1); }

// a (wr, wi): (wr re - wi im, wr im + wi re). `w` holds (wr, wr) and
// `wSigned` (-wi, wi).
inline __m128d Times(__m128d a, __m128d w, __m128d wSigned) {
    return _mm_add_pd(_mm_mul_pd(a, w), _mm_mul_pd(Swap(a), wSigned));
}

// One radix-4 butterfly on the points at z + 0, q, 2q, 3q (complex offsets,
// z interleaved): the radix-2 butterflies with factor t1 on (0, q) and
// (2q, 3q), then with t2 on (0, 2q) and with t2 times a quarter turn on
// (q, 3q). `turn` holds (-d, d) for the quarter turn's direction d.
template <Finish kFinish>
inline void Butterfly(double* z, int32_t q, double t1r, double t1i, double t2r, double t2i, __m128d turn,
                      __m128d scale) {
    double* p0 = z;
    double* p1 = z + 2 * q;
    double* p2 = z + 4 * q;
    double* p3 = z + 6 * q;
    const __m128d w1 = _mm_set1_pd(t1r), w1s = _mm_set_pd(t1i, -t1i);
    const __m128d w2 = _mm_set1_pd(t2r), w2s = _mm_set_pd(t2i, -t2i);
    const __m128d a0 = Load(p0);
    const __m128d u = Times(Load(p1), w1, w1s);
    const __m128d b0 = _mm_add_pd(a0, u);
    const __m128d b1 = _mm_sub_pd(a0, u);
    const __m128d a2 = Load(p2);
    const __m128d v = Times(Load(p3), w1, w1s);
    const __m128d b2 = Times(_mm_add_pd(a2, v), w2, w2s);
    const __m128d b3 = Times(_mm_sub_pd(a2, v), w2, w2s);
    // b3 times d i: (-d im, d re)
    const __m128d qd = _mm_mul_pd(Swap(b3), turn);
    __m128d y0 = _mm_add_pd(b0, b2);
    __m128d y2 = _mm_sub_pd(b0, b2);
    __m128d y1 = _mm_add_pd(b1, qd);
    __m128d y3 = _mm_sub_pd(b1, qd);
    if constexpr (kFinish == Finish::Scale) {
        y0 = _mm_mul_pd(y0, scale), y1 = _mm_mul_pd(y1, scale);
        y2 = _mm_mul_pd(y2, scale), y3 = _mm_mul_pd(y3, scale);
    }
    if constexpr (kFinish == Finish::SwapHalves) {
        // The last pass: its quarters 0, 1 are the first half, 2, 3 the
        // second.
        std::swap(y0, y2);
        std::swap(y1, y3);
    }
    Store(p0, y0);
    Store(p1, y1);
    Store(p2, y2);
    Store(p3, y3);
}

// Bit-reversal reordering of n points (z interleaved, zero-based).
void BitReverse(double* z, int32_t n) {
    int32_t j = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (j > i) {
            std::swap(z[2 * i], z[2 * j]);
            std::swap(z[2 * i + 1], z[2 * j + 1]);
        }
        int32_t bit = n >> 1;
        while (bit > 0 && (j & bit) != 0) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

}  // namespace

ComplexFftPlan::~ComplexFftPlan() {
    if (storage_ != nullptr) DisposePtr(storage_);
}

bool ComplexFftPlan::Ready() const { return fine_ != nullptr; }

void ComplexFftPlan::Twiddle(uint32_t j, double& re, double& im) const {
    const uint32_t hi = j >> fineBits_;
    const uint32_t lo = j & ((1u << fineBits_) - 1);
    re = coarse_[2 * hi];
    im = coarse_[2 * hi + 1];
    if (lo != 0) Multiply(re, im, fine_[2 * lo], fine_[2 * lo + 1]);
}

bool ComplexFftPlan::Prepare(int32_t nn, int32_t dir) { return Make(nn, dir, nullptr, 0); }

bool ComplexFftPlan::PrepareIn(int32_t nn, int32_t dir, double* storage, int64_t capacity) {
    return Make(nn, dir, storage, capacity);
}

bool ComplexFftPlan::Make(int32_t nn, int32_t dir, double* storage, int64_t capacity) {
    if (storage_ != nullptr) DisposePtr(storage_);
    storage_ = nullptr;
    fine_ = nullptr;
    nn_ = nn;
    dir_ = dir;
    if ((dir != -1 && dir != 1) || nn < kShortestPlanned || (nn & (nn - 1)) != 0 || nn > (1 << 29))
        return false;
    log2_ = 0;
    while ((1 << log2_) < nn) ++log2_;
    // Factors exp(dir 2 pi i j / nn) for j < nn / 2, from two tables of
    // about the square root of that many entries each.
    const int32_t indexBits = log2_ - 1;
    fineBits_ = (indexBits + 1) / 2;
    const int64_t fineCount = int64_t(1) << fineBits_;
    const int64_t coarseCount = int64_t(1) << (indexBits - fineBits_);
    int64_t tabled = 0;
    for (int32_t m = (log2_ % 2 == 1) ? 2 : 4; m < nn; m *= 4)
        if (m <= kTabledQuarter) tabled += 4 * int64_t(m);
    const int64_t doubles = 2 * fineCount + 2 * coarseCount + tabled;
    if (storage != nullptr) {
        if (doubles > capacity) return false;
        fine_ = storage;
    } else {
        if (doubles * int64_t(sizeof(double)) > std::numeric_limits<Size>::max()) return false;
        storage_ = NewPtr(Size(doubles * int64_t(sizeof(double))));
        if (storage_ == nullptr) return false;
        fine_ = reinterpret_cast<double*>(storage_);
    }
    coarse_ = fine_ + 2 * fineCount;
    passTables_ = coarse_ + 2 * coarseCount;
    const double step = dir * (kTwoPi / nn);
    for (int64_t j = 0; j < fineCount; ++j) {
        fine_[2 * j] = std::cos(step * double(j));
        fine_[2 * j + 1] = std::sin(step * double(j));
    }
    for (int64_t j = 0; j < coarseCount; ++j) {
        coarse_[2 * j] = std::cos(step * double(j * fineCount));
        coarse_[2 * j + 1] = std::sin(step * double(j * fineCount));
    }
    // Pass with quarter m: t1 = W(2m)^k and t2 = W(4m)^k, k < m.
    double* table = passTables_;
    for (int32_t m = (log2_ % 2 == 1) ? 2 : 4; m < nn; m *= 4) {
        if (m > kTabledQuarter) break;
        const uint32_t stride = uint32_t(nn / (4 * m));
        for (int32_t k = 0; k < m; ++k) {
            Twiddle(2 * uint32_t(k) * stride, table[4 * k], table[4 * k + 1]);
            Twiddle(uint32_t(k) * stride, table[4 * k + 2], table[4 * k + 3]);
        }
        table += 4 * m;
    }
    return true;
}

namespace {

// The passes with quarter m over the blocks of points [first, first + count).
template <Finish kFinish>
void TabledPass(double* z, int32_t first, int32_t count, int32_t m, const double* table, __m128d turn,
                __m128d scale) {
    for (int32_t block = first; block < first + count; block += 4 * m) {
        double* b = z + 2 * int64_t(block);
        for (int32_t k = 0; k < m; ++k)
            Butterfly<kFinish>(b + 2 * k, m, table[4 * k], table[4 * k + 1], table[4 * k + 2], table[4 * k + 3],
                               turn, scale);
    }
}

// The radix-2 butterflies of block length 2 (factor 1) over `count` points,
// the points of each pair first exchanged when `swapPairs` is set.
void FirstRadix2Pass(double* z, int32_t count, bool swapPairs) {
    const int32_t a = swapPairs ? 2 : 0, b = swapPairs ? 0 : 2;
    for (int32_t k = 0; k < count; k += 2) {
        double* p = z + 2 * k;
        const double ar = p[a], ai = p[a + 1];
        const double br = p[b], bi = p[b + 1];
        p[0] = ar + br, p[1] = ai + bi;
        p[2] = ar - br, p[3] = ai - bi;
    }
}

// The radix-4 butterflies of block length 4 (factors 1 and the quarter
// turn), likewise.
void FirstRadix4Pass(double* z, int32_t count, bool swapPairs, double turn) {
    const int32_t x0 = swapPairs ? 2 : 0, x1 = swapPairs ? 0 : 2;
    for (int32_t k = 0; k < count; k += 4) {
        double* p = z + 2 * k;
        const double a0r = p[x0], a0i = p[x0 + 1], a1r = p[x1], a1i = p[x1 + 1];
        const double a2r = p[4 + x0], a2i = p[4 + x0 + 1], a3r = p[4 + x1], a3i = p[4 + x1 + 1];
        const double b0r = a0r + a1r, b0i = a0i + a1i;
        const double b1r = a0r - a1r, b1i = a0i - a1i;
        const double b2r = a2r + a3r, b2i = a2i + a3i;
        const double b3r = a2r - a3r, b3i = a2i - a3i;
        const double qr = -turn * b3i, qi = turn * b3r;
        p[0] = b0r + b2r, p[1] = b0i + b2i;
        p[4] = b0r - b2r, p[5] = b0i - b2i;
        p[2] = b1r + qr, p[3] = b1i + qi;
        p[6] = b1r - qr, p[7] = b1i - qi;
    }
}

}  // namespace

void ComplexFftPlan::Transform(double* data) const {
    double* z = data + 1;
    const int32_t n = nn_;
    const double turn = dir_;
    const __m128d turns = _mm_set_pd(turn, -turn);
    const __m128d scales = _mm_set1_pd(1.0 / n);
    auto lastPass = [&](int32_t m) { return 4 * m == n; };

    BitReverse(z, n);
    // The first level or two need no factors; they run piece by piece with
    // the passes below. The half swap before a forward transform belongs
    // here too: the swapped input reordered is the reordered input with the
    // points of each pair exchanged.
    const bool swapPairs = dir_ == -1;
    const bool oddLevels = log2_ % 2 == 1;
    const int32_t firstQuarter = oddLevels ? 2 : 4;
    // Short passes, piece by piece.
    const int32_t piece = std::min(n, kPiecePoints);
    int32_t m = firstQuarter;
    const double* table = passTables_;
    {
        int32_t pieceEnd = firstQuarter;  // the quarters done piece by piece
        while (pieceEnd <= kTabledQuarter && 4 * pieceEnd <= piece) pieceEnd *= 4;
        for (int32_t first = 0; first < n; first += piece) {
            if (oddLevels) FirstRadix2Pass(z + 2 * int64_t(first), piece, swapPairs);
            else FirstRadix4Pass(z + 2 * int64_t(first), piece, swapPairs, turn);
            const double* t = table;
            for (int32_t q = firstQuarter; q < pieceEnd; q *= 4) {
                if (!lastPass(q)) TabledPass<Finish::None>(z, first, piece, q, t, turns, scales);
                else if (dir_ == -1) TabledPass<Finish::Scale>(z, first, piece, q, t, turns, scales);
                else TabledPass<Finish::SwapHalves>(z, first, piece, q, t, turns, scales);
                t += 4 * q;
            }
        }
        for (int32_t q = firstQuarter; q < pieceEnd; q *= 4) table += 4 * q;
        m = pieceEnd;
    }
    // Longer passes, each over the whole array.
    for (; m < n; m *= 4) {
        const bool last = lastPass(m);
        if (m <= kTabledQuarter) {
            if (!last) TabledPass<Finish::None>(z, 0, n, m, table, turns, scales);
            else if (dir_ == -1) TabledPass<Finish::Scale>(z, 0, n, m, table, turns, scales);
            else TabledPass<Finish::SwapHalves>(z, 0, n, m, table, turns, scales);
            table += 4 * m;
            continue;
        }
        const uint32_t stride = uint32_t(n / (4 * m));
        for (int32_t block = 0; block < n; block += 4 * m) {
            double* b = z + 2 * int64_t(block);
            for (int32_t k = 0; k < m; ++k) {
                double t1r, t1i, t2r, t2i;
                Twiddle(2 * uint32_t(k) * stride, t1r, t1i);
                Twiddle(uint32_t(k) * stride, t2r, t2i);
                if (!last) Butterfly<Finish::None>(b + 2 * k, m, t1r, t1i, t2r, t2i, turns, scales);
                else if (dir_ == -1) Butterfly<Finish::Scale>(b + 2 * k, m, t1r, t1i, t2r, t2i, turns, scales);
                else Butterfly<Finish::SwapHalves>(b + 2 * k, m, t1r, t1i, t2r, t2i, turns, scales);
            }
        }
    }
}

void complex_fft(double* data, int32_t nn, int32_t dir) {
    // The bit reversal walks out of the array for other lengths.
    if (nn < 1 || (nn & (nn - 1)) != 0 || nn > (1 << 29)) return;
    // Short transforms come in long runs of one length (the lines of a
    // matrix, forward and back): the plan of the last one in each direction
    // is kept, in storage of its own.
    if (nn <= kKeptPlanPoints) {
        static double keptStorage[2][kKeptPlanDoubles];
        static ComplexFftPlan keptPlans[2];
        const int which = dir == 1 ? 1 : 0;
        ComplexFftPlan& kept = keptPlans[which];
        if ((kept.Length() == nn && kept.Direction() == dir && kept.Ready()) ||
            kept.PrepareIn(nn, dir, keptStorage[which], kKeptPlanDoubles)) {
            kept.Transform(data);
            return;
        }
        PlainFft(data, nn, dir);
        return;
    }
    ComplexFftPlan plan;
    if (plan.Prepare(nn, dir)) {
        plan.Transform(data);
        return;
    }
    PlainFft(data, nn, dir);
}
