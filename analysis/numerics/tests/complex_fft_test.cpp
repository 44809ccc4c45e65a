// The in-place complex FFT with its half swaps, against numpy and against
// its own inverse.
#include <orvik/numerics/complex_fft.h>

#include "numerics_test_support.h"

#include <cmath>
#include <complex>
#include <vector>

namespace {

using numerics_test::FixtureRecord;
using numerics_test::Lcg;
using numerics_test::ReadFixture;
using numerics_test::RelativeDifference;

// One-based interleaved storage: element 0 is the unused spare.
std::vector<double> OneBased(const std::vector<double>& values) {
    std::vector<double> d(values.size() + 1, 0.0);
    std::copy(values.begin(), values.end(), d.begin() + 1);
    return d;
}

// The value comes back as 0.75 and not nn times that, so direction -1 includes the division by nn.
// A half swap of the input cannot change a constant, while one of the output would move the value
// to the middle point.
TEST(ComplexFft, AConstantGivesItsValueAtPointOneAndZerosElsewhere) {
    for (int32_t nn : {2, 8, 64, 1024}) {
        std::vector<double> d(2 * nn + 1, 0.0);
        for (int32_t k = 1; k <= nn; ++k) {
            d[2 * k - 1] = 0.75;
            d[2 * k] = -0.25;
        }
        complex_fft(d.data(), nn, -1);
        EXPECT_NEAR(d[1], 0.75, 1e-15) << nn;
        EXPECT_NEAR(d[2], -0.25, 1e-15) << nn;
        for (int32_t i = 3; i <= 2 * nn; ++i) ASSERT_NEAR(d[i], 0.0, 1e-15) << nn << " " << i;
        // And back to the constant.
        complex_fft(d.data(), nn, 1);
        for (int32_t k = 1; k <= nn; ++k) {
            ASSERT_NEAR(d[2 * k - 1], 0.75, 1e-14) << nn;
            ASSERT_NEAR(d[2 * k], -0.25, 1e-14) << nn;
        }
    }
}

// Direction 1 does not divide by nn, hence ones. Its half swap has to follow the transform:
// swapping the input first would move the unit to the middle and make the signs alternate.
TEST(ComplexFft, AUnitAtPointOneGivesOnesEverywhere) {
    for (int32_t nn : {2, 16, 512}) {
        std::vector<double> d(2 * nn + 1, 0.0);
        d[1] = 1.0;
        complex_fft(d.data(), nn, 1);
        for (int32_t k = 1; k <= nn; ++k) {
            ASSERT_NEAR(d[2 * k - 1], 1.0, 1e-14) << nn << " " << k;
            ASSERT_NEAR(d[2 * k], 0.0, 1e-14) << nn << " " << k;
        }
    }
}

TEST(ComplexFft, ForwardThenInverseGivesTheInputBack) {
    Lcg lcg(99);
    // One point is the smallest length accepted; there the round trip consists of the two swaps
    // alone.
    for (int32_t nn : {1, 2, 4, 128, 4096, 65536}) {
        std::vector<double> input(2 * nn);
        for (double& v : input) v = lcg.Next();
        std::vector<double> d = OneBased(input);
        complex_fft(d.data(), nn, -1);
        complex_fft(d.data(), nn, 1);
        EXPECT_LT(RelativeDifference(d.data() + 1, input.data(), input.size()), 1e-12) << nn;
    }
}

// numpy.fft on random data, 1e-12 relative to the largest reference value.
TEST(ComplexFft, AgreesWithNumpy) {
    std::vector<FixtureRecord> records = ReadFixture("fft_reference.txt");
    int checked = 0;
    // Each case takes three records: the header with length and direction, the input, and the
    // expected output. The bound keeps r + 2 inside the list, and the tag test passes over the
    // data records.
    for (size_t r = 0; r + 2 < records.size(); ++r) {
        if (records[r].tag != "fft") continue;
        const int32_t nn = records[r].Int(0);
        const int32_t dir = records[r].Int(1);
        std::vector<double> d = OneBased(records[r + 1].Numbers());
        const std::vector<double> want = records[r + 2].Numbers();
        // Checked before the call, since the transform works in place on 2 * nn values and a short
        // record would let it run past the end.
        ASSERT_EQ(d.size(), size_t(2 * nn + 1));
        complex_fft(d.data(), nn, dir);
        EXPECT_LT(RelativeDifference(d.data() + 1, want.data(), want.size()), 1e-12)
            << nn << " points, direction " << dir;
        ++checked;
    }
    // Without this count, a fixture with no matching records would pass with nothing compared.
    EXPECT_EQ(checked, 7);
}

// With one point, half of the storage is a single double, so the swap trades the real and
// imaginary parts. The transform itself changes nothing here, which allows exact comparison.
TEST(ComplexFft, TheHalfSwapOfASinglePointExchangesItsParts) {
    std::vector<double> d{0.0, 3.0, -2.0};
    complex_fft(d.data(), 1, -1);
    EXPECT_EQ(d[1], -2.0);
    EXPECT_EQ(d[2], 3.0);
    complex_fft(d.data(), 1, 1);
    EXPECT_EQ(d[1], 3.0);
    EXPECT_EQ(d[2], -2.0);
}

TEST(ComplexFft, OtherDirectionsScaleTheAngleWithoutSwapOrScaling) {
    const int32_t nn = 8;
    Lcg lcg(5);
    std::vector<std::complex<double>> x(nn);
    std::vector<double> d(2 * nn + 1, 0.0);
    for (int32_t k = 0; k < nn; ++k) {
        // Braces fix the order of evaluation, so the real part is drawn first.
        x[k] = {lcg.Next(), lcg.Next()};
        d[2 * k + 1] = x[k].real();
        d[2 * k + 2] = x[k].imag();
    }
    complex_fft(d.data(), nn, 3);
    // The reference is the plain sum with three times the usual angle, in natural order and
    // undivided. Point k therefore holds ordinary frequency 3k mod 8: k = 3 gives frequency 1.
    for (int32_t k = 0; k < nn; ++k) {
        std::complex<double> sum = 0.0;
        for (int32_t j = 0; j < nn; ++j)
            sum += x[j] * std::polar(1.0, 3.0 * 2.0 * M_PI * j * k / nn);
        EXPECT_NEAR(d[2 * k + 1], sum.real(), 1e-12) << k;
        EXPECT_NEAR(d[2 * k + 2], sum.imag(), 1e-12) << k;
    }
}

TEST(ComplexFft, ALengthThatIsNotAPowerOfTwoLeavesTheDataAlone) {
    for (int32_t nn : {0, 3, 6, 12, -4}) {
        // Sized for 12 points, the largest length tried, so one buffer layout serves every case.
        std::vector<double> d(2 * 12 + 1, 0.5);
        complex_fft(d.data(), nn, -1);
        for (double v : d) ASSERT_EQ(v, 0.5) << nn;
    }
}

}  // namespace
