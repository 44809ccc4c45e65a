// The parameter blocks the host passes to Trenel's functions: the parameters
// in reverse order of declaration, a wave as its 4-byte handle and a number
// as an 8-byte double, packed at 4-byte alignment, then the 8-byte result.
#pragma once

#include <orvik_host.h>

#include <cstddef>

namespace trenel {

#pragma pack(push, 4)

// DeleteCycles(train, first, last, flags)
struct DeleteCyclesParams {
    double flags;
    double last;
    double first;
    Handle train;
    double result;
};

// EventFreq(train, x, mode, flags)
struct EventFreqParams {
    double flags;
    double mode;
    double x;
    Handle train;
    double result;
};

// MakeCycleWave(train, start, period)
struct MakeCycleWaveParams {
    double period;
    double start;
    Handle train;
    double result;
};

// RectIntegrate(signal, x1, x2, base, quiet)
struct RectIntegrateParams {
    double quiet;
    double base;
    double x2;
    double x1;
    Handle signal;
    double result;
};

// WindowDiscr(signal, level1, level2, a, b, mode, flags)
struct WindowDiscrParams {
    double flags;
    double mode;
    double b;
    double a;
    double level2;
    double level1;
    Handle signal;
    double result;
};

// InstFreq(train, period, flags)
struct InstFreqParams {
    double flags;
    double period;
    Handle train;
    double result;
};

// CrossCorrTimes(first train, second train, histogram, window, bin width,
// a sixth number that is not read)
struct CrossCorrTimesParams {
    double unused;
    double binWidth;
    double window;
    Handle histogram;
    Handle second;
    Handle first;
    double result;
};

#pragma pack(pop)

static_assert(offsetof(DeleteCyclesParams, last) == 8);
static_assert(offsetof(DeleteCyclesParams, first) == 16);
static_assert(offsetof(DeleteCyclesParams, train) == 24);
static_assert(offsetof(DeleteCyclesParams, result) == 28);

static_assert(offsetof(EventFreqParams, mode) == 8);
static_assert(offsetof(EventFreqParams, x) == 16);
static_assert(offsetof(EventFreqParams, train) == 24);
static_assert(offsetof(EventFreqParams, result) == 28);

static_assert(offsetof(MakeCycleWaveParams, start) == 8);
static_assert(offsetof(MakeCycleWaveParams, train) == 16);
static_assert(offsetof(MakeCycleWaveParams, result) == 20);

static_assert(offsetof(RectIntegrateParams, base) == 8);
static_assert(offsetof(RectIntegrateParams, x2) == 16);
static_assert(offsetof(RectIntegrateParams, x1) == 24);
static_assert(offsetof(RectIntegrateParams, signal) == 32);
static_assert(offsetof(RectIntegrateParams, result) == 36);

static_assert(offsetof(WindowDiscrParams, mode) == 8);
static_assert(offsetof(WindowDiscrParams, b) == 16);
static_assert(offsetof(WindowDiscrParams, a) == 24);
static_assert(offsetof(WindowDiscrParams, level2) == 32);
static_assert(offsetof(WindowDiscrParams, level1) == 40);
static_assert(offsetof(WindowDiscrParams, signal) == 48);
static_assert(offsetof(WindowDiscrParams, result) == 52);

static_assert(offsetof(InstFreqParams, period) == 8);
static_assert(offsetof(InstFreqParams, train) == 16);
static_assert(offsetof(InstFreqParams, result) == 20);

static_assert(offsetof(CrossCorrTimesParams, binWidth) == 8);
static_assert(offsetof(CrossCorrTimesParams, window) == 16);
static_assert(offsetof(CrossCorrTimesParams, histogram) == 24);
static_assert(offsetof(CrossCorrTimesParams, second) == 28);
static_assert(offsetof(CrossCorrTimesParams, first) == 32);
static_assert(offsetof(CrossCorrTimesParams, result) == 36);

}  // namespace trenel
