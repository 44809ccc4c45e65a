// svd_decompose and NNLS on T2 kernels (echo times 2/m ... 2 s, T2 values
// 1e-3 ... 10 s evenly in logarithm) beside LAPACK's dgesvd, numpy's SVD and
// scipy's nnls. The SVD also runs in the shape Relaxation and Quenlo give it:
// the three matrices are N x N tables with N = max(m, n) + 20.
#include <orvik/numerics/nnls.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/svd.h>

#include <bench_harness.h>
#include <python_peer.h>

#ifndef __x86_64__
#include <orvik/host_record.h>
#include <standin/host.h>
#endif

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#ifdef ORVIK_BENCH_LAPACK
// Fortran calling convention: each argument goes by address, and the two trailing size_t values
// are the lengths of the one-character strings jobu and jobvt.
extern "C" void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
                        const int* lda, double* s, double* u, const int* ldu, double* vt,
                        const int* ldvt, double* work, const int* lwork, int* info, size_t, size_t);
#endif

using namespace orvik_bench;

namespace {

// One test problem: b is a times a known two-peak T2 distribution, plus a little noise.
struct Kernel {
    int32_t m, n;
    std::vector<double> a;  // row-major m x n
    std::vector<double> b;
};

// n must be at least 2, since the T2 grid divides by n - 1. For n = 100 the exponent runs from -3
// (j = 0, 1e-3 s) to -3 + 4 * 99 / 99 = 1 (j = 99, 10 s).
Kernel MakeKernel(int32_t m, int32_t n) {
    Kernel k{m, n, std::vector<double>(size_t(m) * n), std::vector<double>(size_t(m))};
    std::vector<double> t2(static_cast<size_t>(n)), truth(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        t2[size_t(j)] = std::pow(10.0, -3.0 + 4.0 * j / (n - 1));
        const double l = std::log10(t2[size_t(j)]);
        // Two Gaussian peaks in log10(T2): height 1 at 10^-1.5, about 0.032 s, and height 0.5 at 1
        // s. All values are positive, so a non-negative fit suits the data.
        truth[size_t(j)] = std::exp(-std::pow((l + 1.5) / 0.15, 2)) + 0.5 * std::exp(-std::pow(l / 0.2, 2));
    }
    Lcg noise(2024);
    for (int32_t i = 0; i < m; ++i) {
        const double tau = (i + 1) * (2.0 / m);
        double sum = 0.0;
        for (int32_t j = 0; j < n; ++j) {
            k.a[size_t(i) * n + j] = std::exp(-tau / t2[size_t(j)]);
            // The row's noise-free data value is summed while the row is filled, so A times truth
            // needs no second pass.
            sum += k.a[size_t(i) * n + j] * truth[size_t(j)];
        }
        k.b[size_t(i)] = sum + 1e-3 * noise.Next();
    }
    return k;
}

std::string SizeText(int32_t m, int32_t n) { return std::to_string(m) + "x" + std::to_string(n); }

// Singular values agree when they differ by at most this share of the largest.
constexpr double kSvdTolerance = 1e-10;

// Times svd_decompose and the peers at hand in alternating rounds, then holds each peer's singular
// values against w. Only singular values are compared; U and V are computed for the timing alone.
void CompareSvd(const Kernel& k, int32_t tableSize, int rounds, PythonPeer& python, const ScratchFolder& scratch,
                int& failures) {
    const int32_t m = k.m, n = k.n;
    // Tables of tableSize x tableSize, or m x n and n x n when 0.
    const int32_t rows = tableSize > 0 ? tableSize : m;
    // With a table size the matrices are larger than the problem, and only the leading m x n
    // corner of a is filled.
    const int32_t columns = tableSize > 0 ? tableSize : n;
    DMatrix a(1, rows, 1, columns), u(1, rows, 1, columns), v(1, tableSize > 0 ? tableSize : n, 1, columns);
    DVector w(1, tableSize > 0 ? tableSize : n);
    // a is filled once and the timed side has no prepare step, so the rounds count on
    // svd_decompose leaving its input as it was.
    for (int32_t i = 1; i <= m; ++i)
        for (int32_t j = 1; j <= n; ++j) a[i][j] = k.a[size_t(i - 1) * n + (j - 1)];
    // One address and one length cover the whole table because a DMatrix keeps its rows one after
    // the other in a single data block.
    Touch(&u[1][1], sizeof(double) * size_t(rows) * size_t(columns));
    Touch(&v[1][1], sizeof(double) * size_t(tableSize > 0 ? tableSize : n) * size_t(columns));
    const int32_t nm = tableSize > 0 ? tableSize : n;
    int32_t code = -1;
    // Our routine has to be the first side: the timings come back in the order of this list, and
    // t[0] is read as ours.
    std::vector<Side> sides{[&] {
        return TimeOnce([] {}, [&] { code = svd_decompose(nm, m, n, a.get(), u.get(), v.get(), w.get(), SvdBoth, 0); });
    }};

#ifdef ORVIK_BENCH_LAPACK
    // U (m x n) and V' (n x n), as ours; A column-major, restored untimed.
    std::vector<double> lapackA(size_t(m) * n), lapackS(static_cast<size_t>(n)), lapackU(size_t(m) * n), lapackVt(size_t(n) * n);
    int lwork = -1, info = 0;
    double query = 0;
    // 'S' asks for the first min(m, n) singular vectors. The kernels here have more rows than
    // columns, so that is n, which fits lapackU and lapackVt.
    const char job = 'S';
    // With lwork = -1 dgesvd computes no decomposition and only writes the best work space size
    // into query.
    dgesvd_(&job, &job, &m, &n, lapackA.data(), &m, lapackS.data(), lapackU.data(), &m, lapackVt.data(), &n, &query,
            &lwork, &info, 1, 1);
    lwork = int(query);
    std::vector<double> work(static_cast<size_t>(lwork));
    Touch(lapackU.data(), lapackU.size() * sizeof(double));
    Touch(lapackVt.data(), lapackVt.size() * sizeof(double));
    Touch(work.data(), work.size() * sizeof(double));
    sides.push_back([&] {
        return TimeOnce(
            [&] {
                // dgesvd overwrites A, so each run needs a fresh copy. Element (i, j) moves from i
                // * n + j to j * m + i.
                for (int32_t i = 0; i < m; ++i)
                    for (int32_t j = 0; j < n; ++j) lapackA[size_t(j) * m + i] = k.a[size_t(i) * n + j];
            },
            [&] {
                dgesvd_(&job, &job, &m, &n, lapackA.data(), &m, lapackS.data(), lapackU.data(), &m, lapackVt.data(),
                        &n, work.data(), &lwork, &info, 1, 1);
            });
    });
#endif
    const std::string in = scratch.File("svd_in"), out = scratch.File("svd_out");
    const bool haveNumpy = python.Ready() && WriteDoubles(in, k.a.data(), k.a.size());
    const std::string request = "svd " + in + " " + out + " " + std::to_string(m) + " " + std::to_string(n);
    if (haveNumpy) sides.push_back([&] { return python.Seconds(request); });

    // The sides write to locals captured by reference, so after this call w, code and lapackS hold
    // what the last round left.
    const std::vector<Timing> t = Alternate(rounds, sides);
    const std::string task = tableSize > 0 ? "svd_decompose U+V, N x N tables" : "svd_decompose U+V";
    const std::string size = SizeText(m, n) + (tableSize > 0 ? " N=" + std::to_string(tableSize) : "");
    auto check = [&](const std::vector<double>& s, const char* peer, const Timing& peerTiming) {
        // A result of the wrong length starts at 1, far above the tolerance, and skips the loop,
        // so s[0] is not read from an empty vector.
        double diff = s.size() == size_t(n) ? 0.0 : 1.0;
        // Values are compared place by place, so both sides must list them in descending order,
        // which also makes s[0] the largest. With s[0] = 20, a difference of 1e-9 counts as 5e-11
        // and passes; 4e-9 counts as 2e-10 and fails.
        for (int32_t j = 1; j <= n && s.size() == size_t(n); ++j)
            diff = std::max(diff, std::fabs(w[j] - s[size_t(j - 1)]) / s[0]);
        const bool ok = code == kSvdDone && diff <= kSvdTolerance;
        failures += !ok;
        char note[80];
        std::snprintf(note, sizeof note, "result %d, max singular value diff %.2g of w1", int(code), diff);
        PrintRow({task, size, t[0], peer, peerTiming, ok, note});
    };
    // Walks t in the order the peers were added: numpy is t[2] when LAPACK is compiled in and t[1]
    // when it is not.
    size_t next = 1;
#ifdef ORVIK_BENCH_LAPACK
    check(lapackS, "LAPACK dgesvd", t[next++]);
#endif
    if (haveNumpy) {
        check(ReadDoubles(out), "numpy.linalg.svd", t[next++]);
    } else {
        std::printf("SVD: /usr/bin/python3 with numpy is needed for the comparison\n");
        // A missing peer counts as a failure, so the program cannot report success without having
        // compared.
        failures++;
    }
}

// Same scheme as CompareSvd with scipy as the one peer, but the solution and the residual norm are
// both judged.
void CompareNnls(const Kernel& k, int rounds, PythonPeer& python, const ScratchFolder& scratch, int& failures) {
    const int32_t m = k.m, n = k.n;
    DMatrix a(1, n, 1, m);  // column by column
    DVector b(1, m), x(1, n), w(1, n), zz(1, m);
    IVector index(1, n);
    double rnorm = 0.0;
    // -1 is no NnlsCode, so a solve that never ran cannot pass for NnlsSolved.
    int32_t code = -1;
    std::vector<Side> sides{[&] {
        return TimeOnce(
            [&] {
                // NNLS leaves its triangular factor in a and Q'b in b, so both are refilled before
                // each run, outside the timed part.
                for (int32_t i = 1; i <= m; ++i) {
                    b[i] = k.b[size_t(i - 1)];
                    for (int32_t j = 1; j <= n; ++j) a[j][i] = k.a[size_t(i - 1) * n + (j - 1)];
                }
            },
            [&] { code = NNLS(a.get(), m, m, n, b.get(), x.get(), rnorm, w.get(), zz.get(), index.get()); });
    }};
    const std::string inA = scratch.File("nnls_a"), inB = scratch.File("nnls_b"), out = scratch.File("nnls_x");
    const bool haveScipy = python.Ready() && WriteDoubles(inA, k.a.data(), k.a.size()) &&
                           WriteDoubles(inB, k.b.data(), k.b.size());
    const std::string request = "nnls " + inA + " " + inB + " " + out + " " + std::to_string(m) + " " + std::to_string(n);
    std::vector<double> answer;
    if (haveScipy)
        sides.push_back([&] {
            python.Ask(request, &answer);
            // The peer's reply holds its seconds first and the residual norm second. An empty
            // reply gives -1 here and is caught by the size test after the rounds.
            return answer.empty() ? -1.0 : answer[0];
        });
    const std::vector<Timing> t = Alternate(rounds, sides);
    if (!haveScipy || answer.size() < 2) {
        std::printf("NNLS: /usr/bin/python3 with scipy is needed for the comparison\n");
        failures++;
        return;
    }
    const std::vector<double> theirs = ReadDoubles(out);
    // On a length mismatch diff stays 1 and scale 0, so the test diff <= 1e-6 * scale fails.
    double scale = 0.0, diff = theirs.size() == size_t(n) ? 0.0 : 1.0;
    for (int32_t j = 1; j <= n && theirs.size() == size_t(n); ++j) {
        scale = std::max(scale, std::fabs(theirs[size_t(j - 1)]));
        diff = std::max(diff, std::fabs(x[j] - theirs[size_t(j - 1)]));
    }
    const double rnormDiff = std::fabs(rnorm - answer[1]) / answer[1];
    // The same active set gives the same solution to rounding; the residual
    // norms must agree closely in any case.
    const bool ok = code == 0 && rnormDiff <= 1e-8 && diff <= 1e-6 * scale;
    failures += !ok;
    char note[96];
    std::snprintf(note, sizeof note, "code %d, rnorm rel diff %.2g, max |x diff| %.2g of max x", int(code), rnormDiff,
                  scale > 0 ? diff / scale : diff);
    PrintRow({"NNLS", SizeText(m, n), t[0], "scipy.optimize.nnls", t[1], ok, note});
}

}  // namespace

int main() {
#ifndef __x86_64__
    // The vectors and matrices take their memory from the host, so the host record is bound before
    // the first of them is made.
    standin::Plugin& plugin = standin::TheHost().Attach("numerics-benchmark", {});
    BindHostRecord(plugin.record);
#endif
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer python;
    int failures = 0;
#ifndef ORVIK_BENCH_LAPACK
    std::printf("LAPACK: liblapack-dev for this build's architecture was not found when this program was built\n");
    // A build without LAPACK therefore always ends with exit status 1, even when the other
    // comparisons agree.
    failures++;
#endif
    const Kernel small = MakeKernel(1000, 100);
    const Kernel tall = MakeKernel(8000, 200);
    const Kernel relaxation = MakeKernel(2000, 100);
    CompareNnls(small, rounds, python, scratch, failures);
    CompareNnls(relaxation, rounds, python, scratch, failures);
    CompareSvd(small, 0, rounds, python, scratch, failures);
    CompareSvd(tall, 0, rounds, python, scratch, failures);
    // The table size follows the rule N = max(m, n) + 20, here max(2000, 100) + 20 = 2020.
    CompareSvd(relaxation, 2000 + 20, rounds, python, scratch, failures);
    return failures == 0 ? 0 : 1;
}
