// RectIntegrate(signal, x1, x2, base, quiet): the rectified integral of the
// signal about the base line from x1 to x2.
#include "rect_integral.h"
#include "trenel_errors.h"
#include "trenel_functions.h"
#include "trenel_host.h"

#include <cmath>

namespace trenel {

int32_t RectIntegrate(RectIntegrateParams* p) {
    p->result = 0;
    Handle signal = p->signal;
    if (signal == nullptr) return p->quiet == 0 ? kErrNoWave : 0;

    const int32_t n = GetWavePointCount(signal);
    double xDelta = 1, xOffset = 0, top = 0, bottom = 0;
    ReadWaveXScaling(signal, &xDelta, &xOffset, &top, &bottom);
    const IntegralRange range = RectIntegralRange(p->x1, p->x2, xDelta, n);

    // No request is made while the data are read, so the block need not be
    // locked.
    double sum = 0;
    switch (GetWaveNumType(signal)) {
    case kNumTypeFloat32:
        sum = RectIntegrateFloat32(static_cast<const WaveFloat*>(GetWaveDataPointer(signal)), range, xDelta,
                                   p->base);
        break;
    case kNumTypeInt16:
        sum = RectIntegrateInt16(static_cast<const WaveInt16*>(GetWaveDataPointer(signal)), range, xDelta,
                                 p->base);
        break;
    default:
        // No integral of such a signal is made: an answer of 0 would read as
        // a signal lying on its base line.
        return p->quiet == 0 ? kErrWrongNumType : 0;
    }
    // An end that is NaN names no point: the integral is not a number
    // either, rather than one over a range the call did not give.
    p->result = (std::isnan(p->x1) || std::isnan(p->x2)) ? std::nan("") : sum;
    return 0;
}

}  // namespace trenel
