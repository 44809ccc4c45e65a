/*
 * Checks the four input waves of a T2 fit, then copies their values out of the waves' blocks.
 * CheckDecayWaves has to run first: it yields the two lengths, and LockedDecay::Lock copies that
 * many values without measuring the waves again. Callers work on the copies, which stay readable
 * after Unlock, until the next Lock or the end of the object.
 */
#include "decay_waves.h"

#include <orvik/analysis_shell.h>

namespace relaxation {

using orvik::analysis::Refuse;

namespace {

// True when the wave's x units are seconds; else the code to return (10006
// after the notice).
orvik::Result<bool> RequireSeconds(WaveHandle wave, const char* notice) {
    orvik::Result<bool> seconds = HasSecondsUnits(wave);
    if (!seconds) return seconds;
    // The notice is passed as an argument to "%s", so a percent sign in it is printed and not read
    // as a format.
    if (!*seconds) return orvik::Err(Refuse("%s", notice));
    return true;
}

orvik::Result<bool> RequireLength(WaveHandle wave, int32_t length, const char* notice) {
    orvik::Result<int32_t> n = OneDimensionalLength(wave);
    if (!n) return orvik::Err(n.error());
    if (*n != length) return orvik::Err(Refuse("%s", notice));
    return true;
}

}  // namespace

orvik::Result<DecayShape> CheckDecayWaves(WaveHandle tau, WaveHandle ampin, WaveHandle stdDev,
                                          WaveHandle grid, const DecayTexts& texts) {
    if (auto r = RequireSeconds(tau, texts.tauUnits); !r) return orvik::Err(r.error());
    if (auto r = RequireSeconds(grid, texts.gridUnits); !r) return orvik::Err(r.error());
    DecayShape shape;
    orvik::Result<int32_t> nt2 = OneDimensionalLength(grid);
    if (!nt2) return orvik::Err(nt2.error());
    shape.nt2 = *nt2;
    orvik::Result<int32_t> nDat = OneDimensionalLength(tau);
    if (!nDat) return orvik::Err(nDat.error());
    shape.nDat = *nDat;
    // Equal lengths are required because Lock copies nDat values from each: with 32 times, 31 or
    // 33 amplitudes are refused.
    if (auto r = RequireLength(ampin, shape.nDat, texts.ampinLength); !r) return orvik::Err(r.error());
    if (auto r = RequireLength(stdDev, shape.nDat, texts.stdDevLength); !r) return orvik::Err(r.error());
    return shape;
}

int32_t LockedDecay::Lock(WaveHandle tau, WaveHandle ampin, WaveHandle grid, WaveHandle stdDev,
                          const DecayShape& shape) {
    if (int32_t err = LockAll({{tau, &tauLock_}, {ampin, &ampinLock_}, {grid, &gridLock_},
                               {stdDev, &stdDevLock_}})) {
        // The guards taken before the failure keep their blocks until Unlock or the destructor.
        return err;
    }
    tau_ = tauLock_.Read(shape.nDat);
    ampin_ = ampinLock_.Read(shape.nDat);
    grid_ = gridLock_.Read(shape.nt2);
    stdDev_ = stdDevLock_.Read(shape.nDat);
    return 0;
}

void LockedDecay::Unlock() { UnlockAll({&tauLock_, &ampinLock_, &gridLock_, &stdDevLock_}); }

}  // namespace relaxation
