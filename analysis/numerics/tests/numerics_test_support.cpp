#include "numerics_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace numerics_test {

using standin::TheHost;

void HostTest::SetUp() {
    TheHost().Reset();
    standin::Plugin& p = TheHost().Attach("numerics", {});
    BindHostRecord(p.record);
    // Cleared after attaching and binding, so that nothing those steps may have logged shows up in
    // History() or AbortPolls().
    TheHost().ClearHistory();
    TheHost().ClearRequestLog();
}

void HostTest::TearDown() { TheHost().Reset(); }

int HostTest::AbortPolls() const {
    int polls = 0;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog()) polls += e.code == 48;
    return polls;
}

std::string HostTest::FailureNotice(const std::string& text) {
    return "\tError!!!\r" + text + "\r" +
           "Save your work, exit Orvik and increase its memory allocation!\r"
           "If you don't you are going to live dangerously!!!\r"
           "Now exiting to Orvik\r";
}

// The whole word must convert: "1.5x" records a failure yet still returns 1.5. An index past the
// last word throws from at().
double FixtureRecord::Number(size_t i) const {
    const std::string& w = words.at(i);
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    if (end == w.c_str() || *end != '\0') ADD_FAILURE() << "not a number in fixture: " << w;
    return v;
}

std::vector<double> FixtureRecord::Numbers(size_t from) const {
    std::vector<double> out;
    for (size_t i = from; i < words.size(); ++i) out.push_back(Number(i));
    return out;
}

std::vector<FixtureRecord> ReadFixture(const std::string& name) {
    std::vector<FixtureRecord> records;
    std::ifstream in(std::string(NUMERICS_FIXTURE_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::string line;
    while (std::getline(in, line)) {
        // Only a '#' in the first column makes a comment; an indented one would become a record
        // with the tag "#".
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        FixtureRecord r;
        words >> r.tag;
        for (std::string w; words >> w;) r.words.push_back(w);
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<std::vector<double>> T2Kernel(const std::vector<double>& tau,
                                          const std::vector<double>& t2) {
    std::vector<std::vector<double>> a(tau.size(), std::vector<double>(t2.size()));
    for (size_t i = 0; i < tau.size(); ++i) {
        for (size_t j = 0; j < t2.size(); ++j) a[i][j] = std::exp(-tau[i] / t2[j]);
    }
    return a;
}

double RelativeDifference(const double* a, const double* b, size_t n) {
    double diff = 0.0, scale = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Written so that a difference that is not a number wins.
        const double d = std::fabs(a[i] - b[i]);
        if (!(d <= diff)) diff = d;
        scale = std::max(scale, std::fabs(b[i]));
    }
    // When b is all zeros there is no scale, and the absolute difference is returned instead of
    // dividing by zero.
    return scale == 0.0 ? diff : diff / scale;
}

}  // namespace numerics_test
