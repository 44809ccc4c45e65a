// What the sweeps of the analysis plug-ins share: one valid call of every
// function of the four plug-ins' lists (its base call, with the waves it
// needs), run the way a user runs it, through the host's command language,
// and everything a call leaves behind: its answer, its value, its history and
// every wave of the root data folder.
#pragma once

#include <standin/host.h>
#include <standin/waves.h>

#include <orvik/resource_formats.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace analysis_sweep {

// The waves each plug-in's base calls need.
extern const char kQuenloWaves[];
extern const char kRelaxationWaves[];
extern const char kBidimWaves[];
extern const char kTrenelWaves[];

// How a page says a number parameter is read.
enum class Kind : char {
    // A count, switch or set of bits: cut to a whole number, one beyond the
    // 32-bit range counting as that range's nearer end, NaN as 0.
    Count = 'C',
    // A point, range end or shift along a line: the same, but NaN lies
    // before every point, as the smallest whole number does.
    Position = 'P',
    // A count the page gives NaN a meaning of its own (it names nothing):
    // the other numbers as a Count.
    NaNApart = 'N',
    // A value used as it is (a frequency, a time, a bound, a level).
    Real = 'R',
};

// One valid call of a function, with the waves it needs; `kinds` has one
// letter (a Kind) per number parameter, in order.
struct BaseCall {
    const char* function;
    const char* waves;
    const char* call;
    const char* kinds;
};

const std::vector<BaseCall>& BaseCalls();
const BaseCall* BaseCallOf(const std::string& function);

// The functions of a loaded plug-in's list, each with its base call; a
// function without one (or one whose call does not fit its list entry)
// fails the test that asks.
std::vector<std::pair<const orvik::FunctionEntry*, const BaseCall*>> FunctionsWithBaseCalls(
    const standin::Plugin& plugin);

// The waves of a call: each wave parameter's position and the name the call
// gives for it.
std::vector<std::pair<size_t, std::string>> WaveArguments(const orvik::FunctionEntry& f, const std::string& call);

// Everything a function can read or write of a wave, as bytes, apart from
// its modification stamp.
std::string StateOf(const standin::Wave& w);

struct WaveRecord {
    std::string state;
    int32_t stamp = 0;
    standin::WaveSizes sizes{};
    std::vector<double> values;  // each point's real part (none for text)
    double delta[standin::kMaxWaveDimensions] = {};
    double offset[standin::kMaxWaveDimensions] = {};
};

std::map<std::string, WaveRecord> WavesOfRoot();

struct Outcome {
    int32_t error = 0;
    double value = 0;
    std::string history;
    std::map<std::string, WaveRecord> waves;
    // Waves the call made, changed or marked modified.
    std::set<std::string> touched;
    std::set<std::string> changed;  // made or changed in what they hold

    // The outcome compared between numbers: the answer, the value, the
    // history and every wave.
    std::string Digest() const;
    std::string Summary() const;
};

// A value the result never takes by chance: the call's own value shows.
constexpr double kValueBefore = -7.25;

void ClearRoot();

// Makes the waves a script makes in an empty root. The script runs once;
// every later case makes its waves from what they held then, as the script
// would, without parsing it again (the sweeps make them thousands of times).
void MakeWaves(const std::string& script);

// Makes the waves (and then runs `spoil`, when given), then the call.
Outcome RunCall(const std::string& waves, const std::string& call, const std::function<void()>& spoil = nullptr);

// Outcomes of the calls of one function, by call text: a held or wrapped
// number is often the same for many numbers.
class Calls {
public:
    explicit Calls(const BaseCall& base) : base_(base) {}
    const Outcome& Of(const std::string& call);

private:
    const BaseCall& base_;
    std::map<std::string, Outcome> outcomes_;
};

// Lines of the shared numerics' notice: a failure (an allocation, a root
// not found) that no answer of 0 may hide.
bool HoldsNumericsFailure(const std::string& history);
bool SaysCalculated(const std::string& history);

// The checks every call's outcome must pass; `outputs` are the waves the base
// call makes: a call that fails changes and makes no wave and does not say
// "calculated"; one that answers 0 shows no failure of the shared numerics
// and, unless `outputsChosen`, has made every one of `outputs`.
void CheckOutcome(const std::string& name, const Outcome& o, const std::set<std::string>& outputs,
                  bool outputsChosen);

}  // namespace analysis_sweep
