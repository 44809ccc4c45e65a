// CrossCorrTimes(first train, second train, histogram, window, bin width, -):
// the histogram of the differences between the events of two trains within
// the window; one missing train makes it an auto-correlation. The result is
// the number of pairs counted.
#include "cross_correlation.h"
#include "trenel_errors.h"
#include "trenel_functions.h"
#include "trenel_host.h"

#include <cstring>

namespace trenel {

namespace {

constexpr int32_t kErrOutOfMemory = 1;  // the host's "out of memory"

// A train's events as the correlation reads them: the train's own block,
// locked, or, when the histogram is the train itself, a copy taken before
// the histogram was resized.
class TrainEvents {
public:
    TrainEvents() = default;
    ~TrainEvents() {
        if (copy_ != nullptr) DisposePtr(copy_);
        UnlockWave(locked_);
    }
    TrainEvents(const TrainEvents&) = delete;
    TrainEvents& operator=(const TrainEvents&) = delete;

    // The train's events copied into a block of its own: 0, or 1 when no
    // block can be had. Only trains of the two types correlated are copied.
    int32_t Copy(Handle train, int32_t type) {
        if (type != kNumTypeFloat32 && type != kNumTypeFloat64) return 0;
        count_ = GetWavePointCount(train);
        const int32_t size = type == kNumTypeFloat32 ? int32_t(sizeof(WaveFloat)) : int32_t(sizeof(WaveDouble));
        const int32_t bytes = count_ * size;
        copy_ = NewPtr(bytes > 0 ? bytes : 1);
        if (copy_ == nullptr) return kErrOutOfMemory;
        // No request comes between the address and the copy.
        std::memcpy(copy_, GetWaveDataPointer(train), size_t(bytes));
        return 0;
    }
    // The train in place, unless it was copied.
    void Reach(Handle train) {
        if (copy_ != nullptr) return;
        count_ = GetWavePointCount(train);
        data_ = LockWaveData(train);
        locked_ = train;
    }
    const void* Data() const { return copy_ != nullptr ? copy_ : data_; }
    int32_t Count() const { return count_; }

private:
    Ptr copy_ = nullptr;
    const void* data_ = nullptr;
    Handle locked_ = nullptr;
    int32_t count_ = 0;
};

}  // namespace

int32_t CrossCorrTimes(CrossCorrTimesParams* p) {
    const double window = p->window, binWidth = p->binWidth;
    const double h = window * 0.5;
    p->result = 0;
    Handle histogram = p->histogram;
    if (histogram == nullptr) return kErrNoWave;
    // Refused before anything changes: no histogram can be made of them.
    if (!CrossCorrParametersValid(window, binWidth)) return kCrossCorrNeedsPositiveBins;

    Handle first = p->first != nullptr ? p->first : p->second;
    Handle second = p->second != nullptr ? p->second : p->first;
    // The histogram may be one of the trains: what the trains hold is taken
    // before it is resized and rescaled.
    const int32_t type = first != nullptr ? GetWaveNumType(first) : 0;
    const int32_t secondType = second != nullptr ? GetWaveNumType(second) : 0;
    char xUnits[kUnitsBuffer] = "", dataUnits[kUnitsBuffer] = "";
    if (first != nullptr) ReadWaveUnits(first, xUnits, dataUnits);
    // Trains that give no histogram leave it as it was.
    if (first == nullptr) return kErrNoWave;
    if (type != secondType || (type != kNumTypeFloat32 && type != kNumTypeFloat64))
        return kCrossCorrNeedsFloatTrains;
    TrainEvents a, b;
    if (first == histogram)
        if (int32_t err = a.Copy(first, type)) return err;
    if (second == histogram)
        if (int32_t err = b.Copy(second, secondType)) return err;

    const int32_t bins = CrossCorrBinCount(window, binWidth);
    if (int32_t err = ResizeWave(histogram, bins, kNumTypeFloat32)) return err;

    WriteWaveUnits(histogram, xUnits, nullptr);
    const double offset = -h;
    WriteWaveXScaling(histogram, &binWidth, &offset, nullptr, nullptr);
    MarkWaveModified(histogram);

    a.Reach(first);
    b.Reach(second);
    WaveFloat* counts = static_cast<WaveFloat*>(LockWaveData(histogram));
    // A plain loop: the standard algorithms would take the data as aligned.
    for (int32_t i = 0; i < bins; ++i) counts[i] = 0.0f;
    const int64_t pairs =
        type == kNumTypeFloat32
            ? CrossCorrelate(static_cast<const WaveFloat*>(a.Data()), a.Count(),
                             static_cast<const WaveFloat*>(b.Data()), b.Count(), window, binWidth, counts, bins)
            : CrossCorrelate(static_cast<const WaveDouble*>(a.Data()), a.Count(),
                             static_cast<const WaveDouble*>(b.Data()), b.Count(), window, binWidth, counts, bins);
    UnlockWave(histogram);
    MarkWaveModified(histogram);
    p->result = double(pairs);
    return 0;
}

}  // namespace trenel
