// What the numerics tests share: a host with the test program attached as
// the plug-in, the reference fixtures, and a generator of test data.
#pragma once

#include <orvik/host_record.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace numerics_test {

// Every test runs against a fresh host with the test program bound as the
// plug-in, so that NewPtr, HistoryPrint and the abort poll reach the host.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string History() const { return standin::TheHost().HistoryText(); }
    int AbortPolls() const;
    // The five lines of the numerics' failure notice around `text`.
    static std::string FailureNotice(const std::string& text);
};

// One line of a fixture file: its tag and the words after it.
struct FixtureRecord {
    std::string tag;
    std::vector<std::string> words;

    double Number(size_t i) const;
    int32_t Int(size_t i) const { return int32_t(Number(i)); }
    std::vector<double> Numbers(size_t from = 0) const;
};

// The records of tests/fixtures/<name>, comments left out.
std::vector<FixtureRecord> ReadFixture(const std::string& name);

// The generator make_fixtures.py has too: exact values in [-0.5, 0.5).
class Lcg {
public:
    explicit Lcg(uint64_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return double(state_ >> 11) / 9007199254740992.0 - 0.5;
    }

private:
    uint64_t state_;
};

// T2 kernel exp(-tau_i/t2_j), m x n, as the fixtures list tau and t2.
std::vector<std::vector<double>> T2Kernel(const std::vector<double>& tau,
                                          const std::vector<double>& t2);

// max |a_i - b_i| over max |b_i|.
double RelativeDifference(const double* a, const double* b, size_t n);

}  // namespace numerics_test
