// Every number a user gives to a function of the four analysis plug-ins, and
// every refusal those functions' pages list.
//
// The functions come from each loaded plug-in's own function list (QelF as
// the host reads it): every number parameter of every function is given each
// of the numbers a user may type (NaN, the infinities, numbers past 16 and 32
// bits, 1e300 ...) in a call that is otherwise valid, written as a command
// the way a user writes it. A function added to a list later is swept too: it
// fails here until it has a base call below.
//
// What holds for every case:
// - it ends (a watchdog names a case that does not) with no sanitizer report;
// - a call that fails answers an error code, and then every wave it was given
//   is as it was, no wave is made and the history does not say "calculated";
// - a call that answers 0 has made every wave its base call makes (a refusal
//   answered with 0 leaves a wave the user asked for unmade), and prints no
//   failure notice of the shared numerics;
// - a count is cut to a whole number, and one beyond the 32-bit range counts
//   as the range's nearer end, as each page says: the outcome (answer, value,
//   history, every wave) equals the outcome of that whole number;
// - no number is kept as the number its low 32 or 16 bits make.
//
// Beside the numbers: every refusal each function's page lists, answered
// with the page's code and notice; every wave of every base call given in
// another number type, with other units and with no points, under the same
// checks; and NaN and the infinities put inside every wave of every base
// call, where a call that answers 0 must carry the NaN to every value the
// point reaches. The exceptions the pages allow stand in one list below,
// each with its page's sentence.
//
// ORVIK_WHOLE_SWEEP=1 gives every parameter every number; CI runs the sample
// of standin::sweep::NumbersFor, which still reaches every parameter.
#include "analysis_sweep.h"

#include <sweep.h>

#include <standin/data_folder.h>
#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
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

// ---- exceptions -----------------------------------------------------------------

// What a page allows a number parameter that the checks above would not.
enum class Allowance {
    // The argument (a number, or what a wave holds) chooses which waves the
    // call makes: answering 0 without making a wave the base call makes is
    // what the user asked for.
    ChoosesOutputs,
    // The number enters only through an even function (cos(m θ)): the
    // number and its negative give one outcome, so a number whose low bits
    // are its own negative (32768, 2147483648) cannot be told from a wrap.
    Even,
    // NaN inside the wave is data the page gives a meaning of its own (a
    // separator, a point skipped), not a number missing from a computation.
    NaNHasMeaning,
};

struct Exception {
    const char* function;
    size_t parameter;  // from 0, counting every declared parameter
    Allowance allowance;
    const char* pageSentence;
};

const std::vector<Exception>& Exceptions() {
    static const std::vector<Exception> exceptions = [] {
        std::vector<Exception> list = {
            {"WindowDiscr", 6, Allowance::ChoosesOutputs,
             "Without bits 1, 2 and 4 the events are only counted. (analysis/spikes/README.md)"},
            {"EventFreq", 3, Allowance::ChoosesOutputs,
             "`flags` bits: 1 make `NAME_Frq`, 2 `NAME_Lat`, 4 `NAME_Spk`, 8 quiet. (analysis/spikes/README.md)"},
        };
        // DeleteCycles' train, first and last.
        for (size_t parameter : {0, 1, 2}) {
            list.push_back({"DeleteCycles", parameter, Allowance::ChoosesOutputs,
                            "A `first` or `last` that is not a number names no cycle, and a range that holds no cycle "
                            "(`first` above `last`, or past the train's last cycle, as in an empty train) has none to "
                            "remove: nothing is removed, and the value is the train's cycle count. "
                            "(analysis/spikes/README.md)"});
        }
        // Trenel's trains and signals: a NaN inside closes a cycle (or is a
        // point the integral skips).
        for (const char* f : {"DeleteCycles", "EventFreq", "MakeCycleWave", "InstFreq"}) {
            list.push_back({f, 0, Allowance::NaNHasMeaning,
                            "A spike train is a wave of 32-bit floats (`Make` without `/D`) holding event times in "
                            "ascending order, grouped in cycles; each cycle is closed by one NaN (either sign). "
                            "(analysis/spikes/README.md)"});
        }
        for (size_t train : {0, 1}) {
            list.push_back({"CrossCorrTimes", train, Allowance::NaNHasMeaning,
                            "each cycle is closed by one NaN (either sign). ... The histogram of the differences "
                            "b_j - a_i within ±`window`/2 (analysis/spikes/README.md): a separator is no event"});
        }
        list.push_back({"WindowDiscr", 0, Allowance::NaNHasMeaning,
                        "`flags`, bits: ... 8 NaN samples are data, not cycle separators (analysis/spikes/README.md): "
                        "without it a NaN sample writes a separator"});
        list.push_back({"RectIntegrate", 0, Allowance::NaNHasMeaning,
                        "Σ (|y(j) - base| + |y(j + 1) - base|)·Δx/2 over the points from x1 to x2 ..., pairs with a "
                        "NaN or Inf skipped. (analysis/spikes/README.md)"});
        for (const char* f : {"qel_delta_sq", "qel_delta_ci", "qel_rw_sq_show", "qel_rw_ci_show"})
            list.push_back({f, 3, Allowance::Even, "| | `m` | angular order: weight cos(m θ) | (analysis/nmr2d/README.md)"});
        for (const char* f : {"qel_gw_delta", "qel_gw_show"}) {
            list.push_back({f, 4, Allowance::Even, "| | `m` | angular order | (analysis/nmr2d/README.md), weight cos(m θ)"});
            list.push_back({f, 2, Allowance::Even,
                            "the ring weight uses |(r - rc)/(width/2)|^q, which keeps a fractional q defined "
                            "inside the ring. (analysis/nmr2d/README.md)"});
        }
        return list;
    }();
    return exceptions;
}

bool Allowed(const std::string& function, size_t parameter, Allowance allowance) {
    for (const Exception& e : Exceptions())
        if (function == e.function && parameter == e.parameter && allowance == e.allowance) return true;
    return false;
}

// ---- the sweep ---------------------------------------------------------------------

struct PluginCase {
    const char* library;
};

class AnalysisSweep : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        TheHost().Reset();
        plugin_ = &TheHost().Load(GetParam().library, ORVIK_PLUGIN_DIR);
        ASSERT_EQ(plugin_->startupResult, 0);
    }
    void TearDown() override { TheHost().Reset(); }

    // The functions of the plug-in's list, each with its base call.
    std::vector<std::pair<const orvik::FunctionEntry*, const BaseCall*>> Functions() {
        return FunctionsWithBaseCalls(*plugin_);
    }

    standin::Plugin* plugin_ = nullptr;
};

// The whole number a count's outcome must equal, or none when the number is
// one already.
std::optional<double> WholeNumberFor(double value, Kind kind) {
    double whole;
    if (std::isnan(value) && kind == Kind::NaNApart) return std::nullopt;
    if (std::isnan(value)) {
        whole = kind == Kind::Position ? -2147483648.0 : 0.0;
    } else {
        whole = sweep::HeldTo(value, 32);
    }
    if (std::memcmp(&whole, &value, sizeof whole) == 0) return std::nullopt;
    return whole;
}

TEST_P(AnalysisSweep, EveryNumberOfEveryFunction) {
    size_t entry = 0, cases = 0;
    for (auto [function, base] : Functions()) {
        Calls calls(*base);
        const Outcome& made = calls.Of(base->call);
        ASSERT_EQ(made.error, 0) << base->call << ": the base call fails: " << made.Summary();
        ASSERT_FALSE(HoldsNumericsFailure(made.history)) << base->call << ": " << made.Summary();
        const std::set<std::string> outputs = made.touched;

        const std::vector<size_t> numbers = sweep::NumberParameters(*function);
        for (size_t k = 0; k < numbers.size(); ++k, ++entry) {
            const size_t position = numbers[k];
            const Kind kind = Kind(base->kinds[k]);
            const bool even = Allowed(function->name, position, Allowance::Even);
            const bool outputsChosen = Allowed(function->name, position, Allowance::ChoosesOutputs);
            auto With = [&](double v) { return sweep::WithArgument(base->call, position, sweep::NumberText(v)); };
            for (const sweep::UserNumber& number : sweep::NumbersFor(entry)) {
                ++cases;
                const std::string call = sweep::WithArgument(base->call, position, number.text);
                const Outcome& o = calls.Of(call);
                CheckOutcome(call, o, outputs, outputsChosen);
                if (kind != Kind::Real) {
                    // A count the page cuts: the whole number it becomes
                    // gives the same outcome, which also rules out a wrap.
                    if (std::optional<double> whole = WholeNumberFor(number.value, kind)) {
                        const Outcome& cut = calls.Of(With(*whole));
                        EXPECT_EQ(o.Digest(), cut.Digest())
                            << call << " is not read as " << With(*whole) << ", the whole number the page cuts it to:\n  "
                            << o.Summary() << "\n  " << cut.Summary();
                    }
                    continue;
                }
                // An infinity refused as 0 is (no finite number above 0, say)
                // cannot be told from one wrapped to 0.
                if (o.error != 0 && std::isinf(number.value)) continue;
                for (int bits : {32, 16}) {
                    const std::optional<double> wrapped = sweep::WrappedTo(number.value, bits);
                    if (!wrapped || (even && *wrapped == -number.value)) continue;
                    const Outcome& low = calls.Of(With(*wrapped));
                    const Outcome& held = calls.Of(With(sweep::HeldTo(number.value, bits)));
                    EXPECT_FALSE(sweep::LooksWrapped(o.Digest(), low.Digest(), held.Digest()))
                        << call << " is read as " << With(*wrapped) << ", its low " << bits << " bits: "
                        << o.Summary();
                }
            }
        }
    }
    std::printf("%s: %zu number parameters, %zu cases\n", GetParam().library, entry, cases);
}

// ---- every refusal -------------------------------------------------------------------

// A refusal a page lists: the commands that spoil the base call's waves (run
// after them), the call (the base call when null), the notice line the page
// gives (none for a code alone) and the code the page gives.
struct PageRefusal {
    const char* function;
    const char* spoil;
    const char* call;
    const char* notice;
    int32_t code;
};

constexpr int32_t kNotComputed = 10006;  // "Nothing was computed: the notice in the history says why."
constexpr int32_t kInvalidNumType = 17;  // Trenel's "Invalid number type."

const std::vector<PageRefusal>& PageRefusals() {
    static const std::vector<PageRefusal> refusals = {
        // Quenlo (analysis/depake/README.md)
        {"qel_depake_iter_f", "SetScale/P x -3200, 100, \"kHz\", spectrum", nullptr,
         "qel_depake_iter_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_depake_iter_f", "", "qel_depake_iter_f(spectrum, depaked, -100, 0.6, 1, 4)",
         "dep_start out of range in qel_depake_iter_f!!!", kNotComputed},
        {"qel_depake_iter_f", "", "qel_depake_iter_f(spectrum, depaked, -0.6, 100, 1, 4)",
         "qel_depake_iter_f requires point numbers smaller than the wave length!!!", kNotComputed},
        {"qel_depake_iter_f", "", "qel_depake_iter_f(spectrum, depaked, -1.7, 1.7, 1, 4)",
         "qel_depake_iter_f requires the quenlo region to be less than 1/2 the original point number!!!",
         kNotComputed},
        {"qel_depake_iter_f", "SetScale/P x -1000, 100, \"Hz\", spectrum", nullptr,
         "qel_depake_iter_f requires twice the quenlo region on either side of the center to lie within the "
         "wave!!!",
         kNotComputed},
        {"qel_depake_iter_f", "spectrum = 0", nullptr, "qel_depake_iter_f requires a spectrum that is not all zero!!!",
         kNotComputed},
        {"qel_depake_iter_f", "SetScale/P x -3200, 1e308, \"Hz\", spectrum", nullptr,
         "qel_depake_iter_f requires twice the delta and twice the region's first frequency to be finite numbers!!!",
         kNotComputed},
        {"qel_pake_f", "SetScale/P x -3200, 100, \"kHz\", spectrum", nullptr,
         "qel_pake_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_pake_ellips_f", "SetScale/P x -3200, 100, \"hz\", spectrum", nullptr,
         "qel_pake_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_pake2d_short_f", "SetScale/P x -800, 100, \"kHz\", line16", nullptr,
         "qel_pake_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_pake2d_long_f", "SetScale/P x -800, 100, \"\", line16", nullptr,
         "qel_pake_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_pake_f_nomue", "SetScale/P x -800, 100, \"kHz\", line16", nullptr,
         "qel_pake_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_find_spec_center", "SetScale/P x -3200, 100, \"kHz\", spectrum", nullptr,
         "qel_pake_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_find_spec_center", "", "qel_find_spec_center(spectrum, -100, 100)",
         "qel_find_spec_center requires the point of region_from at or before that of region_to and the region, "
         "with 5 points on either side, to lie within the wave!!!",
         kNotComputed},
        {"qel_find_spec_center", "SetScale/P x 3200, -100, \"Hz\", spectrum", nullptr,
         "qel_find_spec_center requires the point of region_from at or before that of region_to and the region, "
         "with 5 points on either side, to lie within the wave!!!",
         kNotComputed},
        {"qel_find_spec_center", "spectrum = 0", nullptr, "qel_find_spec_center requires a region whose area is not 0!!!",
         kNotComputed},
        {"qel_clicks", "", "qel_clicks(spectrum, clicks, 0, -2, -0.4, 0.4, 2, 0, 0)",
         "qel_clicks: n_carbon has to be in 1..100!!!", kNotComputed},
        {"qel_clicks", "", "qel_clicks(spectrum, clicks, 0, -2, -0.4, 0.4, 2, 0, 101)",
         "qel_clicks: n_carbon has to be in 1..100!!!", kNotComputed},
        {"qel_clicks", "SetScale/P x -3200, 100, \"kHz\", spectrum", nullptr,
         "qel_clicks works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_clicks", "", "qel_clicks(spectrum, clicks, 0, -0.4, -2, 0.4, 2, 0, 3)",
         "qel_clicks requires each region to run upward and, with 2 points beyond its inner end, to lie within the "
         "wave!!!",
         kNotComputed},
        {"qel_clicks", "spectrum = 0", nullptr, "qel_clicks requires regions whose area is not 0!!!", kNotComputed},
        {"qel_make_spec_center", "SetScale/P x -3200, 100, \"kHz\", spectrum", nullptr,
         "qel_pake_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_make_spec_center", "", "qel_make_spec_center(spectrum, Inf)",
         "qel_make_spec_center requires a center that is a finite number!!!", kNotComputed},
        {"qel_make_spec_center", "SetScale/P x -1.7e308, 100, \"Hz\", spectrum", "qel_make_spec_center(spectrum, 1e305)",
         "qel_make_spec_center requires a center that keeps the offset a finite number!!!", kNotComputed},
        {"qel_sim2d_fid", "Make/O/N=7/D fid2 = 1\nSetScale/P x 0, 0.001, \"s\", fid2", nullptr,
         "qel_sim_diff requires fid_t1 and fid_t2 to have the same number of points!!!", kNotComputed},
        {"qel_sim2d_fid", "SetScale/P x 0, 0.002, \"s\", fid2", nullptr,
         "qel_sim_diff requires fid_t1 and fid_t2 to have the same scaling and units!!!", kNotComputed},
        {"qel_sim2d_fid", "SetScale/P x 0, 0.001, \"ms\", fid1\nSetScale/P x 0, 0.001, \"ms\", fid2", nullptr,
         "qel_sim_diff expects the units of fid_t1 and fid_t2 to be in s!!!", kNotComputed},
        {"qel_sim2d_ft", "", "qel_sim2d_ft(square, flat, spectrum, 2, 11, 0.05)",
         "qel_sim_diff requires spec1 and spec2 to have the same number of points!!!", kNotComputed},
        {"qel_sim2d_ft", "SetScale/P x -800, 50, \"Hz\", line16", "qel_sim2d_ft(square, flat, line16, 2, 11, 0.05)",
         "qel_sim_diff requires spec1 and spec2 to have the same scaling and units!!!", kNotComputed},
        {"qel_sim2d_ft", "SetScale/P x -800, 100, \"kHz\", flat", nullptr,
         "qel_sim_diff expects the units of spec1 and spec2 to be in Hz!!!", kNotComputed},
        {"qel_sim2d_ft_nomue", "", "qel_sim2d_ft_nomue(square, spectrum, flat, 2, 0.05)",
         "qel_sim_diff requires spec1 and spec2 to have the same number of points!!!", kNotComputed},
        {"qel_sim2d_ft_nomue", "SetScale/P x -800, 100, \"s\", line16",
         "qel_sim2d_ft_nomue(square, flat, line16, 2, 0.05)",
         "qel_sim_diff requires spec1 and spec2 to have the same scaling and units!!!", kNotComputed},
        {"qel_sim2d_ft_nomue", "SetScale/P x -800, 100, \"kHz\", flat", nullptr,
         "qel_sim_diff expects the units of spec1 and spec2 to be in Hz!!!", kNotComputed},
        {"qel_depake_svd_f", "Make/O/N=23/D sd24 = 0.1", nullptr,
         "std_dev and pake_spec have to have same number of points", kNotComputed},
        {"qel_depake_svd_f", "SetScale/P x 1000, 1000, \"kHz\", oriented", nullptr,
         "qel_depake_svd_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_depake_svd_f", "", "qel_depake_svd_f(pake24, oriented, sd24, 1, -5, 1e-6, results)",
         "qel_depake_svd_f: chi_goal has to be a finite number above 0 for ridge regression!!!", kNotComputed},
        {"qel_depake_svd_f", "sd24[3] = 0", nullptr, "std_dev has to be a number other than 0 at every point",
         kNotComputed},
        {"qel_depake_nnls_f", "Make/O/N=25/D sd24 = 0.1", nullptr,
         "std_dev and pake_spec have to have same number of points", kNotComputed},
        {"qel_depake_nnls_f", "SetScale/P x -12000, 1000, \"kHz\", pake24", nullptr,
         "qel_depake_nnls_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_depake_nnls_f", "sd24[0] = NaN", nullptr, "std_dev has to be a number other than 0 at every point",
         kNotComputed},
        {"qel_depake_dcl1_f", "sd24[23] = Inf", nullptr, "std_dev has to be a number other than 0 at every point",
         kNotComputed},
        {"qel_depake_nnls_sml_f", "", "qel_depake_nnls_sml_f(pake24, oriented, sd24, 5, 30, 20, results)",
         "qel_depake_nnls_sml_f: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!",
         kNotComputed},
        {"qel_depake_nnls_sml_f", "SetScale/P x 1000, 1000, \"\", oriented", nullptr,
         "qel_depake_nnls_f works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_depake_dcl1_flt_f", "", "qel_depake_dcl1_flt_f(pake24, oriented, sd24, NaN, results)",
         "qel_depake_dcl1_flt_f: chi1_max has to be a number!!!", kNotComputed},
        {"qel_depake_dcl1_flt_f", "Make/O/N=2/D sd24 = 1", nullptr,
         "std_dev and pake_spec have to have same number of points", kNotComputed},
        // Relaxation (analysis/relaxation/README.md)
        {"qel_t2_l1", "SetScale/P x 0, 1, \"ms\", tau", nullptr,
         "\tqel_t2_l1 expects tau to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_l1", "SetScale/P x 0, 1, \"S\", t2", nullptr,
         "\tqel_t2_l1 expects t2in to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_l1", "Make/O/N=9/D amp = 1", nullptr, "\tqel_t2_l1: ampin and tau waves have to have same length!!!",
         kNotComputed},
        {"qel_t2_l2", "Make/O/N=11/D sd = 1", nullptr,
         "\tqel_t2_l2: std_dev and tau waves have to have same length!!!", kNotComputed},
        {"qel_t2_l2", "SetScale/P x 0, 1, \"sec\", tau", nullptr,
         "\tqel_t2_l2 expects tau to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_l1_flt", "SetScale/P x 0, 1, \"\", t2", nullptr,
         "\tqel_t2_l1_flt expects t2in_wav to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_l1_flt", "", "qel_t2_l1_flt(tau, amp, sd, t2, ampout, NaN, results)",
         "\tqel_t2_l1_flt: chi1_max has to be a number!!!", kNotComputed},
        {"qel_t2_l2_sml", "Make/O/N=3/D amp = 1", nullptr,
         "\tqel_t2_l2_sml: tau and ampin waves have to have same length!!!", kNotComputed},
        {"qel_t2_l2_sml", "", "qel_t2_l2_sml(tau, amp, sd, t2, ampout, 4, NaN, 15, results)",
         "\tqel_t2_l2_sml: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!", kNotComputed},
        {"qel_t2_l1_mm", "Make/O/N=5/D wt = 1", nullptr, "\tqel_t2_l1_mm: t2 and wt waves have to have same length!!!",
         kNotComputed},
        {"qel_t2_l1_mm", "", "qel_t2_l1_mm(tau, amp, sd, t2, ampout, wt, 1, NaN, results)",
         "\tqel_t2_l1_mm: chi1_max has to be a number!!!", kNotComputed},
        {"qel_t2_l1_mm_bv", "", "qel_t2_l1_mm_bv(tau, amp, sd, t2, ampout, wt, 0, 50, NaN, results)",
         "\tqel_t2_l1_mm_bv: var_sum_max has to be a number!!!", kNotComputed},
        {"qel_t2_l1_mm_bv", "Make/O/N=12/D sd = 1", nullptr,
         "\tqel_t2_l1_mm_bv: std_dev and tau waves have to have same length!!!", kNotComputed},
        {"qel_t2_svd", "", "qel_t2_svd(tau, amp, sd, t2, ampout, 1, 0, 1e-6, results)",
         "\tqel_t2_svd: chi_goal has to be a finite number above 0 for ridge regression!!!", kNotComputed},
        {"qel_t2_svd", "", "qel_t2_svd(tau, amp, sd, t2, ampout, 0, 10, NaN, results)",
         "\tqel_t2_svd: ratio has to be a number!!!", kNotComputed},
        {"qel_t2_svd", "", "qel_t2_svd(tau, amp, sd, t2, ampout, 0, NaN, 1e-6, results)",
         "\tqel_t2_svd: chi_goal has to be a number!!!", kNotComputed},
        {"qel_t2_svd", "SetScale/P x 0, 1, \"ms\", t2", nullptr,
         "\tqel_t2_svd expects t2in to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_amptau", "SetScale/P x 0, 1, \"ms\", tau", nullptr,
         "\tqel_t2_amptau expects tau_wav to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_amptau", "SetScale/P x 0, 1, \"ms\", t2x4", nullptr,
         "\tqel_t2_amptau expects t2_res to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_amptau", "Make/O/N=3/D a4 = 1", nullptr,
         "\tqel_t2_amptau: amp_res has to have at least as many points as t2_res!!!", kNotComputed},
        {"qel_t2_cpmg", "Make/O/N=10/D params = {4, 100, 100, 2, 12, 15, 2, 2, 3, 2}", nullptr,
         "\tqel_t2_cpmg: param_wav has to have at least 11 points!!!", kNotComputed},
        {"qel_t2_cpmg", "params[3] = -1", nullptr,
         "\tqel_t2_cpmg: counts in param_wav have to lie between 0 and 2147483647!!!", kNotComputed},
        {"qel_t2_cpmg", "params[8] = 4294967301", nullptr,
         "\tqel_t2_cpmg: counts in param_wav have to lie between 0 and 2147483647!!!", kNotComputed},
        {"qel_t2_cpmg", "params[6] = 0", nullptr,
         "\tqel_t2_cpmg: n_ave_a and n_ave_b have to be at least 1 for a block with echoes!!!", kNotComputed},
        {"qel_t2_cpmg", "Make/O/N=8/D echo = 1", nullptr,
         "\tn_dat < (n_pre_trigger+n_ave_a*n_echo_a+n_ave_b*n_echo_b)!!!", kNotComputed},
        {"qel_t2_cpmg", "params[5] = 40", nullptr,
         "\tqel_t2_cpmg: the baseline range has to lie inside echo_wav and hold at least 2 points!!!", kNotComputed},
        {"qel_t2_cpmg", "params[5] = 13", nullptr, "\tqel_t2_cpmg: the baseline has to hold more points than n_ave_a!!!",
         kNotComputed},
        {"qel_nnls", "Make/O/N=11/D vecb = 1", nullptr,
         "\tqel_nnls requires vecb to have same number of rows as matrix!!!", kNotComputed},
        {"qel_nnls", "Make/O/N=12/D matrix = 1", nullptr, "", 10004},
        {"qel_prob2chi2", "", "qel_prob2chi2(1, -0.1)", "\tProbab has to be >= 0.0!!!", kNotComputed},
        {"qel_prob2chi2", "", "qel_prob2chi2(1, NaN)", "\tProbab has to be >= 0.0!!!", kNotComputed},
        {"qel_prob2chi2", "", "qel_prob2chi2(1, 1.5)", "\tProbab has to be <= 1.0!!!", kNotComputed},
        {"qel_prob2chi2", "", "qel_prob2chi2(0.5, 0.5)", "\tdeg_free has to be >= 1!!!", kNotComputed},
        {"qel_prob2chi2", "", "qel_prob2chi2(Inf, 0.5)", "\tError!!!", kNotComputed},
        {"qel_prob2chi2", "", "qel_prob2chi2(1e12, 0.5)", "\tError!!!", kNotComputed},
        {"qel_t2_sprd", "Make/O/N=9/D amp = 1", nullptr,
         "\tqel_t2_sprd: tau and ampin waves have to have same length!!!", kNotComputed},
        {"qel_t2_sprd", "Make/O/N=9/D sd = 1", nullptr,
         "\tqel_t2_sprd: tau and stddev waves have to have same length!!!", kNotComputed},
        {"qel_t2_sprd", "SetScale/P x 0, 1, \"ms\", tau", nullptr,
         "\tqel_t2_sprd expects tau_wav to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_sprd", "SetScale/P x 0, 1, \"ms\", t2x8", nullptr,
         "\tqel_t2_sprd expects t2in to have the units of s (seconds)!!!", kNotComputed},
        {"qel_t2_sprd", "",
         "qel_t2_sprd(tau, amp, sd, t2x8, -Inf, tradeoff, 1, 1e-8, 0, widths, estimates, noise, functions)",
         "\tqel_t2_sprd: t2_target has to be a finite number above 0!!!", kNotComputed},
        {"qel_t2_sprd", "",
         "qel_t2_sprd(tau, amp, sd, t2x8, 0.04, tradeoff, 1, NaN, 0, widths, estimates, noise, functions)",
         "\tqel_t2_sprd: ratio has to be a number!!!", kNotComputed},
        {"qel_t2_sprd", "t2x8[0] = 0", nullptr,
         "\tqel_t2_sprd: the first and last values of t2in have to be finite numbers above 0!!!", kNotComputed},
        {"qel_t2_sprd", "Make/O/N=1/D t2x8 = 0.02\nSetScale/P x 0, 1, \"s\", t2x8", nullptr,
         "\tqel_t2_sprd: the first and last values of t2in have to differ!!!", kNotComputed},
        {"qel_t2_sprd", "tau[3] = -0.001", nullptr, "\tqel_t2_sprd: the times of tau_wav have to be 0 or above!!!",
         kNotComputed},
        {"qel_t2_sprd", "tradeoff[0] = NaN", nullptr,
         "\tqel_t2_sprd: tradeoff values have to be finite numbers!!!", kNotComputed},
        {"qel_t2_sprd", "",
         "qel_t2_sprd(tau, amp, sd, t2x8, 0.04, tradeoff, -1, 1e-8, 0, widths, estimates, noise, functions)",
         "\tqel_t2_sprd: noise_weight has to be a finite number of 0 or above!!!", kNotComputed},
        // Bidim (analysis/nmr2d/README.md)
        {"qel_mbc", "", "qel_mbc(re, im, 3, 1, 1, 12)", "qel_mbc needs range ends from 0 to 7!!!", kNotComputed},
        {"qel_mbc", "", "qel_mbc(re, im, 3, 1, NaN, 2)", "qel_mbc needs range ends from 0 to 7!!!", kNotComputed},
        {"qel_mbc", "Make/O/N=(8,4)/D im = 0", nullptr, "qel_mbc needs two matrices with identical numRows!!!",
         kNotComputed},
        {"qel_mbr", "Make/O/N=5/D broad = 1", nullptr,
         "broadening vector has to have same size as matrix t1 dimension!!!", kNotComputed},
        {"qel_mbr", "Make/O/N=5/D broad = 1", "qel_mbr(re, im, broad, 2)",
         "broadening vector has to have same size as matrix t2 dimension!!!", kNotComputed},
        {"qel_mef", "", "qel_mef(re, im, 1, 0)", "qel_mef needs  points > 0!!!", kNotComputed},
        {"qel_mef", "", "qel_mef(re, im, 1, 5)", "qel_mef needs  points <= 4!!!", kNotComputed},
        {"qel_mconvolve", "SetScale/P y -4, 1, \"kHz\", kernel", nullptr,
         "qel_mconvolve works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_mconvolve", "SetScale/P x -3000, 1000, \"Hz\", peak", nullptr,
         "qel_mconvolve expects matrix zero f to be at point-index n_dimension/2!!!", kNotComputed},
        {"qel_mconvolve", "SetScale/P y 0, 1, \"Hz\", kernel", nullptr,
         "qel_mconvolve expects convolution matrix zero f to be at point-index n_dimension/2!!!", kNotComputed},
        {"qel_mconvolve", "Make/O/N=(8,4)/D kernel = 1", nullptr,
         "qel_mconvolve needs two matrices with identical numRows!!!", kNotComputed},
        {"qel_mconvolve", "Make/O/N=(6,8)/D peak = 1, kernel = 1", nullptr,
         "qel_mconvolve needs a power of 2 (at least 2) as number of points!!!", kNotComputed},
        {"qel_mft", "Make/O/N=(8,6)/D re = 1, im = 0", nullptr,
         "qel_mft needs a power of 2 (at least 2) as number of points!!!", kNotComputed},
        {"qel_mft", "Make/O/N=(4,8)/D im = 0", nullptr, "qel_mft needs two matrices with identical numRows!!!",
         kNotComputed},
        {"qel_mls", "", "qel_mls(re, im, 2, 9)", "qel_mls needs a shift from 0 to 8!!!", kNotComputed},
        {"qel_mls", "", "qel_mls(re, im, 1, -1)", "qel_mls needs a shift from 0 to 8!!!", kNotComputed},
        {"qel_mph", "Make/O/N=(8,3)/D im = 0", nullptr, "qel_mph needs two matrices with identical numRows!!!",
         kNotComputed},
        {"qel_delta_sq", "SetScale/P x -3930, 1013, \"kHz\", moments", nullptr,
         "qel_mrmom works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_delta_ci", "SetScale/P x -3930, 1013, \"\", moments", nullptr,
         "qel_mrmom works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_gw_delta", "SetScale/P x -3930, 1013, \"hz\", moments", nullptr,
         "qel_mrmom works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_gw_show", "SetScale/P x -3930, 1013, \"kHz\", ones", nullptr,
         "qel_mrmom works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_rw_sq_show", "SetScale/P x -3930, 1013, \"kHz\", ones", nullptr,
         "qel_mrmom works only for spectra (Hz as units)!!!", kNotComputed},
        {"qel_rw_ci_show", "SetScale/P x -3930, 1013, \"kHz\", ones", nullptr,
         "qel_mrmom works only for spectra (Hz as units)!!!", kNotComputed},
        // Trenel (analysis/spikes/README.md): a train that is not 32-bit
        // float gives 17 unless quiet, CrossCorrTimes 10003 and 10004.
        {"DeleteCycles", "Make/O/N=3/D train = {0.1, NaN, 0.2}", nullptr, "", kInvalidNumType},
        {"EventFreq", "Make/O/N=3/D train = {0.1, NaN, 0.2}", nullptr, "", kInvalidNumType},
        {"MakeCycleWave", "Make/O/N=3/D train = {0.1, NaN, 0.2}", nullptr, "", kInvalidNumType},
        {"InstFreq", "Make/O/N=3/D train = {0.1, NaN, 0.2}", nullptr, "", kInvalidNumType},
        {"WindowDiscr", "Make/O/N=40/D signal = sin(p / 2)", nullptr, "", kInvalidNumType},
        {"WindowDiscr", "SetScale/P x 0, 1e50, \"s\", signal", nullptr, "", 10006},
        {"WindowDiscr", "SetScale/P x 0, 1e-50, \"s\", signal", nullptr, "", 10006},
        {"MakeCycleWave", "", "MakeCycleWave(train, 1e39, 0.1)", "", 10007},
        {"MakeCycleWave", "", "MakeCycleWave(train, 0, 1e308)", "", 10007},
        {"RectIntegrate", "Make/O/N=40/D signal = sin(p / 2)", nullptr, "", kInvalidNumType},
        {"CrossCorrTimes", "Make/O/N=3/D other = {0.1, NaN, 0.2}", nullptr, "", 10003},
        {"CrossCorrTimes", "", "CrossCorrTimes(train, other, histogram, 0, 0.005, 0)", "", 10004},
        {"CrossCorrTimes", "", "CrossCorrTimes(train, other, histogram, 0.04, NaN, 0)", "", 10004},
    };
    return refusals;
}

// What a generated refusal does to one wave after the base call's waves are
// made.
enum class Spoil { OtherNumberType, NoUnits, NoPoints };

void SpoilWave(const std::string& name, Spoil spoil) {
    standin::Wave* w = standin::LookUpWave(name);
    ASSERT_NE(w, nullptr) << name;
    switch (spoil) {
    case Spoil::OtherNumberType:
        ASSERT_EQ(w->Redimension(w->NumType() == standin::num_type::kFloat64 ? standin::num_type::kFloat32
                                                                              : standin::num_type::kFloat64,
                                 w->Sizes()),
                  0);
        break;
    case Spoil::NoUnits: w->SetUnits(0, "x"); break;
    case Spoil::NoPoints: ASSERT_EQ(w->Redimension(-1, {0, 0, 0, 0}), 0); break;
    }
}

const char* SpoilName(Spoil spoil) {
    switch (spoil) {
    case Spoil::OtherNumberType: return "in another number type";
    case Spoil::NoUnits: return "with other x units";
    case Spoil::NoPoints: return "with no points";
    }
    return "";
}

// Each function's refusals as its page lists them: answered with the page's
// code, the notice in the history, no wave changed or made, no "calculated".
TEST_P(AnalysisSweep, EveryRefusalItsPageLists) {
    size_t cases = 0;
    for (auto [function, base] : Functions()) {
        Calls calls(*base);
        const std::set<std::string> outputs = calls.Of(base->call).touched;
        size_t listed = 0;
        for (const PageRefusal& r : PageRefusals()) {
            if (function->name != r.function) continue;
            ++listed, ++cases;
            const std::string call = r.call != nullptr ? r.call : base->call;
            const std::string name = call + " after \"" + r.spoil + "\"";
            sweep::Watchdog watchdog(name, 300);
            const Outcome o = RunCall(std::string(base->waves) + "\n" + r.spoil, call);
            EXPECT_EQ(o.error, r.code) << name << ": " << o.Summary();
            if (*r.notice != '\0') {
                EXPECT_NE(o.history.find(std::string(r.notice) + "\r"), std::string::npos)
                    << name << ": the page's notice \"" << r.notice << "\" is not in the history: " << o.Summary();
            }
            CheckOutcome(name, o, outputs, false);
        }
        EXPECT_GT(listed, 0u) << function->name << " has no refusal of its page in the sweep's table";
    }
    std::printf("%s: %zu refusals its pages list\n", GetParam().library, cases);
}

// Each wave of each base call given in another number type, with other x
// units and with no points: whatever the call answers, a call that fails
// changes nothing, and one that answers 0 has made its outputs. A function
// of the three plug-ins that share the analysis shell refuses a wave of
// another number type with the shared notice and 10006.
TEST_P(AnalysisSweep, EveryWaveOfEveryFunctionSpoilt) {
    const bool sharedShell = std::string(GetParam().library) != "trenel";
    size_t cases = 0;
    for (auto [function, base] : Functions()) {
        Calls calls(*base);
        const std::set<std::string> outputs = calls.Of(base->call).touched;
        std::set<std::string> seen;
        for (const auto& [position, wave] : WaveArguments(*function, base->call)) {
            if (!seen.insert(wave).second) continue;
            const bool outputsChosen = Allowed(function->name, position, Allowance::ChoosesOutputs);
            for (Spoil spoil : {Spoil::OtherNumberType, Spoil::NoUnits, Spoil::NoPoints}) {
                ++cases;
                const std::string name = std::string(base->call) + " with " + wave + " " + SpoilName(spoil);
                sweep::Watchdog watchdog(name, 300);
                const Outcome o = RunCall(base->waves, base->call, [&] { SpoilWave(wave, spoil); });
                CheckOutcome(name, o, outputs, outputsChosen);
                if (spoil == Spoil::OtherNumberType && sharedShell) {
                    EXPECT_EQ(o.error, kNotComputed) << name << ": " << o.Summary();
                    EXPECT_NE(o.history.find("\tqel_t2_l2 works only with double precisions waves!!!\r"),
                              std::string::npos)
                        << name << ": " << o.Summary();
                }
            }
        }
    }
    std::printf("%s: %zu spoilt waves\n", GetParam().library, cases);
}

// ---- NaN and the infinities inside every wave ------------------------------------------

// The points of a wave of `count` points that hold NaN or an infinity in
// turn: every point for the whole sweep; in the sample the middle point and
// the last, which lie in the regions, windows and baselines the base calls
// read and at the ends of their axes and grids.
std::vector<int32_t> PointsInside(int32_t count) {
    std::vector<int32_t> points;
    if (sweep::WholeSweep()) {
        for (int32_t k = 0; k < count; ++k) points.push_back(k);
    } else if (count > 0) {
        points.push_back(count / 2);
        if (count - 1 != count / 2) points.push_back(count - 1);
    }
    return points;
}

// Whether a value moved between two outcomes by more than rounding: a
// value that turns non-finite, or one that moves by more than 1e-10 of
// `scale`, the largest finite magnitude among the values it stands with.
// (A spectrum normalised by its largest point and scaled back moves by
// rounding alone when that point moves.)
bool MovedBeyondRounding(double before, double after, double scale) {
    if (std::isnan(before) || std::isnan(after)) return std::isnan(before) != std::isnan(after);
    if (std::isinf(before) || std::isinf(after)) return before != after;
    return std::fabs(after - before) > 1e-10 * scale;
}

double LargestFinite(const std::vector<double>& values) {
    double largest = 0.0;
    for (double v : values)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    return largest;
}

// A value of a call's outcome: the function's value (no wave) or a point of
// a wave.
struct Place {
    std::string wave;
    size_t point = 0;
    std::string Name() const { return wave.empty() ? "value" : wave + "[" + std::to_string(point) + "]"; }
};

// The values of a call's outcome that a point's value reaches: those that
// move between the base call and the call with the point moved a little.
std::vector<Place> ReachedValues(const Outcome& base, const Outcome& moved) {
    std::vector<Place> reached;
    if (MovedBeyondRounding(base.value, moved.value, std::isfinite(base.value) ? std::fabs(base.value) : 0.0))
        reached.push_back({});
    for (const auto& [name, record] : base.waves) {
        auto other = moved.waves.find(name);
        if (other == moved.waves.end() || other->second.sizes != record.sizes) continue;
        const double scale = LargestFinite(record.values);
        for (size_t k = 0; k < record.values.size(); ++k) {
            if (MovedBeyondRounding(record.values[k], other->second.values[k], scale)) reached.push_back({name, k});
        }
    }
    return reached;
}

// The value an outcome holds at a place, or none when the outcome has no
// such place (the wave gone, or of another size than in `base`).
std::optional<double> ValueAt(const Outcome& o, const Outcome& base, const Place& place) {
    if (place.wave.empty()) return o.value;
    auto record = o.waves.find(place.wave);
    if (record == o.waves.end() || record->second.sizes != base.waves.at(place.wave).sizes) return std::nullopt;
    return record->second.values[place.point];
}

// A point's value moved a little: enough to show in a 32-bit float.
double Moved(double v) { return v + std::max(std::fabs(v), 1.0) * 0x1p-16; }

// NaN, Inf and -Inf put inside every wave each base call gives (one point
// at a time): each call passes the checks every call passes, and a call
// that answers 0 with a NaN inside carries it: every value of its outcome
// that the point reaches (one a small move of the point changes) is no
// finite number. A NaN made a finite number (by a clamp, a comparison that
// is false for NaN, a count of points above a level) would read as a result
// computed from the data. The sample gives each wave NaN at its middle and
// its last point and one infinity, the sign turning from wave to wave.
TEST_P(AnalysisSweep, NaNAndInfinitiesInsideEveryWave) {
    size_t entry = 0, cases = 0;
    for (auto [function, base] : Functions()) {
        Calls calls(*base);
        const Outcome& made = calls.Of(base->call);
        const std::set<std::string> outputs = made.touched;
        std::set<std::string> seen;
        for (const auto& [position, wave] : WaveArguments(*function, base->call)) {
            if (!seen.insert(wave).second) continue;
            ++entry;
            const bool outputsChosen = Allowed(function->name, position, Allowance::ChoosesOutputs);
            const bool nanIsData = Allowed(function->name, position, Allowance::NaNHasMeaning);
            MakeWaves(base->waves);
            const standin::Wave* shown = standin::LookUpWave(wave);
            ASSERT_NE(shown, nullptr) << base->call << ": " << wave;
            const int32_t count = shown->PointCount();
            const std::vector<double> values = shown->Values();
            auto WithPoint = [&](int32_t k, double v) {
                return [&wave, k, v] { standin::LookUpWave(wave)->SetPoint(k, v); };
            };
            const std::vector<int32_t> points = PointsInside(count);
            for (size_t at = 0; at < points.size(); ++at) {
                const int32_t k = points[at];
                std::vector<double> inside = {NAN};
                if (sweep::WholeSweep()) {
                    inside.insert(inside.end(), {INFINITY, -INFINITY});
                } else if (at == 0) {
                    inside.push_back(entry % 2 == 0 ? INFINITY : -INFINITY);
                }
                for (double v : inside) {
                    ++cases;
                    const std::string name = std::string(base->call) + " with " + wave + "[" + std::to_string(k) +
                                             "] = " + sweep::NumberText(v);
                    sweep::Watchdog watchdog(name, 300);
                    const Outcome o = RunCall(base->waves, base->call, WithPoint(k, v));
                    CheckOutcome(name, o, outputs, outputsChosen);
                    if (!std::isnan(v) || nanIsData || o.error != 0) continue;
                    const Outcome moved = RunCall(base->waves, base->call, WithPoint(k, Moved(values[size_t(k)])));
                    if (moved.error != 0) continue;
                    std::vector<std::string> finite;
                    for (const Place& place : ReachedValues(made, moved)) {
                        const std::optional<double> held = ValueAt(o, made, place);
                        if (held && std::isfinite(*held))
                            finite.push_back(place.Name() + " = " + sweep::NumberText(*held));
                    }
                    if (!finite.empty()) {
                        std::string list;
                        for (size_t f = 0; f < finite.size() && f < 6; ++f) list += " " + finite[f];
                        if (finite.size() > 6) list += " ... (" + std::to_string(finite.size()) + " in all)";
                        ADD_FAILURE() << name << " answers 0 with values the NaN reaches made finite:" << list
                                      << "\n  " << o.Summary();
                    }
                }
            }
        }
    }
    std::printf("%s: %zu waves, %zu cases\n", GetParam().library, entry, cases);
}

// ---- numbers at the ends of their range ---------------------------------------------

// The reference table (fixtures/range_references.txt, made by
// fixtures/make_range_references.py from mpmath and numpy): one record a
// line, a tag and its numbers.
struct RangeRecord {
    std::string tag, name;
    std::vector<double> numbers;
};

std::vector<RangeRecord> RangeReferences() {
    std::vector<RangeRecord> records;
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/analysis/shell/tests/fixtures/range_references.txt");
    EXPECT_TRUE(in.good()) << "fixtures/range_references.txt";
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        RangeRecord r;
        words >> r.tag;
        if (r.tag == "wave") words >> r.name;
        for (std::string word; words >> word;) r.numbers.push_back(std::strtod(word.c_str(), nullptr));
        records.push_back(std::move(r));
    }
    return records;
}

std::string ExactText(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The chi-square value of every probability from the smallest double to
// the largest below 1 (CI: a sample of four for each degree of freedom), for
// degrees of freedom from 1 to 10^8, as the
// Relaxation page gives it: to 3e-6 of itself below 1 and to 3e-6 above
// for deg_free up to 10^5, to 1e-10 of itself beyond (a value below the
// smallest normal double, 2.2e-308, to within that). Degrees of freedom the
// root finder cannot serve are refused with its notice and 10006, the
// value as it was.
TEST(AnalysisRangeEnds, EveryProbabilityGivesItsChiSquareValue) {
    TheHost().Reset();
    ASSERT_EQ(TheHost().Load("relaxation", ORVIK_PLUGIN_DIR).startupResult, 0);
    size_t cases = 0, refused = 0;
    double worst = 0.0;
    std::string worstCall;
    for (const RangeRecord& r : RangeReferences()) {
        if (r.tag != "chi2" && r.tag != "chi2_refused") continue;
        const double nu = r.numbers[0], p = r.numbers[1];
        // The sample: both ends of the probabilities, one far below where
        // the search used to lose them (1e-162), and the middle.
        if (!sweep::WholeSweep() && r.tag == "chi2" && p != 5e-324 && p != 1e-200 && p != 0.5 &&
            p != 1.0 - 0x1p-53)
            continue;
        const std::string call = "qel_prob2chi2(" + ExactText(nu) + ", " + ExactText(p) + ")";
        sweep::Watchdog watchdog(call, 300);
        TheHost().Execute("Variable/G r = -7.25");
        const uint64_t mark = TheHost().HistoryMark();
        const int32_t error = TheHost().Execute("Variable/G r = " + call).code;
        const std::string history = TheHost().HistorySince(mark);
        const double got = TheHost().RootFolder().FindVariable("r")->real;
        if (r.tag == "chi2_refused") {
            ++refused;
            EXPECT_EQ(error, kNotComputed) << call << ": " << history;
            EXPECT_NE(history.find("\tError!!!\r"), std::string::npos) << call << ": " << history;
            EXPECT_EQ(got, -7.25) << call;
            continue;
        }
        ++cases;
        const double want = r.numbers[2];
        ASSERT_EQ(error, 0) << call << ": " << history;
        EXPECT_EQ(history, "") << call;
        const double tolerance = nu <= 1e5 ? std::max(3e-6 * std::min(want, 1.0), 2.2250738585072014e-308)
                                           : 1e-10 * want;
        EXPECT_NEAR(got, want, tolerance) << call;
        const double error1 = std::fabs(got - want) / tolerance;
        if (error1 > worst) worst = error1, worstCall = call;
    }
    EXPECT_EQ(cases, sweep::WholeSweep() ? 204u : 48u);
    EXPECT_EQ(refused, 3u);
    std::printf("%zu probabilities, %zu refused; the largest error is %.3g of the page's accuracy, %s\n", cases,
                refused, worst, worstCall.c_str());
    TheHost().Reset();
}

// Ridge regression with goals from a millionth of the ridge table's first
// residual to a million times the weighted data's energy in the kept
// components: the chi2 qel_t2_svd reports is the goal plus the least chi2
// any distribution reaches, to 1e-9 of itself (and the rounding of the
// data's energy that least chi2 is left of); a goal at or above that
// energy, which no ridge parameter reaches, gives no distribution (the
// parameter is infinite) and its chi2.
TEST(AnalysisRangeEnds, EveryRidgeGoalPastTheTableIsMet) {
    TheHost().Reset();
    ASSERT_EQ(TheHost().Load("relaxation", ORVIK_PLUGIN_DIR).startupResult, 0);
    std::string waves;
    std::vector<std::pair<double, double>> goals;
    double none = 0.0;  // the chi2 of no distribution: the data's whole energy
    for (const RangeRecord& r : RangeReferences()) {
        if (r.tag == "wave") {
            waves += "Make/O/N=" + std::to_string(r.numbers.size()) + "/D " + r.name + " = {";
            for (size_t k = 0; k < r.numbers.size(); ++k) waves += (k ? ", " : "") + ExactText(r.numbers[k]);
            waves += "}\n";
        } else if (r.tag == "ridge") {
            goals.emplace_back(r.numbers[0], r.numbers[1]);
        } else if (r.tag == "ridge_none") {
            none = r.numbers[0];
        }
    }
    waves += "SetScale/P x 0, 1, \"s\", tau\nSetScale/P x 0, 1, \"s\", t2\nMake/O/N=1/D out, res\n";
    ASSERT_EQ(TheHost().Execute(waves).code, 0);
    double worst = 0.0;
    for (const auto& [goal, want] : goals) {
        const std::string call = "qel_t2_svd(tau, amp, sd, t2, out, 1, " + ExactText(goal) + ", 0, res)";
        sweep::Watchdog watchdog(call, 300);
        ASSERT_EQ(TheHost().Execute("Variable/G r = " + call).code, 0) << call;
        const double got = standin::LookUpWave("res")->Values()[0];
        // The least chi2 is what is left of the data's energy once the kept
        // components are fitted: its rounding is a share of that energy.
        EXPECT_NEAR(got, want, 1e-9 * want + 1e-14 * none) << call;
        worst = std::max(worst, std::fabs(got - want) / (want + 1e-5 * none));
    }
    EXPECT_EQ(goals.size(), 13u);
    EXPECT_GT(none, 0.0);
    std::printf("%zu ridge goals; the largest relative error is %.3g\n", goals.size(), worst);
    TheHost().Reset();
}

// ---- a call without its parameter block ------------------------------------------------

// Message 14 (call a function) whose item 1, the parameter block, is
// missing or null, for every index of the plug-in's list and a few outside
// it, and message 15 (a function's address): each is answered without
// reading a block (the sanitizers see every read) and nothing is changed.
TEST_P(AnalysisSweep, EveryFunctionCalledWithoutItsParameterBlock) {
    TheHost().Execute(kTrenelWaves);
    const std::map<std::string, WaveRecord> before = WavesOfRoot();
    const int32_t count = int32_t(plugin_->functions.size());
    for (int32_t index : {-1, 0, count / 2, count - 1, count, 65536}) {
        for (const std::vector<int32_t>& items :
             {std::vector<int32_t>{index}, std::vector<int32_t>{index, 0}, std::vector<int32_t>{}}) {
            const std::string name = "message 14 with " + std::to_string(items.size()) + " items, index " +
                                     std::to_string(index);
            const int32_t result = TheHost().Send(*plugin_, 14, items);
            // Without items the index reads as 0.
            const int32_t sent = items.empty() ? 0 : index;
            const bool listed = sent >= 0 && sent < count;
            // Trenel names an index outside its list; the shell answers 0.
            if (listed || GetParam().library != std::string("trenel"))
                EXPECT_EQ(result, 0) << name;
            else
                EXPECT_EQ(result, 2003) << name;
        }
        EXPECT_EQ(TheHost().Send(*plugin_, 15, {index}), 0) << "message 15, index " << index;
    }
    const std::map<std::string, WaveRecord> after = WavesOfRoot();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, record] : before) {
        auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name;
        EXPECT_EQ(found->second.state, record.state) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Analysis, AnalysisSweep,
                         ::testing::Values(PluginCase{"quenlo"}, PluginCase{"relaxation"}, PluginCase{"bidim"},
                                           PluginCase{"trenel"}),
                         [](const auto& info) { return std::string(info.param.library); });

}  // namespace
