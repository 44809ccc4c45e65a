// The line operations through the host on real waves: what each does to a
// matrix pair, and the ranges and vectors it refuses.
#include "bidim_plugin_fixture.h"

#include <cmath>
#include <numbers>

namespace bidim_test {
namespace {

using standin::TheHost;

// Row r, column c holds r * 1000 + c * c (each row its own, non-linear).
std::vector<double> Rows(int32_t n0, int32_t n1, double scale = 1.0) {
    // Storage is by columns, so element (r, c) sits at r + c * n0. Row 1, column 5 holds 1000 + 25
    // = 1025, times the scale. The square makes an average over the wrong columns visible.
    std::vector<double> v(size_t(n0) * size_t(n1));
    for (int32_t c = 0; c < n1; ++c)
        for (int32_t r = 0; r < n0; ++r) v[size_t(r + c * n0)] = scale * (r * 1000.0 + c * c);
    return v;
}

// The first number chooses the ranges, 3 for the given range and its mirror image at the far end.
// The second chooses the direction, 1 for lines along the rows. On 64 columns, 5 to 9 is mirrored
// to 63 - 9 = 54 up to 63 - 5 = 58.
TEST_F(BidimPlugin, BaselineFromBothEndsOfEachRowAveragesColumns5To9And54To58) {
    const std::vector<double> reValues = Rows(3, 64), imValues = Rows(3, 64, -0.5);
    standin::Wave& re = Matrix("re", 3, 64, reValues);
    standin::Wave& im = Matrix("im", 3, 64, imValues);
    // a = 9, b = 5: the ends may come in either order.
    ASSERT_EQ(Call("qel_mbc", {W(re), W(im), N(3), N(1), N(9), N(5)}).error, 0);
    // Each part is corrected by its own mean. The imaginary values are -0.5 times the real ones,
    // so a mean taken from the wrong part would show.
    for (auto [wave, values] : {std::pair{&re, &reValues}, std::pair{&im, &imValues}}) {
        for (int32_t r = 0; r < 3; ++r) {
            double mean = 0;
            // In row 0 of the real part the squares of these ten columns add up to 15945, so the
            // mean is 1594.5. Row r has the same mean plus 1000 r, and one mean shared by all rows
            // would fail.
            for (int32_t c : {5, 6, 7, 8, 9, 54, 55, 56, 57, 58}) mean += (*values)[size_t(r + c * 3)];
            mean /= 10;
            for (int32_t c = 0; c < 64; ++c)
                EXPECT_NEAR(wave->Real(r + c * 3), (*values)[size_t(r + c * 3)] - mean, 1e-9);
        }
    }
    // The comparison includes the order: the imaginary part's block is marked before the real
    // part's.
    EXPECT_EQ(Marked(), (std::vector<Handle>{im.Block(), re.Block()}));
    EXPECT_TRUE(AllReleased());
}

TEST_F(BidimPlugin, BaselineEndsAreTruncatedAndEndsTwoAlongRowsUsesTheFirstRangeOnly) {
    const std::vector<double> values = Rows(2, 16);
    standin::Wave& re = Matrix("re", 2, 16, values);
    standin::Wave& im = Matrix("im", 2, 16, values);
    // The ends 2.9 and 7.9 become columns 2 and 7. Rounding would give 3 and 8 and so a different
    // mean.
    ASSERT_EQ(Call("qel_mbc", {W(re), W(im), N(2), N(1), N(2.9), N(7.9)}).error, 0);
    for (int32_t r = 0; r < 2; ++r) {
        double mean = 0;
        // The first number is 2, so the mirrored columns 8 to 13 must stay out of the mean. In row
        // 0 it is 139 / 6, about 23.17.
        for (int32_t c = 2; c <= 7; ++c) mean += values[size_t(r + c * 2)];
        mean /= 6;
        for (int32_t c = 0; c < 16; ++c) EXPECT_NEAR(re.Real(r + c * 2), values[size_t(r + c * 2)] - mean, 1e-9);
    }
}

TEST_F(BidimPlugin, RangesOutsideTheLineAreRefusedWithANotice) {
    struct Case {
        const char* function;
        // For the functions that take a direction it is the first of these, except for qel_mbc,
        // which has the choice of ranges before it.
        std::vector<double> numbers;  // after the two parts
        std::string notice;
    } cases[] = {
        {"qel_mbc", {3, 1, 5, 64}, "qel_mbc needs range ends from 0 to 63!!!\r"},
        {"qel_mbc", {3, 1, -1, 5}, "qel_mbc needs range ends from 0 to 63!!!\r"},
        {"qel_mbc", {3, 2, 4, 8}, "qel_mbc needs range ends from 0 to 3!!!\r"},
        {"qel_mef", {1, 33}, "qel_mef needs  points <= 32!!!\r"},
        {"qel_mef", {2, 3}, "qel_mef needs  points <= 2!!!\r"},
        {"qel_mls", {1, 65}, "qel_mls needs a shift from 0 to 64!!!\r"},
        {"qel_mls", {2, -1}, "qel_mls needs a shift from 0 to 4!!!\r"},
        {"qel_mef", {1, 0.5}, "qel_mef needs  points > 0!!!\r"},
        // A point number that is not a number lies on no line.
        {"qel_mbc", {3, 1, std::nan(""), 5}, "qel_mbc needs range ends from 0 to 63!!!\r"},
        {"qel_mbc", {3, 1, 5, std::nan("")}, "qel_mbc needs range ends from 0 to 63!!!\r"},
        {"qel_mls", {1, std::nan("")}, "qel_mls needs a shift from 0 to 64!!!\r"},
        {"qel_mef", {1, std::nan("")}, "qel_mef needs  points > 0!!!\r"},
        // A phase or a transform direction that is no finite number.
        {"qel_mph", {std::nan("")}, "qel_mph needs a finite phase!!!\r"},
        {"qel_mph", {HUGE_VAL}, "qel_mph needs a finite phase!!!\r"},
        {"qel_mph", {-HUGE_VAL}, "qel_mph needs a finite phase!!!\r"},
        {"qel_mft", {1, std::nan("")}, "qel_mft needs a direction that is a number!!!\r"},
        {"qel_mft", {2, std::nan("")}, "qel_mft needs a direction that is a number!!!\r"},
    };
    // Lines have 64 points in direction 1 and 4 in direction 2, and the limits in the notices
    // follow from that. A range end may be at most length - 1, a shift may equal the whole length,
    // and a fill count may be at most half of it, since the points averaged lie before the middle.
    const std::vector<double> values = Rows(4, 64);
    standin::Wave& re = Matrix("re", 4, 64, values);
    standin::Wave& im = Matrix("im", 4, 64, values);
    for (const Case& c : cases) {
        // The host's history and log are cleared for each case, so the notice and the empty list
        // of marked blocks belong to this call.
        TheHost().ClearHistory();
        ClearLog();
        std::vector<FunctionArg> args{W(re), W(im)};
        for (double v : c.numbers) args.push_back(N(v));
        EXPECT_EQ(Call(c.function, args).error, 10006);
        EXPECT_EQ(History(), c.notice) << c.function;
        // The refusal must come before either part is written, or a pair could end up half
        // processed.
        EXPECT_EQ(re.Values(), values);
        EXPECT_EQ(im.Values(), values);
        EXPECT_TRUE(Marked().empty());
    }
    EXPECT_TRUE(AllReleased());
}

TEST_F(BidimPlugin, AFillCountBelowOneIsRefusedBeforeTheDimensionsAreLookedAt) {
    standin::Wave& cube = Filled("cube", 4, 4, 0);
    // Three dimensions make this wave unfit as a matrix, which gives the first call two reasons to
    // be refused.
    cube.Redimension(-1, {4, 4, 4, 0});
    standin::Wave& im = Filled("im", 4, 4, 0);
    EXPECT_EQ(Call("qel_mef", {W(cube), W(im), N(1), N(0.5)}).error, 10006);
    EXPECT_EQ(History(), "qel_mef needs  points > 0!!!\r");
    // With a valid count the same waves now fail with 10003 for the cube's dimensions, which shows
    // that the count was checked first above.
    EXPECT_EQ(Call("qel_mef", {W(cube), W(im), N(1), N(1)}).error, 10003);
}

TEST_F(BidimPlugin, FillingFromTheMiddleSetsPoints32To63ToTheMeanOf28To31) {
    const std::vector<double> values = Rows(64, 2);
    standin::Wave& re = Matrix("re", 64, 2, values);
    standin::Wave& im = Matrix("im", 64, 2, Rows(64, 2, 2));
    // Direction 2 runs down the columns of 64 points, and 4 is how many points before the middle
    // are averaged.
    ASSERT_EQ(Call("qel_mef", {W(re), W(im), N(2), N(4)}).error, 0);
    for (int32_t c = 0; c < 2; ++c) {
        // Column 0 holds 28000 to 31000 here, so its upper half becomes 29500, and that of column
        // 1 becomes 29501.
        const double mean = (values[size_t(28 + 64 * c)] + values[size_t(29 + 64 * c)] +
                             values[size_t(30 + 64 * c)] + values[size_t(31 + 64 * c)]) / 4;
        for (int32_t r = 0; r < 64; ++r) {
            EXPECT_DOUBLE_EQ(re.Real(r + 64 * c), r < 32 ? values[size_t(r + 64 * c)] : mean);
            // The imaginary part was built at twice the scale, so its own mean is twice the real
            // one.
            EXPECT_DOUBLE_EQ(im.Real(r + 64 * c), 2 * (r < 32 ? values[size_t(r + 64 * c)] : mean));
        }
    }
}

TEST_F(BidimPlugin, ShiftingLeftByThreeTurnsOneToSixInto456000) {
    standin::Wave& re = Matrix("re", 6, 1, {1, 2, 3, 4, 5, 6});
    standin::Wave& im = Matrix("im", 6, 1, {1, 1, 2, 2, 3, 3});
    // In direction 2 with a shift of 3, point k takes the value of point k + 3. The points past
    // the end become zero and nothing wraps around.
    ASSERT_EQ(Call("qel_mls", {W(re), W(im), N(2), N(3)}).error, 0);
    EXPECT_EQ(re.Values(), (std::vector<double>{4, 5, 6, 0, 0, 0}));
    EXPECT_EQ(im.Values(), (std::vector<double>{2, 3, 3, 0, 0, 0}));
}

// The pair is multiplied by exp(-i * phase), so re becomes re * cos + im * sin and im becomes im *
// cos - re * sin. Both new values need both old ones.
TEST_F(BidimPlugin, APhaseOfHalfPiTurnsOneIntoMinusIAndIIntoOne) {
    standin::Wave& re = Matrix("re", 1, 2, {1, 0});
    standin::Wave& im = Matrix("im", 1, 2, {0, 1});
    ASSERT_EQ(Call("qel_mph", {W(re), W(im), N(std::numbers::pi / 2)}).error, 0);
    // The cosine of the double nearest to half pi is not exactly zero, hence a tolerance here.
    EXPECT_NEAR(re.Real(0), 0, 1e-15);
    EXPECT_NEAR(im.Real(0), -1, 1e-15);
    EXPECT_NEAR(re.Real(1), 1, 1e-15);
    EXPECT_NEAR(im.Real(1), 0, 1e-15);
    EXPECT_EQ(Marked(), (std::vector<Handle>{im.Block(), re.Block()}));
}

TEST_F(BidimPlugin, BroadeningMultipliesEachRowByTheVector) {
    const std::vector<double> values = Rows(2, 4);
    standin::Wave& re = Matrix("re", 2, 4, values);
    standin::Wave& im = Matrix("im", 2, 4, values);
    standin::Wave& v = standin::MakeWave("v", {1, 0.5, 0.25, 2});
    // In direction 1 the vector runs along the columns, so element c scales column c of both parts
    // and must match the number of columns.
    ASSERT_EQ(Call("qel_mbr", {W(re), W(im), W(v), N(1)}).error, 0);
    const double factor[] = {1, 0.5, 0.25, 2};
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t r = 0; r < 2; ++r) {
            EXPECT_EQ(re.Real(r + 2 * c), values[size_t(r + 2 * c)] * factor[c]);
            EXPECT_EQ(im.Real(r + 2 * c), values[size_t(r + 2 * c)] * factor[c]);
        }
    EXPECT_EQ(Marked(), (std::vector<Handle>{im.Block(), re.Block()}));  // not the vector
}

// The vector must be as long as the lines in the chosen direction, 128 for direction 1 and 64 for
// direction 2. That is why v128 is refused with selector 2 although it would fit selector 1.
TEST_F(BidimPlugin, ABroadeningVectorOfAnotherSizeOrTypeIsRefused) {
    const std::string typeNotice = "\tqel_t2_l2 works only with double precisions waves!!!\r";
    standin::Wave& re = Filled("re", 64, 128, 1);
    standin::Wave& im = Filled("im", 64, 128, 1);
    standin::Wave& v256 = standin::MakeWave("v256", std::vector<double>(256, 2.0));
    standin::Wave& v128 = standin::MakeWave("v128", std::vector<double>(128, 2.0));
    standin::Wave& complex = standin::MakeWave("vc", kComplex | kFloat64, {128, 0, 0, 0});
    standin::Wave& single = standin::MakeWave("vf", kFloat32, {128, 0, 0, 0});
    struct Case {
        FunctionArg vector;
        double selector;
        int32_t error;
        std::string history;
    } cases[] = {
        {W(v256), 1, 10006, "broadening vector has to have same size as matrix t1 dimension!!!\r"},
        {W(v128), 2, 10006, "broadening vector has to have same size as matrix t2 dimension!!!\r"},
        {W(complex), 1, 101, ""},
        {W(single), 1, 10006, typeNotice},
        {Missing(), 1, 2, ""},
    };
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        EXPECT_EQ(Call("qel_mbr", {W(re), W(im), c.vector, N(c.selector)}).error, c.error);
        EXPECT_EQ(History(), c.history);
        // The matrix still holds ones after each refusal, which the successful call at the end
        // relies on for its threes.
        EXPECT_EQ(re.Values(), std::vector<double>(64 * 128, 1.0));
    }
    // The vector's length is its first dimension's size.
    standin::Wave& v2d = Filled("v2d", 64, 3, 3.0);
    // This vector wave has 192 elements in all, but its first dimension of 64 matches direction 2,
    // so it is accepted.
    EXPECT_EQ(Call("qel_mbr", {W(re), W(im), W(v2d), N(2)}).error, 0);
    EXPECT_EQ(re.Values(), std::vector<double>(64 * 128, 3.0));
    EXPECT_TRUE(AllReleased());
}

}  // namespace
}  // namespace bidim_test
