#include "bidim_test_support.h"

#include <orvik/host_record.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace bidim_test {

using standin::TheHost;

void HostTest::SetUp() {
    TheHost().Reset();
    standin::Plugin& p = TheHost().Attach("bidimtest", {});
    BindHostRecord(p.record);
    // Cleared after the binding, so that Polls and History start from nothing.
    TheHost().ClearHistory();
    TheHost().ClearRequestLog();
}

void HostTest::TearDown() { TheHost().Reset(); }

int HostTest::Polls() const {
    int polls = 0;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog()) polls += e.code == 48;
    return polls;
}

OwnedMatrix Numbered(int32_t rows, int32_t columns, double offset) {
    OwnedMatrix m(rows, columns);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) m.At(r, c) = r * 100.0 + c + offset;
    return m;
}

std::map<std::string, std::vector<double>> ReadFixture(const std::string& name) {
    std::map<std::string, std::vector<double>> lines;
    std::ifstream in(std::string(BIDIM_FIXTURE_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        std::string tag;
        words >> tag;
        // A tag that occurs twice appends to the same vector.
        std::vector<double>& values = lines[tag];
        for (double v; words >> v;) values.push_back(v);
    }
    return lines;
}

double RelativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
    // Infinity fails every "less than" limit, so a missing fixture tag, read as an empty vector,
    // cannot pass for agreement.
    if (a.size() != b.size()) return INFINITY;
    double diff = 0.0, scale = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        diff = std::max(diff, std::fabs(a[i] - b[i]));
        scale = std::max(scale, std::fabs(b[i]));
    }
    // An all-zero reference has no scale to divide by; the absolute difference stands in.
    return scale > 0.0 ? diff / scale : diff;
}

}  // namespace bidim_test
