// What the driver-failure sweeps share. A sweep runs a script of commands
// (and directives that set the scene or check it) once as it is, then once
// for every command and every routine of the driver's table that the
// command called: with the routine failing during that command only, then
// the command again with the driver good and the rest of the script; and
// with the routine failing from that command to the end. Each run starts
// with a fresh host and fresh drivers, in this process.
//
// What holds, checked here for every case:
// - the command whose routine failed answers the code the plug-in's page
//   gives for that failure (never 0 when it reports failures);
// - the same command once more, with the driver good, does what it did in
//   the run without faults: the failed call left nothing behind that the
//   next call takes up (a command that took the failure without answering
//   one is not given again: it reads back what it does without the
//   failure);
// - the rest of the script does what it did without faults;
// - while the routine keeps failing, every command that calls it answers a
//   failure;
// - idle time right after a command that answered a failure, or while the
//   routine keeps failing, calls the routines it calls without that command
//   (the command given once, not again with the driver good): a failed
//   command leaves no background work running, and background work whose
//   routine fails ends.
// A crash or a sanitizer report ends the test program with the case's name
// (sweep::Watchdog); so does a case that never ends.
#pragma once

#include "script.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace standin::sweep {

// A simulated driver as the sweep drives it.
struct SweptDriver {
    std::string name;
    // The routine table: every routine a failure can be given to.
    std::vector<std::string> routines;
    // The failures a routine can be made to give, by name ("ERR EDVR",
    // "0x10000005"); the sweep gives each case one of them.
    std::vector<std::string> failures;
    // From now on every call of the routine gives that failure, until
    // `clear` ends it (an empty name: every failure, also those a script's
    // directives gave).
    std::function<void(const std::string& routine, size_t failure)> inject;
    std::function<void(const std::string& routine)> clear;
    // How many calls the driver's log holds, and those from the first'th on
    // as it lists them, "Routine(arguments) -> answer".
    std::function<size_t()> callCount;
    std::function<std::vector<std::string>(size_t first)> callsFrom;
};

// The routine a call of a log names: its text up to '('.
std::string RoutineOfCall(const std::string& call);

// What one line of a swept script did.
struct LineOutcome {
    int32_t result = 0;               // a command's result
    std::string failure;              // why a directive failed (an expectation)
    // The driver's calls during the line; a run of one call repeated is one
    // entry ending in " ...".
    std::vector<std::string> calls;
    std::string readback;             // what the script reads back after it
    bool operator==(const LineOutcome&) const = default;
};
std::string Describe(const LineOutcome& outcome);

struct SweptScript {
    std::string name;
    // Commands, and directives (starting with '@') that are never given a
    // failure; blank lines and '#' comments are left out.
    std::vector<std::string> lines;
    std::vector<std::string> pluginDirectories;
    // What the test reads back after every line (variables, the driver's
    // settings); may be empty.
    std::function<std::string(ScriptRunner&)> readback;
    // What the readback changes besides reading (one that empties the
    // history, say), done in its place after the lines whose outcome no one
    // reads (those Start runs before the line of a case); may be empty.
    std::function<void(ScriptRunner&)> settle;
    // Whether a line answered a failure: by default a result other than 0
    // (or a directive that failed); a plug-in whose page has it report
    // some failures otherwise (a line in the history) says so here.
    std::function<bool(const std::string& line, const LineOutcome&)> answeredFailure;
    // The code a line answered, as its page gives it: by default its
    // result; a plug-in that hands a code to a variable instead (under a
    // flag) says where.
    std::function<int32_t(const LineOutcome&)> code;

    // The lines, each ending in a newline: what a test searches for the
    // keywords and flags its tables say the script must write.
    std::string Text() const;
};

struct FailureCase {
    size_t line = 0;     // the command, an index of the script's lines
    std::string routine;
    size_t failure = 0;  // an index of the driver's failures
    bool persist = false;  // the routine fails from the command to the end
};

struct FailureRun {
    LineOutcome failed;           // the command with the routine failing
    bool routineFailed = false;   // the command called the routine
    LineOutcome retried;          // the command again, the driver good (only
                                  // when it answered a failure)
    std::vector<LineOutcome> after;       // the lines after the command
    std::vector<bool> afterCalledRoutine; // persist: each of them called it
    // The idle lines right after the command, the command given once (the
    // driver good again after it unless the routine fails on): the routines
    // each called, in order. Empty when no idle line follows the command.
    std::vector<std::vector<std::string>> idleAfter;
};

// Whether a script line is idle time: "@idle" or "@advance".
bool IsIdleLine(const std::string& line);

// A page's word on a failure: the result a command answers when a routine
// fails so. Nothing when the page says nothing of that command.
using PageCodes =
    std::function<std::optional<int32_t>(const std::string& line, const std::string& routine, size_t failure)>;

// A difference the page allows, with the sentence of the plug-in's page
// that allows it. `line` is a part of the text of the command that failed
// ("after", "idle") or of the command that broke the rule (the others),
// `routine` a routine or "*", `rule` one of "code", "retry", "after",
// "persist", "idle".
struct AllowedDifference {
    std::string line;
    std::string routine;
    std::string rule;
    std::string sentence;
};

// A plug-in's page as its sweeps hold the plug-in to it.
struct PluginPage {
    std::string title;  // "Busmo": a sentence missing is "the Busmo page lacks: ..."
    std::string text;   // the page (ReadText of its README)
    // What the page allows, each difference quoting a sentence of it.
    std::vector<AllowedDifference> allowed;
};

// What the page lacks of the sentences its allowed differences quote, each
// as one line.
std::vector<std::string> SentencesMissing(const PluginPage& page);

class DriverFailureSweep {
public:
    DriverFailureSweep(SweptDriver driver, SweptScript script);

    // The script run once without faults (run on first use).
    const std::vector<LineOutcome>& Clean();
    bool IsCommand(size_t line) const;
    // The routines of the table the line called in the run without faults,
    // in the table's order.
    std::vector<std::string> RoutinesOf(size_t line);
    // Every command with every routine it calls, both ways, each with a
    // failure: the whole sweep gives every failure to every pair, the sample
    // one failure each, turning through them.
    std::vector<FailureCase> Cases();
    FailureRun Run(const FailureCase& c);
    // What a run broke of the rules above, each as one line that names the
    // case and the rule; the differences `allowed` leaves out (each one used
    // is counted in `used`, by index).
    std::vector<std::string> Check(const FailureCase& c, const FailureRun& run, const PageCodes& pageCodes,
                                   const std::vector<AllowedDifference>& allowed, std::vector<size_t>* used);
    std::string CaseName(const FailureCase& c) const;

    const SweptScript& script() const { return script_; }
    const SweptDriver& driver() const { return driver_; }

    // A fresh host and drivers, then the lines before `line`.
    std::unique_ptr<ScriptRunner> Start(size_t line);
    // One line (a command, or a directive), as the sweep sees what it did.
    LineOutcome RunText(ScriptRunner& runner, const std::string& text);

private:
    LineOutcome RunLine(ScriptRunner& runner, size_t line);
    // The line run for what it does alone: neither the driver's calls nor
    // the readback gathered.
    void RunUnread(ScriptRunner& runner, size_t line);
    // The routines each idle line right after `line` calls, from a runner
    // that has run up to `line`.
    std::vector<std::vector<std::string>> IdleRoutines(ScriptRunner& runner, size_t line);
    // The same in a run that leaves the command out (kept by line).
    const std::vector<std::vector<std::string>>& IdleWithout(size_t line);
    std::map<size_t, std::vector<std::vector<std::string>>> idleWithout_;
    bool AnsweredFailure(size_t line, const LineOutcome& outcome) const;

    SweptDriver driver_;
    SweptScript script_;
    std::vector<LineOutcome> clean_;
    bool cleanDone_ = false;
    // What the runner prints, which no case reads.
    std::ostringstream sink_;
};

// A plug-in's driver-failure sweep, whole: the script run once without
// failures, in which every line answers 0 and every routine of the driver's
// table but those of `neverCalled` is called by some command; the page's
// sentences; then every case of Cases(), each run under a watchdog and
// checked against `pageCodes` and the page's allowed differences. Prints
// the number of cases; returns what broke, each as one line.
std::vector<std::string> SweepEveryFailure(DriverFailureSweep& sweep, const PluginPage& page,
                                           const PageCodes& pageCodes, const std::set<std::string>& neverCalled = {});

// What the current data folder holds, as one line: each variable with its
// value and each wave with its type, sizes and points (at most `points` of
// them), in the order made.
std::string FolderReadback(ScriptRunner& runner, size_t points = 16);
// The same with the waves named in `sizesOnly` given by type and sizes
// alone (their values depend on when they were made, as a camera's frame).
std::string FolderReadback(ScriptRunner& runner, const std::vector<std::string>& sizesOnly, size_t points = 16);

// Whether the page (the text of a README) holds the sentence, whatever its
// line breaks.
bool PageHolds(const std::string& page, const std::string& sentence);
// The text of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace standin::sweep
