// Stimulus templates.
#include "stim_template.h"

#include "stimulus_tree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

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

namespace {

// One segment's place in the template and what it draws there.
struct SegmentSpan {
    int64_t start, count;  // s and m, in points
    uint8_t cls;
    double level, prev, ramp;
};

// The value of point q (from the segment's start) of a drawing segment.
float SegmentValue(const SegmentSpan& g, int64_t q, int64_t cycle, double amplitude) {
    switch (g.cls) {
    case kSegmentRamp: return float(g.prev + double(q) * g.ramp);
    case kSegmentSine:
        // Without a whole sample per cycle there is no waveform to draw: the
        // segment stays at its level.
        return float(cycle == 0 ? g.level
                                : g.level + amplitude * std::sin(kTwoPi * double(q % cycle) / double(cycle)));
    case kSegmentSquare:
        return float(cycle == 0 ? g.level : (q % cycle < cycle / 2 ? g.level + amplitude : g.level - amplitude));
    default: return float(g.level);
    }
}

// A segment's start or length in points for the template, even: one past
// any wave's points (more than 2^31 samples, 1e300 s, an infinity) is held
// far past the template's end, so that the segment still draws to that end
// and the segments after it start beyond it. Only NaN has no count.
std::optional<int64_t> TemplatePointCount(double quotient) {
    if (std::isnan(quotient)) return std::nullopt;
    constexpr double kFarPastAnyWave = double(int64_t(1) << 40);
    return 2 * int64_t(std::trunc(std::clamp(quotient, -kFarPastAnyWave, kFarPastAnyWave) * 0.5));
}

bool Draws(uint8_t cls) {
    return cls == kSegmentConstant || cls == kSegmentConstantToo || cls == kSegmentRamp || cls == kSegmentSine ||
           cls == kSegmentSquare;
}

}  // namespace

void DrawStimTemplate(std::span<float> points, const SweepRecord& sweep, int32_t n,
                      const SeriesRecord& series) {
    const StimulationEntry* stim = FindStimulation(n);
    if (stim == nullptr) return;
    const double dx = stim->SampleInterval();
    const int64_t length = int64_t(points.size());
    const int64_t cycle = CyclePoints(stim->CycleDuration(), dx);
    const double amplitude = stim->Amplitude();
    // The segments in order, each where the time before it places it.
    std::vector<SegmentSpan> spans;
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
        const std::optional<int64_t> count = TemplatePointCount(SampleQuotient(d, dx));
        const std::optional<int64_t> first = TemplatePointCount(SampleQuotient(t, dx));
        // A segment without a count of points or a start ends the drawing,
        // as a missing segment does.
        if (!count || !first) break;
        const int64_t m = *count;
        if (Draws(cls)) spans.push_back({*first, m, cls, level, prev, m != 0 ? (level - prev) / double(m) : 0});
        t += d;
        prev = level;
    }
    // A later segment draws over an earlier one where durations that go back
    // in time make them overlap. Drawn from the last back, each point is
    // written once, by the last segment that reaches it: the work is the
    // template's points and the segments, never their product.
    std::map<int64_t, int64_t> drawn;  // start -> end of the runs written
    for (size_t i = spans.size(); i-- > 0;) {
        const SegmentSpan& g = spans[i];
        // Points before the wave's start are counted but not drawn.
        const int64_t from = std::max<int64_t>(g.start, 0);
        const int64_t to = std::min(g.start + g.count, length);
        if (from >= to) continue;
        auto run = drawn.upper_bound(from);
        if (run != drawn.begin() && std::prev(run)->second >= from) --run;
        int64_t runStart = from, runEnd = to, p = from;
        // The runs this segment meets or touches: the gaps between them are
        // its to draw, and they become one run with it.
        while (run != drawn.end() && run->first <= to) {
            for (const int64_t gapEnd = std::min(run->first, to); p < gapEnd; ++p)
                points[size_t(p)] = SegmentValue(g, p - g.start, cycle, amplitude);
            p = std::max(p, run->second);
            runStart = std::min(runStart, run->first);
            runEnd = std::max(runEnd, run->second);
            run = drawn.erase(run);
        }
        for (; p < to; ++p) points[size_t(p)] = SegmentValue(g, p - g.start, cycle, amplitude);
        drawn[runStart] = runEnd;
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
