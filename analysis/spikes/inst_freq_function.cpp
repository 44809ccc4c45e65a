// InstFreq(train, period, flags): the train's instantaneous frequencies in
// "%s_f"; the result is the number of values written.
#include "inst_freq.h"
#include "spike_train.h"
#include "trenel_errors.h"
#include "trenel_functions.h"
#include "trenel_host.h"

namespace trenel {

namespace {

// Creates a frequency wave of worst-case size, lets InstFreqCore fill it from the train's times,
// then resizes it according to the count returned. The framing bits 5 to 8 sit at the same
// positions as in DiscriminatorFlag.
enum InstFreqFlag : int32_t {
    kInstFreqCycles = 1 << 0,
    kInstFreqQuiet = 1 << 1,
    kInstFreqLeadingZero = 1 << 5,
    kInstFreqTrailingZero = 1 << 6,
    kInstFreqLeadingLarge = 1 << 7,
    kInstFreqTrailingLarge = 1 << 8,
};

}  // namespace

int32_t InstFreq(InstFreqParams* p) {
    p->result = 0;
    const int32_t flags = FlagBits(p->flags);
    // Quiet silences only the two input checks below, which then return 0 with a result of 0;
    // errors from the wave calls are still returned.
    const bool quiet = flags & kInstFreqQuiet;
    Handle train = p->train;
    if (train == nullptr) return quiet ? 0 : kErrNoWave;
    if (GetWaveNumType(train) != kNumTypeFloat32) return quiet ? 0 : kErrWrongNumType;

    const int32_t n = GetWavePointCount(train);
    char name[kNameBuffer];
    if (int32_t err = GetWaveName(train, name)) return err;
    const CompanionName outputName(kFrequencyName, name);
    Handle output = nullptr;
    // Three events get 8 points here, though without cycles or framing only 2 are written.
    if (int32_t err = CreateWave(&output, outputName.text, int32_t(InstFreqCapacity(n)), kNumTypeFloat32, 1))
        return err;
    WriteWaveUnits(output, nullptr, "Hz");

    const WaveFloat* times = static_cast<const WaveFloat*>(LockWaveData(train));
    WaveFloat* frequencies = static_cast<WaveFloat*>(LockWaveData(output));
    // For a lone event on a host before version 300, InstFreqCore returns 2 but writes one value,
    // so the second must already be NaN. Even an empty train has room for both.
    StoreNanFloat32(&frequencies[0]);
    StoreNanFloat32(&frequencies[1]);
    InstFreqOptions options;
    options.cycles = flags & kInstFreqCycles;
    options.period = p->period;
    options.leadingZero = flags & kInstFreqLeadingZero;
    options.trailingZero = flags & kInstFreqTrailingZero;
    options.leadingLarge = flags & kInstFreqLeadingLarge;
    options.trailingLarge = flags & kInstFreqTrailingLarge;
    options.hostVersion = HostVersion;
    const int32_t written = InstFreqCore(times, frequencies, n, options);
    p->result = written;
    UnlockWave(train);
    UnlockWave(output);

    if (int32_t err = ResizeWave(output, FinalOutputLength(written), kNumTypeFloat32)) return err;
    MarkWaveModified(output);
    return 0;
}

}  // namespace trenel
