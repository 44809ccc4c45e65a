// The moment sums and their displays through the host on real waves.
#include "bidim_plugin_fixture.h"

#include <cmath>

namespace bidim_test {
namespace {

using standin::TheHost;

// 64 x 64 points, 100 Hz apart, 0 Hz at point 32 of both dimensions.
constexpr int32_t kN = 64;
// Widths and radii are passed to the functions in kHz while the axes are in Hz, so at this spacing
// a width of 1.0 reaches 10 points to either side of point 32.
constexpr double kDelta = 100;

// Values lie between 0.5 and 2.5, so no weighted sum of them can cancel to zero, and neighbours
// differ, so a window shifted by one point changes the result.
std::vector<double> Varied() {
    std::vector<double> v(kN * kN);
    for (size_t k = 0; k < v.size(); ++k) v[k] = std::sin(0.37 * double(k)) + 1.5;
    return v;
}

// The numbers after the wave are the half width in kHz, p and m. The result is minus the quotient
// of two sums that differ by an angular factor. With m = 0 that factor is 1 for each point, so
// both sums agree and the quotient is -1 whatever the data.
TEST_F(BidimPlugin, ASquareWindowWithPTwoAndMZeroGivesMinusOne) {
    standin::Wave& s = Spectrum("s", kN, kN, Varied(), kDelta);
    standin::FunctionResult r = Call("qel_delta_sq", {W(s), N(1.0), N(2), N(0)});
    EXPECT_EQ(r.error, 0);
    EXPECT_DOUBLE_EQ(r.number, -1.0);
    EXPECT_DOUBLE_EQ(Call("qel_delta_ci", {W(s), N(1.0), N(2), N(0)}).number, -1.0);
    EXPECT_TRUE(Marked().empty());  // the sums change nothing
    EXPECT_EQ(s.Values(), Varied());
    EXPECT_TRUE(AllReleased());
}

// With p and m both zero the function returns the window's sum itself instead of a quotient. The
// width is given as -1.0 because its sign must not matter.
TEST_F(BidimPlugin, ASquareWindowWithPAndMZeroIsThePlainSumOfItsPoints) {
    const std::vector<double> values = Varied();
    standin::Wave& s = Spectrum("s", kN, kN, values, kDelta);
    double sum = 0;
    // The axis starts at -3200 Hz, so -1000 Hz falls on point (-1000 + 3200) / 100 = 22 and +1000
    // Hz on point 42. Both ends belong to the window, which makes 21 x 21 points.
    for (int32_t i = 22; i <= 42; ++i)
        for (int32_t j = 22; j <= 42; ++j) sum += values[size_t(j + i * kN)];
    EXPECT_NEAR(Call("qel_delta_sq", {W(s), N(-1.0), N(0), N(0)}).number, sum, 1e-9);
}

TEST_F(BidimPlugin, OnlyDimensionZerosUnitsMustBeHertz) {
    standin::Wave& s = Spectrum("s", kN, kN, Varied(), kDelta);
    // Dimension 1 gets a wrong unit on purpose and the call below must still succeed. The unit
    // stays in place for the rest of the test, so the refusals that follow come from dimension 0.
    s.SetUnits(1, "s");
    double result = 0;
    EXPECT_EQ(CallWithResult("qel_delta_sq", {W(s), N(1.0), N(2), N(0)}, 7, &result), 0);
    EXPECT_DOUBLE_EQ(result, -1.0);
    for (const char* function : {"qel_delta_sq", "qel_delta_ci", "qel_rw_sq_show", "qel_rw_ci_show"}) {
        s.SetUnits(0, "kHz");
        TheHost().ClearHistory();
        EXPECT_EQ(CallWithResult(function, {W(s), N(1.0), N(2), N(0)}, 7, &result), 10006);
        EXPECT_EQ(result, 7);  // left as the host passed it
        EXPECT_EQ(History(), "qel_mrmom works only for spectra (Hz as units)!!!\r") << function;
    }
    // The ring functions take one more number, the ring's width, and so need their own loop.
    // Dimension 0 still has the kHz unit that the loop above left on it.
    for (const char* function : {"qel_gw_delta", "qel_gw_show"}) {
        TheHost().ClearHistory();
        EXPECT_EQ(CallWithResult(function, {W(s), N(1.0), N(0.5), N(2), N(0)}, 7, &result), 10006);
        EXPECT_EQ(result, 7);
        EXPECT_EQ(History(), "qel_mrmom works only for spectra (Hz as units)!!!\r") << function;
    }
    // The display functions overwrite the wave when they succeed, so equal values show that they
    // refused before writing anything.
    EXPECT_EQ(s.Values(), Varied());
}

TEST_F(BidimPlugin, MomentFunctionsRefuseMissingComplexAndNonMatrixWavesLeavingTheResult) {
    standin::Wave& complex = standin::MakeWave("c", kComplex | kFloat64, {8, 8, 0, 0});
    standin::Wave& line = standin::MakeWave("line", std::vector<double>(8, 1.0));
    standin::Wave& single = standin::MakeWave("f", kFloat32, {8, 8, 0, 0});
    // Each case pairs a wave with the error and the exact history text it must cause. The notice
    // for single precision names qel_t2_l2 although another function is called, and the text is
    // compared as it stands.
    struct Case {
        FunctionArg wave;
        int32_t error;
        std::string history;
    } cases[] = {
        {Missing(), 2, ""},
        {W(complex), 101, ""},
        {W(line), 10003, ""},
        {W(single), 10006, "\tqel_t2_l2 works only with double precisions waves!!!\r"},
    };
    // Error 10006 also stands for wrong units, so the history text is what tells the two refusals
    // apart. It is cleared for each case so that an earlier notice cannot satisfy a later one.
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        double result = 0;
        EXPECT_EQ(CallWithResult("qel_rw_ci_show", {c.wave, N(1), N(0), N(0)}, 7, &result), c.error);
        EXPECT_EQ(result, 7);
        EXPECT_EQ(History(), c.history);
    }
}

// On a matrix of ones the display leaves the bare weights, and with p and m zero the weight is 1
// inside the radius, the point at 0 Hz included.
TEST_F(BidimPlugin, ShowingTheCircleOnOnesDrawsADisc) {
    standin::Wave& s = Spectrum("s", kN, kN, std::vector<double>(kN * kN, 1.0), kDelta);
    double result = 0;
    // A radius of 1050 Hz is 10.5 points, whose square is 110.25. Squared distances on the grid
    // are whole numbers, so no point lies on the circle and rounding cannot decide a comparison.
    ASSERT_EQ(CallWithResult("qel_rw_ci_show", {W(s), N(1.05), N(0), N(0)}, 7, &result), 0);
    EXPECT_EQ(result, 0);
    for (int32_t i = 0; i < kN; ++i) {
        for (int32_t j = 0; j < kN; ++j) {
            const double a = (i - 32) * kDelta, b = (j - 32) * kDelta;
            EXPECT_EQ(s.Real(j + i * kN), a * a + b * b <= 1050.0 * 1050.0 ? 1.0 : 0.0) << i << " " << j;
        }
    }
    // Unlike the sums, a display changes its wave, so the wave's block must be marked.
    EXPECT_EQ(Marked(), std::vector<Handle>{s.Block()});
    EXPECT_TRUE(AllReleased());
}

TEST_F(BidimPlugin, ShowingTheRingWithQTwoDrawsAGaussianRing) {
    standin::Wave& s = Spectrum("s", kN, kN, std::vector<double>(kN * kN, 1.0), kDelta);
    // The numbers are the ring's radius and its full width in kHz, then the exponent q and m. A
    // width of 0.8 therefore becomes the half width of 400 Hz used below.
    ASSERT_EQ(Call("qel_gw_show", {W(s), N(1.0), N(0.8), N(2), N(0)}).error, 0);
    for (int32_t i = 0; i < kN; ++i) {
        for (int32_t j = 0; j < kN; ++j) {
            const double r = std::hypot((i - 32) * kDelta, (j - 32) * kDelta);
            // The distance from the ring is measured in half widths. Point i = 46, j = 32 has r =
            // 1400, so x = 1 and the weight is exp(-1), about 0.368.
            const double x = (r - 1000.0) / 400.0;
            EXPECT_NEAR(s.Real(j + i * kN), std::exp(-x * x), 1e-12) << i << " " << j;
        }
    }
    EXPECT_EQ(Marked(), std::vector<Handle>{s.Block()});
}

TEST_F(BidimPlugin, TheRingSumWithMZeroIsOneAndTheSquareDisplayKeepsItsWindow) {
    standin::Wave& s = Spectrum("s", kN, kN, Varied(), kDelta);
    // The ring sum is a quotient without the minus sign of the square and circle sums, so m = 0
    // gives +1 here and -1 there.
    EXPECT_NEAR(Call("qel_gw_delta", {W(s), N(1.0), N(0.8), N(2), N(0)}).number, 1.0, 1e-14);
    standin::Wave& ones = Spectrum("ones", kN, kN, std::vector<double>(kN * kN, 1.0), kDelta);
    // A half width of 500 Hz is 5 points, so points 27 to 37 of both dimensions keep their ones
    // and the rest become zero.
    ASSERT_EQ(Call("qel_rw_sq_show", {W(ones), N(0.5), N(0), N(0)}).error, 0);
    for (int32_t i = 0; i < kN; ++i)
        for (int32_t j = 0; j < kN; ++j)
            EXPECT_EQ(ones.Real(j + i * kN), (i >= 27 && i <= 37 && j >= 27 && j <= 37) ? 1.0 : 0.0);
}

// A half width or radius that is not a number holds no point: the window is
// empty (no point of its own at the axis's start), and its display leaves
// nothing.
TEST_F(BidimPlugin, AWindowOfNoWidthThatIsANumberHoldsNoPoint) {
    standin::Wave& s = Spectrum("s", kN, kN, Varied(), kDelta);
    for (const char* function : {"qel_delta_sq", "qel_delta_ci"}) {
        // With p and m zero the result is a sum, and the sum over no points is 0.
        EXPECT_EQ(Call(function, {W(s), N(std::nan("")), N(0), N(0)}).number, 0.0) << function;
        // With p = 2 the result is a quotient of two empty sums, 0 / 0, which is not a number.
        EXPECT_TRUE(std::isnan(Call(function, {W(s), N(std::nan("")), N(2), N(0)}).number)) << function;
    }
    for (const char* function : {"qel_rw_sq_show", "qel_rw_ci_show"}) {
        // The display overwrites its wave, so each function gets a fresh matrix of ones. Otherwise
        // the second would start from zeros and pass without doing anything.
        standin::Wave& ones = Spectrum("ones", kN, kN, std::vector<double>(kN * kN, 1.0), kDelta);
        ASSERT_EQ(Call(function, {W(ones), N(std::nan("")), N(0), N(0)}).error, 0);
        EXPECT_EQ(ones.Values(), std::vector<double>(kN * kN, 0.0)) << function;
    }
}

// Axes that run from high to low frequencies hold the same window: the
// spectrum mirrored onto descending axes (delta -100 Hz) gives the sums and
// the display of the ascending one.
TEST_F(BidimPlugin, AWindowOnDescendingAxesHoldsTheSameFrequencies) {
    const std::vector<double> values = Varied();
    std::vector<double> mirrored(values.size());
    // Point k moves to 63 - k in both dimensions, so 0 Hz moves from point 32 to point 31.
    for (int32_t i = 0; i < kN; ++i)
        for (int32_t j = 0; j < kN; ++j) mirrored[size_t((kN - 1 - j) + (kN - 1 - i) * kN)] = values[size_t(j + i * kN)];
    standin::Wave& up = Spectrum("up", kN, kN, values, kDelta);
    standin::Wave& down = Matrix("down", kN, kN, mirrored);
    for (int d : {0, 1}) {
        // The axis starts at 100 * 31 = 3100 Hz and falls to 3100 - 63 * 100 = -3200 Hz, so each
        // mirrored value keeps the frequency it has in the ascending spectrum.
        down.SetScaling(d, -kDelta, kDelta * (kN / 2 - 1));
        down.SetUnits(d, "Hz");
    }
    struct Case {
        const char* function;
        double p, m;
    } cases[] = {{"qel_delta_sq", 0, 0}, {"qel_delta_sq", 2, 1}, {"qel_delta_ci", 0, 0}, {"qel_delta_ci", 1, 2}};
    // The sums run before the displays below, which overwrite both waves.
    for (const Case& c : cases) {
        const double expected = Call(c.function, {W(up), N(1.0), N(c.p), N(c.m)}).number;
        // The tolerance that follows is relative to this value, and two results of zero would
        // agree without showing anything.
        EXPECT_NE(expected, 0.0) << c.function;
        EXPECT_NEAR(Call(c.function, {W(down), N(1.0), N(c.p), N(c.m)}).number, expected, 1e-9 * std::fabs(expected))
            << c.function << " p " << c.p << " m " << c.m;
    }
    ASSERT_EQ(Call("qel_rw_sq_show", {W(up), N(0.5), N(0), N(0)}).error, 0);
    ASSERT_EQ(Call("qel_rw_sq_show", {W(down), N(0.5), N(0), N(0)}).error, 0);
    // With p and m zero the kept values have weight 1, so the two displays can be compared
    // exactly, point by mirrored point.
    for (int32_t i = 0; i < kN; ++i)
        for (int32_t j = 0; j < kN; ++j)
            ASSERT_EQ(down.Real((kN - 1 - j) + (kN - 1 - i) * kN), up.Real(j + i * kN)) << i << " " << j;
}

}  // namespace
}  // namespace bidim_test
