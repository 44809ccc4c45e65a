// NNLS and the SVD on T2 kernels (1000 echoes x 100 T2 values, 8000 x 200)
// beside scipy's nnls and LAPACK's SVD through /usr/bin/python3, which builds
// the same kernel and data (scipy_reference.py).
#include <orvik/numerics/nnls.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/svd.h>

#include "benchmark_clock.h"

#include <orvik/host_record.h>
#include <standin/host.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Kernel {
    int32_t m, n;
    std::vector<double> a;  // row-major m x n
    std::vector<double> b;
};

// The reference script builds its own copy of this problem, so a change to the grid, the peaks,
// the seed or the noise has to be made there too. n must be at least 2 because of the division by
// n - 1.
Kernel MakeKernel(int32_t m, int32_t n) {
    Kernel k{m, n, std::vector<double>(size_t(m) * n), std::vector<double>(m)};
    std::vector<double> t2(n), truth(n);
    for (int32_t j = 0; j < n; ++j) {
        t2[j] = std::pow(10.0, -3.0 + 4.0 * j / (n - 1));
        const double l = std::log10(t2[j]);
        truth[j] = std::exp(-std::pow((l + 1.5) / 0.15, 2)) + 0.5 * std::exp(-std::pow(l / 0.2, 2));
    }
    uint64_t state = 2024;
    for (int32_t i = 0; i < m; ++i) {
        const double tau = (i + 1) * (2.0 / m);
        double sum = 0.0;
        for (int32_t j = 0; j < n; ++j) {
            k.a[size_t(i) * n + j] = std::exp(-tau / t2[j]);
            sum += k.a[size_t(i) * n + j] * truth[j];
        }
        // The multiplication wraps modulo 2^64, which is well defined for unsigned values. The
        // state advances before it is used, so the seed itself is never a sample.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The upper 53 bits fit a double exactly; divided by 2^53 and shifted they lie in [-0.5,
        // 0.5), so the noise stays within 5e-4 of zero.
        k.b[i] = sum + 1e-3 * (double(state >> 11) / 9007199254740992.0 - 0.5);
    }
    return k;
}

// name -> the numbers after it, from scipy_reference.py.
std::map<std::string, std::vector<double>> RunReference(int32_t m, int32_t n, std::string& versions) {
    // Stays empty when the script cannot be started or prints nothing usable; the caller tells the
    // reader so.
    std::map<std::string, std::vector<double>> out;
    const std::string command = std::string("/usr/bin/python3 ") + NUMERICS_BENCHMARK_DIR +
                                "/scipy_reference.py " + std::to_string(m) + " " + std::to_string(n);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    // A line must fit in 511 characters: the rest of a longer one would be read as a new line with
    // its own name.
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name == "versions") {
            // Kept whole, with its newline; each run replaces the text of the one before.
            versions = line;
            continue;
        }
        // Reading stops at the first word that is not a number. A name with no numbers makes no
        // entry.
        for (double v; words >> v;) out[name].push_back(v);
    }
    pclose(pipe);
    return out;
}

}  // namespace

int main() {
    using numerics_benchmark::SecondsPerCall;
    // Must precede the first vector or matrix, whose storage comes from the host.
    standin::Plugin& plugin = standin::TheHost().Attach("numerics-benchmark", {});
    BindHostRecord(plugin.record);
    numerics_benchmark::PrintEmulationNote();
    std::printf("Ratios are our seconds over the reference's. The reference uses the BLAS and\n"
                "LAPACK numpy links (named below); a threaded BLAS would use several cores.\n\n");
    std::string versions;

    struct Size {
        int32_t m, n;
    } sizes[] = {{1000, 100}, {8000, 200}};
    for (const Size& size : sizes) {
        const int32_t m = size.m, n = size.n;
        // 1000 x 100 = 100000 is small: three rounds of at least 0.2 s each. 8000 x 200 = 1600000
        // is large: one round with a minimum of 0, which SecondsPerCall ends after a single call.
        const bool large = size_t(m) * n > 200000;
        const int rounds = large ? 1 : 3;
        const double minimumRound = large ? 0.0 : 0.2;
        std::printf("T2 kernel %d echoes x %d T2 values\n", m, n);
        Kernel k = MakeKernel(m, n);

        // Row j of a is column j of the kernel, the layout NNLS expects.
        DMatrix a(1, n, 1, m);
        DVector b(1, m), x(1, n), w(1, n), zz(1, m);
        IVector index(1, n);
        double rnorm = 0.0;
        int32_t code = 0;
        const double nnlsSeconds = SecondsPerCall(
            [&] {
                for (int32_t i = 1; i <= m; ++i) {
                    b[i] = k.b[i - 1];
                    for (int32_t j = 1; j <= n; ++j) a[j][i] = k.a[size_t(i - 1) * n + (j - 1)];
                }
            },
            [&] { code = NNLS(a.get(), m, m, n, b.get(), x.get(), rnorm, w.get(), zz.get(), index.get()); },
            minimumRound, rounds);
        int nonzero = 0;
        for (int32_t j = 1; j <= n; ++j) nonzero += x[j] != 0.0;

        // The SVD gets its own matrix, row by row, since NNLS has overwritten a.
        DMatrix ka(1, m, 1, n), u(1, m, 1, n), v(1, n, 1, n);
        DVector sv(1, n);
        for (int32_t i = 1; i <= m; ++i)
            for (int32_t j = 1; j <= n; ++j) ka[i][j] = k.a[size_t(i - 1) * n + (j - 1)];
        int32_t svdResult = 0;
        const double svdSeconds = SecondsPerCall(
            [] {},
            [&] { svdResult = svd_decompose(n, m, n, ka.get(), u.get(), v.get(), sv.get(), SvdBoth, 0); },
            minimumRound, rounds);

        // Runs after both of our timings, so the script does not compete with them for the
        // processor.
        auto ref = RunReference(m, n, versions);
        std::printf("  %-34s %10.4g s  code %d, rnorm %.10g, %d non-zero\n", "NNLS (i386, emulated)",
                    nnlsSeconds, code, rnorm, nonzero);
        // The count test comes first because ref[...] would insert a missing name, and the
        // ref.empty() test below would then miss an absent reference. Three numbers are needed:
        // seconds, residual norm and non-zero count.
        if (ref.count("scipy_nnls") && ref["scipy_nnls"].size() >= 3) {
            const auto& r = ref["scipy_nnls"];
            std::printf("  %-34s %10.4g s  rnorm %.10g, %d non-zero; ratio %.1f\n",
                        "scipy.optimize.nnls (native)", r[0], r[1], int(r[2]), nnlsSeconds / r[0]);
        }
        std::printf("  %-34s %10.4g s  result %d, w1 %.10g, wn %.6g\n", "svd_decompose U+V (i386, emulated)",
                    svdSeconds, svdResult, sv[1], sv[n]);
        // These names must match the first words of the script's lines; one that is absent is
        // skipped silently.
        for (const char* name : {"numpy_svd_gesdd", "scipy_svd_gesvd"}) {
            if (ref.count(name) && ref[name].size() >= 3) {
                const auto& r = ref[name];
                std::printf("  %-34s %10.4g s  w1 %.10g, wn %.6g; ratio %.1f\n", name, r[0], r[1], r[2],
                            svdSeconds / r[0]);
            }
        }
        if (ref.empty()) std::printf("  (no reference: /usr/bin/python3 with numpy and scipy is needed)\n");
        std::printf("\n");
    }
    if (!versions.empty()) std::printf("%s", versions.c_str());
    // The figures are only printed, not judged, so the exit status says nothing about agreement.
    return 0;
}
