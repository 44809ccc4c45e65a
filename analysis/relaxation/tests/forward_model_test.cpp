// qel_t2_amptau's forward model.
#include "core/forward_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The three times are 0, 1 and 2 times the T2 of 0.1, so the expected exponents are 0, -1 and -2.
TEST(ForwardModelTest, OneT2GivesItsExponentialDecay) {
    const double tau[] = {0.0, 0.1, 0.2}, t2[] = {0.1}, amp[] = {2.0};
    double fit[3] = {};
    relaxation::MultiExponentialDecay(tau, 3, t2, amp, 1, fit);
    EXPECT_DOUBLE_EQ(fit[0], 2.0);
    EXPECT_DOUBLE_EQ(fit[1], 2.0 * std::exp(-1.0));
    EXPECT_DOUBLE_EQ(fit[2], 2.0 * std::exp(-2.0));
}

// Zero amplitudes are skipped: a T2 of 0 or NaN beside them changes nothing.
TEST(ForwardModelTest, ZeroAmplitudesLeaveTheirT2ValuesOut) {
    // At tau 0 a T2 of 0 would give 0/0, and that NaN survives multiplication by a zero amplitude.
    // The nonzero term sits between two zeros, so skipping must not end the sum.
    const double tau[] = {0.0, 0.05}, amp[] = {0.0, 1.0, 0.0};
    const double t2[] = {0.0, 0.05, std::numeric_limits<double>::quiet_NaN()};
    double fit[2] = {};
    relaxation::MultiExponentialDecay(tau, 2, t2, amp, 3, fit);
    EXPECT_DOUBLE_EQ(fit[0], 1.0);
    EXPECT_DOUBLE_EQ(fit[1], std::exp(-1.0));

    // fit still holds the results above, so zeros here show that the output is overwritten.
    const double none[] = {0.0, 0.0, 0.0};
    relaxation::MultiExponentialDecay(tau, 2, t2, none, 3, fit);
    EXPECT_EQ(fit[0], 0.0);
    EXPECT_EQ(fit[1], 0.0);
}

}  // namespace
