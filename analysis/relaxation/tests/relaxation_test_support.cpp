/*
 * Resets the host around each test and binds it to the test program, and builds the inputs the
 * tests fit: distributions, grids and noisy decays, or records read from a fixture. LogNormal's
 * components can go straight into MakeDecay, which seeds its own generator, so equal arguments
 * repeat the same decay.
 */
#include "relaxation_test_support.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

namespace relaxation_test {

using standin::TheHost;

void HostTest::SetUp() {
    TheHost().Reset();
    standin::Plugin& p = TheHost().Attach("relaxation_tests", {});
    // The record comes from the plug-in just attached, so this must follow Attach.
    BindHostRecord(p.record);
    TheHost().ClearHistory();
    TheHost().ClearRequestLog();
}

void HostTest::TearDown() { TheHost().Reset(); }

double Noise::Normal() {
    // The shift moves Uniform's range to [0, 1). Each normal value uses two draws, in this order;
    // changing either would alter every seeded decay.
    const double u1 = Uniform() + 0.5;
    const double u2 = Uniform() + 0.5;
    // u1 may be 0 exactly: keep the logarithm finite.
    return std::sqrt(-2.0 * std::log(u1 > 0.0 ? u1 : 1e-300)) * std::cos(2.0 * std::numbers::pi * u2);
}

SyntheticDecay MakeDecay(const std::vector<Component>& components, int32_t n, double dt,
                         double sigma, uint64_t seed) {
    Noise noise(seed);
    SyntheticDecay d;
    for (int32_t i = 0; i < n; ++i) {
        const double t = dt * (i + 1);
        double value = 0.0;
        for (const Component& c : components) value += c.amplitude * std::exp(-t / c.t2);
        d.tau.push_back(t);
        d.ampin.push_back(value + sigma * noise.Normal());
        // A sigma of 0 gives zero deviations here too, so a test that needs other weights must
        // overwrite them.
        d.stdDev.push_back(sigma);
    }
    return d;
}

std::vector<Component> LogNormal(double center, double width, double total, int32_t points) {
    std::vector<Component> c;
    double sum = 0.0;
    for (int32_t i = 0; i < points; ++i) {
        // z runs from -3 to 3, in steps of 0.3 for 21 points. At least two points are needed, as
        // one would give 0/0.
        const double z = -3.0 + 6.0 * i / (points - 1);
        const double w = std::exp(-0.5 * z * z);
        c.push_back({center * std::exp(z * width), w});
        sum += w;
    }
    for (Component& x : c) x.amplitude *= total / sum;
    return c;
}

std::vector<double> LogGrid(double first, double last, int32_t n) {
    std::vector<double> g;
    // Needs n of at least 2 and positive ends: 0.001 to 1 with n = 4 gives 0.001, 0.01, 0.1, 1.
    for (int32_t i = 0; i < n; ++i) g.push_back(first * std::pow(last / first, double(i) / (n - 1)));
    return g;
}

Weight WeightIn(const double* t2, const double* amp, int32_t n, double lo, double hi) {
    Weight w;
    double moment = 0.0;
    for (int32_t j = 0; j < n; ++j) {
        if (t2[j] >= lo && t2[j] <= hi) {
            w.total += amp[j];
            moment += amp[j] * std::log(t2[j]);
        }
    }
    // With no weight in range the mean stays 0, which would read as a T2 of 1, so look at the
    // total first.
    if (w.total != 0.0) w.meanLnT2 = moment / w.total;
    return w;
}

std::vector<FixtureRecord> ReadFixture(const std::string& name) {
    std::vector<FixtureRecord> records;
    std::ifstream in(std::string(RELAXATION_FIXTURE_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        FixtureRecord r;
        words >> r.tag;
        // A word that strtod cannot parse is stored as 0.
        for (std::string w; words >> w;) r.numbers.push_back(std::strtod(w.c_str(), nullptr));
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace relaxation_test
