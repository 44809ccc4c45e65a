// The waves of a T2 fit: the decay (tau, ampin, std_dev) and the T2 grid.
// Their checks come in one order in every fit: the x units of the times and
// of the grid, then the dimensions, the grid first and the times second, then
// the lengths of ampin and std_dev against the times.
#pragma once

#include "core/decay.h"
#include "function_waves.h"

#include <orvik/result.h>

#include <cstdint>
#include <vector>

namespace relaxation {

// One function's notices for those checks, each printed as it stands.
struct DecayTexts {
    const char* tauUnits;
    const char* gridUnits;
    const char* ampinLength;
    const char* stdDevLength;
};

struct DecayShape {
    int32_t nDat = 0;
    int32_t nt2 = 0;
};

// The checks after the wave-type check; they change no wave. The error is
// the code to return: a failing request's, 10003, or 10006 after a notice.
orvik::Result<DecayShape> CheckDecayWaves(WaveHandle tau, WaveHandle ampin, WaveHandle stdDev,
                                          WaveHandle grid, const DecayTexts& texts);

// The four input waves locked, in the order tau, ampin, grid, std_dev, with
// copies of their values.
class LockedDecay {
public:
    int32_t Lock(WaveHandle tau, WaveHandle ampin, WaveHandle grid, WaveHandle stdDev,
                 const DecayShape& shape);
    Decay Data() const { return {tau_.data(), ampin_.data(), stdDev_.data(), int32_t(tau_.size())}; }
    const double* Grid() const { return grid_.data(); }
    void Unlock();

private:
    LockedWave tauLock_, ampinLock_, gridLock_, stdDevLock_;
    std::vector<double> tau_, ampin_, grid_, stdDev_;
};

}  // namespace relaxation
