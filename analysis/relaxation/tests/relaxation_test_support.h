// What the Relaxation tests share: a host with the test program bound as the
// plug-in (so that storage, notices and the abort poll reach the host),
// synthetic decays of known T2 distributions with fixed-seed noise, and the
// committed reference fixtures.
#pragma once

#include "core/decay.h"

#include <orvik/host_record.h>
#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace relaxation_test {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static std::string History() { return standin::TheHost().HistoryText(); }
    static std::vector<std::string> HistoryLines() { return standin::TheHost().HistoryLines(); }
};

// Uniform in [-0.5, 0.5) from a 64-bit linear congruential generator, and
// standard normal values from it (Box-Muller): the same sequence everywhere.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    double Uniform() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return double(state_ >> 11) / 9007199254740992.0 - 0.5;
    }
    double Normal();

private:
    uint64_t state_;
};

// A T2 distribution: amplitudes at T2 values.
struct Component {
    double t2;
    double amplitude;
};

// A decay with its waves' values; Data() points into them.
struct SyntheticDecay {
    std::vector<double> tau, ampin, stdDev;
    relaxation::Decay Data() const {
        return {tau.data(), ampin.data(), stdDev.data(), int32_t(tau.size())};
    }
};

// n echoes at spacing `dt` (first at dt), the sum of the components plus
// normal noise of standard deviation `sigma` from `seed`.
SyntheticDecay MakeDecay(const std::vector<Component>& components, int32_t n, double dt,
                         double sigma, uint64_t seed);

// A log-normal distribution of T2 around `center` (standard deviation
// `width` in ln T2) of total amplitude `total`, sampled on `points` values.
std::vector<Component> LogNormal(double center, double width, double total, int32_t points);

// `n` values evenly spaced in log from `first` to `last`.
std::vector<double> LogGrid(double first, double last, int32_t n);

// Where a distribution (0-based grid and amplitudes) puts its weight: the
// amplitude-weighted mean of ln T2 over the grid values in [lo, hi], and the
// total amplitude there.
struct Weight {
    double total = 0.0;
    double meanLnT2 = 0.0;
};
Weight WeightIn(const double* t2, const double* amp, int32_t n, double lo, double hi);

// One line of a fixture file: its tag and the numbers after it.
struct FixtureRecord {
    std::string tag;
    std::vector<double> numbers;
};
std::vector<FixtureRecord> ReadFixture(const std::string& name);

}  // namespace relaxation_test
