// Times qel_pake_f's engine (1000 orientations on 2048 points) and
// qel_depake_nnls_f's solve (a 512-point powder spectrum into a 128-point
// oriented spectrum). Not a test: run it by hand.
//
//     build/bin/quenlo_benchmark
#include "doublet_kernel.h"
#include "linear_depake.h"
#include "powder_engines.h"

#include <orvik/host_record.h>
#include <standin/host.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Runs f once and returns the elapsed wall time in seconds. The steady clock cannot jump when the
// system time is set; a single run is not averaged.
template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gaussian lines of the given heights at frequencies f (Hz) on n points of
// `dx` Hz centred at point n/2.
std::vector<double> Lines(int32_t n, double dx, std::initializer_list<std::pair<double, double>> lines) {
    std::vector<double> v(size_t(n), 0.0);
    for (int32_t i = 0; i < n; ++i) {
        // With 2048 points of 50 Hz, point 0 lies at -51200 Hz and point 1024 at 0 Hz.
        const double x = (i - n / 2) * dx;
        // The standard deviation is two points wide, 100 Hz for a dx of 50, and overlapping lines
        // add up.
        for (const auto& [f, height] : lines) v[size_t(i)] += height * std::exp(-0.5 * std::pow((x - f) / (2 * dx), 2));
    }
    return v;
}

}  // namespace

int main() {
    standin::TheHost().Reset();
    // Attaching comes before binding because the record that is bound belongs to the attached
    // plug-in.
    standin::Plugin& self = standin::TheHost().Attach("quenlo_benchmark", {});
    BindHostRecord(self.record);

    {
        const int32_t n = 2048;
        const double dx = 50.0;
        const std::vector<double> spectrum = Lines(n, dx, {{20000, 1.0}, {-12000, 0.5}, {5000, 0.8}});
        std::vector<double> pattern(static_cast<size_t>(n));
        // The first frequency, -(n / 2) * dx, is the one Lines gives point 0, so the engine sees
        // the lines where they were put.
        const double s = Seconds([&] { quenlo::pake_engine(1000, spectrum.data(), pattern.data(), n, dx, -(n / 2) * dx); });
        std::printf("qel_pake_f, 1000 orientations on %d points:   %8.3f s\n", n, s);
    }
    {
        const int32_t m = 512, nOut = 128;
        const double dx = 100.0, dxOut = 200.0;
        const std::vector<double> oriented = Lines(nOut, dxOut, {{8000, 1.0}, {-6000, 0.6}});
        std::vector<double> powder(static_cast<size_t>(m)), sd(static_cast<size_t>(m), 0.01), x(static_cast<size_t>(nOut));
        // The powder spectrum is computed from known lines, without added noise and outside the
        // timed part.
        quenlo::pake_kernel_vector(oriented.data(), nOut, dxOut, -(nOut / 2) * dxOut, powder.data(), m, dx,
                                   -(m / 2) * dx);
        quenlo::LinearProblem problem{powder.data(), m, dx, -(m / 2) * dx, sd.data(), nOut, dxOut, -(nOut / 2) * dxOut};
        quenlo::NnlsDepake solver;
        // Storage is set up before the clock starts, so only the solve is timed.
        if (!solver.Allocate(m, nOut)) return 1;
        std::vector<double> figures;
        const double s = Seconds([&] { figures = solver.Solve(problem, x.data()); });
        // Without a second figure the chi2 column shows 0, which is then no measure of the fit.
        std::printf("qel_depake_nnls_f, %d points into %d:       %8.3f s  chi2 %g\n", m, nOut, s,
                    figures.size() > 1 ? figures[1] : 0.0);
    }
    standin::TheHost().Reset();
    return 0;
}
