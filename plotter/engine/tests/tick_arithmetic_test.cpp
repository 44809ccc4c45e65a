// The arithmetic of tick steps and label formats, case by case at and beside
// the points where the answer changes.
#include "tick_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace dalvex_test {
namespace {

using dalvex::ChooseLabelFormat;
using dalvex::EngineeringScale;
using dalvex::NiceTickStep;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Range divided by count gives the raw distance between ticks, which is rounded to 1, 2, 5 or 10
// times a power of ten: 12 in 5 is 2.4 per tick and becomes 2. The rows come in pairs on both
// sides of each switch, so a slightly moved threshold fails one of them.
TEST(TickArithmetic, NiceTickStepPicksOneTwoFiveOrTenAtTheLiteralThresholds) {
    const struct {
        const char* what;
        double count, range;
        double step;
        // Digits after the point that a label needs to show the step: 0.05 needs two, 100 none.
        int32_t decimals;
    } cases[] = {
        {"0..1 in 5: 0.2 with one decimal", 5, 1, 0.2, 1},
        {"leading 1.4996 (just under 10^0.176) stays 1", 1, 1.4996, 1, 0},
        {"leading 1.4998 (just over 10^0.176) goes to 2", 1, 1.4998, 2, 0},
        {"leading 3.4994 stays 2", 1, 3.4994, 2, 0},
        {"leading 3.4995 goes to 5", 1, 3.4995, 5, 0},
        {"leading 7.4989 stays 5", 1, 7.4989, 5, 0},
        {"leading 7.4990 goes to 10, one order up", 1, 7.4990, 10, 0},
        {"0.0751 per tick: 10 x 0.01, one decimal", 1, 0.0751, 0.1, 1},
        {"0.074 per tick: 5 x 0.01, two decimals", 1, 0.074, 0.05, 2},
        {"149 per tick: 100", 1, 149, 100, 0},
        {"12 in 5: 2", 5, 12, 2, 0},
        {"exact power 0.1 per tick: 10 x 0.01", 1, 0.1, 0.1, 1},
        {"negative range: negative step", 5, -1, -0.2, 1},
        {"tiny range: decimals stop at 15", 1, 1e-20, 1e-20, 15},
        {"zero range: no step", 5, 0, 0, 0},
        {"zero count: no step", 0, 1, 0, 0},
        {"zero over zero: no step", 0, 0, 0, 0},
        {"infinite range: no step", 5, kInf, 0, 0},
        {"NaN range: no step", 5, kNaN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects -99, so an output that the function leaves unwritten fails, also in the
        // rows that want a step of 0.
        int32_t decimals = -99;
        double step = -99;
        NiceTickStep(c.count, c.range, &decimals, &step);
        // The tolerance is relative to the step. Where no step is expected it shrinks to zero, so
        // the result must be exactly 0.
        EXPECT_NEAR(step, c.step, std::fabs(c.step) * 1e-12);
        EXPECT_EQ(decimals, c.decimals);
    }
}

// Given the largest value the labels show, no step is finer than 15
// decimals print, nor than 10^-15 of that value (a power of ten then).
TEST(TickArithmetic, NoStepIsFinerThanTheLabelsPrintApart) {
    const struct {
        const char* what;
        // The greatest magnitude among the labelled values, which sets the floor for the step.
        // With 3e-15 in 5 near 1 the raw 6e-16 is lifted to 1e-15; near 100 the floor is 1e-13. A
        // largest value of 0 switches the floor off, and 1e-20 stays.
        double count, range, largest, step;
        int32_t decimals;
    } cases[] = {
        {"ordinary values keep their step", 5, 1, 1, 0.2, 1},
        {"a range of 3e-15 near 1: 1e-15", 5, 3e-15, 1.000000000000003, 1e-15, 15},
        {"a range of 1e-15 near 1: 1e-15", 5, 1e-15, 1.000000000000001, 1e-15, 15},
        {"negative values: a negative step", 5, -3e-15, 1.000000000000003, -1e-15, 15},
        {"near 100: 1e-13", 5, 3e-13, 100.0000000000003, 1e-13, 13},
        {"near 999: 1e-12", 5, 3e-13, 999.0000000000003, 1e-12, 12},
        {"plain values near 1e15: 1", 5, 1, 1e15 + 1, 1, 0},
        {"tiny values: 15 decimals at most", 5, 1e-20, 1e-20, 1e-15, 15},
        {"no largest value: as before", 1, 1e-20, 0, 1e-20, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t decimals = -99;
        double step = -99;
        // The largest value is an optional last argument; the test above calls without it.
        NiceTickStep(c.count, c.range, &decimals, &step, c.largest);
        EXPECT_NEAR(step, c.step, std::fabs(c.step) * 1e-12);
        EXPECT_EQ(decimals, c.decimals);
    }
}

// The scaled value times ten to the exponent gives x again, with the exponent a multiple of three
// and the magnitude from 1 to below 1000: 0.09 becomes 90 with -3. Zero and the infinities have no
// such form and come back unchanged with exponent 0.
TEST(TickArithmetic, EngineeringScaleMovesByThousands) {
    const struct {
        double x, scaled;
        int32_t exponent;
    } cases[] = {
        {999.999, 999.999, 0}, {1000, 1, 3},       {0.5, 500, -3},     {1, 1, 0},      {-12000, -12, 3},
        {0.09, 90, -3},        {1e-7, 100, -9},    {0, 0, 0},          {kInf, kInf, 0}, {-kInf, -kInf, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        int32_t e = -99;
        const double s = EngineeringScale(c.x, &e);
        // Infinity minus infinity is not a number, so a tolerance check cannot be relied on here
        // and the values are compared directly.
        if (std::isinf(c.scaled))
            EXPECT_EQ(s, c.scaled);
        else
            EXPECT_NEAR(s, c.scaled, std::fabs(c.scaled) * 1e-12);
        EXPECT_EQ(e, c.exponent);
    }
    // NaN equals nothing, itself included, so it cannot be a row of the table. The exponent must
    // still be written as 0.
    int32_t e = -99;
    EXPECT_TRUE(std::isnan(EngineeringScale(kNaN, &e)));
    EXPECT_EQ(e, 0);
}

// The larger magnitude of a and b decides. It stays plain up to and including the high trip, but
// at the low trip it is already scaled. 12000 becomes 12 thousand, two digits; a power of ten
// counts its zeros, so 10000 gives four. 0..0 stays plain although it lies below the low trip.
TEST(TickArithmetic, ChooseLabelFormatScalesOutsideTheTripValues) {
    const struct {
        const char* what;
        double high, low, a, b;
        int32_t digits, exponent;
    } cases[] = {
        {"0..1: plain, one digit", 10000, 0.1, 0, 1, 1, 0},
        {"0..12000: above the high trip, thousands", 10000, 0.1, 0, 12000, 2, 3},
        {"0..10000: at the high trip, plain, four digits", 10000, 0.1, 0, 10000, 4, 0},
        {"0.05..0.09: below the low trip, thousandths", 10000, 0.1, 0.05, 0.09, 2, -3},
        {"-0.1..0.1: at the low trip, not inside, thousandths", 10000, 0.1, -0.1, 0.1, 2, -3},
        {"-500..20: the larger magnitude counts", 10000, 0.1, -500, 20, 3, 0},
        {"0..0: one digit, plain", 10000, 0.1, 0, 0, 1, 0},
        {"0..1500 with high 1000: 1.5 thousand", 1000, 0.1, 0, 1500, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t digits = -99, exponent = -99;
        ChooseLabelFormat(c.high, c.low, c.a, c.b, &digits, &exponent);
        EXPECT_EQ(digits, c.digits);
        EXPECT_EQ(exponent, c.exponent);
    }
}

// Each edge is a single bit, 1 to 2048. Only 1, 256, 2 and 512 depend on the side the box is seen
// from, and there the two pairs swap their patterns.
TEST(TickArithmetic, LabelDirectionFollowsTheEdgeThePhiQuarterAndTheSideTheBoxIsSeenFrom) {
    const struct {
        int32_t edge;
        // The character at position q is the direction expected in quarter q.
        const char* outside;  // quarters 0..3, theta outside (90, 270]
        const char* inside;
    } rows[] = {
        {8, "1122", "1122"},    {2048, "1122", "1122"}, {16, "1221", "1221"}, {1024, "1221", "1221"},
        {1, "1122", "2112"},    {256, "1122", "2112"},  {2, "2112", "1122"},  {512, "2112", "1122"},
        {4, "1111", "1111"},    {32, "1111", "1111"},   {64, "1111", "1111"}, {128, "1111", "1111"},
    };
    for (const auto& r : rows) {
        // Four answers are joined into one string, so a failure shows the whole pattern of the
        // edge. An answer of -1 would give a character that is no digit and fail too.
        std::string out, in;
        for (int32_t q = 0; q < 4; ++q) {
            out += char('0' + dalvex::LabelDirection(r.edge, q, false));
            in += char('0' + dalvex::LabelDirection(r.edge, q, true));
        }
        EXPECT_EQ(out, r.outside) << r.edge;
        EXPECT_EQ(in, r.inside) << r.edge;
        // phi 360 as phi 0; phi -10 (quarter -1) as quarter 3.
        EXPECT_EQ(dalvex::LabelDirection(r.edge, 4, false), dalvex::LabelDirection(r.edge, 0, false));
        EXPECT_EQ(dalvex::LabelDirection(r.edge, -1, true), dalvex::LabelDirection(r.edge, 3, true));
    }
    // Bits above the twelve edges, no bit at all, and two edges combined (3 is 1 and 2) name no
    // edge and give -1.
    for (int32_t edge : {0, 4096, 8192, 16384, 3}) EXPECT_EQ(dalvex::LabelDirection(edge, 0, false), -1) << edge;
}

// The size grows in steps, and most rows sit just below or exactly on a boundary: 199 still gives
// 9, 200 gives 10. A side of 0 gets the smallest size.
TEST(TickArithmetic, AutomaticLabelSizeFollowsTheSmallerSideOfTheView) {
    const struct {
        int32_t m, size;
    } cases[] = {{180, 9}, {199, 9}, {200, 10}, {349, 10}, {350, 12}, {599, 14}, {600, 18},
                 {999, 24}, {1000, 28}, {2999, 72}, {3000, 72}, {0, 9}};
    for (const auto& c : cases) EXPECT_EQ(dalvex::AutoLabelFontSizeFor(c.m), c.size) << c.m;
    // A null argument gives 72, the size of the largest views, not the 9 of a side of 0.
    EXPECT_EQ(dalvex::AutoLabelFontSize(nullptr), 72);
}

}  // namespace
}  // namespace dalvex_test
