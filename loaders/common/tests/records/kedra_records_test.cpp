// Kedra's records swept: every field of the stimulus and recording trees
// that Kedra reads (its field tables in pulse_records.h), the trees' record
// sizes and every child count, in the experiment of both byte orders, its
// first four series loaded with every option.
#include "record_sweep.h"

#include <pulse_records.h>

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

using record_sweep::FieldSite;
using record_sweep::LoadOutcome;

// The load takes series 1 to 4 of group 1, made of stimulations 1 to 4 (the
// sweeps of series 1 repeat one another, and sweep 2 is the one whose format
// byte counts; series 5's sine cycle is shorter than a sample, so that its
// lock-in is never calculated). The sample damages those records.
bool ReadByTheLoad(const FieldSite& site) {
    const std::string& at = site.instance;
    if (site.record == "stimulation" || site.record == "segment")
        return !at.empty() && at[0] >= '1' && at[0] <= '4' && (at.size() == 1 || at[1] == ',');
    if (site.record == "series") return at == "1,1" || at == "1,2" || at == "1,3" || at == "1,4";
    if (site.record == "sweep") return at == "1,1,2" || at == "1,2,1" || at == "1,3,1" || at == "1,4,1";
    if (site.record == "group") return at == "1";
    return true;
}

// The lock-in analysis gives a value for a stimulus cycle of a sine or
// square segment only (the page: "one point per stimulus cycle (NaN outside
// analysed cycles)"): a lock-in wave holds no more values than there are
// cycles in the stretch of the stimulus template where the stimulus moves.
std::vector<std::string> LockInOnlyInsideItsSegments(const LoadOutcome&, const LoadOutcome& damaged,
                                                     standin::Host& host) {
    std::vector<std::string> faults;
    for (const std::string& wave : damaged.waves) {
        if (!wave.ends_with("_Cm")) continue;
        const std::string sweep = wave.substr(0, wave.size() - 3);
        standin::Wave* cm = host.RootFolder().FindWave(wave);
        standin::Wave* stim = host.RootFolder().FindWave(sweep + "_stim");
        if (cm == nullptr || stim == nullptr || stim->PointCount() == 0) continue;
        const double cycle = cm->Delta(0), dx = stim->Delta(0);
        if (!(cycle > 0 && dx > 0)) continue;
        const double points = std::round(cycle / dx);
        if (!(points >= 1 && points < 1e9)) continue;
        // A sine cycle starts and ends at its segment's level: the stretch
        // runs from the sample before the first that differs from the first
        // to the one after the last that differs from the last.
        const std::vector<double> t = stim->Values();
        size_t first = 0, last = t.size() - 1;
        while (first < t.size() && t[first] == t.front()) ++first;
        if (first == t.size()) continue;  // a template that draws no moving stimulus
        while (last > 0 && t[last] == t.back()) --last;
        const double cycles = std::ceil(double(last + 2 - first) / points);
        size_t values = 0;
        for (double v : cm->Values()) values += std::isnan(v) ? 0 : 1;
        if (double(values) > cycles)
            faults.push_back(wave + " holds " + std::to_string(values) + " values, more than the " +
                             std::to_string(int64_t(cycles)) + " cycles of the stimulus its template draws");
    }
    return faults;
}

// A wave the history reports calculated holds the analysis's values: where
// the whole file's analysis gave numbers, a damaged record either gives
// numbers too or has its analysis reported not calculated, never a
// "calculated" wave of nothing but NaN.
std::vector<std::string> CalculatedWavesHoldNumbers(const LoadOutcome& whole, const LoadOutcome& damaged) {
    static const std::regex calculated(R"(^LockIn (.+) calculated,)");
    std::vector<std::string> faults;
    for (const std::string& line : damaged.history) {
        // Most lines are of other kinds: the expression runs only on those
        // that could match it.
        if (line.rfind("LockIn ", 0) != 0 || line.find(" calculated,") == std::string::npos) continue;
        std::smatch match;
        if (!std::regex_search(line, match, calculated)) continue;
        const std::string names = match[1].str();
        for (size_t from = 0; from <= names.size();) {
            size_t to = names.find(", ", from);
            if (to == std::string::npos) to = names.size();
            const std::string wave = names.substr(from, to - from);
            if (whole.numbered.count(wave) && damaged.waves.count(wave) && !damaged.numbered.count(wave))
                faults.push_back(wave + " is reported calculated (\"" + line +
                                 "\") and holds no number, where the whole file's holds numbers");
            from = to + 2;
        }
    }
    return faults;
}

std::vector<std::string> LockInChecks(const LoadOutcome& whole, const LoadOutcome& damaged, standin::Host& host) {
    std::vector<std::string> faults = LockInOnlyInsideItsSegments(whole, damaged, host);
    std::vector<std::string> more = CalculatedWavesHoldNumbers(whole, damaged);
    faults.insert(faults.end(), more.begin(), more.end());
    return faults;
}

record_sweep::Loader Kedra() {
    return {
        .plugin = "kedra",
        .page = "loaders/pulse/README.md",
        .loadedLine =
            std::regex(R"(^(?:Raw Data|Leak Data|Second Trace|Fura|Stimulus Template|LockIn) (.+?) (?:loaded|calculated))"),
        .wholePartLine = std::regex(R"( (ends before|holds more than) the records it counts$)"),
        .exceptions =
            {
                // A sine segment whose class is made unknown is no sine
                // segment: its sweep asks for no analysis.
                {"`/G` | run the lock-in admittance analysis on sweeps with a sine or square segment",
                 [](const FieldSite& site, uint64_t, const LoadOutcome& whole, const LoadOutcome& damaged) {
                     if (site.record != "segment" || std::string(site.field.name) != segment_fields::kClass.name)
                         return false;
                     for (const std::string& wave : whole.waves)
                         if (!damaged.waves.count(wave) && !wave.ends_with("_Cm") && !wave.ends_with("_Gs") &&
                             !wave.ends_with("_Gm"))
                             return false;
                     return true;
                 }},
            },
        .partsOf = nullptr,
        .check = LockInChecks,
    };
}

void SweepExperiment(const std::string& magic) {
    const std::string folder = "loaders/pulse/tests/fixtures/" + magic + "/data/";
    record_sweep::Sweep sweep(Kedra());
    sweep.Run({.name = magic,
               .files = {folder + "exp1.dat", folder + "exp1.pgf", folder + "exp1.pul"},
               .command = "Kedra/G/I/L/S/F/A=1/B=1/R=4 \"X:exp1.dat\"",
               .locate =
                   [](const std::string& file, const std::vector<uint8_t>& bytes) {
                       if (file.ends_with(".pgf")) return record_sweep::TreeSites(bytes, kStimulusTreeLevels);
                       if (file.ends_with(".pul")) return record_sweep::TreeSites(bytes, kRecordingTreeLevels);
                       return std::vector<FieldSite>{};
                   },
               .inSample = ReadByTheLoad});
}

TEST(KedraRecords, LittleEndianTrees) { SweepExperiment("eerT"); }
TEST(KedraRecords, BigEndianTrees) { SweepExperiment("Tree"); }

}  // namespace
