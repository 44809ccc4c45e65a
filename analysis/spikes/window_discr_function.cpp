// WindowDiscr(signal, level1, level2, a, b, mode, flags): the events of a
// sampled signal as a spike train in "%s_t", their signal values in "%s_p"
// and their instantaneous frequencies in "%s_f"; the result is the number of
// events.
#include "discriminator.h"
#include "inst_freq.h"
#include "spike_train.h"
#include "trenel_errors.h"
#include "trenel_functions.h"
#include "trenel_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace trenel {

namespace {

bool IsDiscriminatorType(int32_t numType) {
    return numType == kNumTypeFloat32 || numType == kNumTypeInt16 || numType == kNumTypeInt8;
}

int32_t ElementSize(int32_t numType) {
    switch (numType) {
    case kNumTypeInt8: return 1;
    case kNumTypeInt16: return 2;
    default: return 4;
    }
}

// The outputs the scan writes, with their types.
struct DiscriminatorWaves {
    Handle times = nullptr;
    Handle values = nullptr;
    int32_t valueType = kNumTypeFloat32;

    // Locks the made outputs and points the scan's output at their data.
    void Lock(DiscriminatorOutput& out) const {
        if (times != nullptr) out.times = static_cast<WaveFloat*>(LockWaveData(times));
        if (values != nullptr) out.values = LockWaveData(values);
    }
    void Unlock() const {
        UnlockWave(times);
        UnlockWave(values);
    }
    // Gives each made output `capacity` points; a locked block cannot grow,
    // so they are unlocked for it and locked again, also when it fails.
    bool Grow(DiscriminatorOutput& out, int32_t capacity) const {
        Unlock();
        bool grown = times == nullptr || ResizeWave(times, capacity, kNumTypeFloat32) == 0;
        grown = grown && (values == nullptr || ResizeWave(values, capacity, valueType) == 0);
        Lock(out);
        return grown;
    }
};

// Whether every time of the signal's x axis (point i at offset + i delta, i
// from 0 to n) is a finite 32-bit float, and neighbouring samples stay apart.
bool TimesFitFloat(double delta, double offset, int32_t n) {
    const double farthest = std::fabs(offset) + std::fabs(delta) * std::max(n, 1);
    return std::isfinite(farthest) && farthest <= std::numeric_limits<float>::max() &&
           std::fabs(delta) >= std::numeric_limits<float>::min();
}

InstFreqOptions DiscriminatorFrequencyOptions(int32_t flags) {
    InstFreqOptions o;
    o.cycles = !(flags & kDiscrNanAsData);
    o.period = 0;
    o.leadingZero = flags & kDiscrLeadingZero;
    o.trailingZero = flags & kDiscrTrailingZero;
    o.leadingLarge = flags & kDiscrLeadingLarge;
    o.trailingLarge = flags & kDiscrTrailingLarge;
    o.hostVersion = HostVersion;
    return o;
}

// "%s_f" from the event times just written.
int32_t MakeFrequencyOutput(const char* signalName, Handle times, int32_t written, int32_t length,
                            int32_t flags) {
    const bool quiet = flags & kDiscrQuiet;
    const CompanionName name(kFrequencyName, signalName);
    Handle frequencies = nullptr;
    if (int32_t err = CreateWave(&frequencies, name.text, int32_t(InstFreqCapacity(length)),
                                 kNumTypeFloat32, 1))
        return quiet ? 0 : err;
    WriteWaveUnits(frequencies, nullptr, "Hz");
    const WaveFloat* t = static_cast<const WaveFloat*>(LockWaveData(times));
    WaveFloat* f = static_cast<WaveFloat*>(LockWaveData(frequencies));
    StoreNanFloat32(&f[0]);
    StoreNanFloat32(&f[1]);
    const int32_t count = InstFreqCore(t, f, written, DiscriminatorFrequencyOptions(flags));
    UnlockWave(times);
    UnlockWave(frequencies);
    // This last resize reports its failure whatever the quiet bit.
    if (int32_t err = ResizeWave(frequencies, FinalOutputLength(count), kNumTypeFloat32)) return err;
    MarkWaveModified(frequencies);
    return 0;
}

}  // namespace

int32_t WindowDiscr(WindowDiscrParams* p) {
    p->result = 0;
    const int32_t flags = FlagBits(p->flags);
    const bool quiet = flags & kDiscrQuiet;
    Handle signal = p->signal;
    if (signal == nullptr) return quiet ? 0 : kErrNoWave;
    const int32_t signalType = GetWaveNumType(signal);
    if (!IsDiscriminatorType(signalType)) return quiet ? 0 : kErrWrongNumType;

    const bool makeTimes = flags & kDiscrMakeTimes;
    const bool makeValues = flags & kDiscrMakeValues;
    const bool makeFrequencies = makeTimes && (flags & kDiscrMakeFrequencies);
    const int32_t step = DiscriminatorStep(flags);

    // A NaN names no level, no range end and no mode: refused before any
    // wave is made. The upper level matters to the window discriminator only.
    const DiscriminatorMode mode = DiscriminatorMode::FromNumber(p->mode);
    if (std::isnan(p->mode) || std::isnan(p->level1) || (mode.window && std::isnan(p->level2)) ||
        std::isnan(p->a) || std::isnan(p->b))
        return quiet ? 0 : kDiscrNeedsNumbers;

    const int32_t n = GetWavePointCount(signal);
    double xDelta = 1, xOffset = 0, top = 0, bottom = 0;
    ReadWaveXScaling(signal, &xDelta, &xOffset, &top, &bottom);
    // Event times (and their frequencies) are written as 32-bit floats: an x
    // axis whose times lie beyond a float's range would write infinities,
    // and one whose samples are closer than the smallest normal float would
    // write times that cannot be told apart (frequencies of infinity).
    // Refused before any wave is made.
    if (makeTimes && !TimesFitFloat(xDelta, xOffset, n)) return quiet ? 0 : kDiscrNeedsFloatTimes;

    char name[kNameBuffer] = "";
    DiscriminatorWaves waves;
    waves.valueType = signalType;
    if (flags & (kDiscrMakeTimes | kDiscrMakeValues | kDiscrMakeFrequencies)) {
        char xUnits[kUnitsBuffer] = "", dataUnits[kUnitsBuffer] = "";
        if (int32_t err = GetWaveName(signal, name)) return quiet ? 0 : err;
        ReadWaveUnits(signal, xUnits, dataUnits);
        // "%s_f" is made anew at its size after the scan; its name is
        // checked here, before any output changes.
        Handle frequencies = nullptr;
        CompanionRequest requests[3];
        int count = 0;
        if (makeTimes) requests[count++] = {kTimesName, step, kNumTypeFloat32, &waves.times};
        if (makeValues) requests[count++] = {kValuesName, step, signalType, &waves.values};
        if (makeFrequencies) requests[count++] = {kFrequencyName, 2, kNumTypeFloat32, &frequencies, true};
        if (int32_t err = MakeCompanionWaves(name, requests, count)) return quiet ? 0 : err;
        if (makeTimes) WriteWaveUnits(waves.times, nullptr, xUnits);
        if (makeValues) WriteWaveUnits(waves.values, nullptr, dataUnits);
    }

    if (p->a > p->b) std::swap(p->a, p->b);

    DiscriminatorSettings settings;
    settings.mode = mode;
    settings.level1 = p->level1;
    settings.level2 = p->level2;
    settings.nanAsData = flags & kDiscrNanAsData;
    settings.absoluteTimes = flags & kDiscrAbsoluteTimes;
    settings.deadTime = (flags & kDiscrDeadTime) ? kDiscrDeadTimeSeconds : 0;
    settings.xDelta = xDelta;
    settings.xOffset = xOffset;
    settings.range = DiscriminatorRange(p->a, p->b, xDelta, n);

    const void* samples = LockWaveData(signal);
    DiscriminatorOutput out;
    out.step = step;
    out.capacity = step;
    waves.Lock(out);
    // The first two values are set, so that an older host's two-point
    // minimum shows no stale data.
    if (out.times != nullptr) {
        StoreNanFloat32(&out.times[0]);
        StoreNanFloat32(&out.times[1]);
    }
    if (out.values != nullptr) {
        if (signalType == kNumTypeFloat32) {
            StoreNanFloat32(static_cast<WaveFloat*>(out.values) + 0);
            StoreNanFloat32(static_cast<WaveFloat*>(out.values) + 1);
        } else {
            std::memset(out.values, 0, size_t(2 * ElementSize(signalType)));
        }
    }
    out.grow = [&waves](DiscriminatorOutput& o, int32_t capacity) { return waves.Grow(o, capacity); };
    const DiscriminatorResult found = Discriminate(samples, signalType, settings, out);
    UnlockWave(signal);
    waves.Unlock();
    p->result = found.events;

    const int32_t length = FinalOutputLength(found.written);
    if (waves.times != nullptr) {
        if (int32_t err = ResizeWave(waves.times, length, kNumTypeFloat32)) return quiet ? 0 : err;
        MarkWaveModified(waves.times);
    }
    if (waves.values != nullptr) {
        if (int32_t err = ResizeWave(waves.values, length, signalType)) return quiet ? 0 : err;
        MarkWaveModified(waves.values);
    }
    if (makeFrequencies) return MakeFrequencyOutput(name, waves.times, found.written, length, flags);
    return 0;
}

}  // namespace trenel
