// What the number sweeps of operations share. A script of commands (and
// directives that set the scene), each number written in a command standing
// for a number its user may give: each such number is replaced by each of
// the user numbers (sweep::NumbersFor), the script run afresh up to that
// command, and the command's outcome (its result, the driver's calls, what
// the script reads back) is held against the page:
// - a number refused gives a code the page gives;
// - NaN and the infinities are refused, unless the page says what is done
//   with them;
// - a number is never wrapped to its low 16 or 32 bits (sweep::LooksWrapped
//   on the outcomes of the number, of what its low bits make and of the
//   number held), unless the page says that this one wraps.
// The numbers of the script come from the operations' flags and keywords as
// the script writes them, so the script is made to write every numeric
// flag, parameter and keyword of every operation (the tests check it against
// the plug-ins' tables).
#pragma once

#include "driver_failures.h"
#include "sweep.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace standin::sweep {

// Where a number stands in a command line.
struct NumberAt {
    size_t start = 0;
    size_t length = 0;
};

// The numbers a command line writes: decimal (with a sign, a fraction, an
// exponent) or hexadecimal literals, outside strings and not part of a name.
std::vector<NumberAt> LiteralNumbers(const std::string& line);

struct NumberCase {
    size_t line = 0;     // a command of the script
    size_t literal = 0;  // which of its numbers
    UserNumber number;
};

class NumberSweep {
public:
    NumberSweep(SweptDriver driver, SweptScript script);

    // Every number of every command of the operations named (as the
    // plug-in's operation list names them; the host's own commands that set
    // the scene are left alone), each with the user numbers NumbersFor gives
    // it (every one for the whole sweep).
    std::vector<NumberCase> Cases(const std::vector<std::string>& operations);
    std::string CaseName(const NumberCase& c) const;
    // The command with its number replaced by `text`.
    std::string WithNumber(const NumberCase& c, const std::string& text) const;
    // The command's outcome with that text, the script run afresh up to it
    // (kept, as many cases share a held or wrapped number).
    const LineOutcome& Outcome(size_t line, const std::string& text);

    // What a case broke, each as one line naming the case and the rule:
    // "code" (a refusal with a code `pageCode` does not accept for the
    // command), "wrapped" (16 or 32 bits) or "taken" (NaN or an infinity
    // taken without a refusal); `allowed` leaves out what the page allows
    // (its `routine` naming the number written, or "*"), each one used
    // counted in `used`.
    std::vector<std::string> Check(const NumberCase& c,
                                   const std::function<bool(const std::string& line, int32_t code)>& pageCode,
                                   const std::vector<AllowedDifference>& allowed, std::vector<size_t>* used);

    const SweptScript& script() const { return runs_.script(); }
    DriverFailureSweep& runs() { return runs_; }

private:
    DriverFailureSweep runs_;
    std::map<std::pair<size_t, std::string>, LineOutcome> outcomes_;
};

// The codes a page gives: every number of one to five digits it writes as a
// word of its own.
std::set<int32_t> CodesOnPage(const std::string& page);

// The number-valued flags (/L=bits, /F=, /O=, /Y={,}, and /S=bytes of a read
// of items) of the four binary operations `prefix`ReadBinary,
// `prefix`WriteBinary, `prefix`ReadBinaryWave and `prefix`WriteBinaryWave
// that no line of `scriptText` writes, each as one line; `letters` gives an
// operation's flag letters by its transfer (kBinaryReadItems ...).
std::vector<std::string> UnwrittenBinaryFlags(const std::string& scriptText, const std::string& prefix,
                                              const std::function<std::string(int32_t transfer)>& letters);

// A plug-in's number sweep, whole: the script run once as it is, every line
// answering 0; the page's sentences; then every case of Cases() over the
// operations of the plug-in's operation list (`plugin` as the host loads
// it), each under a watchdog, a refusal held against `codes`. Prints the
// number of cases; returns what broke, each as one line.
std::vector<std::string> SweepEveryNumber(NumberSweep& sweep, const std::string& plugin, const PluginPage& page,
                                          const std::set<int32_t>& codes);

}  // namespace standin::sweep
