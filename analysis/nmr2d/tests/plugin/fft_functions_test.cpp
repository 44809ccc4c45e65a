// qel_mft and qel_mconvolve through the host on real waves, against numpy's
// FFT (fixtures/line_fft.txt, made by fixtures/make_fixtures.py).
#include "../bidim_test_support.h"
#include "bidim_plugin_fixture.h"

#include <cmath>

namespace bidim_test {
namespace {

using standin::TheHost;

// Adds the reference data to the loaded plug-in. The base set-up comes first because it resets the
// host.
class Transforms : public BidimPlugin {
protected:
    void SetUp() override {
        BidimPlugin::SetUp();
        fixture = ReadFixture("line_fft.txt");
        // A missing size line gives an empty vector, and at() then throws instead of letting the
        // tests run with a made-up size.
        n0 = int32_t(fixture["size"].at(0));
        n1 = int32_t(fixture["size"].at(1));
    }
    std::map<std::string, std::vector<double>> fixture;
    int32_t n0 = 0, n1 = 0;
};

TEST_F(Transforms, EachLineAgreesWithNumpyUnderTheTransformsConventions) {
    for (int selector : {1, 2}) {
        for (int direction : {-1, 1}) {
            // Made again in each round, since the previous call transformed the waves in place.
            standin::Wave& re = Matrix("re", n0, n1, fixture["re"]);
            standin::Wave& im = Matrix("im", n0, n1, fixture["im"]);
            ClearLog();
            ASSERT_EQ(Call("qel_mft", {W(re), W(im), N(selector), N(direction)}).error, 0);
            const std::string tag = "mft_" + std::to_string(selector) + "_" + std::to_string(direction);
            EXPECT_LT(RelativeDifference(re.Values(), fixture[tag + "_re"]), 1e-13) << tag;
            EXPECT_LT(RelativeDifference(im.Values(), fixture[tag + "_im"]), 1e-13) << tag;
            // The imaginary part is marked before the real one.
            EXPECT_EQ(Marked(), (std::vector<Handle>{im.Block(), re.Block()}));
        }
    }
    EXPECT_TRUE(AllReleased());
}

// Goes through the host twice on the same waves. The direction is a truncated count, so 1.7 acts
// as 1; the selector, by contrast, must match exactly.
TEST_F(Transforms, ForwardThenInverseIsTheIdentityAndATruncatedDirectionCounts) {
    for (int selector : {1, 2}) {
        standin::Wave& re = Matrix("re", n0, n1, fixture["re"]);
        standin::Wave& im = Matrix("im", n0, n1, fixture["im"]);
        // Values other than the ones a new wave would have, so that a reset by the transform would
        // show below.
        re.SetScaling(0, 0.5, -2);
        re.SetUnits(1, "s");
        ASSERT_EQ(Call("qel_mft", {W(re), W(im), N(selector), N(-1)}).error, 0);
        ASSERT_EQ(Call("qel_mft", {W(re), W(im), N(selector), N(1.7)}).error, 0);  // 1: the inverse
        EXPECT_LT(RelativeDifference(re.Values(), fixture["re"]), 1e-14);
        EXPECT_LT(RelativeDifference(im.Values(), fixture["im"]), 1e-14);
        // Scaling and units stay as they are.
        EXPECT_EQ(re.Delta(0), 0.5);
        EXPECT_EQ(re.Offset(0), -2);
        EXPECT_EQ(re.Units(1), "s");
    }
}

TEST_F(Transforms, LinesOfOtherThanAPowerOfTwoPointsAreRefused) {
    // With 4 rows and 12 columns one dimension is acceptable and the other is not, so the same
    // pair tests both outcomes.
    std::vector<double> values(4 * 12);
    for (size_t k = 0; k < values.size(); ++k) values[k] = double(k);
    standin::Wave& re = Matrix("re", 4, 12, values);
    standin::Wave& im = Matrix("im", 4, 12, values);
    // Selector 1 runs along the columns, which gives lines of 12 points.
    EXPECT_EQ(Call("qel_mft", {W(re), W(im), N(1), N(-1)}).error, 10006);
    EXPECT_EQ(History(), "qel_mft needs a power of 2 (at least 2) as number of points!!!\r");
    EXPECT_EQ(re.Values(), values);
    EXPECT_TRUE(Marked().empty());
    // Along dimension 0 the lines have 4 points: that works.
    TheHost().ClearHistory();
    EXPECT_EQ(Call("qel_mft", {W(re), W(im), N(2), N(-1)}).error, 0);
    EXPECT_EQ(History(), "");
    // Shows that the accepted call really transformed the data instead of returning early.
    EXPECT_NE(re.Values(), values);
    // A single point per line is refused as well.
    standin::Wave& one = Matrix("one", 1, 4, {1, 2, 3, 4});
    standin::Wave& oneIm = Matrix("oneim", 1, 4, {0, 0, 0, 0});
    TheHost().ClearHistory();
    EXPECT_EQ(Call("qel_mft", {W(one), W(oneIm), N(2), N(-1)}).error, 10006);
    EXPECT_EQ(History(), "qel_mft needs a power of 2 (at least 2) as number of points!!!\r");
    EXPECT_EQ(oneIm.Values(), (std::vector<double>{0, 0, 0, 0}));
}

// Both parts have 8 rows and differ only in their 16 and 8 columns, yet the notice names numRows.
// Each length alone would be acceptable to the transform.
TEST_F(Transforms, PartsThatDifferInTheirColumnsAreRefusedWithTheNumRowsNotice) {
    standin::Wave& re = Filled("re", 8, 16, 1);
    standin::Wave& im = Filled("im", 8, 8, 1);
    EXPECT_EQ(Call("qel_mft", {W(re), W(im), N(1), N(-1)}).error, 10006);
    EXPECT_EQ(History(), "qel_mft needs two matrices with identical numRows!!!\r");
}

TEST_F(Transforms, WithoutAWorkLineTheDataStayAndEverythingIsReleased) {
    standin::Wave& re = Matrix("re", n0, n1, fixture["re"]);
    standin::Wave& im = Matrix("im", n0, n1, fixture["im"]);
    // Makes every NewPtr request fail while other kinds of memory remain available, so the waves
    // themselves are not affected.
    TheHost().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewPtr; });
    EXPECT_EQ(Call("qel_mft", {W(re), W(im), N(1), N(-1)}).error, 1);  // out of memory
    // Lifted before the checks, so that they run on a host that can allocate again.
    TheHost().Memory().SetFailurePolicy(nullptr);
    // Only a part of the history is searched for, as other text may stand around it.
    EXPECT_NE(History().find("\tError!!!\r"), std::string::npos);
    // The work line must be obtained before the first value is written; otherwise a failure would
    // leave the matrix partly transformed.
    EXPECT_EQ(re.Values(), fixture["re"]);
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(AllReleased());
}

// The convolution's spectrum and kernel: 0 Hz at point N/2 of each
// dimension, 1 Hz apart.
class Convolution : public Transforms {};

TEST_F(Convolution, IsTheCircularSumAboutTheKernelsMiddle) {
    // The helper supplies the Hz units and the centred zero that the convolution insists on. The
    // tests below each spoil one of these conditions.
    standin::Wave& s = Spectrum("s", n0, n1, fixture["spectrum"]);
    standin::Wave& k = Spectrum("k", n0, n1, fixture["kernel"]);
    ASSERT_EQ(Call("qel_mconvolve", {W(s), W(k)}).error, 0);
    EXPECT_LT(RelativeDifference(s.Values(), fixture["convolved"]), 1e-12);
    EXPECT_EQ(k.Values(), fixture["kernel"]);
    EXPECT_EQ(Marked(), std::vector<Handle>{s.Block()});  // the spectrum only
    EXPECT_TRUE(AllReleased());
}

TEST_F(Convolution, AKernelOfOneAtTheMiddleDividesByThePointCount) {
    std::vector<double> delta(size_t(n0 * n1), 0.0);
    // Storage index of the point (n0/2, n1/2), counted column by column.
    delta[size_t(n0 / 2 + (n1 / 2) * n0)] = 1.0;
    standin::Wave& s = Spectrum("s", n0, n1, fixture["spectrum"]);
    standin::Wave& k = Spectrum("k", n0, n1, delta);
    ASSERT_EQ(Call("qel_mconvolve", {W(s), W(k)}).error, 0);
    std::vector<double> expected = fixture["spectrum"];
    // The same normalisation as in the plain matrix test, now seen through the host: an n0 x n1
    // convolution carries the factor 1 / (n0 * n1).
    for (double& v : expected) v /= double(n0 * n1);
    EXPECT_LT(RelativeDifference(s.Values(), expected), 1e-13);
}

// Each case moves the zero of one matrix in one dimension and leaves the rest centred. Either
// matrix can be at fault, and each has its own notice. The limit is uneven: at 1 Hz spacing an
// offset of -32.1 passes and -31.9 is refused.
TEST_F(Convolution, TheZeroFrequencyMustLieWithinATenthOfAPointOfTheMiddle) {
    const std::string spectrumNotice =
        "qel_mconvolve expects matrix zero f to be at point-index n_dimension/2!!!\r";
    const std::string kernelNotice =
        "qel_mconvolve expects convolution matrix zero f to be at point-index n_dimension/2!!!\r";
    struct Case {
        bool onKernel;
        int dimension;
        double offset;
        std::string notice;
    } cases[] = {
        {false, 0, -32, ""}, {false, 0, -32.1, ""}, {false, 0, -31.9, spectrumNotice},
        {false, 1, -31.9, spectrumNotice}, {true, 0, -32.1, ""}, {true, 1, -31.9, kernelNotice},
    };
    for (const Case& c : cases) {
        std::vector<double> values(64 * 64, 0.0);
        // Index 32 + 32 * 64 = 2080 is the middle point of a 64 x 64 matrix.
        values[32 + 32 * 64] = 1.0;
        standin::Wave& s = Spectrum("s", 64, 64, values);
        standin::Wave& k = Spectrum("k", 64, 64, values);
        (c.onKernel ? k : s).SetScaling(c.dimension, 1.0, c.offset);
        TheHost().ClearHistory();
        ClearLog();
        EXPECT_EQ(Call("qel_mconvolve", {W(s), W(k)}).error, c.notice.empty() ? 0 : 10006);
        EXPECT_EQ(History(), c.notice) << c.offset;
        // A successful call marks just the spectrum; a refused one marks nothing.
        EXPECT_EQ(Marked().size(), c.notice.empty() ? 1u : 0u);
        // Values are compared only after a refusal, because a successful convolution scales the
        // single one down to 1/4096.
        if (!c.notice.empty()) {
            EXPECT_EQ(s.Values(), values);
        }
    }
}

// The unit must be exactly "Hz": another case, a trailing blank, a prefix or no unit at all is
// refused. Each case changes one of the four unit strings, so every dimension of both matrices is
// covered.
TEST_F(Convolution, WorksOnlyForSpectraInHertz) {
    const std::string notice = "qel_mconvolve works only for spectra (Hz as units)!!!\r";
    struct Case {
        bool onKernel;
        int dimension;
        const char* units;
    } cases[] = {{false, 0, "kHz"}, {false, 1, "hz"}, {true, 0, "Hz "}, {true, 1, ""}};
    for (const Case& c : cases) {
        standin::Wave& s = Spectrum("s", 8, 8, std::vector<double>(64, 1.0));
        standin::Wave& k = Spectrum("k", 8, 8, std::vector<double>(64, 1.0));
        (c.onKernel ? k : s).SetUnits(c.dimension, c.units);
        TheHost().ClearHistory();
        EXPECT_EQ(Call("qel_mconvolve", {W(s), W(k)}).error, 10006);
        EXPECT_EQ(History(), notice) << c.units;
        EXPECT_EQ(s.Values(), std::vector<double>(64, 1.0));
    }
}

TEST_F(Convolution, RefusesSizesTheTransformCannotTake) {
    // 8 rows are acceptable and 12 columns are not: both dimensions are transformed, so one bad
    // length is enough.
    standin::Wave& s = Spectrum("s", 8, 12, std::vector<double>(96, 1.0));
    standin::Wave& k = Spectrum("k", 8, 12, std::vector<double>(96, 1.0));
    EXPECT_EQ(Call("qel_mconvolve", {W(s), W(k)}).error, 10006);
    EXPECT_EQ(History(), "qel_mconvolve needs a power of 2 (at least 2) as number of points!!!\r");
    standin::Wave& other = Spectrum("o", 8, 8, std::vector<double>(64, 1.0));
    TheHost().ClearHistory();
    // The matrices differ in their columns, 8 against 12. The mismatch is what gets reported,
    // although 12 is no usable length either.
    EXPECT_EQ(Call("qel_mconvolve", {W(other), W(s)}).error, 10006);
    EXPECT_EQ(History(), "qel_mconvolve needs two matrices with identical numRows!!!\r");
    standin::Wave& single = standin::MakeWave("f", kFloat32, {8, 8, 0, 0});
    TheHost().ClearHistory();
    // A single-precision kernel is refused even though its size fits.
    EXPECT_EQ(Call("qel_mconvolve", {W(other), W(single)}).error, 10006);
    EXPECT_EQ(History(), "\tqel_t2_l2 works only with double precisions waves!!!\r");
    EXPECT_EQ(Call("qel_mconvolve", {W(other), Missing()}).error, 2);
}

TEST_F(Convolution, ReleasesTheWorkVectorsItGotWhenALaterOneFails) {
    standin::Wave& s = Spectrum("s", n0, n1, fixture["spectrum"]);
    standin::Wave& k = Spectrum("k", n0, n1, fixture["kernel"]);
    // The second work vector fails (vectors SI, KR, KI, W in that order).
    int ptrs = 0;
    TheHost().Memory().SetFailurePolicy([&ptrs](const standin::AllocationRequest& r) {
        // Only NewPtr requests are counted, and just the second one fails. The first vector is
        // thus already held when the function has to give up.
        return r.kind == standin::AllocationRequest::NewPtr && ++ptrs == 2;
    });
    EXPECT_EQ(Call("qel_mconvolve", {W(s), W(k)}).error, 1);  // out of memory
    // The policy refers to the local counter ptrs, so it must be removed before this test returns.
    TheHost().Memory().SetFailurePolicy(nullptr);
    EXPECT_NE(History().find("\tError!!!\r"), std::string::npos);
    // All work vectors are needed before the spectrum is touched, so a failure leaves it complete.
    EXPECT_EQ(s.Values(), fixture["spectrum"]);
    EXPECT_TRUE(Marked().empty());
    // Covers the vector that was obtained as well as the locks on both waves.
    EXPECT_TRUE(AllReleased());
}

}  // namespace
}  // namespace bidim_test
