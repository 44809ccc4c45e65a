// Line transforms and the 2-D convolution on plain matrices, against numpy's
// FFT under the transform's conventions (fixtures/line_fft.txt, made by
// fixtures/make_fixtures.py).
#include "bidim_test_support.h"
#include "line_fft.h"

#include <orvik/numerics/one_based_arrays.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using bidim::Along;
using bidim_test::HostTest;
using bidim_test::OwnedMatrix;
using bidim_test::ReadFixture;
using bidim_test::RelativeDifference;

TEST(TransformLength, IsAPowerOfTwoOfAtLeastTwoPoints) {
    for (int32_t n : {2, 4, 8, 64, 1024, 1 << 20}) EXPECT_TRUE(bidim::IsTransformLength(n)) << n;
    // 0, 1 and negative lengths are refused although 1 is a power of two: a line needs two points.
    for (int32_t n : {0, 1, 3, 6, 12, 1000, -4}) EXPECT_FALSE(bidim::IsTransformLength(n)) << n;
}

TEST(ZeroFrequency, MustLieWithinATenthOfAPointOfTheMiddle) {
    struct Case {
        int32_t n;
        double delta, offset;
        bool middle;
    } cases[] = {
        {64, 1, -32, true},     {64, 1, -31.9, false}, {64, 1, -32.1, true},
        {64, 1, -32.14, true},  {64, 1, -32.16, false}, {64, 1, -31.96, true},
        {64, 2, -64, true},     {64, -1, 32, true},     {128, 0.5, -32, true},
        {64, 0, -32, false},    {64, 1, std::nan(""), false}, {64, 1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bidim::ZeroFrequencyAtMiddle(c.n, c.delta, c.offset), c.middle)
            << c.n << " " << c.delta << " " << c.offset;
}

class LineFft : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        fixture = ReadFixture("line_fft.txt");
        n0 = int32_t(fixture["size"].at(0));
        n1 = int32_t(fixture["size"].at(1));
    }
    // Transforms the pair in place. The work vector needs two doubles per point of one line, and a
    // line along dimension 1 has n1 points. The ASSERT leaves only this helper; the calling test
    // would run on with untransformed data.
    void Transform(OwnedMatrix& re, OwnedMatrix& im, Along along, int32_t direction) {
        const int32_t length = along == Along::Dimension1 ? n1 : n0;
        DVector w(1, 2 * length);
        ASSERT_TRUE(w);
        bidim::TransformLines(re.View(), im.View(), along, direction, w.get());
    }
    std::map<std::string, std::vector<double>> fixture;
    int32_t n0 = 0, n1 = 0;
};

TEST_F(LineFft, EachLineAgreesWithNumpy) {
    for (int selector : {1, 2}) {
        for (int direction : {-1, 1}) {
            OwnedMatrix re(n0, n1, fixture["re"]), im(n0, n1, fixture["im"]);
            Transform(re, im, bidim::AlongOf(selector), direction);
            // Builds tags such as mft_1_-1, to which _re or _im is added.
            const std::string tag = "mft_" + std::to_string(selector) + "_" + std::to_string(direction);
            EXPECT_LT(RelativeDifference(re.values, fixture[tag + "_re"]), 1e-13) << tag;
            EXPECT_LT(RelativeDifference(im.values, fixture[tag + "_im"]), 1e-13) << tag;
        }
    }
}

TEST_F(LineFft, ForwardThenInverseGivesTheDataBack) {
    for (Along along : {Along::Dimension1, Along::Dimension0}) {
        OwnedMatrix re(n0, n1, fixture["re"]), im(n0, n1, fixture["im"]);
        Transform(re, im, along, -1);
        // Without this check a transform that did nothing would pass the round trip.
        EXPECT_GT(RelativeDifference(re.values, fixture["re"]), 0.1);
        Transform(re, im, along, 1);
        // The original amplitudes come back, so the two directions together already contain the
        // division by the line length; a caller must not scale again.
        EXPECT_LT(RelativeDifference(re.values, fixture["re"]), 1e-14);
        EXPECT_LT(RelativeDifference(im.values, fixture["im"]), 1e-14);
    }
}

TEST_F(LineFft, ConvolutionIsTheCircularSumAboutTheKernelsMiddle) {
    OwnedMatrix s(n0, n1, fixture["spectrum"]), k(n0, n1, fixture["kernel"]);
    // Kept for an exact comparison afterwards: the kernel is an input and must come out bit for
    // bit the same.
    const OwnedMatrix k0 = k;
    const int64_t count = int64_t(n0) * n1;
    // These vectors count from 1, hence &si[1] for the first element. The three large ones hold a
    // whole matrix each; w holds one line and is sized for the longer dimension, as lines of both
    // lengths pass through it.
    DVector si(1, int32_t(count)), kr(1, int32_t(count)), ki(1, int32_t(count)),
        w(1, 2 * std::max(n0, n1));
    bidim::Convolve(s.View(), k.View(), {&si[1], &kr[1], &ki[1], w.get()});
    EXPECT_LT(RelativeDifference(s.values, fixture["convolved"]), 1e-12);
    EXPECT_EQ(k.values, k0.values);
}

TEST_F(LineFft, AKernelOfOneAtTheMiddleDividesByThePointCount) {
    OwnedMatrix s(n0, n1, fixture["spectrum"]), k(n0, n1, 0.0);
    // With a single one at (n0/2, n1/2) the circular sum keeps just one term per point, the
    // spectrum value itself. What is left is the factor 1 / (n0 * n1): an 8 x 16 matrix would come
    // back divided by 128. This pins both the centre and the scale.
    k.At(n0 / 2, n1 / 2) = 1.0;
    const int64_t count = int64_t(n0) * n1;
    DVector si(1, int32_t(count)), kr(1, int32_t(count)), ki(1, int32_t(count)),
        w(1, 2 * std::max(n0, n1));
    bidim::Convolve(s.View(), k.View(), {&si[1], &kr[1], &ki[1], w.get()});
    std::vector<double> expected = fixture["spectrum"];
    for (double& v : expected) v /= double(count);
    EXPECT_LT(RelativeDifference(s.values, expected), 1e-13);
}

}  // namespace
