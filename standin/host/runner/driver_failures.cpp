/*
 * Runs a script of commands against simulated drivers, once as it stands and then once or twice
 * per case with one driver routine made to fail, and turns every broken rule into a line of text.
 * SweepEveryFailure drives it: Clean gives the baseline, Cases picks line, routine and failure
 * from the calls seen there, Run replays the script with the failure injected, and Check compares
 * the outcomes with the baseline and the page's codes. The runs share the one host that TheHost
 * returns, the driver's call log and its injected failures, so runs follow one another and each
 * ends by destroying its runner and resetting the host.
 */
#include "driver_failures.h"

#include "sweep.h"

#include <standin/data_folder.h>
#include <standin/waves.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>

namespace standin::sweep {

namespace {

bool IsDirective(const std::string& line) { return !line.empty() && line[0] == '@'; }

std::string Joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls) text += (text.empty() ? "" : "; ") + call;
    return text;
}

// The words of a text with every run of white space made one space.
std::string OneSpaced(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(uint8_t(c))) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace

// A call without '(' comes back whole, since find then gives npos. The " ..." that RunText puts
// after a repeated call stands behind the '(' and so does not change the name found.
std::string RoutineOfCall(const std::string& call) { return call.substr(0, call.find('(')); }

std::string Describe(const LineOutcome& outcome) {
    // A directive's failure text takes the place of the result, which a directive leaves at 0. A
    // command with result 3 and one call reads: result 3, calls [Read(1) -> 5].
    std::string text = outcome.failure.empty() ? "result " + std::to_string(outcome.result) : outcome.failure;
    text += ", calls [" + Joined(outcome.calls) + "]";
    if (!outcome.readback.empty()) text += ", reads back " + outcome.readback;
    return text;
}

// Both texts are brought to single spaces first, so a sentence the page breaks over two lines is
// still found. The comparison is otherwise exact, letter case and punctuation included.
bool PageHolds(const std::string& page, const std::string& sentence) {
    return OneSpaced(page).find(OneSpaced(sentence)) != std::string::npos;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FolderReadback(ScriptRunner& runner, size_t points) { return FolderReadback(runner, {}, points); }

std::string FolderReadback(ScriptRunner& runner, const std::vector<std::string>& sizesOnly, size_t points) {
    std::ostringstream text;
    // Seventeen significant digits tell any two different doubles apart. Outcomes are compared as
    // text, so fewer digits could hide a small change.
    text.precision(17);
    DataFolder& folder = runner.host().CurrentFolder();
    for (const auto& v : folder.Variables()) {
        text << v->name << "=";
        // Text is quoted so that a string holding 5 and a number 5 read differently.
        if (v->IsNumeric()) text << v->real;
        else text << '"' << Printable(v->text) << '"';
        text << " ";
    }
    for (const auto& w : folder.Waves()) {
        const WaveSizes sizes = w->Sizes();
        text << w->Name() << "(" << w->NumType();
        for (int32_t size : sizes) text << "," << size;
        text << ")";
        // A text wave, or one named in `sizesOnly`, ends after its type and sizes, so a change in
        // its contents alone does not show in the readback.
        if (w->IsText() || std::find(sizesOnly.begin(), sizesOnly.end(), w->Name()) != sizesOnly.end()) {
            text << " ";
            continue;
        }
        text << "{";
        const std::vector<double> values = w->Values();
        // Points past the limit are left out, so a change there goes unseen unless the caller
        // raises `points`.
        for (size_t i = 0; i < values.size() && i < points; ++i) text << (i ? "," : "") << values[i];
        text << "} ";
    }
    return text.str();
}

std::string SweptScript::Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Gives one entry per allowed difference, so a sentence quoted by two of them is listed twice when
// the page lacks it.
std::vector<std::string> SentencesMissing(const PluginPage& page) {
    std::vector<std::string> missing;
    for (const AllowedDifference& a : page.allowed)
        if (!PageHolds(page.text, a.sentence)) missing.push_back("the " + page.title + " page lacks: " + a.sentence);
    return missing;
}

DriverFailureSweep::DriverFailureSweep(SweptDriver driver, SweptScript script)
    : driver_(std::move(driver)), script_(std::move(script)) {}

// A result other than 0 or a failed directive settles it; the script's own predicate is asked only
// about the rest. It can therefore add answered failures but not take one back.
bool DriverFailureSweep::AnsweredFailure(size_t line, const LineOutcome& outcome) const {
    if (outcome.result != 0 || !outcome.failure.empty()) return true;
    return script_.answeredFailure && script_.answeredFailure(script_.lines[line], outcome);
}

// Tests the start of the line only, so arguments after the word do not matter.
bool IsIdleLine(const std::string& line) {
    return line.rfind("@idle", 0) == 0 || line.rfind("@advance", 0) == 0;
}

// Stops at the first line that is not idle time. An idle line that calls nothing still gets an
// empty entry, so entry k belongs to script line `line` + 1 + k, which Check relies on to pair the
// two lists.
std::vector<std::vector<std::string>> DriverFailureSweep::IdleRoutines(ScriptRunner& runner, size_t line) {
    std::vector<std::vector<std::string>> idle;
    for (size_t i = line + 1; i < script_.lines.size() && IsIdleLine(script_.lines[i]); ++i) {
        std::vector<std::string> routines;
        for (const std::string& call : RunLine(runner, i).calls) routines.push_back(RoutineOfCall(call));
        idle.push_back(std::move(routines));
    }
    return idle;
}

// Start replays the lines before the command and IdleRoutines begins just after it, so the command
// itself is never run. The answer does not depend on the routine or the failure, so one run serves
// all cases of a line. It resets the host, so no other runner may be in use when it is first asked
// for a line.
const std::vector<std::vector<std::string>>& DriverFailureSweep::IdleWithout(size_t line) {
    auto found = idleWithout_.find(line);
    if (found != idleWithout_.end()) return found->second;
    std::unique_ptr<ScriptRunner> runner = Start(line);
    std::vector<std::vector<std::string>> idle = IdleRoutines(*runner, line);
    runner.reset();
    TheHost().Reset();
    return idleWithout_.emplace(line, std::move(idle)).first->second;
}

bool DriverFailureSweep::IsCommand(size_t line) const {
    return line < script_.lines.size() && !IsDirective(script_.lines[line]);
}

// Every run begins here, so no case sees what an earlier one left. The injected failures are
// cleared before the replay, and Run injects its own only after Start returns: the lines before
// the command meet a good driver, save for failures the script's directives give.
std::unique_ptr<ScriptRunner> DriverFailureSweep::Start(size_t line) {
    sink_.str("");
    TheHost().Reset();
    // A new runner sets the simulated drivers up afresh, as each script starts.
    auto runner = std::make_unique<ScriptRunner>(script_.pluginDirectories, sink_);
    driver_.clear({});
    for (size_t i = 0; i < line; ++i) RunUnread(*runner, i);
    return runner;
}

LineOutcome DriverFailureSweep::RunLine(ScriptRunner& runner, size_t line) {
    return RunText(runner, script_.lines[line]);
}

// Results and failures are dropped here, since Clean already reports them. `settle` stands in for
// the side effects of the readback, so that the case's line starts from the same state as in the
// baseline, where RunText did read back.
void DriverFailureSweep::RunUnread(ScriptRunner& runner, size_t line) {
    const std::string& text = script_.lines[line];
    if (IsDirective(text)) {
        std::string failure;
        runner.RunTextCapturingFailure(text, script_.name, &failure);
    } else {
        runner.host().Execute(text);
    }
    if (script_.settle) script_.settle(runner);
}

// Takes the log's length before and after the line and lists only the calls added between. Clean,
// Run and the idle runs all gather their outcomes through here, which makes them comparable with
// ==.
LineOutcome DriverFailureSweep::RunText(ScriptRunner& runner, const std::string& text) {
    const size_t before = driver_.callCount();
    LineOutcome outcome;
    if (IsDirective(text)) {
        std::string failure;
        // An empty `failure` means success, so a directive that fails without a message is given
        // the word "failed". Trailing newlines go so that a report stays on one line.
        if (!runner.RunTextCapturingFailure(text, script_.name, &failure))
            outcome.failure = failure.empty() ? "failed" : failure;
        while (!outcome.failure.empty() && outcome.failure.back() == '\n') outcome.failure.pop_back();
    } else {
        outcome.result = runner.host().Execute(text).code;
    }
    // A directive that empties the log leaves only the calls after it. A run
    // of the same call is one entry: how often a wait polls before its
    // deadline depends on where in a tick of the clock it started.
    const size_t after = driver_.callCount();
    // With 12 calls before and 3 after, the log was emptied in between and is read from 0; with 12
    // before and 15 after, from 12.
    for (const std::string& call : driver_.callsFrom(before <= after ? before : 0)) {
        std::vector<std::string>& calls = outcome.calls;
        // Three equal calls A, A, A give "A", then "A ...", and the third leaves it so. Only
        // neighbours merge: A, B, A stays three entries.
        if (!calls.empty() && (calls.back() == call || calls.back() == call + " ...")) calls.back() = call + " ...";
        else calls.push_back(call);
    }
    // Read back after the calls are gathered, so driver calls the readback makes count neither for
    // this line nor for the next, which takes its own starting length.
    if (script_.readback) outcome.readback = script_.readback(runner);
    return outcome;
}

// Entry i is the outcome of script line i, the baseline for Check. The first call resets the host
// and the drivers, so it must not come while another runner is in use; later calls return the kept
// outcomes.
const std::vector<LineOutcome>& DriverFailureSweep::Clean() {
    if (cleanDone_) return clean_;
    std::unique_ptr<ScriptRunner> runner = Start(0);
    for (size_t i = 0; i < script_.lines.size(); ++i) clean_.push_back(RunLine(*runner, i));
    runner.reset();
    TheHost().Reset();
    cleanDone_ = true;
    return clean_;
}

// The set drops repeats, and the walk through the table sets the order and leaves out calls the
// table does not name. A line past the script's end throws from `at`.
std::vector<std::string> DriverFailureSweep::RoutinesOf(size_t line) {
    std::set<std::string> called;
    for (const std::string& call : Clean().at(line).calls) called.insert(RoutineOfCall(call));
    std::vector<std::string> routines;
    for (const std::string& routine : driver_.routines)
        if (called.count(routine) != 0) routines.push_back(routine);
    return routines;
}

std::vector<FailureCase> DriverFailureSweep::Cases() {
    std::vector<FailureCase> cases;
    size_t turn = 0;
    for (size_t line = 0; line < script_.lines.size(); ++line) {
        if (!IsCommand(line)) continue;
        for (const std::string& routine : RoutinesOf(line))
            for (bool persist : {false, true}) {
                if (WholeSweep()) {
                    for (size_t f = 0; f < driver_.failures.size(); ++f) cases.push_back({line, routine, f, persist});
                } else {
                    // `turn` runs on across routines and lines. With three failures the first
                    // routine gets failure 0 for the passing case and 1 for the lasting one, the
                    // next routine 2 and 0. The driver must name at least one failure, or the
                    // remainder divides by zero.
                    cases.push_back({line, routine, turn++ % driver_.failures.size(), persist});
                }
            }
    }
    return cases;
}

std::string DriverFailureSweep::CaseName(const FailureCase& c) const {
    // Lines are counted from 1 here and from 0 in FailureCase. The count is over the lines the
    // script keeps, so it can differ from that of a source text with blank lines or comments.
    return script_.name + " line " + std::to_string(c.line + 1) + " \"" + script_.lines[c.line] + "\", " +
           c.routine + " failing with " + driver_.failures[c.failure] +
           (c.persist ? " from that line on" : " during that line");
}

FailureRun DriverFailureSweep::Run(const FailureCase& c) {
    // The baseline is made before this case's runner exists, because making it resets the host and
    // the drivers.
    Clean();
    FailureRun run;
    std::unique_ptr<ScriptRunner> runner = Start(c.line);
    driver_.inject(c.routine, c.failure);
    run.failed = RunLine(*runner, c.line);
    for (const std::string& call : run.failed.calls) run.routineFailed |= RoutineOfCall(call) == c.routine;
    // A command that answered a failure is given again with the driver good;
    // one that took its failure without answering one is not.
    run.retried = run.failed;
    if (!c.persist) {
        // Clears this routine alone, so failures that directives gave to other routines stay as
        // the script set them. The clear with an empty name, at the end of the run, ends those
        // too.
        driver_.clear(c.routine);
        if (AnsweredFailure(c.line, run.failed)) run.retried = RunLine(*runner, c.line);
    }
    // after[i] and afterCalledRoutine[i] both belong to line c.line + 1 + i, so they must grow
    // together.
    for (size_t i = c.line + 1; i < script_.lines.size(); ++i) {
        run.after.push_back(RunLine(*runner, i));
        bool called = false;
        for (const std::string& call : run.after.back().calls) called |= RoutineOfCall(call) == c.routine;
        run.afterCalledRoutine.push_back(called);
    }
    driver_.clear({});
    runner.reset();
    TheHost().Reset();
    // Idle time after the command given once: the retry above would start
    // again what the failed command should have left off.
    const bool idleFollows = c.line + 1 < script_.lines.size() && IsIdleLine(script_.lines[c.line + 1]);
    // This needs a second run from the start, since the one above has already gone past the idle
    // lines. A command that took a passing failure without answering one is left out, as it may
    // rightly have begun its background work.
    if (idleFollows && (c.persist || AnsweredFailure(c.line, run.failed))) {
        runner = Start(c.line);
        driver_.inject(c.routine, c.failure);
        RunLine(*runner, c.line);
        if (!c.persist) driver_.clear(c.routine);
        run.idleAfter = IdleRoutines(*runner, c.line);
        driver_.clear({});
        runner.reset();
        TheHost().Reset();
    }
    return run;
}

std::vector<std::string> DriverFailureSweep::Check(const FailureCase& c, const FailureRun& run,
                                                   const PageCodes& pageCodes,
                                                   const std::vector<AllowedDifference>& allowed,
                                                   std::vector<size_t>* used) {
    std::vector<std::string> found;
    // The first allowed difference that matches swallows the report and is the only one noted in
    // `used`. An entry matches by rule, by routine or "*", and by its `line` being part of the
    // command's text.
    auto report = [&](size_t line, const std::string& rule, const std::string& what) {
        for (size_t i = 0; i < allowed.size(); ++i) {
            const AllowedDifference& a = allowed[i];
            if (a.rule != rule || (a.routine != "*" && a.routine != c.routine)) continue;
            // What a failure changes after it is allowed by the command it
            // failed in; the other rules name the line they speak of.
            const std::string& named = script_.lines[rule == "after" || rule == "idle" ? c.line : line];
            if (named.find(a.line) == std::string::npos) continue;
            if (used != nullptr) used->push_back(i);
            return;
        }
        found.push_back(CaseName(c) + ": " + rule + ": line " + std::to_string(line + 1) + " \"" +
                        script_.lines[line] + "\" " + what);
    };
    const std::vector<LineOutcome>& clean = Clean();
    if (!run.idleAfter.empty()) {
        const std::vector<std::vector<std::string>>& without = IdleWithout(c.line);
        for (size_t i = 0; i < run.idleAfter.size() && i < without.size(); ++i) {
            // Reporting ends at the first idle line that differs, also when an allowed difference
            // covers it.
            if (run.idleAfter[i] == without[i]) continue;
            auto list = [](const std::vector<std::string>& routines) {
                std::string text;
                for (const std::string& r : routines) text += (text.empty() ? "" : ", ") + r;
                return routines.empty() ? std::string("nothing") : text;
            };
            report(c.line + 1 + i, "idle",
                   "calls " + list(run.idleAfter[i]) + " after the failed command; without that command it calls " +
                       list(without[i]));
            break;
        }
    }
    // A code is asked for only if the routine was really called while failing; otherwise the
    // command had no failure to answer. A page that gives no code for it is itself reported.
    if (run.routineFailed) {
        std::optional<int32_t> code = pageCodes(script_.lines[c.line], c.routine, c.failure);
        if (!code) report(c.line, "code", "answered " + std::to_string(run.failed.result) + "; the page gives no code");
        else if (run.failed.result != *code)
            report(c.line, "code",
                   "answered " + std::to_string(run.failed.result) + " where the page gives " + std::to_string(*code));
    }
    const bool answeredFailure = AnsweredFailure(c.line, run.failed);
    // Only result and readback are compared: the calls differ in any case, since the log lists
    // each call with its answer and the failed one is among them.
    if (!c.persist && !answeredFailure) {
        // A failure the command took without answering one leaves it doing
        // what it does without the failure, as far as can be read back.
        if (run.failed.result != clean[c.line].result || run.failed.readback != clean[c.line].readback)
            report(c.line, "retry",
                   "took the failure: " + Describe(run.failed) + "; without the failure: " + Describe(clean[c.line]));
    }
    if (!c.persist) {
        // Here the whole outcome must match, the driver calls included, so a retry that opens
        // something twice or skips a step shows even if its result is right.
        if (answeredFailure && run.retried != clean[c.line])
            report(c.line, "retry",
                   "again with the driver good: " + Describe(run.retried) + "; without the failure: " +
                       Describe(clean[c.line]));
        for (size_t i = 0; i < run.after.size(); ++i) {
            const size_t line = c.line + 1 + i;
            if (run.after[i] == clean[line]) continue;
            report(line, "after", Describe(run.after[i]) + "; without the failure: " + Describe(clean[line]));
            break;
        }
    } else {
        // Later commands meet a state the failures made, so only this is
        // asked of them: a command that calls the failing routine answers a
        // failure, unless its page says that failure answers 0.
        for (size_t i = 0; i < run.after.size(); ++i) {
            const size_t line = c.line + 1 + i;
            if (!IsCommand(line) || !run.afterCalledRoutine[i] || run.after[i].result != 0) continue;
            std::optional<int32_t> code = pageCodes(script_.lines[line], c.routine, c.failure);
            if (code && *code == 0) continue;
            report(line, "persist", "answered 0 while " + c.routine + " failed: " + Describe(run.after[i]));
        }
    }
    return found;
}

std::vector<std::string> SweepEveryFailure(DriverFailureSweep& sweep, const PluginPage& page,
                                           const PageCodes& pageCodes, const std::set<std::string>& neverCalled) {
    std::vector<std::string> found;
    // The lambda ends the watchdog as soon as the baseline is done, before the cases start their
    // own. The reference stays good because Clean fills its vector only once.
    const std::vector<LineOutcome>& clean = [&]() -> const std::vector<LineOutcome>& {
        Watchdog watchdog("the script without failures", 120);
        return sweep.Clean();
    }();
    // Without failures every line does its work, and every routine of the
    // table is reached by some command.
    std::set<std::string> reached;
    for (size_t i = 0; i < clean.size(); ++i) {
        if (clean[i].result != 0 || !clean[i].failure.empty())
            found.push_back("without failures: line " + std::to_string(i + 1) + " \"" + sweep.script().lines[i] +
                            "\" " + Describe(clean[i]));
        for (const std::string& routine : sweep.RoutinesOf(i)) reached.insert(routine);
    }
    for (const std::string& routine : sweep.driver().routines) {
        // Exactly one of the two must hold, called or listed as never called. A sum of 0 means a
        // routine nobody calls, 2 a listed routine that was called after all. Names in
        // `neverCalled` that the table lacks are not looked at.
        if (reached.count(routine) + neverCalled.count(routine) == 1) continue;
        found.push_back(routine + (reached.count(routine) == 0 ? " is called by no command of the script"
                                                               : " is called by the script, yet listed as never called"));
    }
    for (std::string& f : SentencesMissing(page)) found.push_back(std::move(f));

    const std::vector<FailureCase> cases = sweep.Cases();
    for (const FailureCase& c : cases) {
        // Covers Check as well as Run, since Check may start a run of its own for the idle lines
        // without the command.
        Watchdog watchdog(sweep.CaseName(c), 120);
        const FailureRun run = sweep.Run(c);
        for (std::string& f : sweep.Check(c, run, pageCodes, page.allowed, nullptr)) found.push_back(std::move(f));
    }
    std::printf("%s driver failures: %zu cases\n", sweep.script().name.c_str(), cases.size());
    TheHost().Reset();
    return found;
}

}  // namespace standin::sweep
