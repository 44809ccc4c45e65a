// SetScale over spans as wide as numbers go: the step from one point to the
// next is the span divided into its steps, worked out so that it stays a
// number wherever one exists, and the points' x values run from the first
// value given to the last; a span with no finite step is refused, and the
// wave keeps its scaling.
#include "script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using standin::ScriptRunner;
using standin::TheHost;

struct Span {
    const char* command;  // on a wave w of `points` points
    int points;
    double first, last;   // x of the first and the last point
};

TEST(ScaleSpans, TheStepOfAWideSpanIsANumberAndItsEndsAreTheValuesGiven) {
    const Span spans[] = {
        {"SetScale/I x -1.7e308, 1.7e308, \"\", w", 5, -1.7e308, 1.7e308},
        {"SetScale/I x 1.7e308, -1.7e308, \"\", w", 3, 1.7e308, -1.7e308},
        {"SetScale/I x -1.79e308, 1.79e308, \"\", w", 1000, -1.79e308, 1.79e308},
        {"SetScale x -1.7e308, 1.7e308, \"\", w", 4, -1.7e308, 0.85e308},
        {"SetScale/I x 0, 1.7e308, \"\", w", 2, 0, 1.7e308},
        {"SetScale/I x -1e-300, 1e-300, \"\", w", 3, -1e-300, 1e-300},
    };
    for (const Span& s : spans) {
        TheHost().Reset();
        std::ostringstream out;
        ScriptRunner runner({}, out);
        std::string failure;
        const std::string text = "Make/D/N=" + std::to_string(s.points) + " w\n" + s.command + "\nw = x\n";
        ASSERT_TRUE(runner.RunTextCapturingFailure(text, "span", &failure)) << s.command << "\n" << failure;
        standin::Wave* w = TheHost().RootFolder().FindWave("w");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(std::isfinite(w->Delta(0))) << s.command << ": delta " << w->Delta(0);
        const std::vector<double> x = w->Values();
        ASSERT_EQ(x.size(), size_t(s.points));
        for (double v : x) EXPECT_TRUE(std::isfinite(v)) << s.command << ": an x value " << v;
        EXPECT_EQ(x.front(), s.first) << s.command;
        EXPECT_NEAR(x.back(), s.last, std::abs(s.last) * 1e-12) << s.command;
    }
    TheHost().Reset();
}

TEST(ScaleSpans, ASpanWithoutAFiniteStepIsRefusedAndTheScalingKept) {
    struct Refused {
        const char* command;
        int points;
    };
    const Refused cases[] = {
        {"SetScale/I x -1.7e308, 1.7e308, \"\", w", 2},  // one step wider than any number
        {"SetScale x -1.7e308, 1.7e308, \"\", w", 1},
    };
    for (const Refused& r : cases) {
        TheHost().Reset();
        std::ostringstream out;
        ScriptRunner runner({}, out);
        std::string failure;
        ASSERT_TRUE(runner.RunTextCapturingFailure(
            "Make/D/N=" + std::to_string(r.points) + " w\nSetScale/P x 3, 0.5, \"\", w\n", "setup", &failure))
            << failure;
        runner.RunTextCapturingFailure(std::string(r.command) + "\n", "span", &failure);
        EXPECT_NE(runner.lastResult, 0) << r.command << ": no step of a number spans it, yet it was taken";
        standin::Wave* w = TheHost().RootFolder().FindWave("w");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Delta(0), 0.5) << r.command;
        EXPECT_EQ(w->Offset(0), 3) << r.command;
    }
    TheHost().Reset();
}

}  // namespace
