// The line operations on plain matrix pairs: which lines, which points, which
// means, and where a stopped pass leaves off.
#include "bidim_test_support.h"
#include "line_operations.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using bidim::Along;
using bidim_test::HostTest;
using bidim_test::Numbered;
using bidim_test::OwnedMatrix;
using standin::TheHost;

// The selector is compared as a double, without rounding or truncation: 1.0000000001 selects
// nothing, whereas a count of 2.9 is taken as 2.
TEST(Selector, OnlyExactlyOneOrTwoChooseADimension) {
    struct Case {
        double selector;
        Along along;
    } cases[] = {
        {1.0, Along::Dimension1}, {2.0, Along::Dimension0}, {1.5, Along::Neither},
        {0.0, Along::Neither},    {3.0, Along::Neither},    {-1.0, Along::Neither},
        {1.0000000001, Along::Neither}, {std::nan(""), Along::Neither},
    };
    for (const Case& c : cases) EXPECT_EQ(bidim::AlongOf(c.selector), c.along) << c.selector;
}

// Values beyond the 32-bit range stop at its ends instead of wrapping, and NaN counts as 0.
// Dropping the fraction moves toward zero, so -2.9 gives -2 and not -3.
TEST(Counts, AreTruncatedTowardZeroAndHeldInside32Bits) {
    struct Case {
        double value;
        int32_t count;
    } cases[] = {
        {2.9, 2}, {7.9, 7}, {-2.9, -2}, {0.5, 0}, {std::nan(""), 0},
        {1e20, std::numeric_limits<int32_t>::max()}, {-1e20, std::numeric_limits<int32_t>::min()},
        {INFINITY, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateHeldToInt32(c.value), c.count) << c.value;
}

// Baseline ranges are zero-based and include their last point, so 63 is the highest on 64 points.
// A fill count needs 1 to n/2 points before the middle: 32 fits on 64, 33 would start before the
// line, and a one-point line has none to average. A shift may equal the whole line length, which
// empties the line.
TEST(Ranges, ThatLeaveALineAreRefused) {
    EXPECT_TRUE(bidim::BaselineRangeFits(0, 63, 64));
    EXPECT_TRUE(bidim::BaselineRangeFits(5, 9, 64));
    EXPECT_FALSE(bidim::BaselineRangeFits(-1, 9, 64));
    EXPECT_FALSE(bidim::BaselineRangeFits(5, 64, 64));
    EXPECT_TRUE(bidim::FillCountFits(32, 64));
    EXPECT_FALSE(bidim::FillCountFits(33, 64));
    EXPECT_FALSE(bidim::FillCountFits(0, 64));
    EXPECT_FALSE(bidim::FillCountFits(1, 1));
    EXPECT_TRUE(bidim::ShiftFits(0, 6));
    EXPECT_TRUE(bidim::ShiftFits(6, 6));
    EXPECT_FALSE(bidim::ShiftFits(7, 6));
    EXPECT_FALSE(bidim::ShiftFits(-1, 6));
}

// The value 1 asks for both ends along dimension 1 and 2 does so along dimension 0; 3 serves
// either. A 2 given with dimension 1 therefore uses one end only.
TEST(Ends, ThreeMeansBothEndsForEitherDimension) {
    struct Case {
        Along along;
        int32_t ends;
        bool both;
    } cases[] = {
        {Along::Dimension1, 1, true},  {Along::Dimension1, 3, true}, {Along::Dimension1, 2, false},
        {Along::Dimension1, 0, false}, {Along::Dimension0, 2, true}, {Along::Dimension0, 3, true},
        {Along::Dimension0, 1, false}, {Along::Neither, 3, false},
    };
    for (const Case& c : cases) EXPECT_EQ(bidim::BothEndsUsed(c.along, c.ends), c.both) << c.ends;
}

// Runs on the bound host because each pass polls it for a user break.
class LineOperations : public HostTest {};

// The mean of points first ... last of a line, and of as many from its end.
double MeanOf(const std::vector<double>& line, int first, int last, bool both) {
    double sum = 0;
    int count = 0;
    for (int j = first; j <= last; ++j, ++count) sum += line[size_t(j)];
    if (both) {
        // The far part mirrors the near one: 2 ... 7 on 16 points gives 8 ... 13. Where the two
        // overlap a point counts twice, in the sum and in the count, so 0 ... 15 with both ends
        // still yields the plain mean.
        int far = int(line.size()) - 1;
        for (int j = far - last; j <= far - first; ++j, ++count) sum += line[size_t(j)];
    }
    return sum / count;
}

TEST_F(LineOperations, BaselineFromBothEndsAveragesTenPointsOfEachRow) {
    // a = 9, b = 5 with ends 3 along dimension 1 on 64 columns: columns
    // 5 ... 9 and 54 ... 58 of each row, each part its own mean.
    OwnedMatrix re = Numbered(3, 64), im = Numbered(3, 64, 0.25);
    // On a linear row any mirrored pair of ranges averages to the value at column 31.5, so a wrong
    // range would go unnoticed. With squares the parts average 51 and 3138, giving 1594.5 for this
    // row.
    for (int32_t c = 0; c < 64; ++c) im.At(1, c) = c * c;  // a row that is not linear
    // The passes work in place, so the expected values are taken from copies.
    OwnedMatrix re0 = re, im0 = im;
    bidim::CorrectBaseline(re.View(), im.View(), Along::Dimension1, 5, 9, true);
    for (OwnedMatrix* pair : {&re, &im}) {
        OwnedMatrix& before = pair == &re ? re0 : im0;
        for (int32_t r = 0; r < 3; ++r) {
            std::vector<double> row;
            for (int32_t c = 0; c < 64; ++c) row.push_back(before.At(r, c));
            double mean = 0;
            for (int c : {5, 6, 7, 8, 9, 54, 55, 56, 57, 58}) mean += row[size_t(c)];
            mean /= 10;
            for (int32_t c = 0; c < 64; ++c) EXPECT_DOUBLE_EQ(pair->At(r, c), row[size_t(c)] - mean);
        }
    }
}

TEST_F(LineOperations, BaselineRunsAlongTheSelectedDimensionWithTheRangesAsked) {
    struct Case {
        Along along;
        int32_t first, last;
        bool both;
    } cases[] = {
        {Along::Dimension1, 5, 9, false}, {Along::Dimension0, 2, 7, true},
        {Along::Dimension0, 0, 0, false}, {Along::Dimension1, 0, 15, true},
    };
    for (const Case& c : cases) {
        OwnedMatrix re = Numbered(16, 16), im = Numbered(16, 16, 0.5);
        // Squaring breaks the linear pattern, so each choice of range has its own mean.
        for (double& v : im.values) v = v * v;
        OwnedMatrix re0 = re, im0 = im;
        bidim::CorrectBaseline(re.View(), im.View(), c.along, c.first, c.last, c.both);
        for (int32_t k = 0; k < 16; ++k) {
            for (auto [now, before] : {std::pair{&re, &re0}, std::pair{&im, &im0}}) {
                std::vector<double> line;
                for (int32_t j = 0; j < 16; ++j)
                    line.push_back(c.along == Along::Dimension1 ? before->At(k, j) : before->At(j, k));
                // The mean comes from the untouched copy, and every point of the line, also those
                // that were averaged, must have dropped by it.
                const double mean = MeanOf(line, c.first, c.last, c.both);
                for (int32_t j = 0; j < 16; ++j) {
                    double got = c.along == Along::Dimension1 ? now->At(k, j) : now->At(j, k);
                    // The pass may add in another order than MeanOf. Squared values reach about
                    // 2.3 million, where 1e-9 is only some two steps of a double.
                    EXPECT_NEAR(got, line[size_t(j)] - mean, 1e-9);
                }
            }
        }
    }
}

TEST_F(LineOperations, BroadeningMultipliesEachLineByTheVector) {
    OwnedMatrix re = Numbered(4, 8), im = Numbered(4, 8, 1);
    OwnedMatrix re0 = re, im0 = im;
    // The vector has one factor per point of a line: eight along dimension 1 here, four along
    // dimension 0 below. All lines share it.
    std::vector<double> v1{1, 2, 3, 4, 5, 6, 7, 8};
    bidim::Broaden(re.View(), im.View(), Along::Dimension1, v1.data());
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            // One multiplication per element leaves no room for rounding differences, so equality
            // is exact.
            EXPECT_EQ(re.At(r, c), re0.At(r, c) * v1[size_t(c)]);
            EXPECT_EQ(im.At(r, c), im0.At(r, c) * v1[size_t(c)]);
        }
    // Starts again from the original values; otherwise the second factors would multiply the first
    // result.
    re = re0;
    im = im0;
    std::vector<double> v0{-1, 0.5, 2, 10};
    bidim::Broaden(re.View(), im.View(), Along::Dimension0, v0.data());
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            EXPECT_EQ(re.At(r, c), re0.At(r, c) * v0[size_t(r)]);
            EXPECT_EQ(im.At(r, c), im0.At(r, c) * v0[size_t(r)]);
        }
}

TEST_F(LineOperations, FillingFromTheMiddleUsesTheNPointsBeforeIt) {
    // n = 4 on 64-point lines: points 32 ... 63 become the mean of 28 ... 31.
    OwnedMatrix re = Numbered(64, 3), im = Numbered(64, 3, 7);
    // Negative squares keep the imaginary part's means apart from the real part's, so mixing up
    // the two shows.
    for (double& v : im.values) v = -v * v;
    OwnedMatrix re0 = re, im0 = im;
    bidim::FillFromMiddle(re.View(), im.View(), Along::Dimension0, 4);
    for (auto [now, before] : {std::pair{&re, &re0}, std::pair{&im, &im0}}) {
        for (int32_t c = 0; c < 3; ++c) {
            // For column 0 of the real part this is (2800 + 2900 + 3000 + 3100) / 4 = 2950.
            const double mean =
                (before->At(28, c) + before->At(29, c) + before->At(30, c) + before->At(31, c)) / 4;
            // The first half, including the four averaged points, must stay exactly as it was.
            for (int32_t r = 0; r < 32; ++r) EXPECT_EQ(now->At(r, c), before->At(r, c));
            for (int32_t r = 32; r < 64; ++r) EXPECT_DOUBLE_EQ(now->At(r, c), mean);
        }
    }
}

TEST_F(LineOperations, ShiftingLeftFillsWithZeros) {
    OwnedMatrix re(1, 6, {1, 2, 3, 4, 5, 6}), im(1, 6, {-1, -2, -3, -4, -5, -6});
    // Point j takes the value of point j + 3, and the last three points have no source and become
    // 0.
    bidim::ShiftLeft(re.View(), im.View(), Along::Dimension1, 3);
    EXPECT_EQ(re.values, (std::vector<double>{4, 5, 6, 0, 0, 0}));
    EXPECT_EQ(im.values, (std::vector<double>{-4, -5, -6, 0, 0, 0}));

    // Values are stored column by column, so column 0 holds 1 ... 6. A shift by all six rows
    // leaves nothing but zeros.
    OwnedMatrix col(6, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), col_im(6, 2, 1.0);
    bidim::ShiftLeft(col.View(), col_im.View(), Along::Dimension0, 6);
    EXPECT_EQ(col.values, std::vector<double>(12, 0.0));
    OwnedMatrix same = Numbered(6, 6), same_im = Numbered(6, 6);
    OwnedMatrix before = same;
    // A shift of 0 is valid and changes nothing.
    bidim::ShiftLeft(same.View(), same_im.View(), Along::Dimension1, 0);
    EXPECT_EQ(same.values, before.values);
}

// The pass multiplies by exp(-i * phase): 1 becomes -i and i becomes 1. The sign matters, as the
// opposite one would turn 1 into +i.
TEST_F(LineOperations, PhaseOfHalfPiTurnsOneIntoMinusI) {
    OwnedMatrix re(1, 2, {1, 0}), im(1, 2, {0, 1});
    bidim::CorrectPhase(re.View(), im.View(), std::numbers::pi / 2);
    EXPECT_NEAR(re.values[0], 0, 1e-15);
    EXPECT_NEAR(im.values[0], -1, 1e-15);
    EXPECT_NEAR(re.values[1], 1, 1e-15);
    EXPECT_NEAR(im.values[1], 0, 1e-15);
}

TEST_F(LineOperations, AStoppedPassKeepsTheLinesBeforeTheStop) {
    // Polls before rows 0 and 16: the second answers "stop".
    TheHost().AbortAnswers() = {0, 1};
    OwnedMatrix re = Numbered(40, 8), im = Numbered(40, 8);
    OwnedMatrix re0 = re;
    const bidim::PassDone pass = bidim::ShiftLeft(re.View(), im.View(), Along::Dimension1, 1);
    // The pass reports the lines finished, not the line it was stopped at: rows 0 ... 15 make 16.
    EXPECT_EQ(pass.done, 16);
    EXPECT_EQ(pass.count, 40);
    // No further poll follows the one that said stop.
    EXPECT_EQ(Polls(), 2);
    for (int32_t r = 0; r < 40; ++r)
        for (int32_t c = 0; c < 7; ++c)
            EXPECT_EQ(re.At(r, c), r < 16 ? re0.At(r, c + 1) : re0.At(r, c)) << r << " " << c;
}

TEST_F(LineOperations, APassAsksTheHostBeforeEverySixteenthLine) {
    OwnedMatrix re = Numbered(8, 33), im = Numbered(8, 33);
    // The temporary vector lives until the end of this statement, long enough for the call that
    // reads it.
    bidim::Broaden(re.View(), im.View(), Along::Dimension0, std::vector<double>(8, 1.0).data());
    EXPECT_EQ(Polls(), 3);  // columns 0, 16, 32
}

// This pass counts elements of the whole matrix, not lines. With 64 rows, 4096 elements are the
// first 64 of the 128 columns.
TEST_F(LineOperations, ThePhasePassAsksBeforeEvery4096thElement) {
    TheHost().AbortAnswers() = {0, 1};
    OwnedMatrix re(64, 128, 1.0), im(64, 128, 0.0);
    const bidim::PassDone pass = bidim::CorrectPhase(re.View(), im.View(), std::numbers::pi);
    EXPECT_EQ(pass.done, 4096);
    EXPECT_EQ(pass.count, 64 * 128);
    EXPECT_EQ(Polls(), 2);
    for (size_t k = 0; k < re.values.size(); ++k)
        EXPECT_EQ(re.values[k], k < 4096 ? -1.0 : 1.0) << k;
}

}  // namespace
