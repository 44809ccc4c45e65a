// The numbers the functions receive, taken as the places they go to hold
// them: the driver's 16- and 32-bit parameters, the board description's
// fields, the gain codes of the boards' amplifiers.
//
// Numbers arrive as doubles and are truncated toward zero. A 16-bit place
// holds a whole number from -32768 to 65535 (the driver reads codes and
// counts above 32767 without sign), a 32-bit place one from -2147483648 to
// 4294967295; either way the number arrives with all its bits. Any other
// number (no number, an infinity, a number beyond the width) would arrive as
// a value the caller never gave, since the platform's conversion makes it the
// lowest 32-bit integer and a narrower place keeps only its low bits: it is
// refused with 10003 before the driver is asked or anything is stored.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

// The integer part of `value` when it lies from `lowest` to `highest`; no
// number and infinities have none.
bool WholeWithin(double value, double lowest, double highest, int64_t& whole);

// A gain as the amplifiers take it, the driver's 16-bit gain code: -1 stands
// for 0.5, every other gain is a whole number from 1 up. A gain of 0 would
// make every conversion to volts infinite.
constexpr int32_t kHalfGain = -1;
constexpr int32_t kHighestGain = 32767;
inline bool IsGain(int64_t gain) { return gain == kHalfGain || (gain >= 1 && gain <= kHighestGain); }

// The numbers of one call, each read as its place takes it; Fit() tells
// whether every one read so far had its place (a number that has none reads
// as 0).
class NumberArguments {
public:
    explicit NumberArguments(const FunctionParams& params) : params_(params) {}

    // A 16-bit parameter or field.
    int16_t Short(int i);
    // A 32-bit parameter, as its bits.
    uint32_t Long(int i);
    // A switch: 1 for any number but 0 (0.5 too); no number is not one.
    int16_t Switch(int i);
    // A gain code.
    int16_t Gain(int i);

    bool Fit() const { return fit_; }

private:
    int64_t Take(int i, double lowest, double highest);

    const FunctionParams& params_;
    bool fit_ = true;
};

}  // namespace acqor
