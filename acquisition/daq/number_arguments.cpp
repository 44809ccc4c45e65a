/*
 * Turns the doubles of one call into driver-sized integers, checking the range before each cast; a
 * refusal clears a flag that no later read sets again, so one Fit() after the last read covers
 * them all.
 */
#include "number_arguments.h"

#include <cmath>

namespace acqor {

bool WholeWithin(double value, double lowest, double highest, int64_t& whole) {
    const double truncated = std::trunc(value);
    // Stated as a negated test because comparisons with NaN are false, which refuses it too.
    if (!(truncated >= lowest && truncated <= highest)) return false;
    whole = int64_t(truncated);
    return true;
}

int64_t NumberArguments::Take(int i, double lowest, double highest) {
    int64_t whole = 0;
    if (WholeWithin(params_.Number(i), lowest, highest, whole)) return whole;
    fit_ = false;
    return 0;
}

// Going through uint16_t keeps the 16 bits: 40000 becomes -25536, and -1 stays -1.
int16_t NumberArguments::Short(int i) { return int16_t(uint16_t(Take(i, -32768.0, 65535.0))); }

uint32_t NumberArguments::Long(int i) { return uint32_t(Take(i, -2147483648.0, 4294967295.0)); }

int16_t NumberArguments::Switch(int i) {
    const double value = params_.Number(i);
    if (std::isnan(value)) {
        fit_ = false;
        return 0;
    }
    return value != 0 ? 1 : 0;
}

int16_t NumberArguments::Gain(int i) {
    const int64_t gain = Take(i, kHalfGain, kHighestGain);
    if (IsGain(gain)) return int16_t(gain);
    fit_ = false;
    return 0;
}

}  // namespace acqor
