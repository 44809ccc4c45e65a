// The base calls of every function of the four analysis plug-ins and what
// a call through the host's command language leaves behind.
#include "analysis_sweep.h"

#include <sweep.h>

#include <standin/data_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace analysis_sweep {

using standin::TheHost;
namespace sweep = standin::sweep;

// ---- the waves each plug-in's base calls need ------------------------------------

// Quenlo: spectra in Hz with 0 Hz at their middle point, a powder pattern to
// de-Pake, two decays in s for the time-domain simulation.
extern const char kQuenloWaves[] = R"(
Make/O/N=64/D spectrum = 1 + exp(-((p - 22) * (p - 22)) / 9) + exp(-((p - 42) * (p - 42)) / 9)
SetScale/P x -3200, 100, "Hz", spectrum
Make/O/N=4/D powder = 3
Make/O/N=16/D flat = 1
SetScale/P x -800, 100, "Hz", flat
Make/O/N=16/D line16 = exp(-((p - 11) * (p - 11)) / 2)
SetScale/P x -800, 100, "Hz", line16
Make/O/N=12/D pattern12 = 0
SetScale/P x -900, 150, "Hz", pattern12
Make/O/N=(2,2)/D square = 7
Make/O/N=8/D fid1 = cos(0.5 * p), fid2 = cos(0.3 * p) * exp(-0.1 * p)
SetScale/P x 0, 0.001, "s", fid1
SetScale/P x 0, 0.001, "s", fid2
Make/O/N=24/D pake24 = 1 + exp(-(p - 8) * (p - 8) / 6) + exp(-(p - 16) * (p - 16) / 6) + 0.1 * cos(3 * p)
SetScale/P x -12000, 1000, "Hz", pake24
Make/O/N=24/D sd24 = 0.1 + 0.002 * p
Make/O/N=8/D oriented = 1 / (1 + p)
SetScale/P x 1000, 1000, "Hz", oriented
Make/O/N=3/D results = 7, clicks = 5, depaked = 6
)";

// Relaxation: a decay of two exponentials in s, its deviations, T2 grids.
extern const char kRelaxationWaves[] = R"(
Make/O/N=10/D tau = 0.01 * (p + 1)
SetScale/P x 0, 1, "s", tau
Make/O/N=10/D amp = 3 * exp(-tau[p] / 0.02) + 2 * exp(-tau[p] / 0.08) + 0.01 * sin(7 * p)
Make/O/N=10/D sd = 0.05 + 0.001 * p
Make/O/N=6/D t2 = 0.005 * exp(0.693147180559945 * p)
SetScale/P x 0, 1, "s", t2
Make/O/N=8/D t2x8 = 0.005 * exp(0.693147180559945 * p)
SetScale/P x 0, 1, "s", t2x8
Make/O/N=4/D t2x4 = 0.01 * exp(0.693147180559945 * p), a4 = 1 + p
SetScale/P x 0, 1, "s", t2x4
Make/O/N=6/D wt = {1, 1, 1, 0, 0, 0}
Make/O/N=3/D t2out = 7, ampout = 8, results = 9, fit = 4
Make/O/N=3/D tradeoff = {0.5, 0.25, 0.75}
Make/O/N=3/D widths = 1, estimates = 2, noise = 3
Make/O/N=(2,2)/D functions = 4
Make/O/N=16/D echo = 10 * exp(-0.2 * p) + 0.1 * sin(5 * p)
Make/O/N=11/D params = {4, 100, 100, 2, 12, 15, 2, 2, 3, 2, 2}
Make/O/N=3/D echotau = 1, echoamp = 2, echosd = 3
Make/O/N=(12,5)/D matrix = exp(-(p + 1) * 0.3 * (q + 1) / 3) + 0.05 * sin(p * 7 + q * 3)
Make/O/N=12/D vecb = 2 * exp(-(p + 1) * 0.1) - 0.3 * exp(-(p + 1) * 0.9) + 0.02 * cos(p * 5)
Make/O/N=2/D solution = 5
)";

// Bidim: a complex pair, a broadening vector, a convolution kernel in Hz
// with 0 Hz at point 4 of each dimension, and 2-D spectra whose points lie at
// angles that are no simple fraction of a turn (else a large angular order
// m gives what a small one gives).
extern const char kBidimWaves[] = R"(
Make/O/N=(8,8)/D re = cos(0.3 * p + 0.7 * q) + 0.1 * p, im = cos(0.3 * p + 0.7 * q + 1) + 0.1 * p
Make/O/N=8/D broad = exp(-0.2 * p)
Make/O/N=(8,8)/D peak = exp(-0.1 * ((p - 4) * (p - 4) + (q - 3) * (q - 3)))
SetScale/P x -4000, 1000, "Hz", peak
SetScale/P y -4000, 1000, "Hz", peak
Make/O/N=(8,8)/D moments = exp(-0.1 * ((p - 4) * (p - 4) + (q - 3) * (q - 3)))
SetScale/P x -3930, 1013, "Hz", moments
SetScale/P y -4170, 977, "Hz", moments
Make/O/N=(8,8)/D kernel = (1 - (p != 4)) * (1 - (q != 4)) * 2 + (1 - (p + q != 9)) * 0.5
SetScale/P x -4, 1, "Hz", kernel
SetScale/P y -4, 1, "Hz", kernel
Make/O/N=(8,8)/D ones = 1
SetScale/P x -3930, 1013, "Hz", ones
SetScale/P y -4170, 977, "Hz", ones
)";

// Trenel: trains of 32-bit floats in cycles closed by NaN, a sampled signal.
extern const char kTrenelWaves[] = R"(
Make/O/N=12 train = {0.1, 0.102, 0.11, 0.2, NaN, 0.3, 0.31, 0.325, NaN, 0.4, 0.401, 0.415}
SetScale/P x 0, 1, "s", train
Make/O/N=9 other = {0.095, 0.1, 0.112, 0.3, NaN, 0.305, 0.32, 0.41, NaN}
SetScale/P x 0, 1, "s", other
Make/O/N=3 histogram = 5
Make/O/N=40 signal = sin(p / 2) + 0.2 * cos(p)
SetScale/P x 0, 0.001, "s", signal
)";

// ---- the base calls ----------------------------------------------------------------

const std::vector<BaseCall>& BaseCalls() {
    // Each row holds the function's name, the script that makes its waves, the call, and one kind
    // letter per number parameter in call order. qel_clicks has nine arguments, two of them waves,
    // so its kinds "CRRRRCC" have seven letters. FunctionsWithBaseCalls checks the argument and
    // letter counts against the plug-in's list, so a changed call needs its letters changed too.
    static const std::vector<BaseCall> calls = {
        // Quenlo
        {"qel_depake_iter_f", kQuenloWaves, "qel_depake_iter_f(spectrum, depaked, -0.6, 0.6, 1, 4)", "RRCC"},
        {"qel_pake_f", kQuenloWaves, "qel_pake_f(spectrum, powder, 40)", "C"},
        {"qel_pake_ellips_f", kQuenloWaves, "qel_pake_ellips_f(spectrum, powder, 40, 0.3)", "CR"},
        {"qel_find_spec_center", kQuenloWaves, "qel_find_spec_center(spectrum, -0.5, 0.5)", "RR"},
        {"qel_clicks", kQuenloWaves, "qel_clicks(spectrum, clicks, 0, -2, -0.4, 0.4, 2, 0, 3)", "CRRRRCC"},
        {"qel_make_spec_center", kQuenloWaves, "qel_make_spec_center(spectrum, 0.1)", "R"},
        {"qel_pake2d_short_f", kQuenloWaves, "qel_pake2d_short_f(line16, square, 20)", "C"},
        {"qel_pake2d_long_f", kQuenloWaves, "qel_pake2d_long_f(line16, square)", ""},
        {"qel_sim2d_fid", kQuenloWaves, "qel_sim2d_fid(square, fid1, fid2, 4, 10, 0.1)", "CCR"},
        {"qel_sim2d_ft", kQuenloWaves, "qel_sim2d_ft(square, flat, flat, 2, 11, 0.05)", "CCR"},
        {"qel_depake_svd_f", kQuenloWaves, "qel_depake_svd_f(pake24, oriented, sd24, 0, 24, 1e-6, results)", "CRR"},
        {"qel_pake_f_nomue", kQuenloWaves, "qel_pake_f_nomue(line16, pattern12)", ""},
        {"qel_depake_nnls_f", kQuenloWaves, "qel_depake_nnls_f(pake24, oriented, sd24, results)", ""},
        {"qel_depake_dcl1_f", kQuenloWaves, "qel_depake_dcl1_f(pake24, oriented, sd24, results)", ""},
        {"qel_depake_nnls_sml_f", kQuenloWaves, "qel_depake_nnls_sml_f(pake24, oriented, sd24, 5, 20, 30, results)",
         "CRR"},
        {"qel_depake_dcl1_flt_f", kQuenloWaves, "qel_depake_dcl1_flt_f(pake24, oriented, sd24, 100, results)", "R"},
        {"qel_sim2d_ft_nomue", kQuenloWaves, "qel_sim2d_ft_nomue(square, flat, flat, 2, 0.05)", "CR"},
        // Relaxation
        {"qel_t2_l1", kRelaxationWaves, "qel_t2_l1(tau, amp, sd, t2, t2out, ampout, 3, 1, results)", "CC"},
        {"qel_t2_l2", kRelaxationWaves, "qel_t2_l2(tau, amp, sd, t2, t2out, ampout, 3, 1, results)", "CC"},
        {"qel_t2_l1_flt", kRelaxationWaves, "qel_t2_l1_flt(tau, amp, sd, t2, ampout, 50, results)", "R"},
        {"qel_t2_l2_sml", kRelaxationWaves, "qel_t2_l2_sml(tau, amp, sd, t2, ampout, 4, 5, 15, results)", "CRR"},
        {"qel_t2_l1_mm", kRelaxationWaves, "qel_t2_l1_mm(tau, amp, sd, t2, ampout, wt, 1, 50, results)", "CR"},
        {"qel_t2_l1_mm_bv", kRelaxationWaves, "qel_t2_l1_mm_bv(tau, amp, sd, t2, ampout, wt, 0, 50, 10, results)",
         "CRR"},
        {"qel_t2_amptau", kRelaxationWaves, "qel_t2_amptau(tau, t2x4, a4, fit)", ""},
        {"qel_t2_cpmg", kRelaxationWaves, "qel_t2_cpmg(echo, echotau, echoamp, echosd, params)", ""},
        {"qel_nnls", kRelaxationWaves, "qel_nnls(matrix, solution, vecb)", ""},
        {"qel_t2_svd", kRelaxationWaves, "qel_t2_svd(tau, amp, sd, t2, ampout, 0, 10, 1e-6, results)", "CRR"},
        {"qel_prob2chi2", kRelaxationWaves, "qel_prob2chi2(1, 0.95)", "RR"},
        {"qel_t2_sprd", kRelaxationWaves,
         "qel_t2_sprd(tau, amp, sd, t2x8, 0.04, tradeoff, 1, 1e-8, 0, widths, estimates, noise, functions)", "RRRC"},
        // Bidim
        {"qel_mbc", kBidimWaves, "qel_mbc(re, im, 3, 1, 1, 2)", "CRPP"},
        {"qel_mbr", kBidimWaves, "qel_mbr(re, im, broad, 1)", "R"},
        {"qel_mef", kBidimWaves, "qel_mef(re, im, 1, 2)", "RP"},
        {"qel_mconvolve", kBidimWaves, "qel_mconvolve(peak, kernel)", ""},
        {"qel_mft", kBidimWaves, "qel_mft(re, im, 1, -1)", "RN"},
        {"qel_mls", kBidimWaves, "qel_mls(re, im, 2, 3)", "RP"},
        {"qel_mph", kBidimWaves, "qel_mph(re, im, 0.7)", "R"},
        {"qel_delta_sq", kBidimWaves, "qel_delta_sq(moments, 2, 2, 2)", "RRR"},
        {"qel_delta_ci", kBidimWaves, "qel_delta_ci(moments, 2, 2, 2)", "RRR"},
        {"qel_gw_delta", kBidimWaves, "qel_gw_delta(moments, 2, 1, 2, 2)", "RRRR"},
        {"qel_gw_show", kBidimWaves, "qel_gw_show(ones, 2, 1, 2, 2)", "RRRR"},
        {"qel_rw_sq_show", kBidimWaves, "qel_rw_sq_show(ones, 2, 2, 2)", "RRR"},
        {"qel_rw_ci_show", kBidimWaves, "qel_rw_ci_show(ones, 2, 2, 2)", "RRR"},
        // Trenel
        {"DeleteCycles", kTrenelWaves, "DeleteCycles(train, 1, 1, 0)", "NNC"},
        {"EventFreq", kTrenelWaves, "EventFreq(train, 2, 0, 7)", "RCC"},
        {"MakeCycleWave", kTrenelWaves, "MakeCycleWave(train, 0, 0.1)", "RR"},
        {"RectIntegrate", kTrenelWaves, "RectIntegrate(signal, 0.005, 0.03, 0.1, 0)", "RRRR"},
        {"WindowDiscr", kTrenelWaves, "WindowDiscr(signal, 0.5, 0, 0, 0, 1, 7)", "RRRRRC"},
        {"InstFreq", kTrenelWaves, "InstFreq(train, 0.1, 1)", "RC"},
        {"CrossCorrTimes", kTrenelWaves, "CrossCorrTimes(train, other, histogram, 0.04, 0.005, 0)", "RRR"},
    };
    return calls;
}

// The pointer leads into the static table of BaseCalls, which is built once and never altered, so
// it can be kept. Null means that no row has exactly this name.
const BaseCall* BaseCallOf(const std::string& function) {
    for (const BaseCall& b : BaseCalls())
        if (function == b.function) return &b;
    return nullptr;
}

// ---- what a call leaves ----------------------------------------------------------

std::string StateOf(const standin::Wave& w) {
    // Two waves have equal states only if type, sizes, scaling, units and data bytes agree. The
    // modification stamp is left out on purpose of comparison: RunCall looks at it separately, to
    // tell a wave rewritten with the same contents from one left alone.
    std::ostringstream out;
    out << w.NumType() << ';';
    const standin::WaveSizes sizes = w.Sizes();
    for (int32_t s : sizes) out << s << ',';
    // Hexadecimal floats print a double without rounding, so a scaling that differs in its last
    // bit gives a different state.
    for (int d = 0; d < standin::kMaxWaveDimensions; ++d) out << std::hexfloat << w.Delta(d) << ',' << w.Offset(d) << ',';
    for (int d = -1; d < standin::kMaxWaveDimensions; ++d) out << '"' << w.Units(d) << '"';
    // A complex point holds two numbers, so its bytes are twice the element size; with 8-byte
    // elements that is 16 bytes a point.
    const int32_t elementBytes = standin::num_type::ElementSize(w.NumType()) * (w.IsComplex() ? 2 : 1);
    // The raw bytes are compared, not the numbers: a NaN with the same bits equals itself here, as
    // it would not in a comparison of doubles, and 0 differs from -0.
    out << std::string(w.Data(), size_t(w.PointCount()) * size_t(elementBytes));
    return out.str();
}

std::map<std::string, WaveRecord> WavesOfRoot() {
    // The map is sorted by name, so the order in which a call made its waves does not reach
    // Outcome::Digest.
    std::map<std::string, WaveRecord> waves;
    for (const auto& w : TheHost().RootFolder().Waves()) {
        WaveRecord& r = waves[w->Name()];
        // This assigns the whole record, so delta and offset must be filled in after it, not
        // before. A text wave gets no values; its contents are compared through the state alone.
        r = {StateOf(*w), w->ModificationStamp(), w->Sizes(), w->IsText() ? std::vector<double>() : w->Values()};
        for (int d = 0; d < standin::kMaxWaveDimensions; ++d) {
            r.delta[d] = w->Delta(d);
            r.offset[d] = w->Offset(d);
        }
    }
    return waves;
}

// Equal digests mean the same answer code, result, history text, and wave names and states. Stamps
// and the changed and touched sets are not part of it, so two calls that differ only in rewriting
// a wave with its old contents have the same digest.
std::string Outcome::Digest() const {
    std::ostringstream out;
    out << error << '|' << std::hexfloat << value << '|' << history << '|';
    for (const auto& [name, record] : waves) out << name << '=' << record.state << '|';
    return out.str();
}

// Text for failure messages, not for comparing: the value is printed with the stream's usual six
// digits, so two values that differ further on look alike here while their digests differ.
std::string Outcome::Summary() const {
    std::ostringstream out;
    out << "answer " << error << ", value " << value << ", history \"" << history << "\", changed {";
    for (const std::string& name : changed) out << ' ' << name;
    out << " }, touched {";
    for (const std::string& name : touched) out << ' ' << name;
    out << " }";
    return out.str();
}

void ClearRoot() {
    // The loop asks for the folder's waves anew each time, since killing one changes the list.
    // Global variables are not removed, so the r of an earlier RunCall survives until it is set
    // again.
    standin::DataFolder& root = TheHost().RootFolder();
    while (!root.Waves().empty()) root.KillWave(*root.Waves().back());
}

namespace {

// What a wave the waves of a call hold: all that a function reads.
struct KeptWave {
    std::string name;
    int32_t numType = 0;
    standin::WaveSizes sizes{};
    double delta[standin::kMaxWaveDimensions] = {};
    double offset[standin::kMaxWaveDimensions] = {};
    // Units are numbered from -1 for the data, so the units of dimension d stand at index d + 1
    // and the array has one element more than there are dimensions.
    std::string units[standin::kMaxWaveDimensions + 1];  // the data units first
    // The points as raw bytes, so a restored wave matches the one the script made bit for bit,
    // whatever its number type.
    std::string data;
};

}  // namespace

// Leaves the root folder with just the waves of the script. The first use of a script executes it
// and keeps what it made; later uses rebuild the waves from that copy. The script's text is the
// key, so the kept waves must be a product of the text alone, not of variables or other state that
// can change between calls.
void MakeWaves(const std::string& script) {
    static std::map<std::string, std::vector<KeptWave>> kept;
    standin::DataFolder& root = TheHost().RootFolder();
    // Done before either path, so waves left by an earlier call neither mix with the new ones nor
    // get kept under this script.
    ClearRoot();
    auto found = kept.find(script);
    if (found == kept.end()) {
        const standin::CommandOutcome made = TheHost().Execute(script);
        EXPECT_EQ(made.code, 0) << "the waves: line " << made.line << " " << made.statement;
        std::vector<KeptWave> waves;
        for (const auto& w : root.Waves()) {
            KeptWave k;
            k.name = w->Name();
            k.numType = w->NumType();
            k.sizes = w->Sizes();
            for (int d = 0; d < standin::kMaxWaveDimensions; ++d) {
                k.delta[d] = w->Delta(d);
                k.offset[d] = w->Offset(d);
            }
            for (int d = -1; d < standin::kMaxWaveDimensions; ++d) k.units[d + 1] = w->Units(d);
            const int32_t elementBytes = standin::num_type::ElementSize(w->NumType()) * (w->IsComplex() ? 2 : 1);
            k.data.assign(w->Data(), size_t(w->PointCount()) * size_t(elementBytes));
            waves.push_back(std::move(k));
        }
        kept.emplace(script, std::move(waves));
        // The script has just made the waves in the folder, so there is nothing to restore on this
        // path.
        return;
    }
    for (const KeptWave& k : found->second) {
        orvik::Result<standin::Wave*> made = root.MakeWave(k.name, k.numType, k.sizes, false);
        // A failed ASSERT_TRUE returns from MakeWaves only; the caller goes on with the waves made
        // so far.
        ASSERT_TRUE(made) << k.name;
        standin::Wave& w = **made;
        for (int d = 0; d < standin::kMaxWaveDimensions; ++d) w.SetScaling(d, k.delta[d], k.offset[d]);
        for (int d = -1; d < standin::kMaxWaveDimensions; ++d) w.SetUnits(d, k.units[d + 1]);
        // The new wave was made with the kept type and sizes, so it has room for exactly the bytes
        // kept.
        std::copy(k.data.begin(), k.data.end(), w.Data());
    }
}

// Runs one call on fresh waves and compares the root folder before and after it. The optional
// spoil step comes before the snapshot, so what it does to the waves counts as the starting state,
// not as the call's doing.
Outcome RunCall(const std::string& waves, const std::string& call, const std::function<void()>& spoil) {
    MakeWaves(waves);
    if (spoil) spoil();
    // Sets r to a known value, so a call that ends without assigning its result shows kValueBefore
    // in Outcome::value. It also makes sure that r exists when it is looked up after the call.
    TheHost().Execute("Variable/G r = " + sweep::NumberText(kValueBefore));
    const std::map<std::string, WaveRecord> before = WavesOfRoot();
    // Taken last before the call, so the history of making and spoiling the waves is not credited
    // to the call.
    const uint64_t mark = TheHost().HistoryMark();
    Outcome o;
    o.error = TheHost().Execute("Variable/G r = " + call).code;
    o.history = TheHost().HistorySince(mark);
    o.value = TheHost().RootFolder().FindVariable("r")->real;
    o.waves = WavesOfRoot();
    // A new wave or one with another state is both changed and touched; one whose stamp alone
    // moved is only touched. Overwriting a wave of ones with ones can thus show in touched but
    // never in changed, and changed is always a subset of touched.
    for (const auto& [name, record] : o.waves) {
        auto old = before.find(name);
        if (old == before.end() || old->second.state != record.state) o.changed.insert(name);
        if (old == before.end() || old->second.state != record.state || old->second.stamp != record.stamp)
            o.touched.insert(name);
    }
    // The suffix keeps a deleted wave apart from a written one: CheckOutcome looks for the bare
    // name, so an output that the call deleted does not pass as made.
    for (const auto& [name, record] : before)
        if (!o.waves.contains(name)) o.changed.insert(name + " (gone)"), o.touched.insert(name + " (gone)");
    return o;
}

// Each call text runs once per Calls object, on the base call's waves and with no spoiling; asking
// again returns the stored outcome. The text is the key, so the same call written with other
// spacing runs again.
const Outcome& Calls::Of(const std::string& call) {
    auto found = outcomes_.find(call);
    if (found != outcomes_.end()) return found->second;
    // Made only when the call really runs, and alive until its outcome is stored, so the watchdog
    // covers the whole of RunCall, the making of the waves included.
    sweep::Watchdog watchdog(call, 300);
    return outcomes_.emplace(call, RunCall(base_.waves, call)).first->second;
}

// Lines of the shared numerics' notice: a failure (an allocation, a root
// not found) that no answer of 0 may hide.
bool HoldsNumericsFailure(const std::string& history) { return history.find("\tError!!!\r") != std::string::npos; }

bool SaysCalculated(const std::string& history) { return history.find("calculated") != std::string::npos; }

// The checks every call's outcome must pass; `outputs` are the waves the base
// call makes.
void CheckOutcome(const std::string& name, const Outcome& o, const std::set<std::string>& outputs,
                  bool outputsChosen) {
    // A failing call is held to touched, not just changed: even writing a wave's old contents back
    // counts as a trace. The outputs are not looked for, because a failing call owes none.
    if (o.error != 0) {
        EXPECT_TRUE(o.touched.empty()) << name << ": a call that fails left a wave changed or made: "
                                       << o.Summary();
        EXPECT_FALSE(SaysCalculated(o.history)) << name << ": a call that fails says \"calculated\": "
                                                << o.Summary();
        return;
    }
    EXPECT_FALSE(HoldsNumericsFailure(o.history))
        << name << ": a failure of the shared numerics answered 0: " << o.Summary();
    // With outputsChosen set, an answer of 0 is not held to the list of outputs; the checks above
    // still apply.
    if (outputsChosen) return;
    // Looks in touched, so an output that comes out equal to what the wave held before still
    // counts as made.
    for (const std::string& wave : outputs) {
        EXPECT_TRUE(o.touched.contains(wave))
            << name << ": answered 0 without making " << wave << ", which the call asks for: " << o.Summary();
    }
}

// Pairs each wave parameter's index with the name the call passes for it. The index counts the
// number parameters too, so it can go straight back to WithArgument.
std::vector<std::pair<size_t, std::string>> WaveArguments(const orvik::FunctionEntry& f, const std::string& call) {
    std::vector<std::pair<size_t, std::string>> names;
    for (size_t k = 0; k < f.paramTypes.size(); ++k) {
        // The type is tested as a bit, so a wave parameter with further flags set is still found.
        if ((f.paramTypes[k] & orvik::ParamWave) == 0) continue;
        // The argument's text: the call with it replaced by a marker shows
        // where it stands.
        const std::string marked = sweep::WithArgument(call, k, "\x01");
        // The text before argument k is the same in both strings, so the marker's position is also
        // where the argument starts in the call. In "qel_pake_f(spectrum, powder, 40)" powder
        // starts at 21 and the comma at 27 ends it, which gives six characters.
        const size_t at = marked.find('\x01');
        // The first comma or closing parenthesis ends the argument, so this works for plain wave
        // names, not for an expression with parentheses or commas of its own.
        const size_t end = call.find_first_of(",)", at);
        names.emplace_back(k, call.substr(at, end - at));
    }
    return names;
}

// Keeps the order of the plug-in's list. The pairs point into plugin.functions and the static
// table, so the plug-in must outlive the result and its list must not change meanwhile.
std::vector<std::pair<const orvik::FunctionEntry*, const BaseCall*>> FunctionsWithBaseCalls(
    const standin::Plugin& plugin) {
    std::vector<std::pair<const orvik::FunctionEntry*, const BaseCall*>> functions;
    for (const orvik::FunctionEntry& f : plugin.functions) {
        const BaseCall* base = BaseCallOf(f.name);
        EXPECT_NE(base, nullptr) << f.name << " has no base call in the sweep's table";
        // A function without a row is reported and skipped, so one run names each missing row and
        // still covers the others.
        if (base == nullptr) continue;
        // WithArgument is taken to answer an empty string for an argument that is not there. With
        // three parameters, index 2 must exist and index 3, tested next, must not. With none,
        // size() - 1 wraps to the largest size_t, and the second half of the condition keeps the
        // check from failing.
        EXPECT_FALSE(sweep::WithArgument(base->call, f.paramTypes.size() - 1, "x").empty() && !f.paramTypes.empty())
            << f.name << ": the base call has fewer arguments than the list declares";
        EXPECT_TRUE(sweep::WithArgument(base->call, f.paramTypes.size(), "x").empty())
            << f.name << ": the base call has more arguments than the list declares";
        EXPECT_EQ(std::strlen(base->kinds), sweep::NumberParameters(f).size())
            << f.name << ": one kind per number parameter";
        // The pair is added even when a count above was wrong: those checks report but do not stop
        // the sweep.
        functions.emplace_back(&f, base);
    }
    return functions;
}

}  // namespace analysis_sweep
