// What Bidim's tests share: a host with the test program bound as the
// plug-in, matrices in the host's layout, and the reference fixtures.
#pragma once

#include "matrix_lines.h"

#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bidim_test {

// A fresh host with the test program attached and its record bound, so that
// work vectors (NewPtr), notices and abort polls reach the host.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string History() const { return standin::TheHost().HistoryText(); }
    // Abort polls (request 48) made so far.
    int Polls() const;
};

// An N0 x N1 matrix owning its values, in the host's layout.
struct OwnedMatrix {
    int32_t n0, n1;
    std::vector<double> values;

    OwnedMatrix(int32_t rows, int32_t columns, double fill = 0.0)
        : n0(rows), n1(columns), values(size_t(rows) * size_t(columns), fill) {}
    OwnedMatrix(int32_t rows, int32_t columns, std::vector<double> v)
        : n0(rows), n1(columns), values(std::move(v)) {}
    bidim::Matrix View() { return {values.data(), n0, n1}; }
    double& At(int32_t r, int32_t c) { return values[size_t(r) + size_t(c) * size_t(n0)]; }
};

// Each value r * 100 + c + offset, so every element differs.
OwnedMatrix Numbered(int32_t rows, int32_t columns, double offset = 0.0);

// The fixture's lines by tag (tests/fixtures/<name>).
std::map<std::string, std::vector<double>> ReadFixture(const std::string& name);

// max |a - b| over max |b|.
double RelativeDifference(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace bidim_test
