// What the tests of Quenlo's computations share: a host with the test program
// bound as the plug-in, and small spectra on a centred axis.
#pragma once

#include <orvik/host_record.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quenlo_test {

// Every test runs against a fresh host with the test program bound as the
// plug-in, so that work storage, notices and abort polls reach the host.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::vector<std::string> HistoryLines();
    static int AbortPolls();
};

// An axis of n points in Hz whose point `centre` lies exactly at 0 Hz.
struct Axis {
    int32_t n;
    double dx;
    int32_t centre;
    double x0() const { return -centre * dx; }
    double x(double i) const { return x0() + i * dx; }
};

// A Gaussian line of the given area at frequency f (Hz), sampled at the
// points of the axis (point values times dx give the area).
std::vector<double> GaussianLine(const Axis& axis, double f, double width, double area);

double Sum(const std::vector<double>& v);
double Sum(const double* v, size_t n);

}  // namespace quenlo_test
