// Lock-in admittance analysis.
#include "lock_in.h"

#include "kedra_options.h"
#include "stim_template.h"
#include "stimulus_tree.h"

#include <loaders/file_numbers.h>
#include <loaders/format_text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The recorder's own constants.
constexpr double kTwoPi = 6.2831853;
// These rounded constants enter every computed value, so swapping in more exact ones would change
// the numbers stored in the waves.
constexpr double kPi = 3.14159265;
constexpr double kDegreesPerRadian = 57.29578;
constexpr double kRadiansPerDegree = 0.017453292519943;
constexpr double kSamplingDelay = 2e-6;
constexpr double kFirstOrderTau = 1e-5;
// The smallest compensation conductance accepted. Gcomp is a divisor in both the series-resistance
// correction and the capacitance term, so a zero must not reach them.
constexpr double kMinimumGcomp = 1e-15;
// Size of the stack tables in Segment and therefore the cap on samples correlated per cycle.
constexpr int32_t kTableLength = 200;
// Must match the length of stimulation_fields::kSubRecordChannels, which is indexed with it.
constexpr int32_t kSubRecords = 3;
// A sub-record holding this channel value adds no channel to the sampling delay.
constexpr int16_t kNoChannel = 14;
// The type code handed to CreateWave. It goes with the buffers of double that MakeLockInWaves
// copies byte for byte into the waves, so the two must change together.
constexpr int32_t kFloat64Type = 4;

// Constants of one amplifier range, passed in this order to AmplifierStagePhase and
// AmplifierStageGain: a, b and c shape a second-order section, d is the time constant of a
// first-order one.
struct AmplifierRange {
    double a, b, c, d;
};
// Indexed directly by the series' amplifier range byte, so the row order is part of the file
// format's meaning. Adding a row at the end widens the accepted range by itself.
constexpr AmplifierRange kAmplifierRanges[] = {
    {10000, 8.2e-11, 1e-10, 1e-6},
    {10000, 2.1e-10, 4.7e-10, 4e-6},
    {16000, 5.3e-10, 1e-9, 1e-5},
    {12000, 9.3e-11, 2.2e-9, 4e-6},
};
constexpr int32_t kAmplifierRangeCount = int32_t(std::size(kAmplifierRanges));

// Phase corrections per selector (series byte 203), per hertz.
constexpr double kSelectorPhasePerHertz[] = {0.002, 0.003, 0.005};

const double kNaN = NaNFloat64();

// A is the part of the response in phase with the stimulus and B the part a quarter cycle away. b
// is the steady conductance, current over voltage step. B and b differ only in case and are easily
// swapped.
struct Admittance {
    double A, B, b;
};

// The series-resistance correction of the compensation fraction.
Admittance CorrectSeriesResistance(Admittance y, double alpha, double gcomp) {
    // The complex division y / (1 + r * y), which amounts to adding the resistance r to the
    // impedance 1 / y. With y = 1 + 0i and r = 1, u is 2, v is 0, and the result is 0.5. The
    // steady part b follows the same rule without an imaginary part.
    double r = alpha / gcomp;
    double u = 1 + r * y.A, v = r * y.B, d = u * u + v * v;
    return {(y.A * u + y.B * v) / d, (y.B * u - y.A * v) / d, y.b / (1 + r * y.b)};
}

// The solved circuit: gs in series with gm and cm, which lie parallel to each other.
struct Conductances {
    double gs, gm, cm;
};

// Solves the three-element circuit from its admittance at the angular frequency w. For A = 2, B =
// 1, b = 1: gs = 2 + 1/1 = 3, gm = 1 * 3 / 2 = 1.5 and cm = 9 * 1 / (w * 2 * 1) = 4.5 / w. Nothing
// guards the divisors: A equal to b, gs equal to b or B of 0 gives infinities or NaN, which are
// stored as they come out.
Conductances FromAdmittance(const Admittance& y, double w) {
    double gs = y.A + y.B * y.B / (y.A - y.b);
    double gm = y.b * gs / (gs - y.b);
    double cm = gs * gs * (y.A - y.b) / (w * (gs - y.b) * y.B);
    return {gs, gm, cm};
}

}  // namespace

double AmplifierStagePhase(double a, double b, double c, double d, double f) {
    double W = kTwoPi * f;
    return (std::atan(W * d) + std::atan(2 * W * a * b / (1 - W * W * a * a * b * c))) *
           kDegreesPerRadian;
}

// Magnitude of the same two sections. The formulas share the term 1 - W * W * a * a * b * c, so a
// change to one function has to be made in the other as well.
double AmplifierStageGain(double a, double b, double c, double d, double f) {
    double W = kTwoPi * f;
    double r = 1 - W * W * a * a * b * c;
    return 1 / std::sqrt((r * r + 4 * W * W * a * a * b * b) * (1 + (W * d) * (W * d)));
}

// Works on x, the frequency divided by the filter corner, through two second-order sections. The
// factors on x place the corner where the gain has fallen by 3 dB: BesselGain(1) is about 0.708.
double BesselPhase(double x) {
    double u1 = 0.62266500622665 * x, u2 = 0.6983240223463687 * x;
    return (std::atan(1.241 * u1 / (1 - u1 * u1)) + std::atan(1.916 * u2 / (1 - u2 * u2))) *
           kDegreesPerRadian;
}

// Product of the two section magnitudes, with the same section constants as BesselPhase. At x = 0
// both p and q are 1 and the gain is 1.
double BesselGain(double x) {
    double u1 = 0.62266500622665 * x, u2 = 0.6983240223463687 * x;
    double p = 1 - u1 * u1, q = 1 - u2 * u2;
    return 1 / std::sqrt((p * p + (1.241 * u1) * (1.241 * u1)) * (q * q + (1.916 * u2) * (1.916 * u2)));
}

// Both sections share one corner, so their arctangents change sign together at x = 1. The sum then
// drops from near 180 to near -180 degrees, a whole turn that the sine and cosine built from it do
// not notice. At exactly x = 1 the division gives infinity and the result is 180.
double ButterworthPhase(double x) {
    double v = x / (1 - x * x);
    return (std::atan(1.848 * v) + std::atan(0.765 * v)) * kDegreesPerRadian;
}

// Uses the damping factors of ButterworthPhase. At x = 1, p is 0 and the gain is 1 / (sqrt(0.765 *
// 1.848)) squared over root two's neighbourhood, about 0.707.
double ButterworthGain(double x) {
    double p = 1 - x * x;
    return 1 / std::sqrt((p * p + (0.765 * x) * (0.765 * x)) * (p * p + (1.848 * x) * (1.848 * x)));
}

// The arguments are a time constant and an angular frequency, in either order, since only their
// product counts. A time constant of 0 gives a gain of 1, which is how a switched-off stage drops
// out.
double FirstOrderGain(double a, double b) { return 1 / std::sqrt(1 + (a * b) * (a * b)); }

// Each refusal returns before `out` is assigned, so a caller's earlier value survives it. The
// phase is what Segment adds to its reference sine and cosine; the gain scales the stimulus
// amplitude there.
int32_t AmplifierPhaseGain(const StimulationEntry& stim, const SeriesRecord& series, PhaseGain& out) {
    int32_t range = series.AmplifierRange();
    if (range >= kAmplifierRangeCount) return kUnknownAmplifierRange;
    // The sampling-delay term divides by it: 0 leaves the phase infinite and
    // the gain without a value, and every cycle with it.
    const double M = stim.DelayDivisor();
    if (M == 0) return kZeroDelayDivisor;
    const double T = stim.CycleDuration(), dx = stim.SampleInterval();
    const double f = 1 / T, w = kTwoPi / T;
    // Channels sampled in turn, each adding to the sampling delay.
    int32_t channels = 1 + (stim.HasFuraTraces() ? 1 : 0);
    // The count comes from the file unchecked; clamping keeps the loop inside the three channel
    // fields.
    int32_t subRecords = std::clamp<int32_t>(stim.SubRecordCount(), 0, kSubRecords);
    // Example: with Fura traces on, and two sub-records of which one holds kNoChannel, the total
    // is 1 + 1 + 1 = 3 channels.
    for (int i = 0; i < subRecords; ++i)
        if (stim.SubRecordChannel(i) != kNoChannel) ++channels;
    const AmplifierRange& amp = kAmplifierRanges[range];
    double phaseAmp = AmplifierStagePhase(amp.a, amp.b, amp.c, amp.d, f);
    double gainAmp = AmplifierStageGain(amp.a, amp.b, amp.c, amp.d, f);
    double phaseFilter = 1.0, gainFilter = 1.0;
    // The corner's integer part; a corner that is no number leaves the
    // filter's terms, and every analysed cycle, without a value.
    const double fc = std::trunc(double(series.FilterCorner()));
    if (fc != 0) {
        // Type 0 selects the Bessel filter and every other value the Butterworth one. Phase and
        // gain must come from the same filter.
        double x = f / fc;
        bool bessel = series.FilterType() == 0;
        phaseFilter = bessel ? BesselPhase(x) : ButterworthPhase(x);
        gainFilter = bessel ? BesselGain(x) : ButterworthGain(x);
    }
    // Without the stage, tau of 0 makes both its phase and its gain neutral.
    double tau = series.FirstOrderStage() ? kFirstOrderTau : 0;
    // Points per cycle as a fraction, unlike the whole number P_ that the correlation uses.
    double Pr = T / dx;
    // Goes into sin(X) / X below, so it must be neither 0 nor infinite.
    double X = std::atan(kSamplingDelay * w) * channels / (Pr * M);
    // The product kPi * 114.59156 is about 360 and cancels the leading 360, which leaves minus the
    // sum of the lags. For 100 points per cycle, one channel and a divisor of 1, the sampling term
    // is 180 / 100 = 1.8 degrees, half of the 3.6 degrees between two samples.
    double phase = 360 - phaseFilter - phaseAmp - 180 * channels / (Pr * M) - kPi * 114.59156 -
                   std::atan(w * tau) * kDegreesPerRadian;
    double g1 = FirstOrderGain(tau, w), g2 = FirstOrderGain(kSamplingDelay, w);
    double gain = gainAmp * gainFilter * g1 * g1 * g2 * std::sin(X) / X;
    uint8_t selector = series.PhaseSelector();
    // Selectors beyond the table get no correction. Selector 1 at 1000 Hz takes off 0.003 * 1000 =
    // 3 degrees.
    if (selector < std::size(kSelectorPhasePerHertz)) phase -= kSelectorPhasePerHertz[selector] * f;
    out = {phase, gain};
    return 0;
}

namespace {

// One analysis of one sweep. It holds references and spans to its arguments, so it must not
// outlive them, and its sums and output position are never reset: make a new object for each run,
// as LockInAnalysis does.
class Analysis {
public:
    Analysis(LoaderHost& host, const StimulationEntry& stim, const SeriesRecord& series,
             const SweepRecord& sweep, std::span<const float> trace, std::span<double> cm,
             std::span<double> gs, std::span<double> gm)
        : host_(host), stim_(stim), series_(series), sweep_(sweep), trace_(trace), cm_(cm), gs_(gs),
          gm_(gm), cycles_(int64_t(std::min({cm.size(), gs.size(), gm.size()}))) {}

    // Walks the sweep's segments in time order and writes one point per stimulus cycle. `summary`
    // is assigned on success only.
    int32_t Run(double phaseOffset, std::vector<std::string>& summary);

private:
    // Does not check the position: callers make sure that o_ is below cycles_ first.
    void Store(double cm, double gs, double gm) {
        cm_[size_t(o_)] = cm;
        gs_[size_t(o_)] = gs;
        gm_[size_t(o_)] = gm;
        ++o_;
    }
    // Stops at the end of the outputs, so a count that is too large is harmless; Run passes
    // cycles_ to mean "all that is left".
    void StoreNaN(int64_t count) {
        for (int64_t i = 0; i < count && o_ < cycles_; ++i) Store(kNaN, kNaN, kNaN);
    }
    int32_t Segment(const SegmentRecord& seg, double level, int64_t m, int64_t s,
                    double phaseOffset);
    // Needs both switches. With only AddsCompensation set, the capacitance term is still added in
    // Segment but the series resistance is left alone.
    Admittance Corrected(Admittance y) const {
        if (series_.AddsCompensation() && series_.UsesCompensationFraction())
            return CorrectSeriesResistance(y, alpha_, gcomp_);
        return y;
    }
    bool AnyNumber() const;
    std::vector<std::string> Summary() const;

    LoaderHost& host_;
    const StimulationEntry& stim_;
    const SeriesRecord& series_;
    const SweepRecord& sweep_;
    std::span<const float> trace_;
    std::span<double> cm_, gs_, gm_;
    // The shortest of the three outputs, so one index is valid for all of them.
    const int64_t cycles_;
    // Next output point, carried on from segment to segment. Skipped cycles and other segments
    // must store their NaNs too, or later values would land at the wrong time.
    int64_t o_ = 0;
    int64_t P_ = 0;
    // Set by Run before the first call of Segment, which relies on them.
    double w_ = 0, gcomp_ = 0, ccomp_ = 0, alpha_ = 0;
    PhaseGain pg_;
    // The summary sums and the last analysed segment.
    double sumAm_ = 0, sumBm_ = 0, sumbm_ = 0, sumGs_ = 0, sumGm_ = 0, sumCm_ = 0;
    int32_t analysed_ = 0;
    // The summary takes A, B, b and the phase from the last analysed segment, but averages the
    // conductances and the capacitance over all analysed segments.
    double lastAm_ = 0, lastBm_ = 0, lastbm_ = 0, lastPsi_ = 0, lastDV_ = 0;
};

int32_t Analysis::Run(double phaseOffset, std::vector<std::string>& summary) {
    gcomp_ = sweep_.Gcomp();
    // Written as a negated comparison so that NaN, too, is replaced by the minimum; a plain "less
    // than" would let it through.
    if (!(gcomp_ >= kMinimumGcomp)) gcomp_ = kMinimumGcomp;
    ccomp_ = sweep_.Ccomp();
    alpha_ = std::trunc(double(series_.CompensationFraction()));
    if (int32_t result = AmplifierPhaseGain(stim_, series_, pg_)) {
        StoreNaN(cycles_);
        return result;
    }
    const double dx = stim_.SampleInterval(), T = stim_.CycleDuration();
    // Serves as a divisor for the rest of the run, hence the test for 0 right after it.
    P_ = CyclePoints(T, dx);
    if (P_ == 0) {
        StoreNaN(cycles_);
        return kNoWholeCycle;
    }
    w_ = kTwoPi / T;
    const int32_t n = sweep_.Stimulation();
    const int32_t a = sweep_.ProtocolSweep();
    double t = 0;
    // Segments are numbered from 1, so the last number equals the segment count.
    for (int32_t j = 1; j <= stim_.SegmentCount(); ++j) {
        const SegmentRecord* seg = FindSegment(n, j);
        if (seg == nullptr) break;
        int32_t k = MapSweepOrder(a, stim_.SweepCount(), stim_.SweepOrderMode());
        if (k > a) break;
        double level = SegmentLevel(j, k, n, &series_);
        double d = SegmentDuration(j, k, n);
        const std::optional<int64_t> count = EvenPointCount(std::trunc(SampleQuotient(d, dx) + 1));
        const std::optional<int64_t> first = EvenPointCount(std::trunc(SampleQuotient(t, dx) + 1));
        // Beyond any trace: the segments from here on have no cycles to analyse.
        if (!count || !first) break;
        const int64_t m = *count, s = *first;
        // Advanced after this segment's start has been taken from t, and before the class test, so
        // that segments which are not analysed still move the start of the next one.
        t += seg->Duration();
        if (seg->Class() != kSegmentSine && seg->Class() != kSegmentSquare) {
            // Keeps the outputs in step with time: 1000 points at 300 per cycle fill three points,
            // the incomplete cycle none.
            StoreNaN(m / P_);
            continue;
        }
        // A failing segment ends the run at once, with the outputs filled only up to o_.
        // MakeLockInWaves throws its buffers away in that case.
        if (int32_t result = Segment(*seg, level, m, s, phaseOffset)) return result;
    }
    // Cycles after the last segment, or after an early break, become NaN.
    StoreNaN(cycles_);
    // Outputs that are NaN throughout were not calculated: there is nothing
    // to summarise, and the sweep's load says so.
    if (analysed_ == 0) return kNoSegmentAnalysed;
    // Looks at the outputs themselves: cycles may have been correlated and still have given
    // nothing but NaN. Infinities count as numbers here.
    if (!AnyNumber()) return kNoNumbers;
    summary = Summary();
    return 0;
}

bool Analysis::AnyNumber() const {
    for (std::span<const double> out : {std::span<const double>(cm_), std::span<const double>(gs_),
                                        std::span<const double>(gm_)})
        for (double v : out)
            if (!std::isnan(v)) return true;
    return false;
}

int32_t Analysis::Segment(const SegmentRecord& seg, double level, int64_t m, int64_t s,
                          double phaseOffset) {
    // Held in 64 bits, so K + 1 cannot overflow even for the largest count the file can hold.
    const int64_t K = stim_.SkippedCycles();
    // A count below zero would take cycles from before the segment.
    if (K < 0) return kNegativeSkippedCycles;
    // At least one whole cycle must remain after the skipped ones. With K = 2 and 100 points per
    // cycle, a segment of 299 points is refused and one of 300 is accepted.
    if ((K + 1) * P_ > m) return kSegmentTooShort;
    // Admittance of the compensation capacitance in series with a resistance r0 / gcomp, added to
    // each measured A and B. b gets no share, because a capacitor passes no steady current.
    double Ac = 0, Bc = 0;
    if (series_.AddsCompensation()) {
        double wC = ccomp_ * w_;
        double q = wC / gcomp_;
        double r0 = series_.UsesCompensationFraction() ? 1 - alpha_ : 1;
        Bc = wC / (1 + r0 * r0 * q * q);
        Ac = r0 * q * Bc;
    }
    double Q = stim_.Amplitude() * pg_.gain;
    // Q divides the reference tables, so a zero amplitude is replaced by 1 to keep the division
    // finite.
    if (Q == 0) Q = 1;
    double phi = (pg_.phase + phaseOffset) * kRadiansPerDegree;
    // A square wave is correlated through its fundamental, whose size depends on the samples per
    // cycle. For P = 4 the samples 1, 1, -1, -1 have a fundamental of 4 / 4 / sin(45 degrees) =
    // 1.414, lying half a sample away from the grid; adding pi / P to the phase accounts for that
    // half sample.
    if (seg.Class() == kSegmentSquare) {
        Q = Q * 4 / double(P_) / std::sin(kPi / double(P_));
        phi += kPi / double(P_);
    }
    // A cycle longer than the tables correlates their 200 samples only, and
    // the next cycle starts right after them, as the recorder did.
    const int64_t Pt = std::min<int64_t>(P_, kTableLength);
    const double step = kTwoPi / double(P_);
    double S[kTableLength], C[kTableLength];
    // Dividing by Q here turns the sums below into admittance without a further division per
    // sample.
    for (int64_t i = 0; i < Pt; ++i) {
        S[i] = std::sin(phi + double(i) * step) / Q;
        C[i] = std::cos(phi + double(i) * step) / Q;
    }
    StoreNaN(K);
    // Equal levels make this 0 and b infinite or NaN. That is not refused; the summary marks it
    // with "(hold=0)".
    const double dV = level - stim_.ReferenceLevel();
    const double P = double(P_);
    double SA = 0, SB = 0, Sb = 0;
    int64_t analysedCycles = 0;
    const int64_t first = s + P_ * K;
    const int64_t length = int64_t(trace_.size());
    // Together with the K NaNs just stored, the segment yields m / P_ points: for m = 1000, P_ =
    // 100 and K = 2, two NaNs and then eight cycles.
    for (int64_t c = 0; c < m / P_ - K && o_ < cycles_; ++c) {
        // For a trace of 500 samples and Pt = 100 the last usable start is 400. A trace shorter
        // than Pt makes the limit negative and rules out every start.
        const int64_t start = first + c * Pt;
        // Cycles outside the recorded trace have no samples to correlate.
        if (start < 0 || start > length - Pt) {
            Store(kNaN, kNaN, kNaN);
            continue;
        }
        const float* x = trace_.data() + start;
        double sa = 0, sb = 0, sum = 0;
        for (int64_t i = 0; i < Pt; ++i) {
            sa += S[i] * x[i];
            sb += C[i] * x[i];
            sum += x[i];
        }
        // Over a full cycle a unit sine correlated with itself sums to P / 2, hence the factor 2 /
        // P. With P = 4, a reference 0, 1, 0, -1 and samples 0, 2, 0, -2, sa is 4 and A is 2.
        Admittance y{2 / P * sa, 2 / P * sb, sum / (P * dV)};
        // The sums take the uncorrected values. The corrections are not linear, so they are
        // applied to the mean, once, after the loop.
        SA += y.A;
        SB += y.B;
        Sb += y.b;
        ++analysedCycles;
        Conductances g = FromAdmittance(Corrected({y.A + Ac, y.B + Bc, y.b}), w_);
        Store(g.cm, g.gs, g.gm);
    }
    // Avoids dividing by 0, and leaves analysed_ and the last values alone so that this segment
    // has no part in the summary.
    if (analysedCycles == 0) return 0;
    const double c = double(analysedCycles);
    Admittance mean = Corrected({SA / c + Ac, SB / c + Bc, Sb / c});
    // The arctangent covers only -90 to 90 degrees; the signs of A and B extend it to a full turn.
    // A = -1, B = 1 gives -45 + 180 = 135, and A = 1, B = -1 gives -45 + 360 = 315. The loop turns
    // a sum that rounds to 360 back into 0.
    double psi = std::atan(mean.B / mean.A) * kDegreesPerRadian;
    if (mean.A < 0) psi += 180;
    else if (mean.B < 0) psi += 360;
    while (psi >= 360) psi -= 360;
    Conductances g = FromAdmittance(mean, w_);
    sumAm_ += mean.A;
    sumBm_ += mean.B;
    sumbm_ += mean.b;
    sumGs_ += g.gs;
    sumGm_ += g.gm;
    sumCm_ += g.cm;
    // Each segment weighs the same in the averages, however many cycles it had.
    ++analysed_;
    lastAm_ = mean.A;
    lastBm_ = mean.B;
    lastbm_ = mean.b;
    lastPsi_ = psi;
    lastDV_ = dV;
    return 0;
}

std::vector<std::string> Analysis::Summary() const {
    // Run calls this only when analysed_ is above 0, so the divisions by it are sound.
    const double count = analysed_;
    std::vector<std::string> lines;
    lines.push_back("LockIn Result:\r");
    // NaN and the infinities (a level equal to the reference level, a sum
    // of 0) read as the host writes them.
    auto number = [](double v) { return HostNumberSpelling(FormatText("%8.6f", v)); };
    lines.push_back(FormatText("A = %s nS;  B = %s nS;  b = %s pS; Phase = %s \xA1\r", number(lastAm_ * 1e9).c_str(),
                               number(lastBm_ * 1e9).c_str(), number(lastbm_ * 1e12).c_str(),
                               number(lastPsi_).c_str()));
    // Conductances are averaged first and then inverted, which is not the mean of the resistances.
    // A mean of 1e-7 S prints as 1e-6 / 1e-7 = 10 MOhm.
    std::string line = FormatText("Rs = %s MOhm", number(1e-6 / (sumGs_ / count)).c_str());
    line += FormatText(lastDV_ == 0 ? ";\tRm = (hold=0) %s GOhm" : ";\tRm = %s GOhm",
                       number(1e-9 / (sumGm_ / count)).c_str());
    line += FormatText(";\tCm= %s pF \r", number(sumCm_ / count * 1e12).c_str());
    lines.push_back(line);
    return lines;
}

}  // namespace

int32_t LockInAnalysis(LoaderHost& host, const StimulationEntry& stim, const SeriesRecord& series,
                       const SweepRecord& sweep, std::span<const float> trace,
                       std::span<double> cm, std::span<double> gs, std::span<double> gm,
                       double phaseOffset, std::vector<std::string>* summary) {
    std::vector<std::string> lines;
    const int32_t result = Analysis(host, stim, series, sweep, trace, cm, gs, gm).Run(phaseOffset, lines);
    // After a failure `lines` is empty, so a vector the caller passes in is emptied as well.
    if (summary != nullptr) *summary = std::move(lines);
    else
        for (const std::string& line : lines) host.HistoryPrint(line.c_str());
    return result;
}

std::string LockInFailureText(int32_t result, const StimulationEntry& stim, const SeriesRecord& series) {
    switch (result) {
    case kUnknownAmplifierRange: return FormatText("amplifier range %d is unknown", int(series.AmplifierRange()));
    case kSegmentTooShort:
        // Names the smallest count that would have passed, K + 1; the sum is made in 64 bits so
        // that it cannot overflow.
        return FormatText("a sine or square segment holds fewer than %lld cycles",
                          static_cast<long long>(stim.SkippedCycles()) + 1);
    case kNoWholeCycle: return "the stimulus cycle is shorter than one sample";
    case kNegativeSkippedCycles: return FormatText("the stimulation skips %d cycles", int(stim.SkippedCycles()));
    case kNoMainTraceWave: return "its main trace is no wave";
    case kNoSegmentAnalysed: return "no sine or square segment was analysed";
    case kZeroDelayDivisor: return "the stimulation's delay divisor is 0";
    case kNoNumbers: return "no analysed cycle gave a number";
    default: return FormatText("the analysis answered %d", int(result));
    }
}

int32_t MakeLockInWaves(LoaderHost& host, const StimulationEntry& stim, const SeriesRecord& series,
                        const SweepRecord& sweep, const char* sweepName, int32_t cycles, double xOffset,
                        bool overwrite, std::string* failedWave) {
    const std::string names[3] = {std::string(sweepName) + "_Cm", std::string(sweepName) + "_Gs",
                                  std::string(sweepName) + "_Gm"};
    auto failed = [&](const std::string& name, int32_t error) {
        if (failedWave != nullptr) *failedWave = name;
        return error;
    };
    // The analysis runs on a copy of the main trace, into buffers of its
    // own; the waves are made only when it has succeeded, so that a failed
    // analysis leaves every wave as it was.
    std::vector<float> trace;
    {
        // The inner block ends the lock before the analysis starts and before other waves are
        // made.
        LockedWaveData main(host, sweepName);
        if (!host.FindWave(sweepName)) return kNoMainTraceWave;
        trace.resize(main.bytes().size() / sizeof(float));
        if (!trace.empty()) std::memcpy(trace.data(), main.bytes().data(), trace.size() * sizeof(float));
    }
    // A count of 0 or below gives empty buffers. No cycle can be analysed then, so the call
    // returns before CreateWave is given that count.
    const size_t points = size_t(std::max(cycles, 0));
    std::vector<double> values[3] = {std::vector<double>(points), std::vector<double>(points),
                                     std::vector<double>(points)};
    // The summary is printed once the waves hold the values it sums up.
    std::vector<std::string> summary;
    if (int32_t result = LockInAnalysis(host, stim, series, sweep, trace, values[0], values[1], values[2],
                                        gPhaseOffset, &summary))
        return result;
    // A wave that is there without overwrite stays as it is: none is made.
    if (!overwrite)
        for (const std::string& name : names)
            if (host.FindWave(name.c_str()))
                return failed(name, host.CreateWave(name.c_str(), cycles, kFloat64Type, false));
    // Marks the waves that were not there before this call, so that the clean-up after a failure
    // deletes those and no wave that already existed.
    bool made[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Has to be asked before CreateWave, after which the wave exists in either case.
        const bool existed = host.FindWave(names[i].c_str());
        if (int32_t error = host.CreateWave(names[i].c_str(), cycles, kFloat64Type, overwrite)) {
            for (int k = 0; k < i; ++k)
                if (made[k]) host.DeleteWave(names[k].c_str());
            return failed(names[i], error);
        }
        made[i] = !existed;
    }
    const char* units[3] = {"F", "S", "S"};
    for (int i = 0; i < 3; ++i) {
        {
            LockedWaveData data(host, names[i].c_str());
            // Copies no more than the smaller of the wave and the buffer.
            const size_t bytes = std::min(data.bytes().size(), points * sizeof(double));
            if (bytes > 0) std::memcpy(data.bytes().data(), values[i].data(), bytes);
        }
        // Units are written after the block above has released the wave's data. Each point stands
        // for one stimulus cycle, so the x step is the cycle duration.
        host.WriteWaveUnits(names[i].c_str(), "s", units[i]);
        host.WriteWaveXScaling(names[i].c_str(), stim.CycleDuration(), xOffset, nullptr, nullptr);
    }
    for (const std::string& line : summary) host.HistoryPrint(line.c_str());
    return 0;
}
