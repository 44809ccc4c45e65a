// Every driver routine fails in every statement that calls it. The scripts
// of sweep_scripts/ call each function of the plug-in's function list at
// least twice, with other sizes and options (a scan after a scan, counters
// set up again, a buffer of another size). Their clean run tells which
// routines of the driver's table each line calls; then each such routine
// fails (status -10609) during that line only, and in a second pass from
// that line to the end (status -10459). What must hold:
//
// - no sanitizer report, crash or hang (a report names the case);
// - memory the driver still holds is never freed (checked after each line);
// - a function whose routine failed answers failure: result 1, NaN or -1
//   (or what its page names), with the driver's status in Acqor_ERROR; an
//   idle time whose routine failed leaves the status in Acqor_ERROR;
// - after the failure, the later lines call the driver as they would had
//   the failed line never run, or as in the clean run, or as after a reset
//   of the scan and the generator in its place (a failure ends a background
//   acquisition, a start first ends a single pass that is over): a
//   failed call leaves nothing behind (options, lists, buffers) that
//   changes what follows.
//
// CI runs a sample that reaches every line and every routine;
// ORVIK_WHOLE_SWEEP=1 runs every routine of every line.
#include "sweep_support.h"

#include "activity_endings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace acqor_sweep {
namespace {

// A status no function treats specially (DLLInterfaceError): -10608 and
// -10609, for instance, are taken as "nothing to stop" by the stops.
constexpr int16_t kStatus = -10459;

const char* const kScripts[] = {
    "scans_gain_per_channel.orvik",
    "scans_one_gain.orvik",
    "single_points_and_waveforms.orvik",
    "counters_and_digital.orvik",
    "board_description.orvik",
};

// The documented exceptions: a function ("*": any line) that does not
// answer failure when a routine fails (a call whose text holds `call`;
// null: any call of it), each with the sentence of the plug-in's page that
// says so. An exception of the result only excuses the result the function
// gives: the failure is still recorded in Acqor_ERROR.
enum class Excused { Result, Everything };
struct Exception {
    const char* function;
    int ordinal;
    const char* call;
    const char* sentence;
    Excused excused = Excused::Everything;
};
const Exception kExceptions[] = {
    {"fAcqor_DIG_In_Port", 34, nullptr, "the pattern's low 8 bits, also after a failure", Excused::Result},
    {"fAcqor_CTR_EvRead", 89, nullptr, "the count, also after a driver failure", Excused::Result},
    {"fAcqor_ListBoards", 203, nullptr, "a slot the driver gives no type for is not listed, and no error is recorded"},
    {"fAcqor_BoardName", 203, nullptr, "`Get_DAQ_Device_Info error: STATUS` when the driver fails otherwise (no error is recorded)"},
    {"fAcqor_BoardID", 203, nullptr, "-1 when the driver knows no board there or fails to tell"},
    {"*", 15, nullptr,
     "a failure to clear the conversions, or to turn the stop trigger off at the end, is not reported"},
    {"*", 160, ", 0, 1000)",
     "a failure to clear the conversions, or to turn the stop trigger off at the end, is not reported"},
};

const Exception* FindException(const std::string& function, int ordinal, const LineOutcome& outcome) {
    for (const Exception& e : kExceptions) {
        if ((std::string(e.function) != "*" && function != e.function) || e.ordinal != ordinal) continue;
        if (e.call == nullptr) return &e;
        // Every failed call of the routine in the line is one the exception names.
        bool all = true;
        for (size_t k = 0; k < outcome.ordinals.size(); ++k)
            if (outcome.ordinals[k] == ordinal && outcome.calls[k].find(e.call) == std::string::npos) all = false;
        if (all) return &e;
    }
    return nullptr;
}

std::string RoutineName(int ordinal) {
    for (const nidaq::Routine& r : nidaq::Routines())
        if (r.ordinal == ordinal) return r.name;
    return "routine " + std::to_string(ordinal);
}

struct Script {
    std::string name;
    std::vector<std::string> lines;
};

// Each function of the plug-in's table of the functions that stop, pause,
// check or reset what a board runs, written to name `slot` (a counter's
// second number names the counter the script's board counts with).
std::vector<std::string> EndingLines(int slot) {
    std::vector<std::string> lines;
    for (const acqor::ActivityEnding& e : acqor::kActivityEndings) {
        const acqor::FunctionEntry& f = acqor::kFunctionTable[acqor::Index(e.function)];
        std::string line = std::string("Print ") + f.name + "(" + std::to_string(slot);
        for (int i = 1; i < f.paramCount; ++i) line += ", 13300";
        lines.push_back(line + ")");
    }
    return lines;
}

// Three boards: board 1 streams into a FIFO, plays the generator and counts
// into a buffer while board 2 and then board 3 are reset and configured;
// every ending of the table names board 2 (configured, then neither
// configured nor running), then board 1, which runs everything; then a
// repeated fill and the generator on board 1 end with a new experiment.
Script BoardsScript() {
    Script script{"three boards (from the table of endings)", {}};
    std::vector<std::string>& lines = script.lines;
    for (const char* line :
         {"@daq-board 1 204", "@daq-board 2 204", "@daq-board 3 204", "@daq-check-step 1",
          "@fifo-make stream 4000 0.001 int16 float64", "@load acqor", "@idle", "Variable/G failed = 0, fills = 0",
          "Make/O/D/N=10 w0, w1", "SetScale/P x 0, 0.001, \"s\", w0", "SetScale/P x 0, 0.001, \"s\", w1",
          "Make/O/D/N=100 wv = p / 50", "SetScale/P x 0, 0.001, \"s\", wv", "Print fAcqor_BoardReset(1)",
          "Print fAcqor_InputConfig(1, 0, 0, 20)", "Print fAcqor_WaveformGen(1, \"wv,0\", 0)",
          "Print fAcqor_GPCTR_Config_Buffer(1, 13300, 0, 50)",
          "Print fAcqor_ScanFIFO(1, 1, \"stream; 0, 1\", 5, 0, \"failed = failed + 1\", \"\")",
          "Print fAcqor_BoardReset(2)"})
        lines.push_back(line);
    for (const std::string& line : EndingLines(2)) lines.push_back(line);
    lines.push_back("Print fAcqor_BoardReset(3)");
    for (const std::string& line : EndingLines(2)) lines.push_back(line);
    for (const char* line : {"@advance 1", "@idle"}) lines.push_back(line);
    for (const std::string& line : EndingLines(1)) lines.push_back(line);
    for (const char* line :
         {"Print fAcqor_BoardReset(1)",
          "Print fAcqor_ScanWavesRepeat(1, 1, \"w0,0;w1,1\", 0, \"fills = fills + 1\", \"failed = failed + 1\", \"\")",
          "Print fAcqor_WaveformGen(1, \"wv,0\", 0)", "Print fAcqor_BoardReset(2)", "@advance 1", "@idle",
          "@new-experiment", "@idle", "Print fAcqor_BoardReset(1)"})
        lines.push_back(line);
    return script;
}

std::vector<Script> Scripts() {
    std::vector<Script> scripts;
    for (const char* name : kScripts) scripts.push_back({name, ReadLines(std::string(ACQOR_SWEEP_SCRIPTS) + "/" + name)});
    scripts.push_back(BoardsScript());
    return scripts;
}

struct Fault {
    size_t line;
    int ordinal;
    bool persist;
};

// What stands in place of the failed line in a run to compare with.
enum class InPlace { Nothing, Reset };

// The script run once: with the fault, or with line `replaced` left out or
// replaced by a reset of the scan. The lines before the fault's or the
// replaced line do what they do in the run without failures: their
// outcomes are left empty.
std::vector<LineOutcome> RunScript(const Script& script, std::optional<Fault> fault,
                                   std::optional<size_t> replaced = std::nullopt,
                                   InPlace inPlace = InPlace::Nothing) {
    LineRunner runner;
    std::vector<LineOutcome> outcomes;
    const size_t first = fault ? fault->line : replaced ? *replaced : 0;
    for (size_t i = 0; i < script.lines.size(); ++i) {
        if (i < first) {
            runner.RunUnread(script.lines[i]);
            outcomes.emplace_back();
            continue;
        }
        if (replaced && *replaced == i) {
            outcomes.push_back(inPlace == InPlace::Reset ? runner.Run("Print fAcqor_ResetScan(1), fAcqor_WFReset(1)")
                                                         : LineOutcome{});
            continue;
        }
        if (fault && fault->line == i) nidaq::InjectStatus(fault->ordinal, kStatus);
        outcomes.push_back(runner.Run(script.lines[i]));
        if (fault && fault->line == i && !fault->persist) nidaq::InjectStatus(fault->ordinal, 0);
    }
    return outcomes;
}

bool Failed(const LineOutcome& outcome, int ordinal) {
    for (size_t k = 0; k < outcome.ordinals.size(); ++k)
        if (outcome.ordinals[k] == ordinal && outcome.statuses[k] == kStatus) return true;
    return false;
}

// A function's answer to a failure of its routine: a failure result with the
// driver's status recorded.
std::string WrongAnswer(const std::string& line, const LineOutcome& outcome, int ordinal) {
    const std::string function = CalledFunction(line);
    const bool idle = line.rfind("@idle", 0) == 0 || line.rfind("@advance", 0) == 0;
    if (function.empty() && !idle) return {};
    const Exception* exception = FindException(idle ? "@idle" : function, ordinal, outcome);
    if (exception != nullptr && exception->excused == Excused::Everything) return {};
    const std::string status = std::to_string(kStatus);
    std::string wrong;
    if (!idle && exception == nullptr) {
        const std::string& r = outcome.printed;
        const bool failure = r == "1" || r == "NaN" || r == "-1" || r == status || r.rfind("error ", 0) == 0;
        if (!failure) wrong = "answered " + (r.empty() ? std::string("nothing") : r);
    }
    // The driver's status of the routine, or of another routine of the
    // line that failed because of it (a stop on a slot without a board).
    if (!(outcome.error == kStatus || outcome.error < 0)) {
        char text[64];
        std::snprintf(text, sizeof text, "Acqor_ERROR %g", outcome.error);
        wrong += (wrong.empty() ? "" : ", ") + std::string(text);
    }
    return wrong;
}

// A line's calls without the stop it may begin with: a set-up first stops
// an acquisition, and a start first clears a generator, that the driver did
// not let go of (the page says so). A new experiment and the clean-up stop
// the acquisition there is, or try again one whose stop the driver refused:
// their acquisition stop is left out wherever it stands.
std::vector<std::string> WithoutLeadingStop(const std::string& line, const std::vector<std::string>& calls) {
    static const char* const kStop[] = {"Clear_Acquisition(", "Clear_Conversions(", "DAQ_DB_Config(",
                                        "DAQ_StopTrigger_Config("};
    // The number of calls of the acquisition stop that begins at `from`, 0
    // when none does.
    auto stopLength = [&](size_t from) {
        size_t k = from;
        for (const char* call : kStop) {
            if (k < calls.size() && calls[k].rfind(call, 0) == 0) ++k;
            else if (k == from) return size_t(0);
        }
        return k - from;
    };
    if (line == "@new-experiment" || line.rfind("@send acqor 12", 0) == 0) {
        std::vector<std::string> rest;
        for (size_t i = 0; i < calls.size();) {
            if (const size_t n = stopLength(i)) i += n;
            else rest.push_back(calls[i++]);
        }
        return rest;
    }
    const size_t skip =
        !calls.empty() && calls[0].rfind("Waveform_Group_Control(1, 1, 0)", 0) == 0 ? 1 : stopLength(0);
    return std::vector<std::string>(calls.begin() + std::ptrdiff_t(skip), calls.end());
}

// A call of the line's driver calls made on another board than the one
// the line's ending or board reset names (its first number); empty when
// there is none or the line is no such call. A routine that names no board
// (the driver's version) names none.
std::string OtherBoardCall(const std::string& line, const LineOutcome& outcome) {
    const std::string function = CalledFunction(line);
    bool ending = function == "fAcqor_BoardReset";
    for (const acqor::ActivityEnding& e : acqor::kActivityEndings)
        if (function == acqor::kFunctionTable[acqor::Index(e.function)].name) ending = true;
    if (!ending) return {};
    const size_t open = line.find('(');
    const std::string slot = line.substr(open + 1, line.find_first_of(",)", open) - open - 1);
    for (const std::string& call : outcome.calls) {
        const size_t paren = call.find('(');
        const std::string device = call.substr(paren + 1, call.find_first_of(",)", paren) - paren - 1);
        if (!device.empty() && device != slot) return call;
    }
    return {};
}

std::string Joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& c : calls) text += "\n      " + c;
    return calls.empty() ? "\n      (no calls)" : text;
}

// Each function of the function list is called by the scripts at least
// twice, with other arguments where it takes any: a function added to the
// list later is swept once a script calls it.
TEST(DriverFailureSweep, TheScriptsCallEveryFunctionTwiceWithOtherArguments) {
    std::map<std::string, std::set<std::string>> texts;
    std::map<std::string, int> calls;
    for (const Script& script : Scripts())
        for (const std::string& line : script.lines)
            if (std::string f = CalledFunction(line); !f.empty()) {
                texts[f].insert(line);
                ++calls[f];
            }
    LineRunner runner;
    runner.Run("@load acqor");
    ASSERT_NE(runner.plugin(), nullptr);
    ASSERT_EQ(runner.plugin()->functions.size(), size_t(acqor::kFunctionCount));
    for (const orvik::FunctionEntry& f : runner.plugin()->functions) {
        EXPECT_GE(calls[f.name], 2) << f.name << " is called by the sweep's scripts " << calls[f.name] << " times";
        if (!f.paramTypes.empty()) {
            EXPECT_GE(texts[f.name].size(), 2u) << f.name << " is called with the same arguments each time";
        }
    }
}

TEST(DriverFailureSweep, ExceptionsQuoteThePage) {
    const std::string page = standin::sweep::ReadText(ACQOR_PAGE);
    for (const Exception& e : kExceptions)
        EXPECT_TRUE(standin::sweep::PageHolds(page, e.sentence)) << e.function << ": \"" << e.sentence << "\"";
}

TEST(DriverFailureSweep, EveryRoutineFailsInEveryStatementThatCallsIt) {
    const auto started = std::chrono::steady_clock::now();
    std::set<int> table;
    for (const nidaq::Routine& r : nidaq::Routines()) table.insert(r.ordinal);
    std::set<int> reached;
    size_t cases = 0;
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) {
        if (problems.size() < 60) problems.push_back(text);
    };

    for (const Script& script : Scripts()) {
        const std::vector<LineOutcome> clean = [&] {
            standin::sweep::Watchdog watchdog(script.name + " clean", 300);
            return RunScript(script, std::nullopt);
        }();
        // Every (line, routine) pair, in order; the sample takes the first
        // pair of each line and of each routine, and every third other one.
        struct Pair {
            size_t line;
            int ordinal;
        };
        std::vector<Pair> pairs;
        for (size_t i = 0; i < clean.size(); ++i) {
            if (const std::string call = OtherBoardCall(script.lines[i], clean[i]); !call.empty())
                problem(script.name + ":" + std::to_string(i + 1) + " (" + script.lines[i] +
                        ") calls the driver on a board it does not name: " + call);
            if (!clean[i].heldFreed.empty())
                problem(script.name + ":" + std::to_string(i + 1) + " frees memory the driver holds (" +
                        clean[i].heldFreed + ") without any failure");
            std::vector<int> ordinals = clean[i].ordinals;
            std::sort(ordinals.begin(), ordinals.end());
            ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
            for (int ordinal : ordinals) {
                EXPECT_TRUE(table.count(ordinal)) << "ordinal " << ordinal << " is not in the routine table";
                pairs.push_back({i, ordinal});
            }
        }
        std::set<size_t> linesTaken;
        std::set<int> ordinalsTaken;
        std::map<size_t, std::pair<std::vector<LineOutcome>, std::vector<LineOutcome>>> skipped;
        for (size_t n = 0; n < pairs.size(); ++n) {
            const Pair& pair = pairs[n];
            const bool firstOfLine = linesTaken.insert(pair.line).second;
            const bool firstOfRoutine = ordinalsTaken.insert(pair.ordinal).second;
            if (!firstOfLine && !firstOfRoutine && !standin::sweep::InSample(n, 3)) continue;
            reached.insert(pair.ordinal);
            const std::string& line = script.lines[pair.line];
            const std::string where = script.name + ":" + std::to_string(pair.line + 1) + " " + RoutineName(pair.ordinal);
            for (bool persist : {false, true}) {
                const std::string name = where + (persist ? " failing from then on" : " failing once");
                standin::sweep::Watchdog watchdog(name, 300);
                ++cases;
                const std::vector<LineOutcome> run = RunScript(script, Fault{pair.line, pair.ordinal, persist});
                for (size_t i = 0; i < run.size(); ++i) {
                    if (!run[i].heldFreed.empty())
                        problem(name + ": line " + std::to_string(i + 1) + " (" + script.lines[i] +
                                ") freed memory the driver holds: " + run[i].heldFreed);
                    if (const std::string call = OtherBoardCall(script.lines[i], run[i]); !call.empty())
                        problem(name + ": line " + std::to_string(i + 1) + " (" + script.lines[i] +
                                ") calls the driver on a board it does not name: " + call);
                }
                // The failed line, and with the routine failing on, every
                // later line it failed in, answers failure.
                const size_t last = persist ? run.size() : pair.line + 1;
                for (size_t i = pair.line; i < last; ++i) {
                    if (!Failed(run[i], pair.ordinal)) continue;
                    if (std::string wrong = WrongAnswer(script.lines[i], run[i], pair.ordinal); !wrong.empty())
                        problem(name + ": line " + std::to_string(i + 1) + " (" + script.lines[i] + ") " + wrong);
                }
                if (persist) continue;
                // What follows goes on as the clean run goes on, or as if the
                // failed line had not run, or had reset the scan and the
                // generator. The two runs to compare with are made for a
                // line the first time a case of it leaves the clean run.
                auto runsWithout = [&]() -> const auto& {
                    auto found = skipped.find(pair.line);
                    if (found == skipped.end())
                        found = skipped
                                    .emplace(pair.line,
                                             std::make_pair(RunScript(script, std::nullopt, pair.line),
                                                            RunScript(script, std::nullopt, pair.line, InPlace::Reset)))
                                    .first;
                    return found->second;
                };
                for (size_t i = pair.line + 1; i < run.size(); ++i) {
                    const std::string& at = script.lines[i];
                    const std::vector<std::string> calls = WithoutLeadingStop(at, run[i].calls);
                    if (calls == WithoutLeadingStop(at, clean[i].calls)) continue;
                    const std::vector<LineOutcome>& without = runsWithout().first;
                    const std::vector<LineOutcome>& reset = runsWithout().second;
                    if (calls == WithoutLeadingStop(at, without[i].calls) ||
                        calls == WithoutLeadingStop(at, reset[i].calls))
                        continue;
                    problem(name + ": then line " + std::to_string(i + 1) + " (" + script.lines[i] +
                            ") calls" + Joined(run[i].calls) + "\n    where without the failed line it calls" +
                            Joined(without[i].calls) + "\n    and in the clean run" + Joined(clean[i].calls));
                    break;
                }
                (void)line;
            }
        }
    }
    for (int ordinal : table)
        if (!reached.count(ordinal)) problem("no script line calls " + RoutineName(ordinal) + " (" + std::to_string(ordinal) + ")");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("driver-failure sweep: %zu cases (%s) in %.1f s\n", cases,
                standin::sweep::WholeSweep() ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep
