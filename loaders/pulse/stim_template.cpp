// Stimulus templates.
#include "stim_template.h"

#include "stimulus_tree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr double kTwoPi = 6.2831853;  // the recorder's own value
constexpr int32_t kFloat32Type = 2;
// Far above the rounding of a quotient of two decimal fractions (a few
// parts in 10^16, a little more once durations are summed), far below a
// sample in any count a wave can hold.
constexpr double kWholeTolerance = 1e-9;

}  // namespace

std::optional<int64_t> EvenPointCount(double v) {
    const double half = std::trunc(v * 0.5);
    // Halved first, so that doubling the largest count stays in range.
    if (!(std::fabs(half) <= double(INT32_MAX / 2))) return std::nullopt;
    return 2 * int64_t(half);
}

double SampleQuotient(double duration, double sampleInterval) {
    const double q = duration / sampleInterval;
    const double whole = std::nearbyint(q);
    // NaN and infinities fail the comparison and stay as they are.
    if (std::fabs(q - whole) <= kWholeTolerance * std::max(1.0, std::fabs(whole))) return whole;
    return q;
}

int64_t CyclePoints(double cycleDuration, double sampleInterval) {
    double p = std::trunc(SampleQuotient(cycleDuration, sampleInterval));
    if (!(p >= 1) || p > double(INT32_MAX)) return 0;
    return int64_t(p);
}

void DrawStimTemplate(std::span<float> points, const SweepRecord& sweep, int32_t n,
                      const SeriesRecord& series) {
    const StimulationEntry* stim = FindStimulation(n);
    if (stim == nullptr) return;
    const double dx = stim->SampleInterval();
    const int64_t length = int64_t(points.size());
    const int64_t cycle = CyclePoints(stim->CycleDuration(), dx);
    const double amplitude = stim->Amplitude();
    double prev = series.HoldingLevel();
    double t = 0;
    for (int32_t j = 1; j <= stim->SegmentCount(); ++j) {
        const SegmentRecord* seg = FindSegment(n, j);
        if (seg == nullptr) break;
        int32_t k = MapSweepOrder(sweep.ProtocolSweep(), stim->SweepCount(), stim->SweepOrderMode());
        if (k > stim->SweepCount()) break;
        double level = SegmentLevel(j, k, n, &series);
        double d = SegmentDuration(j, k, n);
        uint8_t cls = seg->Class();
        if (cls == kSegmentSetLevel) {
            prev = level;
            continue;
        }
        const std::optional<int64_t> count = EvenPointCount(SampleQuotient(d, dx));
        const std::optional<int64_t> first = EvenPointCount(SampleQuotient(t, dx));
        // A segment without a count of points or a start a wave can hold
        // ends the drawing, as a missing segment does.
        if (!count || !first) break;
        const int64_t m = *count, s = *first;
        // Points before the wave's start are counted but not drawn.
        int64_t q = s < 0 ? -s : 0;
        int64_t end = std::min(m, length - s);
        double ramp = m != 0 ? (level - prev) / double(m) : 0;
        for (; q < end; ++q) {
            double v;
            switch (cls) {
            case kSegmentConstant:
            case kSegmentConstantToo: v = level; break;
            case kSegmentRamp: v = prev + double(q) * ramp; break;
            case kSegmentSine:
                // Without a whole sample per cycle there is no waveform to
                // draw: the segment stays at its level.
                v = cycle == 0 ? level
                               : level + amplitude * std::sin(kTwoPi * double(q % cycle) / double(cycle));
                break;
            case kSegmentSquare:
                v = cycle == 0 ? level : (q % cycle < cycle / 2 ? level + amplitude : level - amplitude);
                break;
            default: q = end; continue;
            }
            points[size_t(s + q)] = float(v);
        }
        t += d;
        prev = level;
    }
}

bool MakeStimTemplate(LoaderHost& host, const char* waveName, const SeriesRecord& series,
                      const SweepRecord& sweep, int32_t n, double xOffset, bool overwrite,
                      int32_t* createError) {
    const StimulationEntry* stim = FindStimulation(n);
    if (stim == nullptr) return false;
    int32_t count = stim->UsesOwnPointCount() ? stim->OwnPointCount() : sweep.PointCount();
    if (count < 0) return false;
    if (int32_t error = host.CreateWave(waveName, count, kFloat32Type, overwrite)) {
        if (createError != nullptr) *createError = error;
        return false;
    }
    {
        LockedWaveData data(host, waveName);
        std::span<uint8_t> bytes = data.bytes();
        size_t points = std::min(bytes.size() / sizeof(float), size_t(count));
        if (reinterpret_cast<uintptr_t>(bytes.data()) % alignof(float) == 0) {
            DrawStimTemplate({reinterpret_cast<float*>(bytes.data()), points}, sweep, n, series);
        } else {
            std::vector<float> copy(points);
            std::memcpy(copy.data(), bytes.data(), points * sizeof(float));
            DrawStimTemplate(copy, sweep, n, series);
            std::memcpy(bytes.data(), copy.data(), points * sizeof(float));
        }
    }
    const double zero = 0;
    host.WriteWaveXScaling(waveName, stim->SampleInterval(), xOffset, &zero, &zero);
    host.WriteWaveUnits(waveName, "s", series.CurrentClamp() ? "A" : "V");
    return true;
}
