// The rectified integral by the trapezoid rule.
#include "rect_integral.h"
#include "train_test_support.h"

#include <cmath>
#include <vector>

namespace trenel {
namespace {

using trenel_test::Inf;
using trenel_test::N;

TEST(RectIntegrate, IntegratesEachWorkedSignal) {
    // In the marker case only the intervals 0 to 1 and 2 to 3 have two ordinary ends: 0.5 + 2.5 =
    // 3, and the other four add nothing. With base 1 the signal 0, 1, 2 becomes 1, 0, 1, which
    // gives 0.5 + 0.5 = 1.
    struct Case {
        const char* behaviour;
        std::vector<float> y;
        double dx, x1, x2, base;
        double expected;
    } cases[] = {
        {"equal ends take the whole signal", {0, 1, 2}, 1, 1, 1, 0, 2},
        {"the deviation from the base is rectified", {0, 1, 2}, 1, 0, 0, 1, 1},
        {"halves round down to the points 0 and 1", {0, 1, 2}, 1, 0.5, 1.5, 0, 0.5},
        {"the ends may come in either order", {0, 1, 2}, 1, 1.5, 0.5, 0, 0.5},
        {"the x delta weights the intervals", {0, 1, 2}, 0.5, 0, 0.5, 0, 0.25},
        {"an interval touching a marker is skipped", {0, 1, N, 2, 3, Inf, 0}, 1, 0, 0, 0, 3},
        {"a high end past the signal is its last point", {1, 1, 1, 1}, 1, 1, 50, 0, 2},
        {"a high end at 0 is the last point", {1, 1, 1, 1}, 1, -3, 0, 0, 3},
        {"a range before the signal integrates nothing", {1, 1, 1, 1}, 1, -5, -3, 0, 0},
        {"a signal of one point integrates nothing", {5}, 1, 0, 0, 0, 0},
        {"an empty signal integrates nothing", {}, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const IntegralRange r = RectIntegralRange(c.x1, c.x2, c.dx, int32_t(c.y.size()));
        // An empty vector may give a null pointer, so its range must lead to no read at all.
        EXPECT_DOUBLE_EQ(RectIntegrateFloat32(c.y.data(), r, c.dx, c.base), c.expected) << c.behaviour;
    }
}

TEST(RectIntegrate, SixteenBitSignalsUseEveryInterval) {
    const std::vector<int16_t> y = {0, 1, 2, -32768};
    const IntegralRange r = RectIntegralRange(0, 2, 1, 4);
    EXPECT_DOUBLE_EQ(RectIntegrateInt16(y.data(), r, 1, 0), 2);
    // Here -32768 is an ordinary sample, not a marker. Its magnitude 32768 does not fit 16 bits,
    // so rectifying must happen in a wider type; the area is 16385.
    EXPECT_DOUBLE_EQ(RectIntegrateInt16(y.data(), RectIntegralRange(2, 3, 1, 4), 1, 0), 0.5 * (2 + 32768));
}

TEST(RectIntegrate, PositionsRoundWithHalvesDownAndNegativesTruncated) {
    // 1.5 stays at point 1 and 1.51 goes to 2, while -1.6 is cut to -1. NaN becomes 0, and a
    // position too large for 32 bits stops at the largest index.
    struct Case {
        double position;
        int32_t index;
    } cases[] = {
        {0.5, 0},  {0.6, 1},  {1.5, 1},   {1.51, 2}, {2.0, 2},
        {-0.7, 0}, {-1.5, -1}, {-1.6, -1}, {std::nan(""), 0}, {1e300, 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(IntegralPointIndex(c.position), c.index) << c.position;
}

}  // namespace
}  // namespace trenel
