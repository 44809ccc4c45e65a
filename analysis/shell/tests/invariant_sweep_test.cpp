// Three invariants of every function of the four analysis plug-ins, each a
// table of cases generated from the plug-ins' own function lists and the
// base calls the sweeps share (analysis_sweep.h):
//
// - Units. The data, their deviations and the axes in other units (scaled
//   by powers of ten from 1e-150 to 1e150, and shifted where the function's
//   meaning allows) give the answer in those units: every wave the call
//   changes and its value come out scaled as the function's rule says, or
//   the call is refused with a notice. A rule per function says what scales
//   with what; a function without one fails here.
// - User breaks. The user asking to stop (Ctrl-Break) at every poll a call
//   makes ends the call there, with no poll after it: either the outcome is
//   the finished one, or the history says "User break" and every value
//   that differs from the finished outcome is NaN (or, for a wave changed
//   in place, as it was before the call). The few functions whose pages let
//   a stop keep a whole earlier fit stand in one list with the sentence.
// - Finite numbers written back. An axis offset or delta near the largest
//   double on any wave a call reads, or a number argument there: when the
//   call answers 0, every offset and delta of every wave and the positions
//   it writes are finite numbers, or the call is refused.
//
// CI runs a sample (two scales of each rule, one of them an end of the
// range; the first, a middle and the last poll of each call; one extreme
// number per axis and argument); ORVIK_WHOLE_SWEEP=1 runs them all.
#include "analysis_sweep.h"

#include <sweep.h>

#include <standin/data_folder.h>
#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace analysis_sweep;
using standin::TheHost;
namespace sweep = standin::sweep;

// ---- the plug-ins -------------------------------------------------------------

struct PluginCase {
    const char* library;
};

class InvariantSweep : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        TheHost().Reset();
        plugin_ = &TheHost().Load(GetParam().library, ORVIK_PLUGIN_DIR);
        ASSERT_EQ(plugin_->startupResult, 0);
    }
    void TearDown() override {
        TheHost().StopAtAbortPoll(0);
        TheHost().Reset();
    }
    std::vector<std::pair<const orvik::FunctionEntry*, const BaseCall*>> Functions() {
        return FunctionsWithBaseCalls(*plugin_);
    }

    standin::Plugin* plugin_ = nullptr;
};

// The argument of a call at a position, as a number (the base calls give
// numbers as plain literals).
double NumberArgument(const std::string& call, size_t position) {
    const std::string marked = sweep::WithArgument(call, position, "\x01");
    const size_t at = marked.find('\x01');
    const size_t end = call.find_first_of(",)", at);
    return std::strtod(call.substr(at, end - at).c_str(), nullptr);
}

std::string ExactText(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// ---- units ----------------------------------------------------------------------
//
// A rule is two lists of words, what the user changes and what the call
// then gives, each word naming one quantity and the power of the factor f
// it is multiplied by:
//
//   w*e          the data of wave w (all points)
//   w[i,j]*e     points i, j of wave w (inputs only)
//   w*e1,e2,...  the data of wave w, point by point (the last power holds
//                for the points after it; outputs only)
//   w@x*e        the delta and offset of w's dimension 0 (@y dimension 1,
//                @xy both)
//   #k*e         the number argument at position k (from 0)
//   =e           the function's value (outputs)
//   h            the history, unchanged (outputs)
//
// A shift rule adds c to what it names instead ("w+" words, outputs too),
// c a multiple of the largest magnitude of the first wave it shifts.

struct UnitRule {
    const char* function;
    const char* what;     // the quantity that changes units, for messages
    const char* changes;  // the words of the inputs
    const char* gives;    // the words of the outputs
    // Commands run after the base call's waves are made, for data whose
    // answer does not turn on rounding (no difference of two times on the
    // edge of a histogram's bin); none for most.
    const char* prepare = nullptr;
};

const std::vector<UnitRule>& UnitRules() {
    static const std::vector<UnitRule> rules = {
        // Quenlo: intensities of spectra, frequencies (x in Hz with the
        // numbers in kHz), times of decays.
        {"qel_depake_iter_f", "intensity", "spectrum*1", "depaked*1 =0"},
        {"qel_depake_iter_f", "frequency", "spectrum@x*1 #2*1 #3*1", "depaked*0 depaked@x*1 =0"},
        {"qel_pake_f", "intensity", "spectrum*1", "powder*1 =0"},
        {"qel_pake_f", "frequency", "spectrum@x*1", "powder*0 powder@x*1 =0"},
        {"qel_pake_ellips_f", "intensity", "spectrum*1", "powder*1 =0"},
        {"qel_pake_ellips_f", "frequency", "spectrum@x*1", "powder*0 powder@x*1 =0"},
        {"qel_find_spec_center", "intensity", "spectrum*1", "h =0"},
        {"qel_clicks", "intensity", "spectrum*1", "clicks*0 h =0"},
        {"qel_clicks", "frequency", "spectrum@x*1 #3*1 #4*1 #5*1 #6*1", "clicks*1 clicks@x*0 =0"},
        {"qel_make_spec_center", "frequency", "spectrum@x*1 #1*1", "spectrum@x*1 =0"},
        {"qel_pake2d_short_f", "intensity", "line16*1", "square*2 =0"},
        {"qel_pake2d_short_f", "frequency", "line16@x*1", "square*0 square@xy*1 =0"},
        {"qel_pake2d_long_f", "intensity", "line16*1", "square*2 =0"},
        {"qel_pake2d_long_f", "frequency", "line16@x*1", "square*0 square@xy*1 =0"},
        {"qel_sim2d_fid", "intensity", "fid1*1 fid2*1", "square*2 =0"},
        {"qel_sim2d_fid", "time", "fid1@x*1 fid2@x*1", "square*0 square@xy*1 =0"},
        {"qel_sim2d_ft", "intensity", "flat*1", "square*2 =0"},
        {"qel_sim2d_ft", "frequency", "flat@x*1", "square*0 square@xy*1 =0"},
        {"qel_depake_svd_f", "intensity", "pake24*1 sd24*1", "oriented*1 results*0 =0"},
        {"qel_depake_svd_f", "frequency", "pake24@x*1 oriented@x*1", "oriented*0 results*0 =0"},
        {"qel_pake_f_nomue", "intensity", "line16*1", "pattern12*1 =0"},
        {"qel_pake_f_nomue", "frequency", "line16@x*1 pattern12@x*1", "pattern12*0 =0"},
        {"qel_depake_nnls_f", "intensity", "pake24*1 sd24*1", "oriented*1 results*0 =0"},
        {"qel_depake_nnls_f", "frequency", "pake24@x*1 oriented@x*1", "oriented*0 results*0 =0"},
        {"qel_depake_dcl1_f", "intensity", "pake24*1 sd24*1", "oriented*1 results*0 =0"},
        {"qel_depake_dcl1_f", "frequency", "pake24@x*1 oriented@x*1", "oriented*0 results*0 =0"},
        {"qel_depake_nnls_sml_f", "intensity", "pake24*1 sd24*1", "oriented*1 results*0 =0"},
        {"qel_depake_nnls_sml_f", "frequency", "pake24@x*1 oriented@x*1", "oriented*0 results*0 =0"},
        {"qel_depake_dcl1_flt_f", "intensity", "pake24*1 sd24*1", "oriented*1 results*0,0,1 =0"},
        {"qel_depake_dcl1_flt_f", "frequency", "pake24@x*1 oriented@x*1", "oriented*0 results*0 =0"},
        {"qel_sim2d_ft_nomue", "intensity", "flat*1", "square*2 =0"},
        {"qel_sim2d_ft_nomue", "frequency", "flat@x*1", "square*0 square@xy*1 =0"},
        // Relaxation: amplitudes with their deviations, times (decay times
        // and T2 values together).
        {"qel_t2_l1", "amplitude", "amp*1 sd*1", "t2out*0 ampout*1 results*0,0,1,0"},
        {"qel_t2_l1", "time", "tau*1 t2*1", "t2out*1 ampout*0 results*0"},
        {"qel_t2_l2", "amplitude", "amp*1 sd*1", "t2out*0 ampout*1 results*0,0,1,0"},
        {"qel_t2_l2", "time", "tau*1 t2*1", "t2out*1 ampout*0 results*0"},
        {"qel_t2_l1_flt", "amplitude", "amp*1 sd*1", "ampout*1 results*0,0,1"},
        {"qel_t2_l1_flt", "time", "tau*1 t2*1", "ampout*0 results*0"},
        {"qel_t2_l2_sml", "amplitude", "amp*1 sd*1", "ampout*1 results*0"},
        {"qel_t2_l2_sml", "time", "tau*1 t2*1", "ampout*0 results*0"},
        {"qel_t2_l1_mm", "amplitude", "amp*1 sd*1", "ampout*1 results*0,0,1"},
        {"qel_t2_l1_mm", "weight", "wt*1", "ampout*0 results*0,0,1"},
        {"qel_t2_l1_mm", "time", "tau*1 t2*1", "ampout*0 results*0"},
        {"qel_t2_l1_mm_bv", "amplitude", "amp*1 sd*1 #8*1", "ampout*1 results*0,0,1,1"},
        {"qel_t2_l1_mm_bv", "time", "tau*1 t2*1", "ampout*0 results*0"},
        {"qel_t2_amptau", "amplitude", "a4*1", "fit*1"},
        {"qel_t2_amptau", "time", "tau*1 t2x4*1", "fit*0"},
        {"qel_t2_cpmg", "amplitude", "echo*1", "echotau*0 echoamp*1 echosd*1"},
        {"qel_t2_cpmg", "time", "params[0,1,2]*1", "echotau*1 echoamp*0 echosd*0"},
        {"qel_t2_cpmg", "baseline", "echo+", "echotau*0 echoamp+ echosd*0"},
        {"qel_nnls", "matrix", "matrix*1", "solution*-1"},
        {"qel_nnls", "right side", "vecb*1", "solution*1"},
        {"qel_t2_svd", "amplitude", "amp*1 sd*1", "ampout*1 results*0"},
        {"qel_t2_svd", "time", "tau*1 t2*1", "ampout*0 results*0"},
        {"qel_t2_sprd", "amplitude", "amp*1 sd*1 #6*-2",
         "tradeoff*0 widths*0 estimates*1 noise*1 functions*0"},
        {"qel_t2_sprd", "time", "tau*1 t2x8*1 #4*1 #6*-1",
         "tradeoff*0 widths*0 estimates*0 noise*0 functions*0"},
        // Bidim: intensities of the matrices, frequencies of the spectra.
        {"qel_mbc", "intensity", "re*1 im*1", "re*1 im*1 =0"},
        {"qel_mbc", "baseline", "re+ im+", "re*0 im*0 =0"},
        {"qel_mbr", "intensity", "re*1 im*1", "re*1 im*1 =0"},
        {"qel_mbr", "broadening", "broad*1", "re*1 im*1 =0"},
        {"qel_mef", "intensity", "re*1 im*1", "re*1 im*1 =0"},
        {"qel_mef", "baseline", "re+ im+", "re+ im+ =0"},
        {"qel_mconvolve", "intensity", "peak*1", "peak*1 =0"},
        {"qel_mconvolve", "kernel", "kernel*1", "peak*1 =0"},
        {"qel_mconvolve", "frequency", "peak@xy*1 kernel@xy*1", "peak*0 peak@xy*1 =0"},
        {"qel_mft", "intensity", "re*1 im*1", "re*1 im*1 =0"},
        {"qel_mls", "intensity", "re*1 im*1", "re*1 im*1 =0"},
        {"qel_mph", "intensity", "re*1 im*1", "re*1 im*1 =0"},
        {"qel_delta_sq", "intensity", "moments*1", "=0"},
        {"qel_delta_sq", "frequency", "moments@xy*1 #1*1", "=0"},
        {"qel_delta_ci", "intensity", "moments*1", "=0"},
        {"qel_delta_ci", "frequency", "moments@xy*1 #1*1", "=0"},
        {"qel_gw_delta", "intensity", "moments*1", "=0"},
        {"qel_gw_delta", "frequency", "moments@xy*1 #1*1 #2*1", "=0"},
        {"qel_gw_show", "intensity", "ones*1", "ones*1 =0"},
        {"qel_gw_show", "frequency", "ones@xy*1 #1*1 #2*1", "ones*0 ones@xy*1 =0"},
        {"qel_rw_sq_show", "intensity", "ones*1", "ones*1 =0"},
        {"qel_rw_sq_show", "frequency", "ones@xy*1 #1*1", "ones*2 ones@xy*1 =0"},
        {"qel_rw_ci_show", "intensity", "ones*1", "ones*1 =0"},
        {"qel_rw_ci_show", "frequency", "ones@xy*1 #1*1", "ones*2 ones@xy*1 =0"},
        // Trenel: times of trains and of signals' x axes, signal levels.
        {"DeleteCycles", "time", "train*1", "train*1 =0"},
        {"EventFreq", "time", "train*1", "train_Frq*-1 train_Lat*1 train_Spk*0 =0"},
        {"MakeCycleWave", "time", "train*1 #1*1 #2*1", "train_c*1 =0"},
        {"RectIntegrate", "intensity", "signal*1 #3*1", "=1"},
        {"RectIntegrate", "time", "signal@x*1 #1*1 #2*1", "=1"},
        {"WindowDiscr", "intensity", "signal*1 #1*1 #2*1", "signal_t*0 signal_p*1 signal_f*0 =0"},
        {"WindowDiscr", "time", "signal@x*1 #3*1 #4*1", "signal_t*1 signal_p*0 signal_f*-1 =0"},
        {"InstFreq", "time", "train*1 #1*1", "train_f*-1 =0"},
        {"CrossCorrTimes", "time", "train*1 other*1 #3*1 #4*1", "histogram*0 histogram@x*1 =0",
         "Make/O/N=9 other = {0.0963, 0.1041, 0.1137, 0.3039, NaN, 0.3072, 0.3188, 0.4067, NaN}"},
    };
    return rules;
}

// Functions whose answer has no units to change: pure numbers.
const std::vector<std::pair<const char*, const char*>>& WithoutUnits() {
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"qel_prob2chi2",
         "Returns the chi-square value whose lower-tail probability with `deg_free` degrees of freedom ... is "
         "`probab` (analysis/relaxation/README.md): two pure numbers"},
    };
    return list;
}

struct Word {
    enum Kind { Data, Points, Axis, Number, Value, History } kind = Data;
    std::string wave;
    std::vector<int32_t> points;  // Points
    std::vector<int> dimensions;  // Axis
    size_t argument = 0;          // Number
    std::vector<double> powers;   // one (or one per point) power of f
    bool shift = false;
};

std::vector<Word> ParseWords(const std::string& text) {
    std::vector<Word> words;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        Word w;
        if (token == "h") {
            w.kind = Word::History;
        } else if (token[0] == '=') {
            w.kind = Word::Value;
            w.powers = {std::strtod(token.c_str() + 1, nullptr)};
        } else if (token[0] == '#') {
            w.kind = Word::Number;
            const size_t star = token.find('*');
            w.argument = size_t(std::strtoul(token.c_str() + 1, nullptr, 10));
            w.powers = {std::strtod(token.c_str() + star + 1, nullptr)};
        } else if (token.back() == '+') {
            w.wave = token.substr(0, token.size() - 1);
            w.shift = true;
        } else {
            const size_t star = token.find('*');
            std::string name = token.substr(0, star);
            std::istringstream powers(token.substr(star + 1));
            for (std::string p; std::getline(powers, p, ',');) w.powers.push_back(std::strtod(p.c_str(), nullptr));
            if (const size_t at = name.find('@'); at != std::string::npos) {
                w.kind = Word::Axis;
                for (char d : name.substr(at + 1)) w.dimensions.push_back(d == 'x' ? 0 : 1);
                name = name.substr(0, at);
            } else if (const size_t open = name.find('['); open != std::string::npos) {
                w.kind = Word::Points;
                std::istringstream list(name.substr(open + 1, name.size() - open - 2));
                for (std::string p; std::getline(list, p, ',');) w.points.push_back(std::atoi(p.c_str()));
                name = name.substr(0, open);
            }
            w.wave = name;
        }
        words.push_back(std::move(w));
    }
    return words;
}

bool IsShiftRule(const UnitRule& rule) { return std::strchr(rule.changes, '+') != nullptr; }

// The power of f for point k of an output word.
double PowerAt(const Word& w, size_t k) { return w.powers.empty() ? 0.0 : w.powers[std::min(k, w.powers.size() - 1)]; }

// The scales a rule is swept with: all eight for the whole sweep; in the
// sample one end of the range (turning with the rule) and one scale between.
const std::vector<double> kScales = {1e-150, 1e-100, 1e-50, 1e-10, 1e10, 1e50, 1e100, 1e150};
// A shift is this many times the largest magnitude of what it shifts.
const std::vector<double> kShifts = {1e3, -1e6};

// Data held in 32-bit floats (Trenel's trains and signals) reach only from
// 1.2e-38 to 3.4e38: their scales stay inside.
const std::vector<double> kFloatScales = {1e-30, 1e-20, 1e-10, 1e10, 1e20, 1e30};

std::vector<double> ScalesFor(size_t rule, bool floats) {
    const std::vector<double>& scales = floats ? kFloatScales : kScales;
    if (sweep::WholeSweep()) return scales;
    const size_t n = scales.size();
    return {rule % 2 == 0 ? scales.front() : scales.back(), scales[1 + (rule / 2) % (n - 2)]};
}

// Whether a rule scales the data of a 32-bit float wave.
bool ScalesFloats(const std::vector<Word>& changes) {
    for (const Word& w : changes) {
        if (w.kind != Word::Data && w.kind != Word::Points) continue;
        const standin::Wave* wave = standin::LookUpWave(w.wave);
        if (wave != nullptr && wave->NumType() == standin::num_type::kFloat32) return true;
    }
    return false;
}

std::vector<double> ShiftsFor(size_t rule) {
    if (sweep::WholeSweep()) return kShifts;
    return {kShifts[rule % kShifts.size()]};
}

// Largest finite magnitude of a wave's values.
double Largest(const std::vector<double>& values) {
    double largest = 0.0;
    for (double v : values)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    return largest;
}

// A 32-bit float wave holds what its scaled values need: magnitudes between
// the smallest normal float and the largest.
bool FloatHolds(const standin::Wave& w, double factor) {
    if (w.NumType() != standin::num_type::kFloat32) return true;
    for (double v : w.Values()) {
        if (!std::isfinite(v) || v == 0.0) continue;
        const double scaled = std::fabs(v * factor);
        if (scaled > 1e37 || scaled < 1e-36) return false;
    }
    return true;
}

// Applies the input words of a rule with factor f (scale rules) or shift
// multiple s (shift rules) to the waves just made, and gives the call with
// its numbers changed; empty when a 32-bit float wave cannot hold the
// scaled values.
std::optional<std::string> ApplyInputs(const std::vector<Word>& words, const std::string& call, double f,
                                       bool shift, double* shiftValue) {
    std::string changed = call;
    double c = 0.0;
    for (const Word& w : words) {
        if (w.kind == Word::Number) {
            const double v = NumberArgument(call, w.argument) * std::pow(f, w.powers[0]);
            changed = sweep::WithArgument(changed, w.argument, ExactText(v));
            continue;
        }
        standin::Wave* wave = standin::LookUpWave(w.wave);
        EXPECT_NE(wave, nullptr) << w.wave;
        if (wave == nullptr) return std::nullopt;
        if (w.kind == Word::Axis) {
            const double factor = std::pow(f, w.powers[0]);
            for (int d : w.dimensions) wave->SetScaling(d, wave->Delta(d) * factor, wave->Offset(d) * factor);
            continue;
        }
        std::vector<double> values = wave->Values();
        if (shift) {
            if (c == 0.0) c = f * std::max(Largest(values), 1e-300);
            for (double& v : values) v += c;
        } else {
            const double factor = std::pow(f, w.powers[0]);
            if (!FloatHolds(*wave, factor)) return std::nullopt;
            if (w.kind == Word::Points) {
                for (int32_t k : w.points) values[size_t(k)] *= factor;
            } else {
                for (double& v : values) v *= factor;
            }
        }
        for (size_t k = 0; k < values.size(); ++k) wave->SetPoint(int32_t(k), values[k]);
    }
    *shiftValue = c;
    return changed;
}

// Whether two numbers agree to `tolerance` (both NaN agree; an infinity
// agrees with itself only).
bool Agree(double got, double want, double tolerance) {
    if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
    if (std::isinf(want) || std::isinf(got)) return got == want;
    return std::fabs(got - want) <= tolerance;
}

// Failure lines a scaled call must not add to those of its base call.
size_t FailureLines(const std::string& history) {
    size_t count = 0;
    for (const char* word : {"failure!!!", "\tError!!!", "User break", "no convergence", "No convergence"}) {
        for (size_t at = history.find(word); at != std::string::npos; at = history.find(word, at + 1)) ++count;
    }
    return count;
}

// A printed number that rounds to zero is zero whichever side of it the
// rounding of its computation fell: "-0.000" reads "+0.000".
std::string WithoutSignedZeros(std::string text) {
    for (size_t at = text.find("-0."); at != std::string::npos; at = text.find("-0.", at + 1)) {
        size_t end = at + 3;
        while (end < text.size() && text[end] == '0') ++end;
        if (end < text.size() && std::isdigit(uint8_t(text[end]))) continue;
        text[at] = '+';
    }
    return text;
}

// The power of f the axis of dimension d of a wave takes: an output word's,
// else an input word's (an input's axis the call leaves as it was), else 0.
double AxisPower(const std::vector<Word>& changes, const std::vector<Word>& gives, const std::string& wave, int d) {
    for (const std::vector<Word>* words : {&gives, &changes}) {
        for (const Word& w : *words) {
            if (w.kind == Word::Axis && w.wave == wave &&
                std::find(w.dimensions.begin(), w.dimensions.end(), d) != w.dimensions.end())
                return w.powers[0];
        }
    }
    return 0.0;
}

// The checks of one scaled (or shifted) call against the base call.
void CheckUnits(const std::string& name, const std::vector<Word>& changes, const std::vector<Word>& gives,
                const Outcome& base, const Outcome& o, double f, bool shift, double c) {
    if (o.error != 0) {
        // A clear refusal: a notice, nothing changed.
        EXPECT_EQ(o.error, 10006) << name << ": " << o.Summary();
        EXPECT_TRUE(o.touched.empty()) << name << ": " << o.Summary();
        return;
    }
    EXPECT_LE(FailureLines(o.history), FailureLines(base.history))
        << name << ": a failure the call in the data's own units does not have: " << o.Summary();
    // The size of each kind of quantity (by its power of f) over every output
    // wave: a value that is rounding in its own right (the variation of a flat
    // distribution) is measured against the amplitudes of its kind.
    std::map<double, double> sizes;
    for (const Word& w : gives) {
        if (w.kind != Word::Data && w.kind != Word::Points) continue;
        auto was = base.waves.find(w.wave);
        if (was == base.waves.end()) continue;
        const std::vector<double>& wanted = was->second.values;
        for (size_t k = 0; k < wanted.size(); ++k) {
            if (!std::isfinite(wanted[k])) continue;
            double& size = sizes[PowerAt(w, k)];
            size = std::max(size, std::fabs(shift ? wanted[k] : wanted[k] * std::pow(f, PowerAt(w, k))));
        }
    }
    std::set<std::string> said;
    for (const Word& w : gives) {
        if (w.kind == Word::Value) {
            const double want = shift ? base.value : base.value * std::pow(f, w.powers[0]);
            EXPECT_TRUE(Agree(o.value, want, 1e-6 * std::fabs(want) + 1e-300))
                << name << ": the value is " << ExactText(o.value) << ", not " << ExactText(want);
            continue;
        }
        if (w.kind == Word::History) {
            EXPECT_EQ(WithoutSignedZeros(o.history), WithoutSignedZeros(base.history)) << name;
            continue;
        }
        said.insert(w.wave);
        if (w.kind == Word::Axis) continue;  // with every axis below
        auto got = o.waves.find(w.wave);
        auto was = base.waves.find(w.wave);
        ASSERT_TRUE(got != o.waves.end() && was != base.waves.end()) << name << ": " << w.wave;
        ASSERT_EQ(got->second.sizes, was->second.sizes) << name << ": " << w.wave << " has other sizes";
        const standin::Wave* wave = standin::LookUpWave(w.wave);
        ASSERT_NE(wave, nullptr);
        const std::vector<double>& values = got->second.values;
        const std::vector<double>& wanted = was->second.values;
        // A 32-bit float holds 7 digits, and an interval of two close times
        // of a train (whose frequency is its inverse) fewer; a shift loses
        // those of c.
        const double digits = wave->NumType() == standin::num_type::kFloat32 ? 1e-4 : 1e-6;
        size_t wrong = 0;
        std::string first;
        for (size_t k = 0; k < wanted.size(); ++k) {
            const double want = shift ? wanted[k] + (w.shift ? c : 0.0) : wanted[k] * std::pow(f, PowerAt(w, k));
            const double tolerance = digits * sizes[PowerAt(w, k)] + 1e-12 * std::fabs(c) + 1e-300;
            if (Agree(values[k], want, tolerance)) continue;
            if (wrong++ == 0) first = w.wave + "[" + std::to_string(k) + "] = " + ExactText(values[k]) + ", not " +
                                      ExactText(want);
        }
        EXPECT_EQ(wrong, 0u) << name << ": " << wrong << " values of " << w.wave << " are not the answer in these "
                             << "units, the first " << first << "\n  " << o.Summary();
    }
    // Every axis the call leaves, of every wave.
    for (const auto& [wave, was] : base.waves) {
        auto got = o.waves.find(wave);
        if (got == o.waves.end()) continue;
        for (int d = 0; d < standin::kMaxWaveDimensions; ++d) {
            const double factor = shift ? 1.0 : std::pow(f, AxisPower(changes, gives, wave, d));
            const double delta = was.delta[d] * factor, offset = was.offset[d] * factor;
            EXPECT_TRUE(Agree(got->second.delta[d], delta, 1e-9 * std::fabs(delta)) &&
                        Agree(got->second.offset[d], offset, 1e-9 * (std::fabs(offset) + std::fabs(delta))))
                << name << ": the axis of dimension " << d << " of " << wave << " is delta "
                << ExactText(got->second.delta[d]) << ", offset " << ExactText(got->second.offset[d]) << ", not "
                << ExactText(delta) << ", " << ExactText(offset);
        }
    }
    for (const std::string& wave : base.touched) {
        EXPECT_TRUE(said.contains(wave)) << name << ": the rule does not say what " << wave
                                         << ", which the call changes, gives";
    }
}

// Every function has its rules, or stands in the list of those without
// units.
TEST_P(InvariantSweep, EveryFunctionAnswersInTheUnitsOfItsData) {
    size_t cases = 0, refused = 0, ruleIndex = 0;
    for (auto [function, base] : Functions()) {
        size_t rules = 0;
        for (const UnitRule& rule : UnitRules()) {
            if (function->name != rule.function) continue;
            ++rules, ++ruleIndex;
            const std::string script =
                std::string(base->waves) + (rule.prepare != nullptr ? std::string("\n") + rule.prepare : "");
            const Outcome made = RunCall(script, base->call);
            ASSERT_EQ(made.error, 0) << base->call << ": " << made.Summary();
            const std::vector<Word> changes = ParseWords(rule.changes);
            const std::vector<Word> gives = ParseWords(rule.gives);
            const bool shift = IsShiftRule(rule);
            MakeWaves(script);
            const bool floats = ScalesFloats(changes);
            for (double f : shift ? ShiftsFor(ruleIndex) : ScalesFor(ruleIndex, floats)) {
                double c = 0.0;
                std::optional<std::string> call;
                MakeWaves(script);
                call = ApplyInputs(changes, base->call, f, shift, &c);
                if (!call) continue;  // a 32-bit float wave cannot hold these values
                // The waves as the inputs changed them, kept for the call.
                std::map<std::string, std::vector<double>> changed;
                std::map<std::string, std::pair<double, double>> axes[2];
                for (const auto& w : TheHost().RootFolder().Waves()) {
                    changed[w->Name()] = w->Values();
                    for (int d = 0; d < 2; ++d) axes[d][w->Name()] = {w->Delta(d), w->Offset(d)};
                }
                ++cases;
                const std::string name = std::string(base->call) + " with its " + rule.what + " " +
                                         (shift ? "shifted by " : "times ") + ExactText(f) + ": " + *call;
                sweep::Watchdog watchdog(name, 300);
                const Outcome o = RunCall(script, *call, [&] {
                    for (const auto& w : TheHost().RootFolder().Waves()) {
                        const std::vector<double>& v = changed.at(w->Name());
                        for (size_t k = 0; k < v.size(); ++k) w->SetPoint(int32_t(k), v[k]);
                        for (int d = 0; d < 2; ++d) w->SetScaling(d, axes[d].at(w->Name()).first, axes[d].at(w->Name()).second);
                    }
                });
                if (o.error != 0) ++refused;
                CheckUnits(name, changes, gives, made, o, f, shift, c);
            }
        }
        bool without = false;
        for (const auto& [f, sentence] : WithoutUnits()) without = without || function->name == std::string(f);
        EXPECT_TRUE(rules > 0 || without) << function->name << " has no rule of units in the sweep's table";
    }
    std::printf("%s: %zu scaled calls, %zu refused\n", GetParam().library, cases, refused);
}

// ---- user breaks ----------------------------------------------------------------

constexpr int kAbortPollRequest = 48;

// Functions whose pages let a stop between passes or steps keep the whole
// fit of the one before, and say so ("... kept!!!"); a stop inside a pass
// leaves the grid and the counters of that pass beside amplitudes of NaN.
const std::vector<std::pair<const char*, const char*>>& KeepEarlierFit() {
    static const std::vector<std::pair<const char*, const char*>> list = [] {
        std::vector<std::pair<const char*, const char*>> l;
        const char* refinement =
            "A break at a later pass (the poll before each pass) ends the passes and keeps the fit of the pass "
            "before it, a whole fit on its grid ... The history says so, `User break before pass N: the fit of "
            "pass N-1 kept!!!` (analysis/relaxation/README.md)";
        l.push_back({"qel_t2_l1", refinement});
        l.push_back({"qel_t2_l2", refinement});
        l.push_back({"qel_t2_l2_sml",
                     "`qel_t2_l2_sml` keeps the fit of the step before a break at a later step alike: `User break "
                     "before step N: the fit of step N-1 kept!!!` (analysis/relaxation/README.md)"});
        l.push_back({"qel_depake_nnls_sml_f",
                     "A break before a later step keeps the fit of the step before, whole for its weight, and says "
                     "so: `User break before step N: the fit of step N-1 kept!!!` (analysis/depake/README.md)"});
        return l;
    }();
    return list;
}

bool KeepsEarlierFit(const std::string& function) {
    for (const auto& [f, sentence] : KeepEarlierFit())
        if (function == f) return true;
    return false;
}

// The polls a case is stopped at: every one for the whole sweep; in the
// sample the first, one in the middle and the last.
std::vector<size_t> PollsFor(size_t polls) {
    std::vector<size_t> chosen;
    for (size_t k = 1; k <= polls; ++k) {
        if (sweep::WholeSweep() || k == 1 || k == polls || k == (polls + 1) / 2) chosen.push_back(k);
    }
    return chosen;
}

size_t PollsSince(uint64_t mark) {
    size_t polls = 0;
    for (const standin::RequestLogEntry& e : TheHost().RequestLogSince(mark))
        if (e.code == kAbortPollRequest) ++polls;
    return polls;
}

// A user break at every poll of every call: the call ends there (no poll
// after it) and answers 0; its outcome is the finished one, or the history
// says "User break" and every value that differs from the finished outcome
// is NaN or, in a wave the call changes in place, the value it held before.
TEST_P(InvariantSweep, AUserBreakAtEveryPollEndsTheCallAndSaysSo) {
    size_t cases = 0, functionsPolling = 0;
    for (auto [function, base] : Functions()) {
        const uint64_t mark = TheHost().RequestsLogged();
        const Outcome made = RunCall(base->waves, base->call);
        const size_t polls = PollsSince(mark);
        ASSERT_EQ(made.error, 0) << base->call;
        if (polls == 0) continue;
        ++functionsPolling;
        MakeWaves(base->waves);
        const std::map<std::string, WaveRecord> before = WavesOfRoot();
        const bool keeps = KeepsEarlierFit(function->name);
        for (size_t k : PollsFor(polls)) {
            ++cases;
            const std::string name = std::string(base->call) + " stopped at poll " + std::to_string(k) + " of " +
                                     std::to_string(polls);
            sweep::Watchdog watchdog(name, 300);
            const uint64_t at = TheHost().RequestsLogged();
            const Outcome o = RunCall(base->waves, base->call, [&] { TheHost().StopAtAbortPoll(k); });
            TheHost().StopAtAbortPoll(0);
            EXPECT_EQ(o.error, 0) << name << ": " << o.Summary();
            EXPECT_EQ(PollsSince(at), k) << name << ": the call went on asking after the stop";
            const bool said = o.history.find("User break") != std::string::npos;
            bool finished = o.value == made.value || (std::isnan(o.value) && std::isnan(made.value));
            size_t wrong = 0;
            std::string first;
            for (const std::string& wave : made.touched) {
                auto got = o.waves.find(wave);
                auto was = made.waves.find(wave);
                ASSERT_TRUE(got != o.waves.end()) << name << ": " << wave << " is gone";
                if (got->second.state != was->second.state) finished = false;
                if (got->second.sizes != was->second.sizes) {
                    if (wrong++ == 0) first = wave + " has other sizes than the finished call gives it";
                    continue;
                }
                const auto old = before.find(wave);
                for (size_t p = 0; p < got->second.values.size(); ++p) {
                    const double v = got->second.values[p];
                    if (std::isnan(v) || v == was->second.values[p]) continue;
                    if (old != before.end() && old->second.sizes == got->second.sizes && v == old->second.values[p])
                        continue;
                    if (wrong++ == 0) first = wave + "[" + std::to_string(p) + "] = " + ExactText(v);
                }
            }
            if (finished) continue;
            EXPECT_TRUE(said) << name << ": the outcome is not the finished one, and the history says nothing of "
                              << "the break: " << o.Summary();
            // A refinement or search keeps the grid and the counters of the
            // pass or step it reached (its page says what each holds).
            if (keeps) continue;
            EXPECT_EQ(wrong, 0u) << name << ": " << wrong << " values are neither the finished call's, nor NaN, "
                                 << "nor as they were, the first " << first << "\n  " << o.Summary();
        }
    }
    std::printf("%s: %zu functions ask whether to stop, %zu stopped calls\n", GetParam().library, functionsPolling,
                cases);
}

// ---- finite numbers written back ---------------------------------------------------

// The waves whose data are positions (times, frequencies of points) a call
// writes, by function: numbers of the axes' kind.
const std::vector<std::pair<const char*, const char*>>& PositionOutputs() {
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"qel_clicks", "clicks"},
        {"MakeCycleWave", "train_c"},
        {"WindowDiscr", "signal_t"},
        {"EventFreq", "train_Lat"},
    };
    return list;
}

// Numbers near the ends of a double, for an axis's offset, its delta, or a
// number argument.
const std::vector<double> kExtremeOffsets = {1.7e308, -1.7e308};
const std::vector<double> kExtremeDeltas = {1.7e308, -1.7e308, 4.9e-324};
const std::vector<double> kExtremeNumbers = {1.7e308, -1.7e308};

// What a case of the sweep changes: the offset or delta of one dimension of
// one wave, or one number argument.
struct Extreme {
    std::string wave;  // empty for a number argument
    int dimension = 0;
    bool delta = false;
    size_t argument = 0;
    double value = 0.0;
    std::string Name() const {
        if (wave.empty()) return "argument " + std::to_string(argument) + " = " + ExactText(value);
        return wave + (delta ? " delta " : " offset ") + "of dimension " + std::to_string(dimension) + " = " +
               ExactText(value);
    }
};

// Every number a call writes back is finite: the offsets and deltas of every
// wave and the positions it writes (centres, times). (A value or a point of
// data computed from such numbers may overflow as the data's own size does:
// the units sweep holds those to the answer in other units.) The inputs of each case are
// finite (one offset, delta or number near the ends of a double); a call that
// cannot give finite numbers for them is refused.
void CheckFinite(const std::string& name, const std::string& function, const Outcome& o) {
    if (o.error != 0) {
        EXPECT_TRUE(o.touched.empty()) << name << ": a refused call changed " << o.Summary();
        return;
    }
    for (const auto& [wave, record] : o.waves) {
        for (int d = 0; d < standin::kMaxWaveDimensions; ++d) {
            EXPECT_TRUE(std::isfinite(record.delta[d]) && std::isfinite(record.offset[d]))
                << name << ": " << wave << "'s dimension " << d << " has delta " << record.delta[d] << ", offset "
                << record.offset[d];
        }
    }
    for (const auto& [f, wave] : PositionOutputs()) {
        if (function != f) continue;
        auto record = o.waves.find(wave);
        if (record == o.waves.end()) continue;
        for (size_t k = 0; k < record->second.values.size(); ++k) {
            const double v = record->second.values[k];
            // A train's separators are NaN by design; a position is no
            // infinity.
            EXPECT_FALSE(std::isinf(v)) << name << ": " << wave << "[" << k << "] = " << v;
        }
    }
}

TEST_P(InvariantSweep, EveryNumberWrittenBackIsFiniteOrTheCallRefused) {
    size_t cases = 0, refused = 0, entry = 0;
    for (auto [function, base] : Functions()) {
        const Outcome made = RunCall(base->waves, base->call);
        ASSERT_EQ(made.error, 0) << base->call;
        std::vector<Extreme> extremes;
        std::set<std::string> seen;
        MakeWaves(base->waves);
        for (const auto& [position, name] : WaveArguments(*function, base->call)) {
            if (!seen.insert(name).second) continue;
            const standin::Wave* w = standin::LookUpWave(name);
            ASSERT_NE(w, nullptr) << name;
            int dims = 0;
            while (dims < standin::kMaxWaveDimensions && w->Sizes()[size_t(dims)] > 0) ++dims;
            for (int d = 0; d < std::max(dims, 1); ++d) {
                for (double v : kExtremeOffsets) extremes.push_back({name, d, false, 0, v});
                for (double v : kExtremeDeltas) extremes.push_back({name, d, true, 0, v});
            }
        }
        for (size_t position : sweep::NumberParameters(*function)) {
            for (double v : kExtremeNumbers) extremes.push_back({"", 0, false, position, v});
        }
        for (size_t k = 0; k < extremes.size(); ++k, ++entry) {
            // The sample: one of each wave's or argument's extremes, turning.
            if (!sweep::InSample(entry, 3)) continue;
            const Extreme& e = extremes[k];
            ++cases;
            const std::string call =
                e.wave.empty() ? sweep::WithArgument(base->call, e.argument, ExactText(e.value)) : base->call;
            const std::string name = std::string(base->call) + " with " + e.Name();
            sweep::Watchdog watchdog(name, 300);
            const Outcome o = RunCall(base->waves, call, [&] {
                if (e.wave.empty()) return;
                standin::Wave* w = standin::LookUpWave(e.wave);
                w->SetScaling(e.dimension, e.delta ? e.value : w->Delta(e.dimension),
                              e.delta ? w->Offset(e.dimension) : e.value);
            });
            if (o.error != 0) ++refused;
            CheckFinite(name, function->name, o);
        }
    }
    std::printf("%s: %zu calls with numbers near the ends of a double, %zu refused\n", GetParam().library, cases,
                refused);
}

INSTANTIATE_TEST_SUITE_P(Analysis, InvariantSweep,
                         ::testing::Values(PluginCase{"quenlo"}, PluginCase{"relaxation"}, PluginCase{"bidim"},
                                           PluginCase{"trenel"}),
                         [](const auto& info) { return std::string(info.param.library); });

}  // namespace
