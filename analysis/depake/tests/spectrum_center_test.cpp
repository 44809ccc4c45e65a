// The balance of a region around the centre, and slices of equal area.
#include "spectrum_center.h"

#include "core_test_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using quenlo::CentreStatus;
using quenlo::ClickAreas;
using quenlo::ClickRegions;
using quenlo_test::HostTest;

class SpectrumCentre : public HostTest {};

// y[i] = i on 40 points of 1 kHz, point 20 at 0 Hz.
std::vector<double> Ramp() {
    // The element count of 40 must match the length passed to ReportSpectrumCentre in the tests
    // below, which is written there as a literal.
    std::vector<double> y(40);
    for (size_t i = 0; i < y.size(); ++i) y[i] = double(i);
    return y;
}

TEST_F(SpectrumCentre, ARegionsBalancePrintsSixLinesEndingWithTheSuggestedCentre) {
    // Region 15 ... 25 of the ramp: its centroid is 4510/220 = 20.5, so point
    // 21 is suggested; a window moved with its candidate c -/+ m holds the
    // values 20 -/+ m + t, t = -5 ... 5, and balances at 10/(20 -/+ m).
    const std::vector<double> y = Ramp();
    // Worked for m = 0: the values 15 ... 25 sum to 220, and weighted by t = -5 ... 5 they sum to
    // 110, giving +0.500. For the window moved down by 5 the area is 165, giving 110/165 = +0.667.
    // Changing the ramp or the region changes every expected line.
    ASSERT_EQ(quenlo::ReportSpectrumCentre(y.data(), 40, 1000.0, -20000.0, 15, 25), CentreStatus::Printed);
    EXPECT_EQ(HistoryLines(), (std::vector<std::string>{
        "\tAsymmetry(#  20-0,+0.00kHz) = +0.500\t\tSuggesting    #  21 = +1.000kHz",
        "\tAsymmetry(#  20-1,-1.00kHz) = +0.526\t\tAsymmetry(#  20+1,+1.00kHz) = +0.476",
        "\tAsymmetry(#  20-2,-2.00kHz) = +0.556\t\tAsymmetry(#  20+2,+2.00kHz) = +0.455",
        "\tAsymmetry(#  20-3,-3.00kHz) = +0.588\t\tAsymmetry(#  20+3,+3.00kHz) = +0.435",
        "\tAsymmetry(#  20-4,-4.00kHz) = +0.625\t\tAsymmetry(#  20+4,+4.00kHz) = +0.417",
        "\tAsymmetry(#  20-5,-5.00kHz) = +0.667\t\tAsymmetry(#  20+5,+5.00kHz) = +0.400",
    }));
    // Checked on the raw text, because the split lines alone do not show that the last one is
    // terminated too.
    EXPECT_EQ(standin::TheHost().HistoryText().back(), '\r');
}

// The windows move up to five points either way, so a region a ... b needs a - 5 >= 0 and b + 5 <=
// 39. The cases sit on each side of both limits: 5 passes and 4 fails, 34 passes and 35 fails. The
// extreme int32_t pair must be refused as well, although a - 5 and b + 5 do not fit in 32 bits
// there.
TEST_F(SpectrumCentre, ARegionWhoseWindowsLeaveTheSpectrumIsRefusedWithoutPrinting) {
    const std::vector<double> y = Ramp();
    std::vector<double> zero(40, 0.0);
    // A point of the region that is infinite or NaN: no balance to take.
    std::vector<double> infinite = Ramp(), notANumber = Ramp();
    // Point 20 lies inside the region 15 ... 25 used for these two cases, so the bad value enters
    // the area itself.
    infinite[20] = HUGE_VAL;
    notANumber[20] = std::nan("");
    struct Case {
        const char* behaviour;
        const std::vector<double>* data;
        int32_t a, b;
        CentreStatus status;
    } cases[] = {
        {"five points below the region reach point 0", &y, 5, 25, CentreStatus::Printed},
        {"they reach below point 0", &y, 4, 25, CentreStatus::RegionOutsideSpectrum},
        {"five points above reach the last point", &y, 15, 34, CentreStatus::Printed},
        {"they reach beyond it", &y, 15, 35, CentreStatus::RegionOutsideSpectrum},
        {"a region given downward", &y, 25, 15, CentreStatus::RegionOutsideSpectrum},
        {"a region far off the axis", &y, -2147483647 - 1, 2147483647, CentreStatus::RegionOutsideSpectrum},
        {"a region without area", &zero, 15, 25, CentreStatus::RegionWithoutArea},
        {"a region of infinite area", &infinite, 15, 25, CentreStatus::RegionWithoutArea},
        {"a region whose area is NaN", &notANumber, 15, 25, CentreStatus::RegionWithoutArea},
    };
    for (const auto& c : cases) {
        // Without this the lines printed by earlier cases would be counted in this case's total.
        standin::TheHost().ClearHistory();
        EXPECT_EQ(quenlo::ReportSpectrumCentre(c.data->data(), 40, 1000.0, -20000.0, c.a, c.b), c.status)
            << c.behaviour;
        EXPECT_EQ(HistoryLines().size(), c.status == CentreStatus::Printed ? 6u : 0u) << c.behaviour;
    }
}

// 41 points of 1 kHz, point 20 at 0 Hz; 0.5 everywhere but 1 at point 0, so
// the regions' points weigh 0.5 after the normalisation.
struct ClickSpectrum {
    // Parentheses are needed here: braces would build a vector of the two values 41 and 0.5.
    std::vector<double> y = std::vector<double>(41, 0.5);
    ClickSpectrum() { y[0] = 1.0; }
    // The two regions mirror each other about point 20, so left and right results should differ
    // only in sign. Point 0, which holds the maximum, lies in neither.
    const ClickRegions regions{5, 14, 26, 35};  // -15 ... -6 and 6 ... 15 kHz
};

struct ClickResult {
    ClickAreas areas;
    std::vector<double> left, right, average;
};

ClickResult Clicks(const ClickSpectrum& s, int32_t n_carbon, bool dimensionless, ClickRegions regions) {
    ClickResult r;
    std::vector<double> copy(s.y.size());
    // The outputs hold one value per slice and start at -1, which no test expects, so an entry
    // left unwritten shows up. The work buffer, by contrast, is as long as the spectrum.
    r.left.assign(size_t(n_carbon), -1.0);
    r.right.assign(size_t(n_carbon), -1.0);
    r.average.assign(size_t(n_carbon), -1.0);
    r.areas = quenlo::ComputeClicks(s.y.data(), int32_t(s.y.size()), 1000.0, -20000.0, regions, n_carbon,
                                    dimensionless, {copy.data(), r.left.data(), r.right.data(), r.average.data()});
    return r;
}

TEST_F(SpectrumCentre, OneSliceFindsWhereEachRegionsAreaReachesHalf) {
    const ClickSpectrum s;
    const ClickResult r = Clicks(s, 1, false, s.regions);
    ASSERT_EQ(r.areas.status, ClickAreas::Computed);
    // Ten points of 0.5 each: the area is a plain sum of normalised values, not multiplied by the
    // 1 kHz spacing.
    EXPECT_DOUBLE_EQ(r.areas.left, 5.0);
    EXPECT_DOUBLE_EQ(r.areas.right, 5.0);
    // Half the area is 2.5. Counting outward from the inner end, points 14 ... 10 add up to
    // exactly that, and point 10 is at -10 kHz; on the right, points 26 ... 30 do the same.
    EXPECT_DOUBLE_EQ(r.left[0], -10000.0);
    EXPECT_DOUBLE_EQ(r.right[0], 10000.0);
    // The average is taken over distances from 0 Hz; a signed mean of -10 and +10 kHz would be 0.
    EXPECT_DOUBLE_EQ(r.average[0], 10000.0);
}

TEST_F(SpectrumCentre, SlicesRunFromTheOutermostInwardAndInterpolateBetweenPoints) {
    // Two slices: the levels 1 and 3 of 4 fall half a point inside points
    // 12 and 7 (left) and 28 and 33 (right).
    const ClickSpectrum s;
    for (bool dimensionless : {false, true}) {
        // A quarter of the area is 1.25. Outward from point 14 the sum is 1.0 at point 13 and 1.5
        // at point 12, so the level falls at 12.5, or -7.5 kHz. That is the inner slice, stored
        // last; three quarters, 3.75, falls at 7.5, or -12.5 kHz, and is stored first.
        const ClickResult r = Clicks(s, 2, dimensionless, s.regions);
        ASSERT_EQ(r.areas.status, ClickAreas::Computed);
        const double unit = dimensionless ? quenlo::kDimensionlessHz : 1.0;
        EXPECT_DOUBLE_EQ(r.left[0], -12500.0 / unit);
        EXPECT_DOUBLE_EQ(r.left[1], -7500.0 / unit);
        EXPECT_DOUBLE_EQ(r.right[0], 12500.0 / unit);
        EXPECT_DOUBLE_EQ(r.right[1], 7500.0 / unit);
        EXPECT_DOUBLE_EQ(r.average[0], 12500.0 / unit);
    }
}

// Besides lying on points 0 ... 40 in ascending order, each region needs two more points past its
// inner end: 38 + 2 = 40 still fits, 39 + 2 does not, and neither does 1 - 2 on the right. A
// region may cross 0 Hz, as 5 ... 38 does.
TEST_F(SpectrumCentre, RegionsTheSearchCannotReadWithinTheSpectrumAreRefused) {
    const ClickSpectrum s;
    struct Case {
        const char* behaviour;
        ClickRegions regions;
        ClickAreas::Status status;
    } cases[] = {
        {"the regions of the other tests", {5, 14, 26, 35}, ClickAreas::Computed},
        {"left from point 0, right to the last point", {0, 14, 26, 40}, ClickAreas::Computed},
        {"the left region starts below point 0", {-1, 14, 26, 35}, ClickAreas::RegionOutsideSpectrum},
        {"the right region ends beyond the last point", {5, 14, 26, 41}, ClickAreas::RegionOutsideSpectrum},
        {"two points beyond the left's inner end reach the last", {5, 38, 39, 40}, ClickAreas::Computed},
        {"they reach beyond it", {5, 39, 39, 40}, ClickAreas::RegionOutsideSpectrum},
        {"two points before the right's inner end reach below 0", {0, 1, 1, 35}, ClickAreas::RegionOutsideSpectrum},
        {"a left region given downward", {14, 5, 26, 35}, ClickAreas::RegionOutsideSpectrum},
        {"a right region given downward", {5, 14, 35, 26}, ClickAreas::RegionOutsideSpectrum},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clicks(s, 3, false, c.regions).areas.status, c.status) << c.behaviour;
    }
}

// An all-zero spectrum has no maximum to normalise by and no area to divide into slices. One empty
// region is enough for a refusal, even though the right one still holds area.
TEST_F(SpectrumCentre, ASpectrumOrRegionWithoutAreaIsRefused) {
    ClickSpectrum zero;
    zero.y.assign(41, 0.0);
    EXPECT_EQ(Clicks(zero, 1, false, zero.regions).areas.status, ClickAreas::RegionWithoutArea);
    ClickSpectrum leftEmpty;
    for (int32_t i = 5; i <= 14; ++i) leftEmpty.y[size_t(i)] = 0.0;
    EXPECT_EQ(Clicks(leftEmpty, 1, false, leftEmpty.regions).areas.status, ClickAreas::RegionWithoutArea);
}

}  // namespace
