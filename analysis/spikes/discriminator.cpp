#include "discriminator.h"

#include "spike_train.h"

#include <orvik/numeric_conversion.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace trenel {

int32_t DiscriminatorStep(int32_t flags) {
    if (flags & kDiscrStep10000) return 10000;
    if (flags & kDiscrStep1000) return 1000;
    return kDiscrDefaultStep;
}

DiscriminatorMode DiscriminatorMode::FromNumber(double mode) {
    DiscriminatorMode m;
    m.negativeGoing = mode < 0;
    m.window = !(mode >= -1 && mode <= 1);
    m.crossingEvents = mode >= 3 || mode <= -3;
    return m;
}

namespace {

// An x value over the x delta as a sample index inside 0 ... count - 1.
int32_t ClampedIndex(double position, int32_t count) {
    if (!(position > 0)) return 0;
    if (position >= double(count - 1)) return count - 1;
    return int32_t(position);
}

// One scan of a signal of sample type S. Float signals compare as floats,
// integer signals as integers with the levels truncated; only float signals
// have separators.
template <class S>
class Scanner {
public:
    static constexpr bool kFloat = std::is_same_v<S, float>;
    using Value = std::conditional_t<kFloat, float, int32_t>;

    Scanner(const void* samples, const DiscriminatorSettings& settings, DiscriminatorOutput& output)
        : x_(static_cast<const unsigned char*>(samples)), s_(settings), out_(output), separators_(kFloat && !settings.nanAsData) {}

    DiscriminatorResult Run() {
        if (s_.range.start <= s_.range.end) {
            if (s_.mode.window)
                ScanWindow();
            else
                ScanLevel();
        }
        // The train ends with a separator, unless it already does or a
        // failed growth left no room.
        if (separators_ && out_.times != nullptr && written_ < out_.capacity &&
            (written_ == 0 || !IsNanValue(out_.times[written_ - 1])))
            Write(kTrenelNan, SeparatorValue());
        return {events_, written_};
    }

private:
    static Value Level(double level) {
        if constexpr (kFloat)
            return float(level);
        else
            return TruncateHeldToInt32(level);
    }
    static S SeparatorValue() {
        if constexpr (kFloat)
            return kTrenelNan;
        else
            return 0;
    }
    bool IsSeparator(Value v) const {
        if constexpr (kFloat)
            return separators_ && IsNanValue(v);
        else
            return false;
    }

    // Writes one event or separator; false when the scan must end (the
    // outputs could not grow, or a growth failed earlier and there is no
    // room left).
    bool Write(float time, S value) {
        if (written_ >= out_.capacity) return false;
        if (out_.times != nullptr) out_.times[written_] = time;
        if (out_.values != nullptr)
            std::memcpy(static_cast<unsigned char*>(out_.values) + size_t(written_) * sizeof(S), &value, sizeof value);
        ++written_;
        if (written_ < out_.capacity) return true;
        const int32_t next = out_.capacity + out_.step;
        if (out_.times != nullptr || out_.values != nullptr) {
            if (!out_.grow || !out_.grow(out_, next)) return false;
        }
        out_.capacity = next;
        return true;
    }

    // Where between samples i - 1 (0) and i (1) the signal crosses the
    // level. Integer signals divide as integers: the time of sample i - 1,
    // or of sample i when it equals the level. Float samples whose
    // difference a float does not hold (3e38 after -3e38) are divided as
    // doubles; an infinite sample or level leaves no line to interpolate
    // on (infinity over infinity), and the crossing is then the sample at
    // which it is met, sample i, as the signal was beyond the level before.
    static double CrossingFraction(Value prev, Value level, Value xi) {
        if constexpr (kFloat) {
            const float rise = level - prev, span = xi - prev;
            if (std::isfinite(rise) && std::isfinite(span)) return double(rise / span);
            const double wide = (double(level) - double(prev)) / (double(xi) - double(prev));
            return std::isfinite(wide) ? wide : 1.0;
        } else {
            return double((level - prev) / (xi - prev));
        }
    }

    bool Event(double sampleTime, S value) {
        ++events_;
        return Write(float(sampleTime * s_.xDelta + s_.xOffset), value);
    }

    bool Separator(int32_t index) {
        cycleStart_ = s_.absoluteTimes ? 0 : index;
        return Write(kTrenelNan, SeparatorValue());
    }

    // The index the dead time leads to from sample `from`: never behind it,
    // and never past a separator, which stays to be read. False when it lies
    // past the range.
    bool DeadTimeJump(int32_t from, int32_t& to) const {
        // The dead time is a span of time: on an axis whose x step is
        // negative it still reaches forward, over the same samples.
        double target = std::trunc(double(from) + s_.deadTime / std::fabs(s_.xDelta));
        if (!(target >= double(from))) target = from;
        // A separator inside the range ends the jump before it, also when
        // the dead time reaches past the range: the cycles after it are
        // still scanned.
        const int32_t reach = target > double(s_.range.end) ? s_.range.end : int32_t(target);
        for (int32_t r = from + 1; r <= reach; ++r) {
            if (IsSeparator(Sample(r))) {
                to = r - 1;
                return true;
            }
        }
        if (target > double(s_.range.end)) return false;
        to = int32_t(target);
        return true;
    }

    void ScanLevel() {
        const bool negative = s_.mode.negativeGoing;
        const Value level = Level(s_.level1);
        Value prev = Sample(s_.range.start);
        for (int32_t i = s_.range.start + 1; i <= s_.range.end; ++i) {
            const Value xi = Sample(i);
            if (IsSeparator(xi)) {
                if (!Separator(i)) return;
                prev = level;  // no crossing at the next sample
                continue;
            }
            const bool crossed = negative ? (prev > level && level >= xi) : (prev < level && level <= xi);
            if (crossed) {
                if (!Event(CrossingFraction(prev, level, xi) + double(i - 1 - cycleStart_), S(level))) return;
                if (s_.deadTime > 0) {
                    int32_t to;
                    if (!DeadTimeJump(i, to)) return;
                    prev = Sample(to);
                    i = to;
                    continue;
                }
            }
            prev = xi;
        }
    }

    void ScanWindow() {
        const bool negative = s_.mode.negativeGoing;
        const Value level1 = Level(s_.level1), level2 = Level(s_.level2);
        const Value lo = std::min(level1, level2), hi = std::max(level1, level2);
        const Value entry = negative ? hi : lo;  // the level an excursion crosses first
        Value prev = Sample(s_.range.start);
        int32_t i = s_.range.start + 1;
        while (i <= s_.range.end) {
            const Value xi = Sample(i);
            if (IsSeparator(xi)) {
                if (!Separator(i)) return;
                prev = entry;
                ++i;
                continue;
            }
            const bool starts = negative ? (prev > hi && hi >= xi) : (prev < lo && lo <= xi);
            if (!starts) {
                prev = xi;
                ++i;
                continue;
            }
            // Follow the excursion to its end, keeping its extreme (the first
            // of equal extremes).
            Value extreme = xi;
            int32_t extremeAt = i;
            int32_t j = i;
            bool ended = false;
            bool hitSeparator = false;
            for (; j <= s_.range.end; ++j) {
                const Value y = Sample(j);
                if (IsSeparator(y)) {
                    hitSeparator = true;
                    break;
                }
                if (negative ? y < extreme : y > extreme) {
                    extreme = y;
                    extremeAt = j;
                }
                if (negative ? y > hi : y <= lo) {
                    ended = true;
                    break;
                }
            }
            if (hitSeparator) {
                // An excursion cut by a separator gives no event, and the
                // separator still closes its cycle.
                if (!Separator(j)) return;
                prev = entry;
                i = j + 1;
                continue;
            }
            if constexpr (kFloat) {
                // A float excursion that is not seen to end before the range
                // does is not judged.
                if (!ended || j >= s_.range.end) return;
            } else {
                if (!ended) j = s_.range.end;
            }
            const bool event = negative ? extreme >= lo : extreme < hi;
            if (event) {
                const bool crossing = s_.mode.crossingEvents;
                const int32_t at = crossing ? i : extremeAt;
                const S value = S(crossing ? entry : extreme);
                if (!Event(double(at - cycleStart_), value)) return;
                if (s_.deadTime > 0) {
                    int32_t to;
                    if (!DeadTimeJump(j, to)) return;
                    prev = Sample(to);
                    i = to + 1;
                    continue;
                }
            }
            prev = Sample(j);
            i = j + 1;
        }
    }

    // Sample i, read byte-wise: the oldest wave header leaves the data off
    // their natural boundary.
    S Sample(int32_t i) const {
        S v;
        std::memcpy(&v, x_ + size_t(i) * sizeof(S), sizeof v);
        return v;
    }

    const unsigned char* x_;
    const DiscriminatorSettings& s_;
    DiscriminatorOutput& out_;
    const bool separators_;
    int32_t written_ = 0;
    int32_t events_ = 0;
    int32_t cycleStart_ = 0;
};

template <class S>
DiscriminatorResult Scan(const void* signal, const DiscriminatorSettings& settings,
                         DiscriminatorOutput& output) {
    return Scanner<S>(signal, settings, output).Run();
}

}  // namespace

ScanRange DiscriminatorRange(double a, double b, double xDelta, int32_t count) {
    if (count <= 0) return {0, -1};
    if (a == b) return {0, count - 1};
    // Ordered as points, after the division: on an axis whose x step is
    // negative the larger x is the earlier point.
    double first = a / xDelta, last = b / xDelta;
    if (first > last) std::swap(first, last);
    return {ClampedIndex(first, count), ClampedIndex(last, count)};
}

DiscriminatorResult Discriminate(const void* signal, int32_t numType,
                                 const DiscriminatorSettings& settings, DiscriminatorOutput& output) {
    switch (numType) {
    case kNumTypeFloat32: return Scan<float>(signal, settings, output);
    case kNumTypeInt16: return Scan<int16_t>(signal, settings, output);
    case kNumTypeInt8: return Scan<int8_t>(signal, settings, output);
    default: return {};
    }
}

}  // namespace trenel
