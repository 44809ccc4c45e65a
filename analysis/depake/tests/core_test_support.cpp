/*
 * Runs each test against a freshly reset host and supplies line shapes and sums for checking
 * computed spectra.
 */
#include "core_test_support.h"

#include <cmath>
#include <numbers>

namespace quenlo_test {

using standin::TheHost;

void HostTest::SetUp() {
    TheHost().Reset();
    standin::Plugin& p = TheHost().Attach("quenlo_core", {});
    BindHostRecord(p.record);
    // Attaching comes first, so that its own history and requests are not counted in the test's.
    TheHost().ClearHistory();
    TheHost().ClearRequestLog();
}

void HostTest::TearDown() { TheHost().Reset(); }

std::vector<std::string> HostTest::HistoryLines() { return TheHost().HistoryLines(); }

int HostTest::AbortPolls() {
    int polls = 0;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog()) polls += e.code == 48;
    return polls;
}

std::vector<double> GaussianLine(const Axis& axis, double f, double width, double area) {
    std::vector<double> v(static_cast<size_t>(axis.n));
    // Dividing by width times sqrt(2 pi) makes the integral equal `area`: area 1 and width 400
    // give a height of about 0.000997.
    const double height = area / (width * std::sqrt(2 * std::numbers::pi));
    for (int32_t i = 0; i < axis.n; ++i) {
        const double t = (axis.x(i) - f) / width;
        v[size_t(i)] = height * std::exp(-0.5 * t * t);
    }
    return v;
}

double Sum(const double* v, size_t n) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += v[i];
    return s;
}

double Sum(const std::vector<double>& v) { return Sum(v.data(), v.size()); }

}  // namespace quenlo_test
